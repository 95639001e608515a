// The variance command: the shown count's company and date against the books.

#include "TavoInventario.h"

#include "DM.h"
#include "DivergenciasForm.h"
#include "Field.h"
#include "Table.h"

void TfrmTavoInventario::act_DivergenciasExecute()
{
    TfrmDivergencias::Abrir(DM->tb_Tab_invc->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString(),
                            DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate(), this);
}
