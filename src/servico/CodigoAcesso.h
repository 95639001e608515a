#pragma once

#include <QByteArray>
#include <QString>

// The shop's access code as the service keeps it: only a salted hash, never
// the code. The settings hold the hash that Gerar writes
// ("pbkdf2-sha256$iteracoes$sal$hash", base64), never the code itself.
class TCodigoAcesso
{
public:
    // Throws EDados when the settings hold the code in the clear or a
    // malformed hash.
    explicit TCodigoAcesso(const QString &configurado);

    // Constant time on the hashes.
    bool Confere(const QString &tentativa) const;
    // The hashed form of `codigo` with a new random salt, for the settings.
    static QString Gerar(const QString &codigo, int iteracoes = 100000);
    // Compares in a time that does not depend on where they differ.
    static bool Iguais(const QByteArray &a, const QByteArray &b);
    // A key for signing sessions, from the settings as written: a new
    // access code ends every session.
    QByteArray ChaveSessoes() const { return m_chaveSessoes; }

private:
    QByteArray Derivar(const QString &codigo) const;

    QByteArray m_sal;
    int m_iteracoes = 1;
    QByteArray m_hash;
    QByteArray m_chaveSessoes;
};
