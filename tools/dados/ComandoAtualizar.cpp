/*
 * Runs the atualizar command: checks that its one argument is a folder, has
 * CriadorUnidade::Atualizar add what the drive or the --config server lacks, and reports what was
 * created.
 */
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
    "  (TAB_INVR) de tavo-servico, e os índices que faltam nas tabelas que já existem,\n"
    "  como o dos saldos por mês (SDESTQ). Os dados ficam como estão.\n";

int Executar(Comando::TChamada &c)
{
    if (c.Args.size() != 1)
        return c.Uso(QStringLiteral("é esperado 1 argumento (PASTA), vieram %1").arg(c.Args.size()));
    // cleanPath drops a trailing separator and "." parts before the folder check.
    const QString pasta = QDir::cleanPath(c.Args.at(0));
    if (const int saida = c.ExigirPasta(pasta); saida >= 0)
        return saida;
    const TAtualizacao feito = CriadorUnidade::Atualizar(pasta, Comando::Banco(c.Config));
    QTextStream saida(stdout);
    // Each non-empty list gets its own line; only when both are empty is "nothing to do" printed,
    // and that also ends with exit code 0.
    if (feito.Tabelas.isEmpty() && feito.Indices.isEmpty())
        saida << QStringLiteral("Nada a fazer: a unidade já tem todas as tabelas e índices.") << '\n';
    if (!feito.Tabelas.isEmpty())
        saida << QStringLiteral("Tabela(s) criada(s): %1.").arg(feito.Tabelas.join(QStringLiteral(", "))) << '\n';
    if (!feito.Indices.isEmpty())
        saida << QStringLiteral("Índice(s) criado(s): %1.").arg(feito.Indices.join(QStringLiteral(", "))) << '\n';
    return 0;
}

} // namespace ComandoAtualizar
