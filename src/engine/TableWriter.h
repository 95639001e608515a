#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class TDataSet;
class TRowCache;
class TSession;
class TTable;
class TTableStatements;

// The writes of one table: the record lock an edit or a removal holds, the
// insert, update and delete statements with the table's hooks in their
// transaction, and the check that the record was not deleted elsewhere.
class TTableWriter
{
public:
    TTableWriter(TSession &session, const TTableStatements &statements);
    ~TTableWriter();
    TTableWriter(const TTableWriter &) = delete;
    TTableWriter &operator=(const TTableWriter &) = delete;

    void SetTable(const QString &alias, const QString &table);

    // Locks record `id` and reads it again as stored: another station may
    // have changed it since it was read, or deleted it.
    QVariantList Edit(qint64 id, const TRowCache &rows);
    qint64 Editing() const { return m_editId; }
    // The edit or insert is over: its lock goes.
    void Finish();

    // Throws EDBEngineError(DBIERR_FIELDWIDTH) naming a text too wide for its field.
    void CheckWidths(const TDataSet &record) const;
    // One write transaction: BeforeInsert's values, the id handed out and
    // the row stored together, or none of them. Returns the new id.
    qint64 Insert(TTable &table);
    // Stores the buffer over the record being edited; returns its id.
    qint64 Update(const TDataSet &record);
    // BeforeDelete, the delete and AfterDelete in one transaction, under the
    // record's lock; `beforeStatement` runs right before the delete.
    void Delete(TTable &table, qint64 id, const std::function<void()> &beforeStatement);

private:
    void Lock(qint64 id);
    void ReleaseLock();
    [[noreturn]] void ThrowDeleted() const;
    QVariantList StorageValues(const TDataSet &record) const;

    TSession &m_session;
    const TTableStatements &m_statements;
    QString m_alias;
    QString m_table;
    qint64 m_lockedId = -1;
    qint64 m_editId = -1;
};
