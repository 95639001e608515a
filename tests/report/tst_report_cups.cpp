// Printing through the print service when it is not there, does not answer,
// or holds the queue: the window gets a clear sentence within seconds, and
// "sent" only when a ready queue took the job.
#include "ReportCupsPrinter.h"
#include "ServicoIppFalso.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <cups/ipp.h>

#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Far above the few seconds allowed; only there to tell a hang from an answer.
constexpr qint64 kHangMs = 15000;

// A socket that takes connections (the kernel completes them) and never
// says a word; or, when `listening` is false, one that refuses them.
class TServicoFalso
{
public:
    // An empty path gives a TCP socket on a free loopback port; any other path gives a Unix socket
    // bound at that path. Without listen, TCP connects are refused, and the Unix socket file
    // exists but refuses connections too. With listen, connections complete in the kernel but are
    // never accepted or answered.
    TServicoFalso(const QString &path, bool listening)
    {
        if (path.isEmpty()) {
            m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
            socklen_t size = sizeof address;
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size);
            m_server = QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));
        } else {
            m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The copy is limited to one byte less than sun_path, so the terminating zero of the
            // zeroed struct is kept.
            std::strncpy(address.sun_path, path.toUtf8().constData(), sizeof address.sun_path - 1);
            ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
            m_server = path;
        }
        if (listening)
            ::listen(m_fd, 8);
    }
    ~TServicoFalso() { ::close(m_fd); }
    TServicoFalso(const TServicoFalso &) = delete;
    TServicoFalso &operator=(const TServicoFalso &) = delete;

    QString Server() const { return m_server; }

private:
    int m_fd = -1;
    QString m_server;
};

// A queue with the TFila defaults: idle, accepting jobs, reason "none".
TServicoIppFalso::TFila Fila(const QString &nome)
{
    TServicoIppFalso::TFila fila;
    fila.Nome = nome;
    return fila;
}

} // namespace

class TstReportCups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void ServicoAusenteOuMudo_data();
    void ServicoAusenteOuMudo();
    void EstadoDaFila_data();
    void EstadoDaFila();
    void ListaAsFilasEAPadrao();
    void ImprimeSoNumaFilaPronta_data();
    void ImprimeSoNumaFilaPronta();

private:
    QTemporaryDir m_dir;
};

void TstReportCups::initTestCase()
{
    // No user or system default of this machine leaks in.
    QVERIFY(m_dir.isValid());
    // Points HOME and CUPS_SERVERROOT at the temporary directory, so client settings are read from
    // there. ListaAsFilasEAPadrao later writes .cups/lpoptions under this HOME.
    qputenv("HOME", m_dir.path().toUtf8());
    qputenv("CUPS_SERVERROOT", m_dir.path().toUtf8());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
}

void TstReportCups::cleanup()
{
    // Runs after each test function, so a server set by one test never reaches the next.
    TReportCupsPrinter::SetServer(QString());
}

void TstReportCups::ServicoAusenteOuMudo_data()
{
    QTest::addColumn<QString>("socket"); // empty: TCP on the loopback
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("message");

    // A service that is absent or refuses connections reads as "not running". One that accepts but
    // stays silent must be reported with the WaitSeconds limit in the sentence.
    const QString notRunning = QStringLiteral("não está em execução");
    const QString silent = QStringLiteral("não respondeu em %1 segundos").arg(TReportCupsPrinter::WaitSeconds);
    QTest::newRow("no socket file") << QStringLiteral("nao-existe.sock") << false << false << notRunning;
    QTest::newRow("stale socket file") << QStringLiteral("velho.sock") << true << false << notRunning;
    // An empty socket path with a service present gives a TCP port that is bound but not
    // listening, so connecting is refused.
    QTest::newRow("port refused") << QString() << true << false << notRunning;
    QTest::newRow("silent socket") << QStringLiteral("mudo.sock") << true << true << silent;
    QTest::newRow("silent port") << QString() << true << true << silent;
}

