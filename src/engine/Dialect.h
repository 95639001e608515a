#pragma once

#include "FieldDef.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// How one backend writes what differs between databases: table references,
// the record id, placeholders, stored dates and column types. The engine asks
// this object instead of testing which backend it runs on.
class TDialect
{
public:
    virtual ~TDialect() = default;

    // "name" with inner double quotes doubled.
    static QString QuoteIdent(const QString &name);
    // "Tab_InvC.DB" -> "TAB_INVC": table names are matched without regard to case.
    static QString NormalizeTable(const QString &name);
    // Alias names are matched without regard to case as well.
    static QString NormalizeAlias(const QString &name);

    // Reference to table `table` of alias `alias` (both normalized by the caller).
    virtual QString TableRef(const QString &alias, const QString &table) const = 0;
    // Name of the column that identifies a stored record.
    virtual QString RecordIdColumn() const = 0;
    // Placeholder for the bound value number `index` (0-based).
    virtual QString Placeholder(int index) const = 0;
    // Case-sensitive LIKE in this backend's SQL.
    virtual QString LikeOperator() const = 0;
    // Written after a LIKE pattern so that no character of it escapes
    // another: only "%" and "_" are special, on every backend.
    virtual QString LikeNoEscape() const { return QString(); }
    // A date as the backend stores and binds it.
    virtual QVariant DateToStorage(const QDate &date) const = 0;
    // The database runs inside this process: reading many rows costs little
    // more than the database's own scan of them, and less than most SQL over them.
    virtual bool InProcess() const { return false; }
    // The tables live in files in the aliases' directories, where every
    // station that uses them must reach the same files.
    virtual bool FilesInAliasDirectories() const { return false; }
    // Tables can be created inside a transaction, so a set of them appears
    // together or not at all.
    virtual bool CreatesTablesInTransaction() const { return true; }
    // Writers waiting for the database poll for it instead of queueing, so a
    // long run of writes must leave gaps between its transactions.
    virtual bool WritersPoll() const { return false; }
    // Column type of a field in CREATE TABLE.
    virtual QString ColumnType(const TFieldDef &field) const = 0;
    // One key of an ORDER BY; `direction` is empty, "ASC" or "DESC". Nulls
    // come first in ascending order on every backend.
    virtual QString OrderKey(const QString &key, const QString &direction) const
    {
        return direction.isEmpty() ? key : key + QLatin1Char(' ') + direction;
    }
    // Whether "*" would also return the record id column; the translator then
    // names the stored fields instead.
    virtual bool RecordIdInStar() const { return false; }

    // Where the database would give a deleted record's id to the next new
    // record: statements run when a table of `alias` is opened for writing,
    // that keep the highest id it ever held, and one that gives an id no row
    // ever had, run in the insert's transaction (one row, one column).
    // All empty where ids are never reused.
    virtual QStringList PrepareIdsStatements(const QString &alias, const QString &table) const
    {
        Q_UNUSED(alias);
        Q_UNUSED(table);
        return {};
    }
    virtual QString NextIdStatement(const QString &alias, const QString &table) const
    {
        Q_UNUSED(alias);
        Q_UNUSED(table);
        return {};
    }
    // A statement that makes transactions naming the same key (bound as a
    // 64-bit number) wait for each other until they end; empty where a write
    // transaction already shuts out every other writer.
    virtual QString KeyLockStatement() const { return {}; }
    // A statement that keeps the rest of the transaction's plans from sorting
    // rows an index already holds in order (`preferir` true), or that lets
    // them sort again: a server whose statistics missed a table's growth
    // would take many rows for few and sort them. Empty where no planner
    // needs the word.
    virtual QString IndexOrderStatement(bool preferir) const
    {
        Q_UNUSED(preferir);
        return {};
    }
};
