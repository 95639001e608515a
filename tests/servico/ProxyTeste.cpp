/*
 * Relays each connection accepted on a loopback port to the service's port through a second
 * socket, which the client socket owns. Bytes the client sends before that second socket connects
 * wait in a shared buffer and are flushed once it connects. A client chunk containing m_derrubar
 * disarms the trap and marks that connection. The next reply the service sends on it is then
 * swallowed, m_derrubadas is incremented, and the client connection is aborted.
 */
#include "ProxyTeste.h"

#include <QPointer>
#include <QTcpSocket>

#include <memory>

TProxyTeste::TProxyTeste(quint16 portaServico) : m_portaServico(portaServico)
{
    m_servidor.listen(QHostAddress::LocalHost);
    QObject::connect(&m_servidor, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *cliente = m_servidor.nextPendingConnection())
            Ligar(cliente);
    });
}

void TProxyTeste::Ligar(QTcpSocket *cliente)
{
    // Both sockets belong to the client's: they go together.
    auto *servico = new QTcpSocket(cliente);
    QPointer<QTcpSocket> c(cliente);
    // Shared between the lambdas of one connection. pendente holds early bytes; perder marks the
    // connection whose next answer is dropped.
    auto pendente = std::make_shared<QByteArray>();
    auto perder = std::make_shared<bool>(false);
    servico->connectToHost(QHostAddress::LocalHost, m_portaServico);
    QObject::connect(servico, &QTcpSocket::connected, servico, [servico, pendente] {
        servico->write(*pendente);
        pendente->clear();
    });
    QObject::connect(cliente, &QTcpSocket::readyRead, cliente, [this, cliente, servico, pendente, perder] {
        const QByteArray dados = cliente->readAll();
        // The match is checked within one readAll chunk only, so a request split across reads may
        // not be caught.
        if (!m_derrubar.isEmpty() && dados.contains(m_derrubar)) {
            m_derrubar.clear();
            *perder = true;
        }
        if (servico->state() == QAbstractSocket::ConnectedState)
            servico->write(dados);
        else
            *pendente += dados;
    });
    QObject::connect(servico, &QTcpSocket::readyRead, cliente, [this, c, servico, perder] {
        const QByteArray dados = servico->readAll();
        if (!c)
            return;
        if (*perder) {
            // The service answered, so the read is stored: the answer is lost on the way.
            ++m_derrubadas;
            c->abort();
            c->deleteLater();
            return;
        }
        c->write(dados);
    });
    QObject::connect(servico, &QTcpSocket::disconnected, cliente, [c] {
        if (c)
            c->disconnectFromHost();
    });
    QObject::connect(cliente, &QTcpSocket::disconnected, cliente, [cliente] { cliente->deleteLater(); });
}
