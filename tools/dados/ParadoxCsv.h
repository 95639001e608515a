#pragma once

// Any Paradox table as CSV a pt_BR spreadsheet opens: the field names first,
// then one line per record. Blank fields go as empty cells, blobs as base64,
// BCD with its declared decimals, money to its four decimals at most.

#include "TabelaParadox.h"

#include <QString>

class QIODevice;

namespace ParadoxCsv {

// Writes the table to `saida`; answers the number of records. Throws EDados
// naming the file (and the record) when it cannot be read or written.
int Gravar(const QString &arquivo, QIODevice &saida, const TLeituraParadox &leitura = {});

} // namespace ParadoxCsv
