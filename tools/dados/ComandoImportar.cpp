#include "ComandoImportar.h"

#include "Comando.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "Importacao.h"
#include "Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace {

const char *const TextoUso =
    "Uso: tavo-dados importar ORIGEM PASTA [--config ARQUIVO.ini] [--contagens]\n"
    "\n"
    "  Traz das tabelas Paradox da família, na unidade ORIGEM (Sistemas\\VENDAS, CADASTRO e\n"
    "  ESTOQUE, nomes em qualquer caixa), as tabelas que este programa lê: EMPRESAS, CONTRDIA,\n"
    "  P_BALWIN, ITENS, SDESTQ e ESTQPRM; com --contagens, também TAB_INVC e TAB_INVI.\n"
    "  Os dados da unidade PASTA (ou do servidor de --config) são trocados de uma só vez:\n"
    "  tudo ou nada, mesmo se o comando for interrompido ou o disco encher. Numa unidade\n"
    "  sem servidor, feche antes o programa em todas as estações. Um valor mais largo que\n"
    "  o campo é recusado, nunca cortado.\n";

const QString Nome = QStringLiteral("importar");

QString DepoisDaFalha(bool gravada)
{
    return gravada ? QStringLiteral("; os dados novos já estavam todos gravados") : QStringLiteral("; nada foi alterado");
}

} // namespace

namespace ComandoImportar {

int Executar(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(2);
    QString config;
    if (const int saida = Comando::Inicio(args, Nome, TextoUso, config); saida >= 0)
        return saida;
    const bool contagens = args.removeAll(QStringLiteral("--contagens")) > 0;
    if (args.size() != 2)
        return Comando::Uso(Nome, QStringLiteral("são esperados ORIGEM e PASTA, vieram %1 argumento(s)").arg(args.size()), TextoUso);
    const QString origem = QDir::cleanPath(args.at(0));
    const QString pasta = QDir::cleanPath(args.at(1));
    if (const int saida = Comando::ExigirPasta(Nome, origem, QStringLiteral("unidade de origem")); saida >= 0)
        return saida;
    if (const int saida = Comando::ExigirPasta(Nome, pasta); saida >= 0)
        return saida;
    QTextStream erro(stderr);
    bool gravada = false;
    return Comando::Protegido(Nome, [&] {
        QElapsedTimer relogio;
        relogio.start();
        TSession sessao;
        Comando::AbrirSessao(sessao, pasta, config, true);
        int ultimo = -1;
        QString tabelaAtual;
        const auto progresso = [&](const QString &tabela, int feitas, int total) {
            const int pct = Comando::Percentual(feitas, total);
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
        QList<TTabelaImportada> resumo;
        // The failure says what became of the data.
        try {
            resumo = Importacao::Importar(origem, sessao, contagens, progresso, &gravada);
        } catch (const EDados &e) {
            throw EDados(e.Mensagem() + DepoisDaFalha(gravada));
        } catch (const Exception &e) {
            throw EDados(e.Message() + DepoisDaFalha(gravada));
        }
        erro << '\n';
        QTextStream saida(stdout);
        saida << QStringLiteral("Importação concluída em %1 s:").arg(double(relogio.elapsed()) / 1000.0, 0, 'f', 1) << '\n';
        for (const TTabelaImportada &t : resumo)
            saida << QStringLiteral("  %1: %2 linha(s) de %3").arg(t.Tabela).arg(t.Linhas).arg(QDir::toNativeSeparators(t.Arquivo))
                  << '\n';
        return 0;
    }, QString(), [&] { erro << '\n'; });
}

} // namespace ComandoImportar
