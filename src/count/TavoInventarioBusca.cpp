// The count search command.

#include "TavoInventario.h"

#include "Bibliot.h"
#include "DM.h"
#include "Inventario_Busca.h"
#include "TLookupComboBox.h"
#include "Table.h"

#include <memory>

void TfrmTavoInventario::act_LocalizarExecute()
{
    // One window per search, gone on every path.
    const auto busca = std::make_unique<TfrmInventario_Busca>();
    if (!gCod_Empresa.isEmpty())
        busca->dxcb_Empresa->SetKeyValue(gCod_Empresa);
    if (busca->exec() != QDialog::Accepted)
        return;
    // A count deleted meanwhile is simply not found: the header stays put.
    const QString Campos = QStringLiteral("Numero do Lancamento;Codigo da Empresa;Data_Inclusao");
    const QStringList Chave{busca->Num_lancto(), busca->Cod_Empresa(), busca->Data_Inclusao()};
    if (!DM->tb_Tab_invc->Locate(Campos, Chave))
        return;
    // Created at another station after the counts were read: read them again,
    // so that it takes its place among them and can be changed at once.
    if (DM->tb_Tab_invc->CurrentRow() < 0) {
        DM->tb_Tab_invc->Refresh();
        DM->tb_Tab_invc->Locate(Campos, Chave);
    }
    // Its lines as stored now, those of other stations included.
    DM->tb_Tab_invi->Refresh();
}
