/*
 * Exercises TInstanciaUnica, which keeps one running copy per name. The first object built on a
 * free name listens, and each later object on that name reports Ja_Em_Execucao, does not listen
 * and makes the first one emit Mostrar. The tests vary what already occupies the name: a leftover
 * file, a server that hangs up or answers with other text, a silent program, one that never
 * answers, or another user's process. Each case checks whether that occupant counts as a running
 * copy. Deve_Iniciar_E_Tomar_O_Nome is the shared check that a copy started and owns the name, and
 * the Nome tests check how title, display variables and the runtime or cache folder shape the
 * socket path.
 */
#include "InstanciaUnica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Each test gets its own name, "TavoTeste-" plus the first 16 of the 32 hex digits of a random
// UUID, so separate tests and runs do not share a socket by chance.
QString Nome_Teste()
{
    return QStringLiteral("TavoTeste-") + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// Starts from an empty environment rather than the process's own, so HOME, XDG_CACHE_HOME and the
// like are absent unless a test inserts them. DISPLAY and WAYLAND_DISPLAY are always set, possibly
// to empty strings, while XDG_RUNTIME_DIR is left out when empty.
QProcessEnvironment Ambiente(const QString &display, const QString &wayland, const QString &runtime = QString())
{
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("DISPLAY"), display);
    ambiente.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
    if (!runtime.isEmpty())
        ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return ambiente;
}

#ifdef Q_OS_UNIX
// True only when the folder belongs to the current user and no group or other read, write or
// execute bit is set; the owner's own bits are not looked at.
bool Fechada_A_Outros(const QString &pasta)
{
    const QFileInfo info(pasta);
    return info.ownerId() == ::getuid()
           && !(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
}
#endif

#ifdef Q_OS_LINUX
// A process of another user (nobody) that listens on `caminho` and answers
// every greeting as a running copy would. Needs root to change user.
class TOuvinteDeOutroUsuario
{
public:
    // The child binds the socket and reports readiness through a pipe, and the parent blocks until
    // then so the test does not connect before the socket exists. If pipe or fork fails, or the
    // child exits before writing, Pronto() stays false.
    explicit TOuvinteDeOutroUsuario(const QString &caminho)
    {
        int pronto[2];
        if (::pipe(pronto) != 0)
            return;
        const QByteArray nome = QFile::encodeName(caminho);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pronto[0]);
            // The group is changed before the user, because once the user id is dropped the
            // process may no longer change its group; either failure ends the child with status 1.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un endereco = {};
            endereco.sun_family = AF_UNIX;
            ::strncpy(endereco.sun_path, nome.constData(), sizeof endereco.sun_path - 1);
            if (::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0 || ::listen(s, 4) != 0)
                ::_exit(2);
            ::chmod(nome.constData(), 0777);
            // This single byte is the readiness signal the parent waits for.
            if (::write(pronto[1], "p", 1) != 1)
                ::_exit(3);
            for (;;) {
                const int c = ::accept(s, nullptr, nullptr);
                char lido[64];
                // Any greeting read in one call, up to 64 bytes, gets the fixed reply; its content
                // is not checked.
                if (c >= 0 && ::read(c, lido, sizeof lido) > 0) {
                    const char resposta[] = "TAVO-INVENTARIO OK\n";
                    // The size minus one leaves out the string's terminating zero.
                    if (::write(c, resposta, sizeof resposta - 1) < 0)
                        ::_exit(4);
                }
                ::close(c);
            }
        }
        ::close(pronto[1]);
        char c = 0;
        // read returns 1 only after the child's byte. If the child exits first, every write end of
        // the pipe is closed, read returns 0 and m_pronto stays false.
        m_pronto = m_pid > 0 && ::read(pronto[0], &c, 1) == 1;
        ::close(pronto[0]);
    }
    // SIGKILL ends the endless accept loop, and waitpid then reaps the child so no zombie is left.
    ~TOuvinteDeOutroUsuario()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Pronto() const { return m_pronto; }

private:
    pid_t m_pid = -1;
    bool m_pronto = false;
};
#endif

} // namespace

