/*
 * Quotes identifiers and normalizes table and alias names for every backend.
 */
#include "Dialect.h"

QString TDialect::QuoteIdent(const QString &name)
{
    QString quoted = name;
    // For example a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TDialect::NormalizeTable(const QString &name)
{
    QString table = name.trimmed();
    // Only a trailing .DB, in any case, is chopped.
    if (table.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
        table.chop(3);
    return table.toUpper();
}

QString TDialect::NormalizeAlias(const QString &name)
{
    return name.trimmed().toUpper();
}
