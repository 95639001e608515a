#pragma once

// One row of the dialog's constant button tables.

#include "TiposMensagem.h"

struct TDadosBotao
{
    const char *Caption; // UTF-8; '&' marks the accelerator letter
    const char *Nome;    // object name of the button
    int ModalResult;
    int Glyph;           // index into the dialog's glyph list
};

// The row of Botao; every enumerator has one.
const TDadosBotao &DadosBotao(TBotoesMensagem Botao);
