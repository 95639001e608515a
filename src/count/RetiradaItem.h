#pragma once

// Taking units of an item off the open count, without the window: the lines
// of the data module's line table, found by the count's key lists.

#include <QString>

class TDM;

namespace RetiradaItem {

// Positions the line table on a line of the item (by item code or barcode),
// preferring one with exactly `quantidade`.
bool LocalizarLinha(TDM &dm, const QString &codigo, double quantidade);

// Takes `quantidade` units off the item's stored lines, deleting the lines
// it empties and renumbering the rest, all or nothing. Throws EDBEngineError.
void Retirar(TDM &dm, const QString &codigo, double quantidade);

} // namespace RetiradaItem
