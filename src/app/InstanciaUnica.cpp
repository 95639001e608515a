#include "InstanciaUnica.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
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

// The process listening on the other end runs this very program: a copy that
// is busy (a long removal, a lock retry) is still a running copy.
bool Mesmo_Programa(qintptr descritor)
{
#ifdef Q_OS_LINUX
    ucred credenciais = {};
    socklen_t tamanho = sizeof credenciais;
    if (::getsockopt(int(descritor), SOL_SOCKET, SO_PEERCRED, &credenciais, &tamanho) != 0 || credenciais.pid <= 0)
        return false;
    const QString dele = QFileInfo(QStringLiteral("/proc/%1/exe").arg(credenciais.pid)).canonicalFilePath();
    return !dele.isEmpty() && dele == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
#else
    Q_UNUSED(descritor);
    return true;
#endif
}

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
    // The user's own runtime directory (0700): no other user reaches the
    // socket, nor takes its name first.
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!pasta.isEmpty())
        return QDir(pasta).filePath(nome);
#endif
    return nome;
}

bool TInstanciaUnica::Escutando() const
{
    return m_servidor && m_servidor->isListening();
}

bool TInstanciaUnica::Ja_Em_Execucao()
{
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
