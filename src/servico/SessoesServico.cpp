/*
 * Issues and checks session tokens made of the base64url of "company, control, expiry" joined by a
 * separator, then a dot, then the HMAC-SHA256 of that content. Ler accepts a token only if its
 * signature matches, it has three parts and its expiry is still ahead.
 */
#include "SessoesServico.h"

#include "CodigoAcesso.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringList>

namespace {

constexpr auto Base64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
const QChar Separador(0x1f);

} // namespace

QByteArray TSessoesServico::Assinar(const QByteArray &conteudo) const
{
    return QMessageAuthenticationCode::hash(conteudo, m_chave, QCryptographicHash::Sha256);
}

QByteArray TSessoesServico::Emitir(const QString &empresa, const QString &controleDia, qint64 agora) const
{
    const QByteArray conteudo =
        (empresa + Separador + controleDia + Separador + QString::number(agora + Duracao)).toUtf8();
    return conteudo.toBase64(Base64) + '.' + Assinar(conteudo).toBase64(Base64);
}

std::optional<TSessaoServico> TSessoesServico::Ler(const QByteArray &valor, qint64 agora) const
{
    const qsizetype ponto = valor.indexOf('.');
    // -1 is a token without a dot and 0 is one with empty content. Base64url has no dot, so the
    // first dot splits the two halves.
    if (ponto <= 0)
        return std::nullopt;
    const auto conteudo = QByteArray::fromBase64Encoding(valor.left(ponto), Base64 | QByteArray::AbortOnBase64DecodingErrors);
    const auto assinatura = QByteArray::fromBase64Encoding(valor.mid(ponto + 1), Base64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!conteudo || !assinatura)
        return std::nullopt;
    // The signature is compared in constant time before the content is split or read, so any
    // changed byte of the content fails here.
    if (!TCodigoAcesso::Iguais(Assinar(*conteudo), assinatura.decoded))
        return std::nullopt;
    const QStringList partes = QString::fromUtf8(*conteudo).split(Separador);
    if (partes.size() != 3)
        return std::nullopt;
    TSessaoServico s{partes.at(0), partes.at(1), partes.at(2).toLongLong()};
    if (s.Expira <= agora)
        return std::nullopt;
    return s;
}
