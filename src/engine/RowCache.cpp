/*
 * Reads single rows of one table by record id, using the statements of TTableStatements and the
 * session's backend. Up to Limit rows are kept in a bounded cache keyed by id. Read and
 * ReadInRange fill the cache; Forget and Clear drop entries after a change.
 */
#include "RowCache.h"

#include "Session.h"
#include "TableStatements.h"

#include <utility>

namespace {

constexpr qsizetype Limit = 4096;

} // namespace

TRowCache::TRowCache(TSession &session, const TTableStatements &statements)
    : m_session(session), m_statements(statements), m_rows(Limit)
{
}

std::optional<QVariantList> TRowCache::Read(qint64 id) const
{
    // A hit returns the cached row without asking the backend. A miss that finds no row caches
    // nothing, so a vanished id is asked for again each time.
    if (const QVariantList *cached = m_rows.Find(id))
        return *cached;
    const TResultSet result = m_session.Backend().Select(m_statements.Row(id));
    if (result.Rows.isEmpty())
        return std::nullopt;
    Remember(id, result.Rows.first());
    return result.Rows.first();
}

QVariantList TRowCache::Fetch(qint64 id, int fieldCount) const
{
    return Read(id).value_or(QVariantList(fieldCount));
}

QVariantList TRowCache::ReadInRange(qint64 id, int fieldCount, bool &inRange) const
{
    const std::optional<TBoundStatement> statement = m_statements.RowInRange(id);
    if (!statement) {
        // With no range statement, every record counts as in range and the cached read is used.
        inRange = true;
        return Fetch(id, fieldCount);
    }
    // This always asks the backend, since the cache cannot tell whether a row is in range.
    TResultSet result = m_session.Backend().Select(*statement);
    if (result.Rows.isEmpty()) {
        inRange = false;
        // No row back is treated as out of range: fieldCount 3 gives three nulls.
        return QVariantList(fieldCount);
    }
    QVariantList row = std::move(result.Rows.first());
    // The range statement adds one last column, where 1 means in range. takeLast removes it, so
    // only the stored fields are cached.
    inRange = row.takeLast().toInt() == 1;
    Remember(id, row);
    return row;
}

void TRowCache::Remember(qint64 id, const QVariantList &row) const
{
    m_rows.Insert(id, row);
}