// Each slot builds its own name or folder, so the tests share no socket and do not depend on their
// order.
class TstInstanciaUnica : public QObject
{
    Q_OBJECT

    void Deve_Iniciar_E_Tomar_O_Nome(const QString &nome)
    {
        // Used where something already sits on the name: this copy must start as if it were the
        // first, and a following copy's request must reach it, proving it owns the name.
        TInstanciaUnica copia(nome);
        QVERIFY(!copia.Ja_Em_Execucao());
        QVERIFY(copia.Escutando());
        // The spy is set up before the next copy is built, so the request that copy sends on start
        // is counted.
        QSignalSpy pedidos(&copia, &TInstanciaUnica::Mostrar);
        TInstanciaUnica seguinte(nome);
        QVERIFY(seguinte.Ja_Em_Execucao());
        // The request arrives through the event loop, so QTRY_COMPARE keeps processing events
        // until the count is seen or the wait times out.
        QTRY_COMPARE(pedidos.count(), 1);
    }

private slots:
    // The leftover-socket row exists only on Unix, where a local socket is a file in the file
    // system.
    void segunda_copia_pede_para_mostrar_data()
    {
        QTest::addColumn<bool>("abandonado");
        QTest::newRow("nome livre") << false;
#ifdef Q_OS_UNIX
        // A copy that crashed leaves its socket file behind; nobody answers on it.
        QTest::newRow("socket abandonado") << true;
#endif
    }

    void segunda_copia_pede_para_mostrar()
    {
        QFETCH(bool, abandonado);
        const QString nome = Nome_Teste();
        if (abandonado) {
            // On Unix the socket for a bare name lives in QDir::tempPath(), so an empty file at
            // that path occupies the name without accepting any connection.
            QFile resto(QDir(QDir::tempPath()).filePath(nome));
            QVERIFY(resto.open(QIODevice::WriteOnly));
        }

        TInstanciaUnica primeira(nome);
        QVERIFY(!primeira.Ja_Em_Execucao());
        QVERIFY(primeira.Escutando());
        QSignalSpy pedidos(&primeira, &TInstanciaUnica::Mostrar);

        TInstanciaUnica segunda(nome);
        // The second copy finds the first, does not listen itself and asks the first to show,
        // which yields one Mostrar.
        QVERIFY(segunda.Ja_Em_Execucao());
        QVERIFY(!segunda.Escutando());
        QTRY_COMPARE(pedidos.count(), 1);

        // A third copy proves the first keeps answering after serving the second, so the count
        // reaches two.
        TInstanciaUnica terceira(nome);
        QVERIFY(terceira.Ja_Em_Execucao());
        QTRY_COMPARE(pedidos.count(), 2);
    }

    // Something else listens on the name: it is not a running copy, and this
    // one starts and takes the name over.
    void ouvinte_estranho_e_ignorado_data()
    {
        QTest::addColumn<QByteArray>("resposta"); // empty: hangs up without a word
        QTest::newRow("desliga") << QByteArray();
        QTest::newRow("outra conversa") << QByteArray("HTTP/1.0 400 Bad Request\r\n");
    }

    void ouvinte_estranho_e_ignorado()
    {
        QFETCH(QByteArray, resposta);
        const QString nome = Nome_Teste();
        QLocalServer estranho;
        QVERIFY(estranho.listen(nome));
        // Each pending connection is either aborted at once or sent text unlike a running copy's
        // answer, the two replies this data table tries.
        connect(&estranho, &QLocalServer::newConnection, &estranho, [&] {
            while (QLocalSocket *conexao = estranho.nextPendingConnection()) {
                if (resposta.isEmpty())
                    conexao->abort();
                else
                    conexao->write(resposta);
            }
        });
        Deve_Iniciar_E_Tomar_O_Nome(nome);
    }

#ifdef Q_OS_LINUX
    // Another program that listens and says nothing.
    void programa_alheio_mudo_e_ignorado()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("sem python3 para fazer o papel de outro programa");
        // A full path in the temp folder, so the Python socket and TInstanciaUnica meet at the
        // same file.
        const QString nome = QDir(QDir::tempPath()).filePath(Nome_Teste());
        QProcess alheio;
        // The script binds and listens on argv[1], prints "pronto", accepts one connection and
        // then sleeps for 60 seconds without writing a byte.
        alheio.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import socket,sys,time\n"
                                             "s=socket.socket(socket.AF_UNIX)\ns.bind(sys.argv[1])\ns.listen(4)\n"
                                             "print('pronto',flush=True)\nc=s.accept()\ntime.sleep(60)\n"),
                              nome});
        // Waits up to 10 s for "pronto", so the socket is bound before the copy looks at the name.
        QVERIFY(alheio.waitForReadyRead(10000));
        Deve_Iniciar_E_Tomar_O_Nome(nome);
        // The script would otherwise keep sleeping, so it is killed and reaped here.
        alheio.kill();
        alheio.waitForFinished();
    }
