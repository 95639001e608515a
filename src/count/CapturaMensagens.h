#pragma once

// While it lives, the message dialogs the shared routines would show are
// kept as texts instead: callers without a window report them as a failure.

#include "Mensagens.h"
#include "RespondedorMensagens.h"

#include <QStringList>

#include <utility>

class TCapturaMensagens : public TRespondedorMensagens
{
public:
    TCapturaMensagens() : m_anterior(TMensagens::SetResponder(this)) {}
    ~TCapturaMensagens() override { TMensagens::SetResponder(m_anterior); }
    TCapturaMensagens(const TCapturaMensagens &) = delete;
    TCapturaMensagens &operator=(const TCapturaMensagens &) = delete;

    // Every question is answered No, every box OK.
    int Responder(const TPedidoMensagem &pedido) override
    {
        m_textos << pedido.Texto;
        return 0;
    }
    QStringList Retirar() { return std::exchange(m_textos, {}); }

private:
    TRespondedorMensagens *m_anterior;
    QStringList m_textos;
};
