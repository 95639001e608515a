/*
 * Finds and takes off an item's units on the count that the data module's header table has open.
 * The header supplies the company, the inclusion date and the count number, and the line table is
 * moved or refreshed to match. LocalizarLinha only moves the line table's cursor. Retirar does the
 * removal through TLinhasInventario, then uses the deleted and reduced row ids it reports to bring
 * the line table into step without reopening it.
 */
#include "RetiradaItem.h"

#include "DM.h"
#include "Field.h"
#include "LinhasInventario.h"
#include "Table.h"

#include <QLocale>

namespace {

// Writes the quantity the way the current locale does, with up to 15 significant digits, then
// drops the group separator so the text can serve as a key value. Example: in a locale with a
// comma decimal separator and a dot group separator, 1234.5 becomes "1234,5" and not "1.234,5".
QString Geral(double valor)
{
    QString texto = QLocale().toString(valor, 'g', 15);
    texto.remove(QLocale().groupSeparator());
    return texto;
}

} // namespace

namespace RetiradaItem {

bool LocalizarLinha(TDM &dm, const QString &codigo, double quantidade)
{
    TTable *Lin = dm.tb_Tab_invi;
    const QString Empresa = dm.tb_Tab_invc->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString();
    const QString Data = dm.tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsString();
    const QString Quantidade = Geral(quantidade);
    const QStringList semQtd{Empresa, Data, codigo};
    const QStringList comQtd{Empresa, Data, codigo, Quantidade};
    QList<QPair<QString, QStringList>> tentativas;
    // Codes longer than ten characters are searched only as barcodes. Shorter codes try the item
    // code first and then the barcode. For each field, the exact quantity is tried first and then
    // any line.
    if (codigo.size() > 10) {
        tentativas = {{QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo de Barras;Quantidade"), comQtd},
                      {QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo de Barras"), semQtd}};
    } else {
        tentativas = {{QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo do Item;Quantidade"), comQtd},
                      {QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo do Item"), semQtd},
                      {QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo de Barras;Quantidade"), comQtd},
                      {QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo de Barras"), semQtd}};
    }
    // The first Locate that succeeds leaves the cursor on that line and stops. If none succeeds,
    // the result is false.
    for (const auto &tentativa : tentativas)
        if (Lin->Locate(tentativa.first, tentativa.second))
            return true;
    return false;
}

void Retirar(TDM &dm, const QString &codigo, double quantidade)
{
    TTable *Cab = dm.tb_Tab_invc;
    TTable *Lin = dm.tb_Tab_invi;
    TLinhasInventario linhas(dm.Sessao(), Cab->FieldByName(QStringLiteral("Numero do Lancamento"))->AsString());
    const TLinhasInventario::TRemocao feita =
        linhas.ExcluirQuantidade(Cab->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString(),
                                 Cab->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate(), codigo, quantidade);
    // The line table follows what was done, without reading the count again.
    Lin->Forget(feita.Excluidas);
    // Reduced lines keep their rows and are reloaded one at a time. Sequencia is reloaded last for
    // every row, because the removal renumbers the lines that remain.
    for (const qint64 id : feita.Reduzidas)
        Lin->ReloadRecord(id);
    Lin->ReloadField(QStringLiteral("Sequencia"));
}

} // namespace RetiradaItem
