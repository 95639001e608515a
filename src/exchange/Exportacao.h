#pragma once

// One count out of the drive: its lines as CSV or .xlsx, or its header and lines as
// the family's TAB_INVC.DB and TAB_INVI.DB, written with pxlib.

#include <QString>
#include <QStringList>

class TSession;

struct TResumoExportacao
{
    int Linhas = 0;
    QStringList Arquivos; // what was written
};

namespace Exportacao {

// Writes count `numero` of company `empresa`: to `saida` as CSV when it ends
// in ".csv", as a workbook when in ".xlsx", else into the folder `saida` (made when missing) as
// TAB_INVC.DB and TAB_INVI.DB protected with `senha`. Throws ETroca naming
// the count, or the table, row and field of a value that does not fit;
// nothing is left behind on failure, and existing tables are never replaced.
TResumoExportacao Exportar(TSession &sessao, const QString &empresa, const QString &numero, const QString &saida,
                           const QString &senha);

} // namespace Exportacao
