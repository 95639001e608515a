// Printing through the print service when it is not there, does not answer,
// or holds the queue: the window gets a clear sentence within seconds.
#include "ReportCupsPrinter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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

} // namespace

class TstReportCups : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void ServicoAusenteOuMudo_data();
    void ServicoAusenteOuMudo();
    void EstadoDaFila_data();
    void EstadoDaFila();

private:
    QTemporaryDir m_dir;
};

void TstReportCups::cleanup()
{
    TReportCupsPrinter::SetServer(QString());
}

void TstReportCups::ServicoAusenteOuMudo_data()
{
    QTest::addColumn<QString>("socket"); // empty: TCP on the loopback
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("message");

    const QString notRunning = QStringLiteral("não está em execução");
    const QString silent = QStringLiteral("não respondeu em %1 segundos").arg(TReportCupsPrinter::WaitSeconds);
    QTest::newRow("no socket file") << QStringLiteral("nao-existe.sock") << false << false << notRunning;
    QTest::newRow("stale socket file") << QStringLiteral("velho.sock") << true << false << notRunning;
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
    const QString server = service ? service->Server() : path;
    TReportCupsPrinter::SetServer(server);

    QElapsedTimer clock;
    clock.start();
    QString defaultName = QStringLiteral("antes");
    QString error;
    const QStringList queues = TReportCupsPrinter::Destinations(&defaultName, &error);
    QVERIFY(queues.isEmpty());
    QCOMPARE(defaultName, QStringLiteral("antes"));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(error.contains(server), qPrintable(error));

    error.clear();
    QVERIFY(!TReportCupsPrinter::PrintRaw(QStringLiteral("matricial"), QByteArray("\x1bx0teste\f"),
                                          QStringLiteral("Inventário"), 1, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("recusou")), qPrintable(error));
    QVERIFY2(clock.elapsed() < kHangMs, qPrintable(QString::number(clock.elapsed())));
}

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

QTEST_GUILESS_MAIN(TstReportCups)
#include "tst_report_cups.moc"
