// The wrapper of the window tests: runs the test where an X server answers,
// says SKIP (and ends cleanly) where none does.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Three setups for the socket folder: no socket file, a socket file whose server has closed it, or
// a socket that is listening.
enum class TSoquete { Nenhum, Abandonado, Ouvindo };

// A socket at `caminho`: listening like a server, or left behind by one that is gone.
int Criar_Soquete(const QString &caminho, bool ouvir)
{
    const QByteArray nome = caminho.toLocal8Bit();
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    // sockaddr_un holds a zero-terminated path. The endereco{} initialiser zeroes it, so the path
    // must leave at least one byte free; a longer path gives -1.
    if (size_t(nome.size()) >= sizeof endereco.sun_path)
        return -1;
    std::memcpy(endereco.sun_path, nome.constData(), size_t(nome.size()));
    const int soquete = socket(AF_UNIX, SOCK_STREAM, 0);
    // Any of socket, bind or listen failing gives -1. Without ouvir the socket is bound but never
    // listens, so its file stays on disk with nothing accepting connections.
    if (soquete < 0 || bind(soquete, reinterpret_cast<const sockaddr *>(&endereco), sizeof endereco) != 0
        || (ouvir && listen(soquete, 1) != 0))
        return -1;
    return soquete;
}

} // namespace

// Lets the enum be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(TSoquete)

class TstComX11 : public QObject
{
    Q_OBJECT

private slots:
    void rodaSoComServidor_data();
    void rodaSoComServidor();
};

void TstComX11::rodaSoComServidor_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<TSoquete>("soquete");
    QTest::addColumn<bool>("roda");
    QTest::newRow("sem servidor") << QStringLiteral(":7") << TSoquete::Nenhum << false;
    QTest::newRow("soquete de um servidor que parou") << QStringLiteral(":7") << TSoquete::Abandonado << false;
    QTest::newRow("DISPLAY vazio") << QString() << TSoquete::Ouvindo << false;
    QTest::newRow("outra tela") << QStringLiteral(":8") << TSoquete::Ouvindo << false;
    QTest::newRow("servidor atende") << QStringLiteral(":7") << TSoquete::Ouvindo << true;
    QTest::newRow("servidor atende, tela .0") << QStringLiteral(":7.0") << TSoquete::Ouvindo << true;
}

void TstComX11::rodaSoComServidor()
{
    QFETCH(QString, display);
    QFETCH(TSoquete, soquete);
    QFETCH(bool, roda);
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    int aberto = -1;
    if (soquete != TSoquete::Nenhum) {
        // Each row uses the socket name X7, so only a DISPLAY naming screen 7 points at it: ":8"
        // misses it, while ":7" and ":7.0" find it.
        aberto = Criar_Soquete(pasta.filePath(QStringLiteral("X7")), soquete == TSoquete::Ouvindo);
        QVERIFY(aberto >= 0);
        if (soquete == TSoquete::Abandonado) {
            // Closing the socket leaves its file in the folder, so the wrapper sees a socket that
            // refuses connections.
            close(aberto);
            aberto = -1;
        }
    }

    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Makes the wrapper look for sockets in this temporary folder.
    ambiente.insert(QStringLiteral("TAVO_X11_PASTA"), pasta.path());
    ambiente.insert(QStringLiteral("DISPLAY"), display);
    processo.setProcessEnvironment(ambiente);
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(QStringLiteral(TAVO_COM_X11), {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo rodou")});
    QVERIFY(processo.waitForFinished(30000));
    // The listening socket is kept open until the child has finished, so the wrapper can reach it
    // the whole time.
    if (aberto >= 0)
        close(aberto);
    const QString saida = QString::fromLocal8Bit(processo.readAll());

    QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(processo.exitCode(), 0);
    QCOMPARE(saida.contains(QStringLiteral("rodou")), roda);
    // CTest's mark of a skipped run, as for the PostgreSQL runs.
    const bool pulou = saida.startsWith(QStringLiteral("SKIP   : /bin/sh::initTestCase() could not connect to display"));
    // Exactly one of the two must hold: either the shell ran, or the run was reported as skipped.
    QVERIFY2(pulou != roda, qPrintable(saida));
}

QTEST_GUILESS_MAIN(TstComX11)
#include "tst_com_x11.moc"
