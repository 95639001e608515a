/*
 * Keeps a miss count and a release time for each origin: Falhou raises the count and the wait,
 * Espera reports the seconds left, and Acertou forgets the origin.
 */
#include "TentativasEntrada.h"

#include <algorithm>

qint64 TTentativasEntrada::Espera(const QString &origem, qint64 agora) const
{
    const auto it = m_falhas.constFind(origem);
    if (it == m_falhas.cend())
        return 0;
    return std::max<qint64>(0, it->LiberaEm - agora);
}

void TTentativasEntrada::Falhou(const QString &origem, qint64 agora)
{
    TFalhas &f = m_falhas[origem];
    ++f.Vezes;
    // The third miss waits 1<<1 = 2 s, the fourth 4 s, and the eleventh reaches the 300 s cap; the
    // shift is capped at 20 so it cannot overflow.
    if (f.Vezes >= Livres)
        f.LiberaEm = agora + std::min<qint64>(EsperaMaxima, qint64(1) << std::min(f.Vezes - Livres + 1, 20));
}
