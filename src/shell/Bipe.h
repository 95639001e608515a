#pragma once

// Short tones to the sound device. Playing never blocks the caller and
// never fails: without ALSA or a device the tones are simply not heard.

#include <cstdint>
#include <functional>
#include <vector>

struct TTom
{
    int Frequencia; // Hz
    int Duracao;    // ms
};

class TBipe
{
public:
    using TTocador = std::function<void(const std::vector<TTom> &)>;

    // Off: Tocar does nothing (tests switch sound off).
    static void SetAtivo(bool Ativo);
    static bool Ativo();

    // Replaces the sound device with another player; nullptr restores it.
    static void SetTocador(TTocador Tocador);

    // Plays the tones one after another on a short detached worker.
    static void Tocar(const std::vector<TTom> &Tons);

    // Signed 16-bit mono samples of the tones at Taxa samples a second.
    static std::vector<std::int16_t> GerarPcm(const std::vector<TTom> &Tons, int Taxa);
};
