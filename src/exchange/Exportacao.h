#pragma once

// One count out of the drive: its lines as CSV or .xlsx, or its header and lines as
// the family's TAB_INVC.DB and TAB_INVI.DB, written with pxlib.

#include "FieldDef.h"
#include "TabelaParadox.h"

#include <QList>
#include <QString>

class TSession;

struct TResumoExportacao
{
    int Linhas = 0;
    QStringList Arquivos; // what was written
};

namespace Exportacao {

// The Paradox fields of one of our tables: names, types and widths as the
// family keeps them (memos with their 10-byte pointer).
QList<TCampoParadox> CamposParadox(const TTableDef &def);

// Writes count `numero` of company `empresa`: to `saida` as CSV when it ends
// in ".csv", as a workbook when in ".xlsx", else into the folder `saida` (made when missing) as
// TAB_INVC.DB and TAB_INVI.DB protected with `senha`. Throws EDados naming
// the count, or the table, row and field of a value that does not fit;
// nothing is left behind on failure, and existing tables are never replaced.
TResumoExportacao Exportar(TSession &sessao, const QString &empresa, const QString &numero, const QString &saida,
                           const QString &senha);

} // namespace Exportacao
