/*
 * Maps the engine's field definitions to PostgreSQL column types and back, and shapes table
 * references, dates and sort keys for the server. ColumnType and FieldFromFormatted make a round
 * trip: varchar(n) comes back as ftString of size n, text as ftMemo, date as ftDate and double
 * precision as ftFloat. So an ftCurrency column is read back as ftFloat.
 */
#include "PostgresDialect.h"

#include <QRegularExpression>

QString TPostgresDialect::TableRef(const QString &alias, const QString &table) const
{
    // Schema-qualified: the alias, then the table, each passed through QuoteIdent and joined by a
    // dot.
    return QuoteIdent(alias) + QLatin1Char('.') + QuoteIdent(table);
}

QVariant TPostgresDialect::DateToStorage(const QDate &date) const
{
    // An invalid date is stored as a null variant, never as an invalid QDate.
    return date.isValid() ? QVariant(date) : QVariant();
}

// Text n is varchar(n), memo text, number and money double precision, date
// date. Texts sort and compare by their bytes, whatever the server's locale.
QString TPostgresDialect::ColumnType(const TFieldDef &field) const
{
    switch (field.DataType) {
    case TFieldType::ftString:
        // A size of zero or less falls back to 20, so Size 0 gives varchar(20) COLLATE "C".
        return QStringLiteral("varchar(%1) COLLATE \"C\"").arg(field.Size > 0 ? field.Size : 20);
    case TFieldType::ftMemo:
        return QStringLiteral("text COLLATE \"C\"");
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return QStringLiteral("double precision");
    case TFieldType::ftDate:
        return QStringLiteral("date");
    }
    // Reached only for a DataType value outside the four handled above.
    return QStringLiteral("text COLLATE \"C\"");
}

// PostgreSQL puts nulls last in ascending order; SQLite and the table's own
// positioning put them first.
QString TPostgresDialect::OrderKey(const QString &key, const QString &direction) const
{
    // Only "DESC", in any case, takes this branch. Any other direction, empty included, goes
    // through the base OrderKey with NULLS FIRST appended.
    if (direction.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
        return key + QStringLiteral(" DESC NULLS LAST");
    return TDialect::OrderKey(key, direction) + QStringLiteral(" NULLS FIRST");
}

std::optional<TFieldDef> TPostgresDialect::FieldFromFormatted(const QString &name, const QString &formatted)
{
    // Matches, for example, "character varying(30)", which gives ftString of size 30. A fixed
    // "character(n)" also reads as ftString.
    static const QRegularExpression sized(QStringLiteral("^(?:character varying|character)\\((\\d+)\\)$"));
    // Trimmed and lowered first, so " Character Varying(30) " still matches.
    const QString type = formatted.trimmed().toLower();
    if (const auto m = sized.match(type); m.hasMatch())
        return TFieldDef{name, TFieldType::ftString, m.captured(1).toInt()};
    // An unsized varchar comes back with size 0.
    if (type == QLatin1String("character varying"))
        return TFieldDef{name, TFieldType::ftString, 0};
    if (type == QLatin1String("text"))
        return TFieldDef{name, TFieldType::ftMemo, 0};
    if (type == QLatin1String("date"))
        return TFieldDef{name, TFieldType::ftDate, 0};
    // Every numeric type, integers included, reads back as ftFloat. A "numeric(10,2)" matches by
    // its prefix.
    if (type == QLatin1String("double precision") || type == QLatin1String("real") || type.startsWith(QLatin1String("numeric"))
        || type == QLatin1String("integer") || type == QLatin1String("bigint") || type == QLatin1String("smallint"))
        return TFieldDef{name, TFieldType::ftFloat, 0};
    // Any other type, such as boolean, gives nullopt.
    return std::nullopt;
}
