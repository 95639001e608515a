#pragma once

#include "BoundedCache.h"

#include <QVariant>

#include <optional>

class TSession;
class TTableStatements;

// The stored rows of one table read by record id, the latest few thousand
// kept: views repaint the same rows over and over.
class TRowCache
{
public:
    TRowCache(TSession &session, const TTableStatements &statements);

    // The row as stored, or nullopt when no record has that id any more.
    std::optional<QVariantList> Read(qint64 id) const;
    // The row, or `fieldCount` nulls when it is gone.
    QVariantList Fetch(qint64 id, int fieldCount) const;
    // The stored record `id` and whether it is in the range, in one statement.
    QVariantList ReadInRange(qint64 id, int fieldCount, bool &inRange) const;
    void Remember(qint64 id, const QVariantList &row) const;
    void Forget(qint64 id) const { m_rows.Remove(id); }
    void Clear() const { m_rows.Clear(); }

private:
    TSession &m_session;
    const TTableStatements &m_statements;
    mutable TBoundedCache<qint64, QVariantList> m_rows;
};
