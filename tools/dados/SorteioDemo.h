#pragma once

#include <QtGlobal>

#include <array>

// SplitMix64: tiny, fast and the same on every platform, so a seed always
// gives the same drive. Also derives independent streams from a few numbers.
class TSorteioDemo
{
public:
    explicit TSorteioDemo(quint64 semente) : m_estado(semente) {}
    TSorteioDemo(quint64 semente, quint64 a, quint64 b, quint64 c)
        : m_estado(Misturar(Misturar(Misturar(semente) ^ a) ^ (b << 32) ^ c))
    {
    }

    quint64 Proximo()
    {
        m_estado += 0x9E3779B97F4A7C15ull;
        return Misturar(m_estado);
    }
    int Ate(int limite) { return limite <= 0 ? 0 : int(Proximo() % quint64(limite)); } // [0, limite)
    int Entre(int menor, int maior) { return menor + Ate(maior - menor + 1); }
    double Real() { return double(Proximo() >> 11) / double(1ull << 53); } // [0, 1)
    bool Chance(int percentual) { return Ate(100) < percentual; }
    template <typename T, size_t N> const T &Um(const std::array<T, N> &lista) { return lista[size_t(Ate(int(N)))]; }

private:
    static quint64 Misturar(quint64 z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    quint64 m_estado;
};
