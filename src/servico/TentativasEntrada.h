#pragma once

#include <QHash>
#include <QString>

// Wrong access codes from one address: after the first few, each one makes
// the address wait twice as long before it may try again.
class TTentativasEntrada
{
public:
    static constexpr int Livres = 3;
    static constexpr qint64 EsperaMaxima = 300; // seconds

    // Seconds `origem` must still wait; 0 when it may try.
    qint64 Espera(const QString &origem, qint64 agora) const;
    void Falhou(const QString &origem, qint64 agora);
    void Acertou(const QString &origem) { m_falhas.remove(origem); }

private:
    struct TFalhas
    {
        int Vezes = 0;
        qint64 LiberaEm = 0;
    };
    QHash<QString, TFalhas> m_falhas;
};
