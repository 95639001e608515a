#pragma once

#include <QString>

class TTable;

// The grammar of a read, "qtd*codigo", shared by the item box and the
// removal dialog.
namespace Leitura {

// Splits at the first asterisk; no asterisk: quantity 1 and the whole text.
// False when the quantity does not convert under the regional settings.
bool Separar(const QString &texto, double &quantidade, QString &codigo);

// Finds the item in the item master: a code longer than 10 characters by the
// barcode index only; a shorter one by the item-code index, then by barcode.
// Leaves the table on the item and the last index used selected.
bool LocalizarItem(TTable &itens, const QString &codigo);

} // namespace Leitura
