/*
 * Runs the importar command: checks the source and destination folders, opens the destination for
 * writing and has Importacao::Importar copy the tables. A progress line per table goes to standard
 * error. A failure is rethrown with a note saying whether the new data had been written. A
 * successful run ends with the elapsed time and each table's row count.
 */
#include "ComandoImportar.h"

#include "ErroTroca.h"
#include "Importacao.h"
#include "Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

QString DepoisDaFalha(bool gravada)
{
    // `gravada` is set through the pointer handed to Importar once the new data are written, so a
    // later failure does not claim nothing changed.
    return gravada ? QStringLiteral("; os dados novos já estavam todos gravados") : QStringLiteral("; nada foi alterado");
}

} // namespace

namespace ComandoImportar {

const char *const Uso =
    "Uso: tavo-dados importar ORIGEM PASTA [--config ARQUIVO.ini] [--contagens]\n"
    "\n"
    "  Traz das tabelas Paradox da família, na unidade ORIGEM (Sistemas\\VENDAS, CADASTRO e\n"
    "  ESTOQUE, nomes em qualquer caixa), as tabelas que este programa lê: EMPRESAS, CONTRDIA,\n"
    "  P_BALWIN, ITENS, SDESTQ e ESTQPRM; com --contagens, também TAB_INVC e TAB_INVI.\n"
    "  Os dados da unidade PASTA (ou do servidor de --config) são trocados de uma só vez:\n"
    "  tudo ou nada, mesmo se o comando for interrompido ou o disco encher. Numa unidade\n"
    "  sem servidor, feche antes o programa em todas as estações. Um valor mais largo que\n"
    "  o campo é recusado, nunca cortado.\n";

int Executar(Comando::TChamada &c)
{
    QStringList args = c.Args;
    // removeAll takes the flag from a copy of the arguments wherever it appears, however many
    // times.
    const bool contagens = args.removeAll(QStringLiteral("--contagens")) > 0;
    if (args.size() != 2)
        return c.Uso(QStringLiteral("são esperados ORIGEM e PASTA, vieram %1 argumento(s)").arg(args.size()));
    const QString origem = QDir::cleanPath(args.at(0));
    const QString pasta = QDir::cleanPath(args.at(1));
    if (const int saida = c.ExigirPasta(origem, QStringLiteral("unidade de origem")); saida >= 0)
        return saida;
    if (const int saida = c.ExigirPasta(pasta); saida >= 0)
        return saida;
    QTextStream erro(stderr);
    QElapsedTimer relogio;
    relogio.start();
    QList<TTabelaImportada> resumo;
    try {
        TSession sessao;
        Comando::AbrirSessao(sessao, pasta, c.Config, true);
        int ultimo = -1;
        QString tabelaAtual;
        const auto progresso = [&](const QString &tabela, int feitas, int total) {
            const int pct = Comando::Percentual(feitas, total);
            // A new table ends the previous one's line and resets `ultimo`, so the new table's
            // first percent is always printed.
            if (tabela != tabelaAtual) {
                if (!tabelaAtual.isEmpty())
                    erro << '\n';
                tabelaAtual = tabela;
                ultimo = -1;
            }
            if (pct != ultimo) {
                ultimo = pct;
                erro << QStringLiteral("\r%1: %2 de %3 linhas (%4%)").arg(tabela).arg(feitas).arg(total).arg(pct) << Qt::flush;
            }
        };
        bool gravada = false;
        // The failure says what became of the data.
        try {
            resumo = Importacao::Importar(origem, sessao, contagens, progresso, &gravada);
        } catch (const Exception &e) {
            throw ETroca(e.Message() + DepoisDaFalha(gravada));
        }
    } catch (...) {
        erro << '\n' << Qt::flush;
        throw;
    }
    erro << '\n' << Qt::flush;
    QTextStream saida(stdout);
    // Milliseconds to seconds with one decimal: 12345 ms prints as 12.3.
    saida << QStringLiteral("Importação concluída em %1 s:").arg(double(relogio.elapsed()) / 1000.0, 0, 'f', 1) << '\n';
    for (const TTabelaImportada &t : resumo)
        saida << QStringLiteral("  %1: %2 linha(s) de %3").arg(t.Tabela).arg(t.Linhas).arg(QDir::toNativeSeparators(t.Arquivo))
              << '\n';
    return 0;
}

} // namespace ComandoImportar
