/*
 * Plays short beeps by turning tones into 16-bit mono PCM and writing them to ALSA's default
 * device on a detached thread. The ALSA library is opened by dlopen on first use, so the program
 * also runs where it is missing. A global switch can silence every call, and a replacement player
 * can take the device's place. Only one beep plays at a time: a request that arrives while one is
 * playing is dropped.
 */
#include "Bipe.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>
#include <utility>

#include <dlfcn.h>

namespace {

// Atomic because detached workers and the UI thread may read the switch while a test or setting
// changes it.
std::atomic<bool> gAtivo{true};
TBipe::TTocador gTocador;

// ALSA is taken at run time so the program starts where it is missing.
// Constants and signatures from alsa/pcm.h; handles are opaque.
struct TAlsa
{
    using Abrir = int (*)(void **, const char *, int, int);
    using Bloqueio = int (*)(void *, int);
    using Parametros = int (*)(void *, int, int, unsigned, unsigned, int, unsigned);
    using Escrever = long (*)(void *, const void *, unsigned long);
    using Recuperar = int (*)(void *, int, int);
    using Operacao = int (*)(void *);
    using TratadorErro = void (*)(const char *, int, const char *, int, const char *, ...);
    using DefinirTratador = int (*)(TratadorErro);

    static constexpr int StreamPlayback = 0;
    static constexpr int ModoNaoBloqueante = 1;
    static constexpr int FormatoS16LE = 2;
    static constexpr int AcessoIntercalado = 3;

    Abrir pcm_open = nullptr;
    Bloqueio pcm_nonblock = nullptr;
    Parametros pcm_set_params = nullptr;
    Escrever pcm_writei = nullptr;
    Recuperar pcm_recover = nullptr;
    Operacao pcm_drain = nullptr;
    Operacao pcm_close = nullptr;
    bool carregada = false;
};

// Installed as ALSA's error handler so that ALSA's own diagnostics print nothing.
void Silencio(const char *, int, const char *, int, const char *, ...) {}

// Copies the bytes from dlsym's object pointer into the function pointer, because a direct cast
// between the two is only conditionally supported. The static_assert guarantees that the sizes
// match.
template<typename F>
bool Simbolo(void *biblioteca, const char *nome, F &funcao)
{
    void *endereco = dlsym(biblioteca, nome);
    if (endereco == nullptr)
        return false;
    static_assert(sizeof(F) == sizeof(void *));
    std::memcpy(&funcao, &endereco, sizeof(funcao));
    return true;
}

// Loaded once and never unloaded: a worker may still be using it.
const TAlsa &Alsa()
{
    static TAlsa alsa;
    static std::once_flag uma_vez;
    // call_once makes concurrent first beeps load the library only once. If it or any symbol is
    // missing, carregada stays false and every beep is silent.
    std::call_once(uma_vez, [] {
        void *biblioteca = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (biblioteca == nullptr)
            return;
        TAlsa::DefinirTratador definir_tratador = nullptr;
        alsa.carregada = Simbolo(biblioteca, "snd_pcm_open", alsa.pcm_open)
                         && Simbolo(biblioteca, "snd_pcm_nonblock", alsa.pcm_nonblock)
                         && Simbolo(biblioteca, "snd_pcm_set_params", alsa.pcm_set_params)
                         && Simbolo(biblioteca, "snd_pcm_writei", alsa.pcm_writei)
                         && Simbolo(biblioteca, "snd_pcm_recover", alsa.pcm_recover)
                         && Simbolo(biblioteca, "snd_pcm_drain", alsa.pcm_drain)
                         && Simbolo(biblioteca, "snd_pcm_close", alsa.pcm_close);
        // A machine without a sound card must not fill stderr.
        if (alsa.carregada && Simbolo(biblioteca, "snd_lib_error_set_handler", definir_tratador))
            definir_tratador(&Silencio);
    });
    return alsa;
}

constexpr int TaxaDispositivo = 44100;

void Tocar_No_Dispositivo(const std::vector<TTom> &tons)
{
    // One beep at a time; a second one asked meanwhile is dropped.
    static std::atomic<bool> tocando{false};
    // exchange returns the previous flag, so a second caller sees true and leaves at once.
    if (tocando.exchange(true))
        return;

    const TAlsa &alsa = Alsa();
    void *pcm = nullptr;
    // Opened without blocking so a busy device fails at once.
    if (alsa.carregada
        && alsa.pcm_open(&pcm, "default", TAlsa::StreamPlayback, TAlsa::ModoNaoBloqueante) >= 0) {
        // The PCM is opened non-blocking only to fail fast; it is switched back to blocking so
        // writei waits for room. The parameters are one channel at 44100 Hz with ALSA resampling
        // allowed and 100 ms latency.
        if (alsa.pcm_nonblock(pcm, 0) >= 0
            && alsa.pcm_set_params(pcm, TAlsa::FormatoS16LE, TAlsa::AcessoIntercalado, 1,
                                   TaxaDispositivo, 1, 100000) >= 0) {
            const std::vector<std::int16_t> amostras = TBipe::GerarPcm(tons, TaxaDispositivo);
            std::size_t feito = 0;
            while (feito < amostras.size()) {
                // writei counts frames; in mono a frame is one sample, so the count advances the
                // sample offset directly.
                long escritos = alsa.pcm_writei(pcm, amostras.data() + feito, amostras.size() - feito);
                if (escritos < 0)
                    escritos = alsa.pcm_recover(pcm, static_cast<int>(escritos), 1);
                if (escritos < 0)
                    break;
                feito += static_cast<std::size_t>(escritos);
            }
            // Drain waits until the queued samples have played, so closing does not cut the tail
            // of the beep.
            alsa.pcm_drain(pcm);
        }
        alsa.pcm_close(pcm);
    }
    tocando = false;
}

} // namespace

void TBipe::SetAtivo(bool Ativo)
{
    gAtivo = Ativo;
}

bool TBipe::Ativo()
{
    return gAtivo;
}

void TBipe::SetTocador(TTocador Tocador)
{
    gTocador = std::move(Tocador);
}

void TBipe::Tocar(const std::vector<TTom> &Tons)
{
    if (!gAtivo || Tons.empty())
        return;
    // A replacement player runs synchronously on the caller's thread, with no worker and no
    // one-at-a-time gate.
    if (gTocador) {
        gTocador(Tons);
        return;
    }
    try {
        // std::thread copies Tons, so the caller's vector may go away after this call.
        std::thread(Tocar_No_Dispositivo, Tons).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the dialog goes on without its beep.
    }
}

std::vector<std::int16_t> TBipe::GerarPcm(const std::vector<TTom> &Tons, int Taxa)
{
    std::vector<std::int16_t> amostras;
    if (Taxa <= 0)
        return amostras;
    // Samples use 30% of full scale, about 9830.
    constexpr double Amplitude = 0.3 * 32767.0;
    for (const TTom &tom : Tons) {
        // At 44100 Hz a 200 ms tone gives 44100*200/1000 = 8820 samples. A negative duration gives
        // none, and each tone starts at phase 0.
        const long quantidade = static_cast<long>(Taxa) * std::max(tom.Duracao, 0) / 1000;
        // Radians per sample: 1000 Hz at 44100 Hz is 2π·1000/44100 ≈ 0.1425.
        const double passo = 2.0 * std::numbers::pi * tom.Frequencia / Taxa;
        for (long i = 0; i < quantidade; ++i)
            amostras.push_back(static_cast<std::int16_t>(std::lround(Amplitude * std::sin(passo * static_cast<double>(i)))));
    }
    return amostras;
}
