/*
 * Runs the coletor command: reads the collector file's lines, then opens the drive for writing
 * through a TDM published in the global DM. It opens count NUMERO and hands the lines to
 * Coletor::Importar. Progress goes to standard error, and refused lines and a summary go to
 * standard output. A write failure in the result ends the run with the failure's exit code.
 */
#include "ComandoColetor.h"

#include "Coletor.h"
#include "DM.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace ComandoColetor {

const char *const Uso =
    "Uso: tavo-dados coletor PASTA NUMERO ARQUIVO [--config ARQUIVO.ini]\n"
    "\n"
    "  Lê o ARQUIVO de um coletor de dados na contagem aberta NUMERO da unidade em PASTA.\n"
    "  Cada linha passa pela mesma leitura da caixa de código de barras:\n"
    "    qtd*código   código;qtd   código,qtd   ou só o código (quantidade 1)\n"
    "  As linhas aceitas são gravadas como leituras; as recusadas são listadas com o\n"
    "  número da linha e a mensagem da leitura. Se uma linha não puder ser gravada,\n"
    "  as anteriores ficam gravadas e nada dela em diante é gravado: o erro diz qual\n"
    "  linha falhou e a partir de qual linha importar o resto.\n";

int Executar(Comando::TChamada &c)
{
    const QStringList &args = c.Args;
    if (args.size() != 3)
        return c.Uso(QStringLiteral("são esperados 3 argumentos (PASTA NUMERO ARQUIVO), vieram %1").arg(args.size()));
    const QString pasta = QDir::cleanPath(args.at(0));
    if (const int saida = c.ExigirPasta(pasta); saida >= 0)
        return saida;

    QTextStream saida(stdout);
    const QStringList linhas = Coletor::LerArquivo(args.at(2));
    TDM dm;
    // DM points at this stack object only while it lives: TSemDM's destructor clears it on every
    // way out, thrown exceptions included, so the global never outlives dm.
    DM = &dm;
    struct TSemDM
    {
        ~TSemDM() { DM = nullptr; }
    } semDM;
    Comando::AbrirSessao(dm.Sessao(), pasta, c.Config, true);
    Coletor::AbrirContagem(dm, args.at(1));
    int ultimo = -1;
    const TResultadoColetor r = Coletor::Importar(dm, linhas, [&](int feitas, int total) {
        const int pct = Comando::Percentual(feitas, total);
        // Rewrites the same line (\r) only when the whole percent changes, not on every line read.
        if (pct != ultimo) {
            ultimo = pct;
            QTextStream(stderr) << QStringLiteral("\rLendo %1: %2 de %3 linhas (%4%)")
                                       .arg(QFileInfo(args.at(2)).fileName())
                                       .arg(feitas)
                                       .arg(total)
                                       .arg(pct)
                                << Qt::flush;
        }
    });
    QTextStream(stderr) << '\n';
    for (const TRecusaColetor &recusa : r.Recusas) {
        QString mensagem = recusa.Mensagem;
        // Line breaks inside a message become spaces and simplified() folds runs of blanks, so
        // each refusal stays on one output line.
        mensagem.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
        saida << QStringLiteral("Linha %1 recusada (\"%2\"): %3").arg(recusa.Linha).arg(recusa.Texto, mensagem.simplified())
              << '\n';
    }
    saida << QStringLiteral("%1 linha(s) aceita(s) (%2 gravada(s), %3 retirada(s)), %4 recusada(s); %5 ficha(s) de estoque criada(s).")
                 .arg(r.Aceitas())
                 .arg(r.Gravadas)
                 .arg(r.Retiradas)
                 .arg(r.Recusas.size())
                 .arg(r.FichasCriadas)
          << '\n';
    if (!r.Falha.isEmpty()) {
        // The summary is flushed first so it appears before the failure on standard error.
        saida.flush();
        return c.Falha(r.Falha);
    }
    return 0;
}

} // namespace ComandoColetor
