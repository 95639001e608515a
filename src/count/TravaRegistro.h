#pragma once

// LockRecord with the operator. The data module retries and gives up
// without a word; here the operator is asked about a record another station
// holds, and told of a duplicate key, with nothing of ours held while the
// dialog is open.

#include "Tipos.h"

#include <functional>

class TTable;

class TTravaRegistro
{
public:
    // TDM::LockRecord; when another station held the record through every
    // retry, asks "Registro em uso por:  Deseja tentar novamente?" (yes: all
    // again); a duplicate key shows "Registro duplicado!\r" and the table's
    // file. With MostrarMsgErro false nothing is asked or shown. Any other
    // failure comes back untold, for the caller's own message.
    static TResultadoLock LockRecord(TTable *Tabela, TTipoNaveg TipoNaveg, bool MostrarMsgErro);

    // The same for any operation of the data module on `Tabela`.
    static TResultadoLock Executar(TTable *Tabela, bool MostrarMsgErro, const std::function<TResultadoLock()> &Operacao);
};
