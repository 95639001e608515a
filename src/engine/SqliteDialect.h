#pragma once

#include "Dialect.h"

#include <optional>

class TSqliteDialect final : public TDialect
{
public:
    QString TableRef(const QString &alias, const QString &table) const override;
    QString RecordIdColumn() const override { return QStringLiteral("rowid"); }
    QString Placeholder(int) const override { return QStringLiteral("?"); }
    // The connection runs with case_sensitive_like on.
    QString LikeOperator() const override { return QStringLiteral("LIKE"); }
    QVariant DateToStorage(const QDate &date) const override;
    QString ColumnType(const TFieldDef &field) const override;
    bool InProcess() const override { return true; }
    // One file a data directory.
    bool FilesInAliasDirectories() const override { return true; }
    // A directory's file is attached as its first table is made, which a
    // transaction forbids.
    bool CreatesTablesInTransaction() const override { return false; }
    // A busy file is retried on a timer by every other writer.
    bool WritersPoll() const override { return true; }
    // SQLite numbers a new row after the highest stored one, so removing the
    // last row would hand its id out again: the highest id given is kept.
    QStringList PrepareIdsStatements(const QString &alias, const QString &table) const override;
    QString NextIdStatement(const QString &alias, const QString &table) const override;
    // Back from a declared column type.
    static std::optional<TFieldDef> FieldFromDeclared(const QString &name, const QString &declared);
};