#endif

    // A copy of this program that does not answer in time (busy in a long
    // operation) is still the running copy: no second one starts.
    void copia_ocupada_conta_como_em_execucao()
    {
        const QString nome = Nome_Teste();
        // The server listens, but no slot takes its connections, so a copy that connects gets no
        // answer at all. That silence must still count as a running copy.
        QLocalServer ocupada;
        QVERIFY(ocupada.listen(nome));
        TInstanciaUnica segunda(nome);
        QVERIFY(segunda.Ja_Em_Execucao());
        QVERIFY(!segunda.Escutando());
    }

    void copia_encerrada_libera_o_nome()
    {
        const QString nome = Nome_Teste();
        {
            // The inner scope destroys the first copy before the second is built, and its
            // destructor must release the name.
            TInstanciaUnica primeira(nome);
            QVERIFY(!primeira.Ja_Em_Execucao());
        }
        TInstanciaUnica segunda(nome);
        QVERIFY(!segunda.Ja_Em_Execucao());
        QVERIFY(segunda.Escutando());
    }

    void nome_por_titulo_usuario_e_tela()
    {
        // The title has a space and an accented letter, both of which the file name check below
        // keeps out of the socket's name.
        const QString titulo = QStringLiteral("Tavo Inventário");
        QTemporaryDir runtime;
#ifdef Q_OS_UNIX
        // Owner-only permissions make the temporary folder acceptable as the user's own runtime
        // directory.
        QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
#endif
        const QString nome = TInstanciaUnica::Nome(titulo, Ambiente(QStringLiteral(":0"), QString(), runtime.path()));
        const QFileInfo socket(nome);
        // The socket's file name must be 1 to 60 characters of ASCII letters, digits and dashes.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9-]{1,60}$")).match(socket.fileName()).hasMatch(), qPrintable(nome));
#ifdef Q_OS_UNIX
        // Nome gives the resolved form of the runtime folder, so the expected path is
        // canonicalised too, in case the temporary folder lies behind a symbolic link.
        QCOMPARE(socket.absolutePath(), QDir(runtime.path()).canonicalPath());
#endif
        const auto outro = [&](const QString &t, const QString &display, const QString &wayland) {
            return TInstanciaUnica::Nome(t, Ambiente(display, wayland, runtime.path()));
        };
        // The same title and display give the same name again, while a different X display, an
        // added Wayland display or another title each give a different name.
        QCOMPARE(outro(titulo, QStringLiteral(":0"), QString()), nome);
        QVERIFY(outro(titulo, QStringLiteral(":1"), QString()) != nome);
        QVERIFY(outro(titulo, QStringLiteral(":0"), QStringLiteral("wayland-0")) != nome);
        QVERIFY(outro(QStringLiteral("Outro"), QStringLiteral(":0"), QString()) != nome);
    }

