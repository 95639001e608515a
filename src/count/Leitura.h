#pragma once

#include <QString>

class TTable;

// The grammar of a read, "qtd*codigo", shared by the item box and the
// removal dialog.
namespace Leitura {

// Splits at the first asterisk; no asterisk: quantity 1 and the whole text.
// False when the quantity does not convert under the regional settings.
bool Separar(const QString &texto, double &quantidade, QString &codigo);

// What a quantity is worth as a count quantity, wherever it was read.
enum class TQuantidadeLida {
    Valida,
    Com_Erros, // not a finite number (INF, NAN)
    Zero,      // 0, or so small that cut to 3 decimals it is 0
};

// A quantity is a finite number whose magnitude, cut to 3 decimals as a
// read cuts its cost, is not 0. Every way of reading quantities asks here.
TQuantidadeLida AvaliarQuantidade(double quantidade);

// Finds the item in the item master (a count's lines are found by the
// window's Localizar_Item): a code longer than 10 characters by the barcode
// index only; a shorter one by the item-code index, then by barcode. Leaves
// the table on the item and the last index used selected.
bool PosicionarItemNoCadastro(TTable &itens, const QString &codigo);

} // namespace Leitura
