/*
 * Registers itself as the message responder on construction and restores the previous one on
 * destruction, so responders nest last-in, first-out. Each request is recorded together with the
 * probe's answer before a queued, selected or default answer is returned.
 */
#include "RespondedorRoteirizado.h"

#include "Mensagens.h"

TRespondedorRoteirizado::TRespondedorRoteirizado()
    : FAnterior(TMensagens::SetResponder(this))
    , FRespostaPadrao(TResultadoModal::mrCancel)
{
}

TRespondedorRoteirizado::~TRespondedorRoteirizado()
{
    TMensagens::SetResponder(FAnterior);
}

void TRespondedorRoteirizado::Enfileirar(int Resposta)
{
    FFila.push_back(Resposta);
}

void TRespondedorRoteirizado::SetRespostaPadrao(int Resposta)
{
    FRespostaPadrao = Resposta;
}

// Keeps the default answer and the probe.
void TRespondedorRoteirizado::Limpar()
{
    FFila.clear();
    FPedidos.clear();
    FComTrava.clear();
}

int TRespondedorRoteirizado::Responder(const TPedidoMensagem &Pedido)
{
    FPedidos.push_back(Pedido);
    // The probe runs before any answer is returned, while the dialog would still be open.
    FComTrava.push_back(FSonda && FSonda());
    if (!FFila.empty()) {
        const int resposta = FFila.front();
        FFila.pop_front();
        return resposta;
    }
    // With the queue empty, an option list returns its initial index; for example, ItemIndex 2
    // gives 2.
    if (Pedido.Tipo == MsListaOpcoes)
        return Pedido.ItemIndex;
    return FRespostaPadrao;
}
