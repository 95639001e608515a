#include "ComandoColetor.h"

#include "Coletor.h"
#include "Comando.h"
#include "DM.h"
#include "EngineError.h"
#include "ErroDados.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

const char *const TextoUso =
    "Uso: tavo-dados coletor PASTA NUMERO ARQUIVO [--config ARQUIVO.ini]\n"
    "\n"
    "  Lê o ARQUIVO de um coletor de dados na contagem aberta NUMERO da unidade em PASTA.\n"
    "  Cada linha passa pela mesma leitura da caixa de código de barras:\n"
    "    qtd*código   código;qtd   código,qtd   ou só o código (quantidade 1)\n"
    "  As linhas aceitas são gravadas como leituras; as recusadas são listadas com o\n"
    "  número da linha e a mensagem da leitura. Se uma linha não puder ser gravada,\n"
    "  as anteriores ficam gravadas e nada dela em diante é gravado: o erro diz qual\n"
    "  linha falhou e a partir de qual linha importar o resto.\n";

const QString Nome = QStringLiteral("coletor");

} // namespace

namespace ComandoColetor {

int Executar(int argc, char *argv[])
{
    // The data module keeps fonts for its grids, which needs a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(2);
    QString config;
    if (const int saida = Comando::Inicio(args, Nome, TextoUso, config); saida >= 0)
        return saida;
    if (args.size() != 3)
        return Comando::Uso(Nome, QStringLiteral("são esperados 3 argumentos (PASTA NUMERO ARQUIVO), vieram %1").arg(args.size()),
                            TextoUso);
    const QString pasta = QDir::cleanPath(args.at(0));
    if (const int saida = Comando::ExigirPasta(Nome, pasta); saida >= 0)
        return saida;

    QTextStream saida(stdout);
    return Comando::Protegido(Nome, [&] {
        const QStringList linhas = Coletor::LerArquivo(args.at(2));
        TDM dm;
        DM = &dm;
        struct TSemDM
        {
            ~TSemDM() { DM = nullptr; }
        } semDM;
        Comando::AbrirSessao(dm.Sessao(), pasta, config, true);
        Coletor::AbrirContagem(dm, args.at(1));
        int ultimo = -1;
        const TResultadoColetor r = Coletor::Importar(dm, linhas, [&](int feitas, int total) {
            const int pct = Comando::Percentual(feitas, total);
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
        if (!r.Falha.isEmpty())
            return Comando::Falha(Nome, r.Falha);
        return 0;
    });
}

} // namespace ComandoColetor
