// tavo-bench-servico: 4 handhelds x 250 reads at once, over loopback HTTP,
// into a count that already holds 50,000 lines; prints each read's p99,
// the reads per second and the lines stored.
//   tavo-bench-servico [--clientes N] [--leituras N] [--linhas N]

#include "CodigoAcesso.h"
#include "CriadorUnidade.h"
#include "DM.h"
#include "Mensagens.h"
#include "RespondedorMensagens.h"
#include "ServicoHttp.h"
#include "Session.h"
#include "TableAppender.h"
#include "Unidade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The company, count number and access code are shared by the data setup, the config file and the
// requests; the count is dated today.
const QString Empresa = QStringLiteral("0001");
const QString Numero = QStringLiteral("000900");
const QString Codigo = QStringLiteral("bench");
const QDate Dia = QDate::currentDate();

// Answers every message request with 0, so no dialog waits for a person during the run.
class TSemDialogos : public TRespondedorMensagens
{
public:
    int Responder(const TPedidoMensagem &) override { return 0; }
};

QString Item(int i)
{
    // "I" plus six digits: Item(5) is "I000005".
    return QStringLiteral("I%1").arg(i, 6, 10, QLatin1Char('0'));
}

void Preparar(TSession &s, int linhas, int itens)
{
    // One transaction around all the setup rows, committed after the three appenders.
    TTransactionGuard g(s);
    CriadorUnidade::InserirLinha(s, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"),
                                 {QStringLiteral("Codigo da Empresa"), QStringLiteral("Nome Fantasia Empresa")}, {Empresa, QStringLiteral("LOJA")});
    // Daily control 000001 is the one the clients send when they log in.
    CriadorUnidade::InserirLinha(s, QStringLiteral("N_CADASTRO"), QStringLiteral("CONTRDIA"),
                                 {QStringLiteral("Numero_Controle_Dia"), QStringLiteral("Chapa"), QStringLiteral("Nome")},
                                 {QStringLiteral("000001"), QStringLiteral("0001"), QStringLiteral("COLETOR")});
    CriadorUnidade::InserirLinha(s, QStringLiteral("N_VENDAS"), QStringLiteral("P_BALWIN"),
                                 {QStringLiteral("Codigo_Empresa"), QStringLiteral("Utiliza_Codigo_Barras")}, {Empresa, QStringLiteral("S")});
    // The count the reads go into, open and dated today.
    CriadorUnidade::InserirLinha(s, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"),
                                 {QStringLiteral("Numero do Lancamento"), QStringLiteral("Codigo da Empresa"), QStringLiteral("Data_Inclusao"),
                                  QStringLiteral("Situacao")},
                                 {Numero, Empresa, Dia, QStringLiteral("ABERTO")});
    TTableAppender it(s, QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"),
                      {QStringLiteral("Codigo do Item"), QStringLiteral("Descricao do Item"), QStringLiteral("Unidade Fiscal"),
                       QStringLiteral("Codigo de Barras")});
    TTableAppender sd(s, QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"),
                      {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item"), QStringLiteral("Ano Referencia"),
                       QStringLiteral("Mes Referencia"), QStringLiteral("Saldo Atual"), QStringLiteral("Custo Total Atual"),
                       QStringLiteral("Ultimo Custo Atual")});
    for (int i = 0; i < itens; ++i) {
        // The barcode is "789" plus i padded to ten digits. Each item also gets a balance row for
        // the current year and month.
        it.Append({Item(i), QStringLiteral("ITEM %1").arg(i), QStringLiteral("UN"), QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'))});
        sd.Append({Empresa, Item(i), Dia.toString(QStringLiteral("yyyy")), Dia.toString(QStringLiteral("MM")), 4.0, 10.0, 1.0});
    }
    TTableAppender li(s, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"),
                      {QStringLiteral("Numero do Lancamento"), QStringLiteral("Sequencia"), QStringLiteral("Codigo da Empresa"),
                       QStringLiteral("Data_Inclusao"), QStringLiteral("Codigo do Item"), QStringLiteral("Quantidade")});
    for (int i = 0; i < linhas; ++i)
        li.Append({Numero, i + 1, Empresa, Dia, Item(i % itens), 1.0});
    it.Commit();
    sd.Commit();
    li.Commit();
    g.Commit();
}

// One handheld: its reads one after another, each waiting for its answer.
struct TCliente
{
    // Each client has its own network manager, so each keeps its own cookies and connections from
    // login on.
    QNetworkAccessManager nam;
    // Reads answered, reads whose outcome was not gravada, and each read's time in milliseconds.
    int Feitas = 0;
    int Falhas = 0;
    std::vector<double> Ms;
};

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform lets QGuiApplication start without a display; a platform already
    // chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    int clientes = 4, leituras = 250, linhas = 50000;
    const QStringList args = app.arguments();
    // Options come in pairs. A last option without a value is ignored, an unknown name stops the
    // run with status 2, and a value that is not a number reads as 0.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        int *alvo = args.at(i) == QLatin1String("--clientes") ? &clientes
                    : args.at(i) == QLatin1String("--leituras") ? &leituras
                    : args.at(i) == QLatin1String("--linhas")   ? &linhas
                                                                : nullptr;
        if (!alvo) {
            std::fprintf(stderr, "uso: tavo-bench-servico [--clientes N] [--leituras N] [--linhas N]\n");
            return 2;
        }
        *alvo = args.at(i + 1).toInt();
    }
    TSemDialogos semDialogos;
    TMensagens::SetResponder(&semDialogos);
    QTemporaryDir dir;
    CriadorUnidade::Criar(dir.path());
    const QString ini = dir.filePath(QStringLiteral("TavoQuadrel.ini"));
    {
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        // The service config holds the access code derived from Codigo and a loopback address; the
        // clients send Codigo itself when they log in.
        f.write(QStringLiteral("[SERVICO]\r\nACESSO=%1\r\nENDERECO=127.0.0.1\r\n").arg(TCodigoAcesso::Gerar(Codigo)).toUtf8());
    }
    TDM dm;
    // DM points at dm for the run and is cleared before dm goes out of scope.
    DM = &dm;
    Unidade::RegistrarAliases(dm.Sessao(), dir.path());
    dm.Sessao().Open();
    QElapsedTimer preparo;
    preparo.start();
    // 2,000 items, the same number the read texts cycle through, so every text names a stored
    // item.
    Preparar(dm.Sessao(), linhas, 2000);
    std::printf("servico_preparo_s %.1f (%d linhas)\n", double(preparo.elapsed()) / 1000.0, linhas);

    TConfiguracaoServico configuracao = TConfiguracaoServico::Ler(ini);
    configuracao.Porta = 0; // any free port
    TServicoHttp http(dm, configuracao);
    // Iniciar returns the port actually bound, which every URL uses.
    const quint16 porta = http.Iniciar();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(porta);
    const auto pedir = [&](QNetworkAccessManager &nam, const QString &caminho, const QJsonObject *corpo) {
        QNetworkRequest r(QUrl(base + caminho));
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // POST with compact JSON when there is a body, GET otherwise.
        return corpo ? nam.post(r, QJsonDocument(*corpo).toJson(QJsonDocument::Compact)) : nam.get(r);
    };
    const auto esperar = [&](QNetworkReply *r) {
        // Blocks by running the event loop until this reply ends. It is used only for login and
        // the version, before the timed part.
        while (!r->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const QByteArray corpo = r->readAll();
        r->deleteLater();
        return QJsonDocument::fromJson(corpo).object();
    };

    std::vector<std::unique_ptr<TCliente>> todos;
    QString versao;
    for (int c = 0; c < clientes; ++c) {
        auto cliente = std::make_unique<TCliente>();
        const QJsonObject entrada{{"empresa", Empresa}, {"controle", "000001"}, {"acesso", Codigo}};
        esperar(pedir(cliente->nam, QStringLiteral("/api/entrar"), &entrada));
        // The count version is read once, from the first count listed, and sent with every read.
        if (versao.isEmpty())
            versao = esperar(pedir(cliente->nam, QStringLiteral("/api/contagens"), nullptr))
                         .value(QStringLiteral("contagens")).toArray().first().toObject().value(QStringLiteral("versao")).toString();
        todos.push_back(std::move(cliente));
    }

    QElapsedTimer total;
    total.start();
    int emCurso = 0;
    // Starts client c's next read, or after its last lowers emCurso. Each client keeps one read in
    // flight while the clients run side by side.
    std::function<void(int)> proxima = [&](int c) {
        TCliente &cl = *todos[size_t(c)];
        if (cl.Feitas == leituras) {
            --emCurso;
            return;
        }
        const QJsonObject corpo{{"contagem", Numero},
                                {"versao", versao},
                                {"id", QStringLiteral("c%1-%2").arg(c).arg(cl.Feitas)},
                                {"texto", Item((c * leituras + cl.Feitas) % 2000)}};
        // Shared, so the timer lives on in the finished handler after this call returns.
        auto relogio = std::make_shared<QElapsedTimer>();
        relogio->start();
        QNetworkReply *r = pedir(cl.nam, QStringLiteral("/api/leituras"), &corpo);
        QObject::connect(r, &QNetworkReply::finished, [&, r, c, relogio] {
            TCliente &k = *todos[size_t(c)];
            k.Ms.push_back(double(relogio->nsecsElapsed()) / 1e6);
            const QJsonObject o = QJsonDocument::fromJson(r->readAll()).object();
            // Any outcome other than gravada counts as refused, including an empty or non-JSON
            // answer.
            if (o.value(QStringLiteral("desfecho")).toString() != QLatin1String("gravada"))
                ++k.Falhas;
            r->deleteLater();
            ++k.Feitas;
            // The next read starts only from this handler, so a client always waits for each
            // answer.
            proxima(c);
        });
    };
    for (int c = 0; c < clientes; ++c) {
        // Raised before proxima, since a client with zero reads lowers it straight away.
        ++emCurso;
        proxima(c);
    }
    while (emCurso > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double segundos = double(total.nsecsElapsed()) / 1e9;

    std::vector<double> ms;
    int falhas = 0;
    for (const auto &c : todos) {
        ms.insert(ms.end(), c->Ms.begin(), c->Ms.end());
        falhas += c->Falhas;
    }
    std::sort(ms.begin(), ms.end());
    // For 1,000 reads this picks element 990; with no reads p99 is 0.
    const double p99 = ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    const int guardadas = int(dm.Sessao()
                                  .Backend()
                                  .Select({QStringLiteral("SELECT COUNT(*) FROM %1")
                                               .arg(dm.Sessao().Backend().Dialect().TableRef(QStringLiteral("N_ESTOQUE"),
                                                                                              QStringLiteral("TAB_INVI"))),
                                           {}})
                                  .Rows.at(0)
                                  .at(0)
                                  .toLongLong())
                          - linhas;
    std::printf("servico_read_p99_ms %.1f\n", p99);
    // Counts every answered read, refused ones included.
    std::printf("servico_reads_per_s %.1f\n", double(ms.size()) / segundos);
    std::printf("servico_linhas_gravadas %d (de %d leituras, %d recusadas)\n", guardadas, clientes * leituras, falhas);
    DM = nullptr;
    // Status 0 only when every read stored a line.
    return guardadas == clientes * leituras ? 0 : 1;
}
