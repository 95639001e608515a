#include "SqliteDialect.h"

#include <QRegularExpression>

QString TSqliteDialect::TableRef(const QString &alias, const QString &table) const
{
    return QuoteIdent(alias) + QLatin1Char('.') + QuoteIdent(table);
}

namespace {

const QString IdsTable = QStringLiteral("tavo_ultimos_ids");

} // namespace

namespace {

QString Literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

// A deleted row's id is kept by a trigger, whoever deletes it.
QStringList TSqliteDialect::PrepareIdsStatements(const QString &alias, const QString &table) const
{
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tabela TEXT PRIMARY KEY, ultimo INTEGER NOT NULL)")
                .arg(TableRef(alias, IdsTable)),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1.%2 AFTER DELETE ON %3 BEGIN "
                           "INSERT INTO %4 (tabela, ultimo) VALUES (%5, OLD.rowid) "
                           "ON CONFLICT (tabela) DO UPDATE SET ultimo = max(ultimo, excluded.ultimo); END")
                .arg(QuoteIdent(alias), QuoteIdent(table + QStringLiteral("$ids")), QuoteIdent(table), QuoteIdent(IdsTable),
                     Literal(table))};
}

// The highest id stored or deleted, plus one. Read under the insert's write
// lock it needs no write of its own: the insert keeps it, and a delete hands
// it to the trigger.
QString TSqliteDialect::NextIdStatement(const QString &alias, const QString &table) const
{
    return QStringLiteral("SELECT max(coalesce((SELECT max(rowid) FROM %1), 0), "
                          "coalesce((SELECT ultimo FROM %2 WHERE tabela = %3), 0)) + 1")
        .arg(TableRef(alias, table), TableRef(alias, IdsTable), Literal(table));
}

QVariant TSqliteDialect::DateToStorage(const QDate &date) const
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// Text n is TEXT(n), memo plain TEXT, number and money DOUBLE, date DATE
// (ISO text); any SQLite tool reads them as they are.
QString TSqliteDialect::ColumnType(const TFieldDef &field) const
{
    switch (field.DataType) {
    case TFieldType::ftString:
        return QStringLiteral("TEXT(%1)").arg(field.Size > 0 ? field.Size : 20);
    case TFieldType::ftMemo:
        return QStringLiteral("TEXT");
    case TFieldType::ftFloat:
        return QStringLiteral("DOUBLE");
    case TFieldType::ftCurrency:
        return QStringLiteral("DOUBLE");
    case TFieldType::ftDate:
        return QStringLiteral("DATE");
    }
    return QStringLiteral("TEXT");
}

std::optional<TFieldDef> TSqliteDialect::FieldFromDeclared(const QString &name, const QString &declared)
{
    static const QRegularExpression sized(QStringLiteral("^\\s*TEXT\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString type = declared.trimmed().toUpper();
    if (const auto m = sized.match(type); m.hasMatch())
        return TFieldDef{name, TFieldType::ftString, m.captured(1).toInt()};
    if (type == QLatin1String("TEXT"))
        return TFieldDef{name, TFieldType::ftMemo, 0};
    if (type == QLatin1String("DATE"))
        return TFieldDef{name, TFieldType::ftDate, 0};
    if (type.contains(QLatin1String("DOUB")) || type.contains(QLatin1String("REAL"))
        || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("NUM")))
        return TFieldDef{name, TFieldType::ftFloat, 0};
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")))
        return TFieldDef{name, TFieldType::ftString, 0};
    return std::nullopt;
}
