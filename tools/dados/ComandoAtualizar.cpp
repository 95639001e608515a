#include "ComandoAtualizar.h"

#include "Comando.h"
#include "ConfiguracaoBanco.h"
#include "CriadorUnidade.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

const char *const TextoUso =
    "Uso: tavo-dados atualizar PASTA [--config ARQUIVO.ini]\n"
    "\n"
    "  Acrescenta à unidade de dados em PASTA (ou ao servidor de --config) as tabelas\n"
    "  próprias que esta versão usa e que ainda faltam, como a das leituras dos coletores\n"
    "  (TAB_INVR) de tavo-servico. As tabelas da família e seus dados ficam como estão.\n";

const QString Nome = QStringLiteral("atualizar");

} // namespace

namespace ComandoAtualizar {

int Executar(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(2);
    QString config;
    if (const int saida = Comando::Inicio(args, Nome, TextoUso, config); saida >= 0)
        return saida;
    if (args.size() != 1)
        return Comando::Uso(Nome, QStringLiteral("é esperado 1 argumento (PASTA), vieram %1").arg(args.size()), TextoUso);
    const QString pasta = QDir::cleanPath(args.at(0));
    if (const int saida = Comando::ExigirPasta(Nome, pasta); saida >= 0)
        return saida;
    return Comando::Protegido(Nome, [&] {
        const TConfiguracaoBanco banco = config.isEmpty() ? TConfiguracaoBanco{} : TConfiguracaoBanco::Ler(config);
        const QStringList criadas = CriadorUnidade::Atualizar(pasta, banco);
        QTextStream saida(stdout);
        if (criadas.isEmpty())
            saida << QStringLiteral("Nada a fazer: a unidade já tem todas as tabelas.") << '\n';
        else
            saida << QStringLiteral("Tabela(s) criada(s): %1.").arg(criadas.join(QStringLiteral(", "))) << '\n';
        return 0;
    });
}

} // namespace ComandoAtualizar
