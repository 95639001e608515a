#pragma once

// A TCP relay between the browser and the service that can lose an answer:
// once armed, the next read's request reaches the service, and the
// connection is cut as the answer comes back, before the browser sees it.

#include <QByteArray>
#include <QTcpServer>

class TProxyTeste
{
public:
    // Listens on a free port of 127.0.0.1, relaying to `portaServico`.
    explicit TProxyTeste(quint16 portaServico);
    quint16 Porta() const { return m_servidor.serverPort(); }

    // The answer to the next request whose text holds `pedido` is lost.
    void Derrubar(const QByteArray &pedido) { m_derrubar = pedido; }
    int Derrubadas() const { return m_derrubadas; }

private:
    void Ligar(QTcpSocket *cliente);

    QTcpServer m_servidor;
    quint16 m_portaServico;
    QByteArray m_derrubar;
    int m_derrubadas = 0;
};
