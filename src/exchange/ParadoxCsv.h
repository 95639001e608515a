#pragma once

// Any Paradox table as a spreadsheet (CSV or .xlsx): the field names first,
// then one line per record. Blank fields go as empty cells, blobs as base64,
// BCD with its declared decimals, money to its four decimals at most.

#include "TabelaParadox.h"

#include <QString>

class QIODevice;
class TSheetWriter;

namespace ParadoxCsv {

// Writes the table to `planilha` and finishes it; answers the number of
// records. Throws ETroca naming the file (and the record) when it cannot be
// read or written.
int Gravar(const QString &arquivo, TSheetWriter &planilha, const TLeituraParadox &leitura = {});
// The same as CSV.
int Gravar(const QString &arquivo, QIODevice &saida, const TLeituraParadox &leitura = {});

} // namespace ParadoxCsv
