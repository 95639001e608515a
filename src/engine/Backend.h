#pragma once

#include "Dialect.h"
#include "FieldDef.h"
#include "RowReader.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// A statement in the backend's own SQL with every value bound, never spliced.
struct TBoundStatement
{
    QString Sql;
    QVariantList Binds;
};

struct TResultColumn
{
    QString Name;
    std::optional<TFieldType> Type; // known when the column comes straight from a table
};

// Rows of a select, read whole. Dates come back as QDate, numbers as double,
// texts as QString, nulls as an invalid QVariant.
struct TResultSet
{
    QList<TResultColumn> Columns;
    QList<QVariantList> Rows;
};

struct TAlias
{
    QString Name; // normalized
    QString Path; // local directory
};

// The one seam between the engine and a database. SQLite and PostgreSQL each
// provide one; everything above talks to this class only.
class TBackend
{
public:
    virtual ~TBackend() = default;

    virtual const TDialect &Dialect() const = 0;

    virtual void Open(const QList<TAlias> &aliases, const QString &netDir, const QString &password) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual TResultSet Select(const TBoundStatement &statement) = 0;
    // The first column of a select as record ids: long ordered id lists
    // without a variant per value. The default goes through Select.
    virtual std::vector<qint64> SelectIds(const TBoundStatement &statement)
    {
        const TResultSet result = Select(statement);
        std::vector<qint64> ids;
        ids.reserve(size_t(result.Rows.size()));
        for (const QVariantList &row : result.Rows)
            ids.push_back(row.value(0).toLongLong());
        return ids;
    }
    // Each row of a select handed to `row` as it is read: large results
    // without a result set in memory.
    virtual void SelectEach(const TBoundStatement &statement, const std::function<void(const TRowReader &)> &row) = 0;
    // The first `columns` columns of a select as whole numbers, one row after
    // another in one list: ids with the numbers that go with them.
    virtual std::vector<qint64> SelectWhole(const TBoundStatement &statement, int columns)
    {
        const TResultSet result = Select(statement);
        std::vector<qint64> values;
        values.reserve(size_t(result.Rows.size()) * size_t(columns));
        for (const QVariantList &row : result.Rows)
            for (int i = 0; i < columns; ++i)
                values.push_back(row.value(i).toLongLong());
        return values;
    }
    // Returns the number of rows changed.
    virtual qint64 Execute(const TBoundStatement &statement) = 0;
    // Inserts one row and returns its record id.
    virtual qint64 Insert(const TBoundStatement &statement) = 0;

    // The stored shape of a table; nullopt when the alias has no such table.
    virtual std::optional<TTableDef> Describe(const QString &alias, const QString &table) = 0;
    virtual void CreateTable(const QString &alias, const TTableDef &def) = 0;
    // A secondary index on an existing table (never the primary key).
    virtual void CreateIndex(const QString &alias, const QString &table, const TIndexDef &index) = 0;
    // Refuses a new drive's `tables` (alias, definition) where the aliases
    // already keep data: throws EDBEngineError naming the first place found,
    // and changes nothing.
    virtual void RequireEmptyStorage(const QList<QPair<QString, TTableDef>> &tables) = 0;

    // Record locks that other stations and other sessions of this process see;
    // a lock whose holder died blocks no one.
    virtual bool TryLockRecord(const QString &alias, const QString &table, qint64 recordId) = 0;
    virtual void UnlockRecord(const QString &alias, const QString &table, qint64 recordId) = 0;

    // Told which record locks a backend lost for good (a server connection
    // made again after another station took them); a no-op where locks cannot
    // be lost.
    virtual void SetLocksLostHandler(std::function<void(const QStringList &)>) {}

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};
