#pragma once

// Answers message dialogs in place of the operator (see
// TMensagens::SetResponder): nothing is shown while one is set.

#include "PedidoMensagem.h"

class TRespondedorMensagens
{
public:
    virtual ~TRespondedorMensagens() = default;

    // The modal result the dialog ends with; for the option list, the index
    // of the chosen option.
    virtual int Responder(const TPedidoMensagem &Pedido) = 0;
};
