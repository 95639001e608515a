// The count report command.

#include "TavoInventario.h"

#include "DM.h"
#include "Field.h"
#include "Impressao.h"
#include "RelatorioInventario.h"
#include "Report.h"
#include "Table.h"

std::function<void(TReport &, QWidget *)> Impressao::Mostrar = [](TReport &Relatorio, QWidget *Pai) {
    Relatorio.ShowPreview(Pai);
};

void TfrmTavoInventario::act_ImprimirExecute()
{
    // Errors of the queries go on to the program's general error display.
    const TRelatorioInventario Relatorio(*DM, DM->tb_Tab_invc->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString(),
                                         DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate());
    Impressao::Mostrar(Relatorio.Relatorio(), this);
}
