#include "InstanciaUnica.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int Espera_ms = 1000;

QString Usuario(const QProcessEnvironment &ambiente)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(ambiente);
    return QString::number(::getuid());
#else
    return ambiente.value(QStringLiteral("USERDOMAIN")) + u'\\' + ambiente.value(QStringLiteral("USERNAME"));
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
    return QStringLiteral("TavoInventario-") + QString::fromLatin1(resumo);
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

bool TInstanciaUnica::Pedir_Para_Mostrar() const
{
    QLocalSocket socket;
    socket.connectToServer(m_nome);
    if (!socket.waitForConnected(Espera_ms))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(Espera_ms);
    return true;
}

void TInstanciaUnica::Atender()
{
    while (QLocalSocket *conexao = m_servidor->nextPendingConnection()) {
        conexao->abort();
        conexao->deleteLater();
        emit Mostrar();
    }
}
