#pragma once

// tavo-servico's HTTP side: the counting page and its JSON API. Every
// request runs to its end on this thread, one after another, on the one
// data module; nothing here ever waits for an operator.

#include "CodigoAcesso.h"
#include "ConfiguracaoServico.h"
#include "SessoesServico.h"
#include "TentativasEntrada.h"

#include <QAbstractHttpServer>
#include <QHttpServerResponse>
#include <QJsonObject>

#include <functional>
#include <optional>

class TDM;
class QHttpServerRequest;

class TServicoHttp : public QAbstractHttpServer
{
    Q_OBJECT

public:
    static constexpr qsizetype CorpoMaximo = 16 * 1024;

    TServicoHttp(TDM &dm, const TConfiguracaoServico &configuracao, QObject *parent = nullptr);

    // Listens as configured (port 0: any free one); answers the port.
    // Throws EDados when the port is taken or the certificate cannot be read.
    quint16 Iniciar();

    // Seconds since the epoch; tests move time on.
    std::function<qint64()> Agora;
    // Each request, in one line, for the service's log: never a code or a cookie.
    std::function<void(const QString &)> Registrar;

    // The answer to one request: what handleRequest writes.
    QHttpServerResponse Responder(const QHttpServerRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    QHttpServerResponse Pagina(const QString &caminho);
    QHttpServerResponse Entrar(const QHttpServerRequest &request, const QJsonObject &corpo);
    QHttpServerResponse Sair();
    QHttpServerResponse EstaSessao(const TSessaoServico &sessao);
    QHttpServerResponse Contagens(const TSessaoServico &sessao);
    QHttpServerResponse Ler(const TSessaoServico &sessao, const QJsonObject &corpo);

    std::optional<TSessaoServico> SessaoDoPedido(const QHttpServerRequest &request) const;
    QByteArray Cookie(const QByteArray &valor, qint64 idade) const;

    TDM &m_dm;
    TConfiguracaoServico m_configuracao;
    TCodigoAcesso m_acesso;
    TSessoesServico m_sessoes;
    TTentativasEntrada m_tentativas;
};
