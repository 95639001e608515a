#pragma once

#include "Dialect.h"

#include <optional>

// PostgreSQL: each alias is a schema of the same name, the record id is a
// hidden identity column, texts compare byte-wise (collation "C") as on SQLite.
class TPostgresDialect final : public TDialect
{
public:
    static constexpr const char *IdColumn = "tavo_id";

    QString TableRef(const QString &alias, const QString &table) const override;
    QString RecordIdColumn() const override { return QString::fromLatin1(IdColumn); }
    QString Placeholder(int index) const override { return QStringLiteral("$%1").arg(index + 1); }
    // LIKE is case-sensitive on PostgreSQL.
    QString LikeOperator() const override { return QStringLiteral("LIKE"); }
    // A backslash escapes by default here; SQLite has no escape character.
    QString LikeNoEscape() const override { return QStringLiteral("ESCAPE ''"); }
    QVariant DateToStorage(const QDate &date) const override;
    QString ColumnType(const TFieldDef &field) const override;
    QString OrderKey(const QString &key, const QString &direction) const override;
    bool RecordIdInStar() const override { return true; }
    // Released when the transaction ends; a key space apart from the record locks.
    QString KeyLockStatement() const override { return QStringLiteral("SELECT pg_advisory_xact_lock($1::bigint)"); }
    // Until the transaction ends, or until it is said again.
    QString IndexOrderStatement(bool preferir) const override
    {
        return preferir ? QStringLiteral("SET LOCAL enable_sort = off") : QStringLiteral("SET LOCAL enable_sort TO DEFAULT");
    }
    // Back from format_type() of a stored column.
    static std::optional<TFieldDef> FieldFromFormatted(const QString &name, const QString &formatted);
};