void TstReportCups::ServicoAusenteOuMudo()
{
    QFETCH(QString, socket);
    QFETCH(bool, exists);
    QFETCH(bool, listening);
    QFETCH(QString, message);

    QVERIFY(m_dir.isValid());
    const QString path = socket.isEmpty() ? QString() : m_dir.filePath(socket);
    std::unique_ptr<TServicoFalso> service;
    if (exists)
        service = std::make_unique<TServicoFalso>(path, listening);
    // With no service, the server is the path of the missing file, so the message can still name
    // it.
    const QString server = service ? service->Server() : path;
    TReportCupsPrinter::SetServer(server);

    QElapsedTimer clock;
    clock.start();
    // "antes" proves that a failed Destinations leaves the default name untouched.
    QString defaultName = QStringLiteral("antes");
    QString error;
    const QStringList queues = TReportCupsPrinter::Destinations(&defaultName, &error);
    QVERIFY(queues.isEmpty());
    QCOMPARE(defaultName, QStringLiteral("antes"));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(error.contains(server), qPrintable(error));

    error.clear();
    // Printing fails the same way. The error must not say the printer refused, because no job ever
    // reached it.
    QVERIFY(!TReportCupsPrinter::PrintRaw(QStringLiteral("matricial"), QByteArray("\x1bx0teste\f"),
                                          QStringLiteral("Inventário"), 1, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("recusou")), qPrintable(error));
    QVERIFY2(clock.elapsed() < kHangMs, qPrintable(QString::number(clock.elapsed())));
}

// Rows for QueueProblem, which judges a queue from its state alone. State 5, or the "paused"
// reason even while idle, means paused, with the state message in parentheses when there is one. A
// queue not accepting jobs is refused, and "offline-report" means unreachable. State 4 with
// "connecting-to-device" still prints.
void TstReportCups::EstadoDaFila_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QString>("stateMessage");
    QTest::addColumn<QString>("problem"); // empty: the queue can print

    QTest::newRow("idle") << 3 << true << QStringList{QStringLiteral("none")} << QString() << QString();
    QTest::newRow("busy") << 4 << true << QStringList{QStringLiteral("none")} << QString() << QString();
    QTest::newRow("connecting is normal")
        << 4 << true << QStringList{QStringLiteral("connecting-to-device")} << QString() << QString();
    QTest::newRow("stopped") << 5 << true << QStringList{QStringLiteral("paused")} << QString()
                             << QStringLiteral("A fila matricial está pausada: retome-a antes de imprimir.");
    QTest::newRow("stopped with reason")
        << 5 << true << QStringList{QStringLiteral("none")} << QStringLiteral("Cabeça travada")
        << QStringLiteral("A fila matricial está pausada (Cabeça travada): retome-a antes de imprimir.");
    QTest::newRow("paused while idle") << 3 << true << QStringList{QStringLiteral("paused")} << QString()
                                       << QStringLiteral("A fila matricial está pausada: retome-a antes de imprimir.");
    QTest::newRow("rejecting") << 3 << false << QStringList{QStringLiteral("none")} << QString()
                               << QStringLiteral("A fila matricial não está aceitando trabalhos.");
    QTest::newRow("unreachable")
        << 4 << true << QStringList{QStringLiteral("offline-report")}
        << QStringLiteral("The printer is not responding.")
        << QStringLiteral("A impressora matricial não está acessível (The printer is not responding.).");
}

void TstReportCups::EstadoDaFila()
{
    QFETCH(int, state);
    QFETCH(bool, accepting);
    QFETCH(QStringList, reasons);
    QFETCH(QString, stateMessage);
    QFETCH(QString, problem);
    QCOMPARE(TReportCupsPrinter::QueueProblem(QStringLiteral("matricial"), state, accepting, reasons, stateMessage),
             problem);
}

