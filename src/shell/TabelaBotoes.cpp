/*
 * Maps each dialog button enumerator to its constant row of caption, object name, modal result and
 * glyph index.
 */
#include "TabelaBotoes.h"

#include <array>

namespace {

using R = TResultadoModal;

// Row i belongs to the TBotoesMensagem enumerator of value i, so the rows must stay in the enum's
// order.
constexpr std::array<TDadosBotao, 12> Tabela{{
    {"&Sim", "Sim", R::mrYes, 0},
    {"&Não", "Nao", R::mrNo, 1},
    {"&Ok", "Ok", R::mrNone, 2},
    {"&Cancelar", "Cancelar", R::mrCancel, 3},
    {"&Abortar", "Abortar", R::mrAbort, 4},
    {"&Repetir", "Repetir", R::mrRetry, 5},
    {"&Ignorar", "Ignorar", R::mrIgnore, 6},
    {"&Todos", "Todos", R::mrAll, 7},
    {"T&udo Não", "Tudo_Nao", R::mrNoToAll, 8},
    {"Tu&do Sim", "Tudo_Sim", R::mrYesToAll, 9},
    {"", "Ajuda", R::mrNone, 10},
    {"Desbloquear[F2]", "Desbloquear", R::mrDesbloqueio, 12},
}};

} // namespace

const TDadosBotao &DadosBotao(TBotoesMensagem Botao)
{
    // at() checks the index, so a value outside 0..11 throws std::out_of_range instead of reading
    // past the table.
    return Tabela.at(static_cast<std::size_t>(Botao));
}
