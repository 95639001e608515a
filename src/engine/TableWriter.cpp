/*
 * Writes one table's records under a per-record lock held through a session. Edit locks a record
 * and rereads it past the row cache, Update stores the buffer over that record, and Finish drops
 * the lock. Insert and Delete run the table's hooks and the statement in one transaction, which
 * they open only when the caller has none. m_lockedId and m_editId are -1 when no lock or edit is
 * held; the destructor releases any lock still held.
 */
#include "TableWriter.h"

#include "EngineError.h"
#include "RowCache.h"
#include "Session.h"
#include "StoredFieldCheck.h"
#include "Table.h"
#include "TableStatements.h"

#include <optional>
#include <vector>

TTableWriter::TTableWriter(TSession &session, const TTableStatements &statements)
    : m_session(session), m_statements(statements)
{
}

// A writer destroyed in the middle of an edit still gives back its record lock.
TTableWriter::~TTableWriter()
{
    if (m_lockedId >= 0)
        m_session.UnlockRecord(m_alias, m_table, m_lockedId);
}

void TTableWriter::SetTable(const QString &alias, const QString &table)
{
    m_alias = alias;
    m_table = table;
}

void TTableWriter::Lock(qint64 id)
{
    // m_lockedId changes only once the lock is actually granted.
    if (!m_session.TryLockRecord(m_alias, m_table, id))
        throw EDBEngineError(QStringLiteral("Registro bloqueado por outro usuário. Tabela: %1.DB").arg(m_table), DBIERR_LOCKED);
    m_lockedId = id;
}

void TTableWriter::ReleaseLock()
{
    if (m_lockedId >= 0) {
        m_session.UnlockRecord(m_alias, m_table, m_lockedId);
        // Resetting to -1 keeps the destructor and later calls from unlocking the same record a
        // second time.
        m_lockedId = -1;
    }
}

void TTableWriter::ThrowDeleted() const
{
    throw EDBEngineError(QStringLiteral("O registro foi excluído por outro usuário. Tabela: %1.DB").arg(m_table), DBIERR_NOTFOUND);
}

QVariantList TTableWriter::Edit(qint64 id, const TRowCache &rows)
{
    // The lock comes before the read, so no other station can change the row between reading it
    // and editing it.
    Lock(id);
    // Dropping the cached copy makes Read go to storage, so the edit starts from what is stored
    // now.
    rows.Forget(id);
    std::optional<QVariantList> fresh;
    try {
        fresh = rows.Read(id);
    } catch (...) {
        // A failed read must not leave the record locked with no edit to release it.
        ReleaseLock();
        throw;
    }
    // An empty result means the row is gone, so the lock is dropped before reporting the deletion.
    if (!fresh) {
        ReleaseLock();
        ThrowDeleted();
    }
    // Set only after a successful lock and read; Update writes to this id.
    m_editId = id;
    return *fresh;
}

void TTableWriter::Finish()
{
    ReleaseLock();
    m_editId = -1;
}

// Each field is checked at its buffer index against its name, type and size; the first text that
// is too wide throws.
void TTableWriter::CheckWidths(const TDataSet &record) const
{
    for (int i = 0; i < record.FieldCount(); ++i) {
        const TField *field = record.Fields(i);
        TStoredFieldCheck::CheckWidth(m_table, TFieldDef{field->FieldName(), field->DataType(), field->Size()},
                                      record.BufferValue(i));
    }
}

// Field i is paired with buffer value i, so Storage receives both lists in the same order.
QVariantList TTableWriter::StorageValues(const TDataSet &record) const
{
    std::vector<const TField *> fields;
    QVariantList values;
    for (int i = 0; i < record.FieldCount(); ++i) {
        fields.push_back(record.Fields(i));
        values << record.BufferValue(i);
    }
    return m_statements.Storage(fields, values);
}

qint64 TTableWriter::Insert(TTable &table)
{
    TBackend &backend = m_session.Backend();
    // Inside a caller's transaction the caller ends it: a failure here must
    // not end it early and leave its commit with nothing to say.
    std::optional<TTransactionGuard> guard;
    if (!m_session.InTransaction())
        guard.emplace(m_session);
    // The widths are checked again only when BeforeInsert ran, because the hook may have changed
    // the buffer's values.
    if (table.BeforeInsert) {
        table.BeforeInsert(table);
        CheckWidths(table);
    }
    std::optional<qint64> id;
    // An empty NextId leaves `id` empty, and the backend picks the id inside the insert itself.
    const QString nextId = m_statements.NextId();
    if (!nextId.isEmpty())
        id = backend.Select({nextId, {}}).Rows.value(0).value(0).toLongLong();
    const qint64 stored = backend.Insert(m_statements.Insert(StorageValues(table), id));
    // Only a transaction opened here is committed here.
    if (guard)
        guard->Commit();
    return stored;
}

qint64 TTableWriter::Update(const TDataSet &record)
{
    // Zero affected rows means the record under m_editId is gone, so its deletion is reported
    // instead of returning silently.
    if (m_session.Backend().Execute(m_statements.Update(StorageValues(record), m_editId)) == 0)
        ThrowDeleted();
    return m_editId;
}

void TTableWriter::Delete(TTable &table, qint64 id, const std::function<void()> &beforeStatement)
{
    // During an edit of the same record the lock is already held, so it is not taken a second
    // time.
    const bool heldByUs = m_lockedId == id;
    if (!heldByUs)
        Lock(id);
    try {
        std::optional<TTransactionGuard> guard; // as for an insert
        if (!m_session.InTransaction())
            guard.emplace(m_session);
        if (table.BeforeDelete)
            table.BeforeDelete(table);
        beforeStatement();
        // Ids are never reused: a record that is gone was deleted elsewhere,
        // and nothing of it, nor what hangs on it, is touched here.
        if (m_session.Backend().Execute(m_statements.Delete(id)) == 0)
            ThrowDeleted();
        if (table.AfterDelete)
            table.AfterDelete(table);
        if (guard)
            guard->Commit();
    } catch (...) {
        if (!heldByUs) // an edit in progress keeps its lock
            ReleaseLock();
        throw;
    }
    // On success both paths end the same way: the lock, and any edit of the record, are over.
    Finish();
}