void TstReportCups::ListaAsFilasEAPadrao()
{
    // The service lists "matricial" first, yet Destinations must return "Laser" first, and take
    // the default from the service.
    TServicoIppFalso service({Fila(QStringLiteral("matricial")), Fila(QStringLiteral("Laser"))},
                             QStringLiteral("Laser"));
    TReportCupsPrinter::SetServer(service.Server());
    QString defaultName;
    QString error;
    QCOMPARE(TReportCupsPrinter::Destinations(&defaultName, &error),
             (QStringList{QStringLiteral("Laser"), QStringLiteral("matricial")}));
    QCOMPARE(defaultName, QStringLiteral("Laser"));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The user's own choice of lpoptions before the service's.
    QDir(m_dir.path()).mkpath(QStringLiteral(".cups"));
    QFile options(m_dir.filePath(QStringLiteral(".cups/lpoptions")));
    QVERIFY(options.open(QIODevice::WriteOnly));
    // "Default matricial/rascunho" adds that instance to the list and makes it the default, ahead
    // of the service's "Laser". The "Dest Laser" line adds no new name.
    options.write("Dest Laser duplex=none\nDefault matricial/rascunho cpi=17\n");
    options.close();
    QCOMPARE(TReportCupsPrinter::Destinations(&defaultName, &error),
             (QStringList{QStringLiteral("Laser"), QStringLiteral("matricial"), QStringLiteral("matricial/rascunho")}));
    QCOMPARE(defaultName, QStringLiteral("matricial/rascunho"));
    QVERIFY(options.remove());

    // A service that stops answering after the list costs seconds, and says so.
    TServicoIppFalso silent({Fila(QStringLiteral("matricial"))}, QStringLiteral("matricial"));
    // The first request is answered and every later one gets silence. The test expects the list to
    // come back while the default stays empty and the error says "não respondeu", all within
    // kHangMs.
    silent.CalarApos(1);
    TReportCupsPrinter::SetServer(silent.Server());
    defaultName.clear();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(TReportCupsPrinter::Destinations(&defaultName, &error), QStringList{QStringLiteral("matricial")});
    QVERIFY(clock.elapsed() < kHangMs);
    QVERIFY(defaultName.isEmpty());
    QVERIFY2(error.contains(QStringLiteral("não respondeu")), qPrintable(error));

    error.clear();
    // With no queues, Get-Default finds nothing and the service answers not-found. The test
    // expects an empty list and an empty default with no error.
    TServicoIppFalso empty({}, QString());
    TReportCupsPrinter::SetServer(empty.Server());
    defaultName.clear();
    QVERIFY(TReportCupsPrinter::Destinations(&defaultName, &error).isEmpty());
    QVERIFY(defaultName.isEmpty());
    QVERIFY2(error.isEmpty(), qPrintable(error)); // no queues is not a failure of the service
}

