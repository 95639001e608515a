#pragma once

// A responder for tests: answers from a queue, records every question.
// It answers every dialog from its construction to its destruction, and
// then puts back whatever responder was set before.

#include "PedidoMensagem.h"
#include "RespondedorMensagens.h"

#include <deque>
#include <functional>
#include <vector>

class TRespondedorRoteirizado : public TRespondedorMensagens
{
public:
    TRespondedorRoteirizado();
    ~TRespondedorRoteirizado() override;
    TRespondedorRoteirizado(const TRespondedorRoteirizado &) = delete;
    TRespondedorRoteirizado &operator=(const TRespondedorRoteirizado &) = delete;

    // Answers given in order, one for each dialog.
    void Enfileirar(int Resposta);
    // Given once the queue is empty; mrCancel at first, which is how a
    // dialog with only an OK button ends. An option list with the queue
    // empty keeps its first selection instead, as Enter would.
    void SetRespostaPadrao(int Resposta);

    const std::vector<TPedidoMensagem> &Pedidos() const { return FPedidos; }
    // Asked as each dialog comes: whether a transaction or a record lock
    // of ours is held while the operator would be reading it.
    void SetSonda(std::function<bool()> Sonda) { FSonda = std::move(Sonda); }
    // Per dialog, in order, what the probe answered (false without one).
    const std::vector<bool> &ComTrava() const { return FComTrava; }
    int Pendentes() const { return static_cast<int>(FFila.size()); }
    void Limpar();

    int Responder(const TPedidoMensagem &Pedido) override;

private:
    TRespondedorMensagens *FAnterior = nullptr;
    std::deque<int> FFila;
    int FRespostaPadrao;
    std::vector<TPedidoMensagem> FPedidos;
    std::function<bool()> FSonda;
    std::vector<bool> FComTrava;
};
