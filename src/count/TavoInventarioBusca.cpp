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
    DM->tb_Tab_invc->Locate(QStringLiteral("Numero do Lancamento;Codigo da Empresa;Data_Inclusao"),
                            QStringList{busca->Num_lancto(), busca->Cod_Empresa(), busca->Data_Inclusao()});
}