void TstReportCups::ImprimeSoNumaFilaPronta_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("queue");   // the queue asked for
    QTest::addColumn<QString>("refusal"); // the service's text when it refuses the job
    QTest::addColumn<int>("jobState");    // what the job becomes
    QTest::addColumn<QString>("error");   // a part of it; empty: sent
    QTest::addColumn<bool>("created");    // a job was asked for
    // 99 is more requests than one print needs. With 1, only the queue check is answered, so
    // Create-Job is never recorded. With 2, Create-Job is answered and recorded, and the service
    // then falls silent.
    QTest::addColumn<int>("answers");     // how many requests the service answers

    const QString ready = QStringLiteral("none");
    const QString queue = QStringLiteral("matricial");
    QTest::newRow("ready") << 3 << true << ready << queue << QString() << 9 << QString() << true << 99;
    QTest::newRow("paused") << 5 << true << QStringLiteral("paused") << queue << QString() << 9
                            << QStringLiteral("A fila matricial está pausada") << false << 99;
    QTest::newRow("rejecting") << 3 << false << ready << queue << QString() << 9
                               << QStringLiteral("A fila matricial não está aceitando trabalhos") << false << 99;
    QTest::newRow("unreachable") << 4 << true << QStringLiteral("offline-report") << queue << QString() << 9
                                 << QStringLiteral("A impressora matricial não está acessível") << false << 99;
    QTest::newRow("no such queue")
        << 3 << true << ready << QStringLiteral("epson") << QString() << 9
        << QStringLiteral("A fila epson não existe no serviço de impressão.") << false << 99;
    QTest::newRow("job refused")
        << 3 << true << ready << queue << QStringLiteral("Cota de páginas esgotada") << 9
        << QStringLiteral("A impressora matricial recusou o trabalho: Cota de páginas esgotada") << true << 99;
    // The printer stays in state 4 and the job in state 5 (processing in IPP), never reaching 9,
    // so the job sits in the queue and PrintRaw must say the printer has not received it.
    QTest::newRow("printer never takes it")
        << 4 << true << ready << queue << QString() << 5
        << QStringLiteral("O trabalho está na fila matricial, mas a impressora ainda não o recebeu") << true << 99;
    const QString silent = QStringLiteral("não respondeu em %1 segundos").arg(TReportCupsPrinter::WaitSeconds);
    QTest::newRow("silent after the queue check")
        << 3 << true << ready << queue << QString() << 9 << silent << false << 1;
    QTest::newRow("silent after the job was created")
        << 3 << true << ready << queue << QString() << 9 << silent << true << 2;
}

void TstReportCups::ImprimeSoNumaFilaPronta()
{
    QFETCH(int, state);
    QFETCH(bool, accepting);
    QFETCH(QString, reason);
    QFETCH(QString, queue);
    QFETCH(QString, refusal);
    QFETCH(int, jobState);
    QFETCH(QString, error);
    QFETCH(bool, created);
    QFETCH(int, answers);

    TServicoIppFalso::TFila fila = Fila(QStringLiteral("matricial"));
    fila.Estado = state;
    fila.Aceitando = accepting;
    fila.Razao = reason;
    // The empty default is enough here, because PrintRaw names its queue.
    TServicoIppFalso service({fila}, QString());
    service.RecusarTrabalhos(refusal);
    service.EstadoDoTrabalho(jobState);
    service.CalarApos(answers);
    TReportCupsPrinter::SetServer(service.Server());

    // These are raw printer bytes, control characters and form feed included. The service must
    // receive them exactly as given.
    const QByteArray bytes("\x1bx0\x0f\x1b" "2INVENTARIO \x87\r\n\f");
    QString told;
    QElapsedTimer clock;
    clock.start();
    const bool sent = TReportCupsPrinter::PrintRaw(queue, bytes, QStringLiteral("Inventário"), 2, &told);
    QVERIFY2(clock.elapsed() < kHangMs, qPrintable(QString::number(clock.elapsed())));
    // Sending counts as success only in the rows with no expected error, and every failure is
    // checked to come back within kHangMs.
    QVERIFY2(sent == error.isEmpty(), qPrintable(told + QStringLiteral(" ") + QString::number(clock.elapsed())));
    QVERIFY2(error.isEmpty() ? told.isEmpty() : told.contains(error), qPrintable(told));
    // Paused, rejecting, unreachable and unknown queues are stopped before a job is created. A
    // refusal and a job that never completes both come after Create-Job.
    QCOMPARE(service.Operacoes().contains(IPP_OP_CREATE_JOB), created);
    if (sent) {
        QCOMPARE(service.Documento(), bytes); // byte for byte, command bytes included
        // The copies passed to PrintRaw (2) reach the service's Create-Job request.
        QCOMPARE(service.Copias(), 2);
    }
}

QTEST_GUILESS_MAIN(TstReportCups)
#include "tst_report_cups.moc"
