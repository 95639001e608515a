#include "InstanciaUnica.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/socket.h>
#endif

namespace {

constexpr int Espera_ms = 1000;

// What a later copy says and what a running copy answers: a listener that
// does not answer so is not ours.
constexpr char Pedido[] = "TAVO-INVENTARIO MOSTRAR\n";
constexpr char Resposta[] = "TAVO-INVENTARIO OK\n";

QString Usuario(const QProcessEnvironment &ambiente)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(ambiente);
    return QString::number(::getuid());
#else
    return ambiente.value(QStringLiteral("USERDOMAIN")) + u'\\' + ambiente.value(QStringLiteral("USERNAME"));
#endif
}

#ifdef Q_OS_LINUX
// Who is at the other end of a connected local socket, as the kernel says.
bool Credenciais(qintptr descritor, ucred &credenciais)
{
    credenciais = {};
    socklen_t tamanho = sizeof credenciais;
    return ::getsockopt(int(descritor), SOL_SOCKET, SO_PEERCRED, &credenciais, &tamanho) == 0 && credenciais.pid > 0;
}
#endif

// The other end runs as this user: a copy of another user's session is not
// ours to wake, nor is its answer one of ours.
bool Mesmo_Usuario(qintptr descritor)
{
#ifdef Q_OS_LINUX
    ucred credenciais;
    return Credenciais(descritor, credenciais) && credenciais.uid == ::getuid();
#else
    Q_UNUSED(descritor);
    return true;
#endif
}

// The process listening on the other end runs this very program: a copy that
// is busy (a long removal, a lock retry) is still a running copy.
bool Mesmo_Programa(qintptr descritor)
{
#ifdef Q_OS_LINUX
    ucred credenciais;
    if (!Credenciais(descritor, credenciais) || credenciais.uid != ::getuid())
        return false;
    const QString dele = QFileInfo(QStringLiteral("/proc/%1/exe").arg(credenciais.pid)).canonicalFilePath();
    return !dele.isEmpty() && dele == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
#else
    Q_UNUSED(descritor);
    return true;
#endif
}

#ifdef Q_OS_UNIX
// A folder only this user reaches: owned by us, closed to the group and to
// others. The socket's name is taken there, never in the shared /tmp.
bool Pasta_Privada(const QString &pasta)
{
    if (pasta.isEmpty() || !QDir::isAbsolutePath(pasta))
        return false;
    const QFileInfo info(pasta);
    const auto alheias = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                         | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid() && !(info.permissions() & alheias);
}

// The user's runtime directory; without one, a folder of ours in the user's
// cache, made closed to others. Empty when neither can be had.
QString Pasta_Do_Socket(const QProcessEnvironment &ambiente)
{
    const QString runtime = ambiente.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (Pasta_Privada(runtime))
        return QDir::cleanPath(runtime);
    QString cache = ambiente.value(QStringLiteral("XDG_CACHE_HOME"));
    if (!QDir::isAbsolutePath(cache)) {
        const QString casa = ambiente.value(QStringLiteral("HOME"));
        if (!QDir::isAbsolutePath(casa))
            return QString();
        cache = QDir(casa).filePath(QStringLiteral(".cache"));
    }
    const QString pasta = QDir::cleanPath(QDir(cache).filePath(QStringLiteral("tavo-inventario")));
    if (!QFileInfo::exists(pasta)) {
        QDir().mkpath(cache);
        if (::mkdir(QFile::encodeName(pasta).constData(), 0700) != 0)
            return QString();
    }
    return Pasta_Privada(pasta) ? pasta : QString();
}
#endif

} // namespace

TInstanciaUnica::TInstanciaUnica(const QString &nome, QObject *parent) : QObject(parent), m_nome(nome) {}

TInstanciaUnica::~TInstanciaUnica() = default;

QString TInstanciaUnica::Nome(const QString &titulo, const QProcessEnvironment &ambiente)
{
    const QString chave = titulo + u'\n' + Usuario(ambiente) + u'\n' + ambiente.value(QStringLiteral("DISPLAY")) + u'\n'
                          + ambiente.value(QStringLiteral("WAYLAND_DISPLAY"));
    const QByteArray resumo = QCryptographicHash::hash(chave.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QString nome = QStringLiteral("TavoInventario-") + QString::fromLatin1(resumo);
#ifdef Q_OS_UNIX
    // A bare name would land in /tmp, where another user could take it first.
    const QString pasta = Pasta_Do_Socket(ambiente);
    return pasta.isEmpty() ? QString() : QDir(pasta).filePath(nome);
#else
    return nome;
#endif
}

bool TInstanciaUnica::Escutando() const
{
    return m_servidor && m_servidor->isListening();
}

bool TInstanciaUnica::Ja_Em_Execucao()
{
    if (m_nome.isEmpty()) {
        qWarning("Tavo Inventário: sem pasta privada para o socket (XDG_RUNTIME_DIR, HOME); outras cópias não são detectadas");
        return false;
    }
    if (Pedir_Para_Mostrar())
        return true;
    m_servidor = new QLocalServer(this);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_servidor, &QLocalServer::newConnection, this, &TInstanciaUnica::Atender);
    if (m_servidor->listen(m_nome))
        return false;
    if (m_servidor->serverError() == QAbstractSocket::AddressInUseError) {
        // Another copy may have started between our try and now.
        if (Pedir_Para_Mostrar())
            return true;
        QLocalServer::removeServer(m_nome);
        if (m_servidor->listen(m_nome))
            return false;
    }
    // Without the socket this copy still runs; later ones simply start too.
    qWarning("Tavo Inventário: não foi possível escutar em %s: %s", qPrintable(m_nome),
             qPrintable(m_servidor->errorString()));
    return false;
}

// Waits in an event loop, not blocked: the copy that answers may be this very
// thread (tests run both ends in one process).
bool TInstanciaUnica::Pedir_Para_Mostrar() const
{
    QLocalSocket socket;
    socket.connectToServer(m_nome);
    if (!socket.waitForConnected(Espera_ms))
        return false;
    if (!Mesmo_Usuario(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(Pedido);
    socket.flush();
    QEventLoop laco;
    QTimer::singleShot(Espera_ms, &laco, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::readyRead, &laco, [&] {
        if (socket.canReadLine())
            laco.quit();
    });
    connect(&socket, &QLocalSocket::disconnected, &laco, &QEventLoop::quit);
    if (!socket.canReadLine())
        laco.exec();
    bool nossa = false;
    if (socket.canReadLine())
        nossa = socket.readLine() == Resposta;
    else if (socket.state() == QLocalSocket::ConnectedState)
        nossa = Mesmo_Programa(socket.socketDescriptor()); // silent: busy, or not ours
    socket.abort();
    return nossa;
}

void TInstanciaUnica::Atender()
{
    while (QLocalSocket *conexao = m_servidor->nextPendingConnection()) {
        if (!Mesmo_Usuario(conexao->socketDescriptor())) {
            conexao->abort();
            conexao->deleteLater();
            continue;
        }
        connect(conexao, &QLocalSocket::disconnected, conexao, &QObject::deleteLater);
        // A client that says nothing is dropped.
        QTimer::singleShot(Espera_ms * 5, conexao, [conexao] { conexao->abort(); });
        connect(conexao, &QLocalSocket::readyRead, this, [this, conexao] {
            if (!conexao->canReadLine())
                return;
            if (conexao->readLine() != Pedido) {
                conexao->abort();
                return;
            }
            conexao->write(Resposta);
            conexao->flush();
            conexao->disconnectFromServer();
            emit Mostrar();
        });
    }
}
