#include "ComandoAtualizar.h"

#include "ConfiguracaoBanco.h"
#include "CriadorUnidade.h"

#include <QDir>
#include <QTextStream>

namespace ComandoAtualizar {

const char *const Uso =
    "Uso: tavo-dados atualizar PASTA [--config ARQUIVO.ini]\n"
    "\n"
    "  Acrescenta à unidade de dados em PASTA (ou ao servidor de --config) as tabelas\n"
    "  próprias que esta versão usa e que ainda faltam, como a das leituras dos coletores\n"
    "  (TAB_INVR) de tavo-servico. As tabelas da família e seus dados ficam como estão.\n";

int Executar(Comando::TChamada &c)
{
    if (c.Args.size() != 1)
        return c.Uso(QStringLiteral("é esperado 1 argumento (PASTA), vieram %1").arg(c.Args.size()));
    const QString pasta = QDir::cleanPath(c.Args.at(0));
    if (const int saida = c.ExigirPasta(pasta); saida >= 0)
        return saida;
    const QStringList criadas = CriadorUnidade::Atualizar(pasta, Comando::Banco(c.Config));
    QTextStream saida(stdout);
    if (criadas.isEmpty())
        saida << QStringLiteral("Nada a fazer: a unidade já tem todas as tabelas.") << '\n';
    else
        saida << QStringLiteral("Tabela(s) criada(s): %1.").arg(criadas.join(QStringLiteral(", "))) << '\n';
    return 0;
}

} // namespace ComandoAtualizar
