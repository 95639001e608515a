/*
 * Checks the shop's access code against a PBKDF2-HMAC-SHA256 hash held in the settings, and writes
 * such hash lines. The constructor parses the settings line into iterations, salt and hash, and
 * derives the session signing key from that same line. Confere derives the attempt with the stored
 * salt and iterations and compares the result through Iguais. Gerar is static and needs no
 * instance.
 */
#include "CodigoAcesso.h"

#include "ErroDados.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString Prefixo = QStringLiteral("pbkdf2-sha256");
constexpr int Tamanho = 32;

QByteArray Aleatorio(int n)
{
    QByteArray bytes(n, '\0');
    // The buffer is filled in 32-bit words: the 16 bytes that Gerar asks for are four words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), n / 4);
    return bytes;
}

} // namespace

TCodigoAcesso::TCodigoAcesso(const QString &configurado)
{
    // The key comes from the whole settings line, salt included, so a new line from Gerar changes
    // the key even when the code is the same.
    m_chaveSessoes = QMessageAuthenticationCode::hash(QByteArrayLiteral("tavo-servico: sessoes"), configurado.toUtf8(),
                                                      QCryptographicHash::Sha256);
    const QStringList partes = configurado.split(QLatin1Char('$'));
    // The code itself in the settings would be read by whoever reads the file.
    if (partes.first() != Prefixo)
        throw EDados(QStringLiteral("ACESSO na seção [SERVICO] não pode ser o código de acesso em texto claro. Gere a linha "
                                    "com o hash do código (echo 'código da loja' | tavo-servico --gerar-acesso) e ponha-a no "
                                    "lugar da atual."));
    bool ok = false;
    // value() gives an empty string past the end, so a short line gets to the size check below
    // instead of failing here.
    m_iteracoes = partes.value(1).toInt(&ok);
    m_sal = QByteArray::fromBase64(partes.value(2).toLatin1());
    m_hash = QByteArray::fromBase64(partes.value(3).toLatin1());
    if (partes.size() != 4 || !ok || m_iteracoes < 1 || m_sal.isEmpty() || m_hash.size() != Tamanho)
        throw EDados(QStringLiteral("ACESSO na seção [SERVICO] não é um hash válido; gere-o com tavo-servico --gerar-acesso"));
}

QByteArray TCodigoAcesso::Derivar(const QString &codigo) const
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, codigo.toUtf8(), m_sal, m_iteracoes, Tamanho);
}

bool TCodigoAcesso::Iguais(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Example: bytes 01 02 against 01 03 leave 00 and then 01, so the result is false. Every byte
    // is visited whatever the position of the first difference.
    unsigned char diferenca = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diferenca |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diferenca == 0;
}

bool TCodigoAcesso::Confere(const QString &tentativa) const
{
    return Iguais(Derivar(tentativa), m_hash);
}

QString TCodigoAcesso::Gerar(const QString &codigo, int iteracoes)
{
    const QByteArray sal = Aleatorio(16);
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, codigo.toUtf8(), sal, iteracoes, Tamanho);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Prefixo)
        .arg(iteracoes)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(hash.toBase64()));
}