#ifdef Q_OS_UNIX
    // The socket is never named in the shared /tmp: the runtime directory
    // when it is the user's own, else a folder of ours in the user's cache;
    // without either there is no socket at all.
    void pasta_do_socket_data()
    {
        QTest::addColumn<QString>("runtime"); // "proprio", "aberto", "ausente"
        QTest::addColumn<bool>("casa");
        QTest::addColumn<bool>("cacheProprio"); // XDG_CACHE_HOME given
        QTest::addColumn<QString>("esperado");  // "runtime", "casa", "cache", empty: no name
        // The rows follow the fall-back order: the runtime folder when it is owner-only, otherwise
        // the cache under HOME, with XDG_CACHE_HOME taking HOME's place when given, and no name
        // when neither a runtime folder nor HOME exists.
        QTest::newRow("runtime do usuário") << "proprio" << true << false << "runtime";
        QTest::newRow("runtime aberto a outros") << "aberto" << true << false << "casa";
        QTest::newRow("sem runtime") << "ausente" << true << false << "casa";
        QTest::newRow("sem runtime, XDG_CACHE_HOME") << "ausente" << true << true << "cache";
        QTest::newRow("nem runtime nem casa") << "ausente" << false << false << QString();
    }

    void pasta_do_socket()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, casa);
        QFETCH(bool, cacheProprio);
        QFETCH(QString, esperado);
        QTemporaryDir base;
        const QString pastaRuntime = base.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(pastaRuntime));
        // In Qt's permission flags 0x7777 sets every read, write and execute bit for owner, user,
        // group and others, so the "aberto" folder is open to everyone; the other rows get
        // owner-only.
        QVERIFY(QFile::setPermissions(pastaRuntime, runtime == QLatin1String("aberto")
                                                        ? QFileDevice::Permissions(0x7777)
                                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // For "ausente", XDG_RUNTIME_DIR is not set at all.
        QProcessEnvironment ambiente = Ambiente(QStringLiteral(":0"), QString(), runtime == QLatin1String("ausente") ? QString() : pastaRuntime);
        if (casa)
            ambiente.insert(QStringLiteral("HOME"), base.filePath(QStringLiteral("casa")));
        if (cacheProprio)
            ambiente.insert(QStringLiteral("XDG_CACHE_HOME"), base.filePath(QStringLiteral("cache")));
        const QString nome = TInstanciaUnica::Nome(QStringLiteral("Tavo Inventário"), ambiente);
        // With no usable folder, Nome gives an empty name, and a copy built on it neither finds a
        // running copy nor listens.
        if (esperado.isEmpty()) {
            QCOMPARE(nome, QString());
            TInstanciaUnica copia(nome);
            QVERIFY(!copia.Ja_Em_Execucao());
            QVERIFY(!copia.Escutando());
            return;
        }
        const QString pasta = QFileInfo(nome).absolutePath();
        if (esperado == QLatin1String("runtime"))
            QCOMPARE(pasta, pastaRuntime);
        else if (esperado == QLatin1String("casa"))
            QCOMPARE(pasta, base.filePath(QStringLiteral("casa/.cache/tavo-inventario")));
        else
            QCOMPARE(pasta, base.filePath(QStringLiteral("cache/tavo-inventario")));
        // Whichever folder was chosen, it must belong to this user and be closed to group and
        // others.
        QVERIFY(Fechada_A_Outros(pasta));
        Deve_Iniciar_E_Tomar_O_Nome(nome);
    }
#endif

#ifdef Q_OS_LINUX
    // A process of another user that answers as a running copy is not one:
    // its answer does not count, and this copy starts and takes the name.
    void resposta_de_outro_usuario_nao_conta()
    {
        if (::getuid() != 0)
            QSKIP("só como root: o papel de outro usuário pede trocar de usuário");
        QTemporaryDir base;
        // The base folder is opened to all so that the child, running as another user, can create
        // its socket file there.
        QVERIFY(QFile::setPermissions(base.path(), QFileDevice::Permissions(0x7777)));
        const QString nome = base.filePath(Nome_Teste());
        TOuvinteDeOutroUsuario outro(nome);
        QVERIFY(outro.Pronto());
        // Confirms that the socket file really belongs to someone else before the check that
        // matters.
        QVERIFY(QFileInfo(nome).ownerId() != ::getuid());
        // The listener answers every greeting with the program's own reply, yet because its owner
        // is another user the copy must ignore it and take the name.
        TInstanciaUnica copia(nome);
        QVERIFY(!copia.Ja_Em_Execucao());
        QVERIFY(copia.Escutando());
    }
#endif
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, whose event loop the QTRY_ macros
// drive.
QTEST_GUILESS_MAIN(TstInstanciaUnica)
#include "tst_instanciaunica.moc"
