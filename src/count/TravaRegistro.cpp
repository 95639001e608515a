/*
 * Puts the operator between a data-module operation and its outcome. Executar runs the operation
 * and, while the result is "in use" and messages are allowed, asks whether to try again, running
 * it once more on yes. LockRecord is Executar around TDM::LockRecord. While the question is open,
 * an edit in progress on the table is cancelled with its buffer values kept, then taken again with
 * the values put back.
 */
#include "TravaRegistro.h"

#include "DM.h"
#include "Mensagens.h"
#include "Table.h"

#include <QVariantList>

TResultadoLock TTravaRegistro::LockRecord(TTable *Tabela, TTipoNaveg TipoNaveg, bool MostrarMsgErro)
{
    return Executar(Tabela, MostrarMsgErro, [&] { return DM->LockRecord(Tabela, TipoNaveg); });
}

TResultadoLock TTravaRegistro::Executar(TTable *Tabela, bool MostrarMsgErro, const std::function<TResultadoLock()> &Operacao)
{
    TResultadoLock Resultado = Operacao();
    // With MostrarMsgErro false the loop never runs, and the first result comes back unchanged.
    while (Resultado.Desfecho == TResultadoLock::EmUso && MostrarMsgErro) {
        // The operator may take long to answer: an edit's own record lock
        // goes meanwhile, and its values wait here.
        const bool Editando = Tabela->State() == TDataSetState::dsEdit;
        QVariantList Valores;
        if (Editando) {
            for (int i = 0; i < Tabela->FieldCount(); ++i)
                Valores << Tabela->BufferValue(i);
            Tabela->Cancel();
        }
        const bool Sim = TMensagens::MSG_Conf_Geral(QStringLiteral("Registro em uso por:  Deseja tentar novamente?"), 0);
        if (Editando) {
            const TResultadoLock Edicao = DM->LockRecord(Tabela, TTipoNaveg::tnEditar);
            // When the edit cannot be taken again, that failure is returned in place of the in-use
            // result, and the kept values are dropped.
            if (!Edicao.Ok())
                return Edicao;
            for (int i = 0; i < Valores.size(); ++i)
                Tabela->SetBufferValue(i, Valores.at(i));
        }
        if (!Sim)
            return Resultado;
        Resultado = Operacao();
    }
    if (Resultado.Desfecho == TResultadoLock::Duplicado && MostrarMsgErro)
        TMensagens::MSG_Erro(QStringLiteral("Registro duplicado!\r") + Tabela->TableName() + QStringLiteral(".DB"));
    return Resultado;
}
