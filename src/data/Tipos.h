#pragma once

#include <QString>

// uTipos: what LockRecord does to a table, and what it came to.
enum class TTipoNaveg { tnEditar = 0, tnSalvar = 1, tnDeletar = 2 };

// The outcome of one LockRecord. Nothing is shown in the data layer: the
// window asks the operator about a lock and tells every failure, once the
// operation's transaction is over.
struct TResultadoLock
{
    enum TDesfecho {
        Feito,
        EmUso,     // another station held the record through every retry
        Duplicado, // the key exists already
        Falhou,    // any other failure of the engine
        ComLinhas, // undo's delete only: the count has lines, it stays
    };
    TDesfecho Desfecho = Feito;
    QString Mensagem; // the engine's words, for Falhou

    bool Ok() const { return Desfecho == Feito; }
};
