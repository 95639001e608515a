#pragma once

#include <QString>

// A drive that stops taking writes, for tests: registers a SQLite file
// system over the default one that, once armed, fails every write, sync
// and truncation of the files under `pasta` with an I/O error (and their
// reads too when asked), as a failing disk or a pulled pen drive does.
// Sessions opened while it lives use it. One at a time.
class TDiscoFalho
{
public:
    explicit TDiscoFalho(const QString &pasta);
    ~TDiscoFalho();
    TDiscoFalho(const TDiscoFalho &) = delete;
    TDiscoFalho &operator=(const TDiscoFalho &) = delete;

    enum class TFalha { Nenhuma, Escrita, EscritaELeitura, Cheio };
    void Falhar(TFalha falha);
    // Writes and reads refused since the last Falhar().
    int Recusadas() const;
};
