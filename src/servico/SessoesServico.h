#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

// Who a handheld entered as: kept in its cookie, signed, so the service
// needs no memory of it and a restart ends no count.
struct TSessaoServico
{
    QString Empresa;
    QString ControleDia;
    qint64 Expira = 0; // seconds since the epoch
};

class TSessoesServico
{
public:
    static constexpr qint64 Duracao = 12 * 3600; // a working day

    explicit TSessoesServico(QByteArray chave) : m_chave(std::move(chave)) {}

    // The cookie's value for a session that starts `agora`.
    QByteArray Emitir(const QString &empresa, const QString &controleDia, qint64 agora) const;
    // The session of a cookie's value, when it was signed here and still lasts.
    std::optional<TSessaoServico> Ler(const QByteArray &valor, qint64 agora) const;

private:
    QByteArray Assinar(const QByteArray &conteudo) const;

    QByteArray m_chave;
};
