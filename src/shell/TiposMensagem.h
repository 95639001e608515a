#pragma once

// Kinds, buttons and results of the message dialog (TMensagens).

#include <cstdint>
#include <initializer_list>

// Kind of a dialog: decides its picture and window caption.
enum TTipoMensagem : std::uint8_t {
    MsAtencao = 0,
    MsErro = 1,
    MsInformacao = 2,
    MsConfirmacao = 3,
    MsSimples = 4,
    MsListaOpcoes = 5,
};

// The twelve buttons a dialog may show; the value is the bit in TMsgBotoes.
enum TBotoesMensagem : std::uint8_t {
    BtSim = 0,
    BtNao = 1,
    BtOk = 2,
    BtCancelar = 3,
    BtAborte = 4,
    BtRepetir = 5,
    BtIgnorar = 6,
    BtTudo = 7,
    BtTudoNao = 8,
    BtTudoSim = 9,
    BtAjuda = 10,
    BtDesbloqueio = 11,
};

// Modal results a dialog ends with (what MSG_DLG returns). No button of
// the dialog carries mrOk: the OK button closes with mrCancel.
struct TResultadoModal
{
    static constexpr int mrNone = 0;
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    static constexpr int mrAbort = 3;
    static constexpr int mrRetry = 4;
    static constexpr int mrIgnore = 5;
    static constexpr int mrYes = 6;
    static constexpr int mrNo = 7;
    static constexpr int mrAll = 8;
    static constexpr int mrNoToAll = 9;
    static constexpr int mrYesToAll = 10;
    static constexpr int mrDesbloqueio = 20;
};

// Set of buttons, 16 bits: bit i stands for the enumerator of value i.
class TMsgBotoes
{
public:
    constexpr TMsgBotoes() = default;
    constexpr TMsgBotoes(std::initializer_list<TBotoesMensagem> botoes)
    {
        for (const TBotoesMensagem botao : botoes)
            Incluir(botao);
    }

    static constexpr TMsgBotoes DeBits(std::uint16_t bits)
    {
        TMsgBotoes conjunto;
        conjunto.FBits = bits;
        return conjunto;
    }

    constexpr bool Contem(TBotoesMensagem botao) const { return (FBits & Bit(botao)) != 0; }
    constexpr bool Vazio() const { return FBits == 0; }
    constexpr std::uint16_t Bits() const { return FBits; }

    constexpr TMsgBotoes &Incluir(TBotoesMensagem botao)
    {
        FBits = static_cast<std::uint16_t>(FBits | Bit(botao));
        return *this;
    }
    constexpr TMsgBotoes &Excluir(TBotoesMensagem botao)
    {
        FBits = static_cast<std::uint16_t>(FBits & ~Bit(botao));
        return *this;
    }

    constexpr bool operator==(const TMsgBotoes &) const = default;

private:
    static constexpr std::uint16_t Bit(TBotoesMensagem botao)
    {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(botao));
    }

    std::uint16_t FBits = 0;
};
