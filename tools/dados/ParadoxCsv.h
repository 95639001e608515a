#pragma once

// Any Paradox table as CSV a pt_BR spreadsheet opens: the field names first,
// then one line per record. Blobs go as base64, BCD with its digits intact.

#include <QString>

class QIODevice;

namespace ParadoxCsv {

// Writes the table to `saida`; answers the number of records. Throws EDados
// naming the file (and the record) when it cannot be read or written.
int Gravar(const QString &arquivo, QIODevice &saida);

// A BCD value as pxlib gives it ("-00012.500") in the spreadsheet's form ("-12,5").
QString Bcd(const QString &digitos);

} // namespace ParadoxCsv
