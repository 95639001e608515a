/*
 * Keeps a table range's record ids in index order, loading them lazily through the reader given at
 * construction. It also keeps an id-to-row hash that is built only when a middle position is asked
 * for. Ensure fills the ids once. Any change that shifts rows, such as Erase or a reload, drops
 * the hash, while Append extends it in place. AppendInOrder and InOrderAt compare order keys with
 * CompareValues to decide whether a record can stay where it sits. The current id is kept apart
 * from the ids, so Forget keeps it and Reset clears it.
 */
#include "TableCursor.h"

#include <utility>

TTableCursor::TTableCursor(TIdReader readIds) : m_readIds(std::move(readIds)) {}

void TTableCursor::Ensure() const
{
    if (m_known)
        return;
    // When the reader returns nullopt, the cursor stays unknown and the next Ensure tries again.
    std::optional<std::vector<qint64>> ids = m_readIds();
    if (!ids)
        return;
    m_ids = std::move(*ids);
    m_known = true;
    ForgetRows();
}

void TTableCursor::Forget()
{
    m_ids.clear();
    m_known = false;
    ForgetRows();
}

void TTableCursor::Reset()
{
    Forget();
    m_currentId = -1;
}

void TTableCursor::ForgetRows() const
{
    m_rows.clear();
    m_rowsBuilt = false;
}

int TTableCursor::PositionOf(qint64 id) const
{
    Ensure();
    if (id < 0 || m_ids.empty())
        return -1;
    // The first and the last row are the usual ones: after opening, after an append.
    if (m_ids.front() == id)
        return 0;
    if (m_ids.back() == id)
        return int(m_ids.size()) - 1;
    // The hash is built only here, on the first look-up that matches neither end, in one pass over
    // the ids.
    if (!m_rowsBuilt) {
        m_rows.clear();
        m_rows.reserve(qsizetype(m_ids.size()));
        for (size_t i = 0; i < m_ids.size(); ++i)
            m_rows.insert(m_ids[i], int(i));
        m_rowsBuilt = true;
    }
    return m_rows.value(id, -1);
}

int TTableCursor::Append(qint64 id)
{
    m_ids.push_back(id);
    const int row = int(m_ids.size()) - 1;
    if (m_rowsBuilt)
        m_rows.insert(id, row);
    return row;
}

void TTableCursor::Erase(int row)
{
    m_ids.erase(m_ids.begin() + row);
    ForgetRows();
}

void TTableCursor::Erase(const std::vector<int> &rows, const std::function<void(int, int)> &removed)
{
    // Walks from the end, erasing each run of consecutive rows as one block. For rows 2, 3, 4, 7
    // it erases row 7 and calls removed(7, 7), then erases rows 2 to 4 and calls removed(2, 4).
    for (size_t end = rows.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        m_ids.erase(m_ids.begin() + rows[begin], m_ids.begin() + rows[end - 1] + 1);
        ForgetRows();
        removed(rows[begin], rows[end - 1]);
        end = begin;
    }
}

int TTableCursor::CompareValues(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const auto order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    // Pairs that QVariant reports as unordered count as equal.
    return 0;
}

int TTableCursor::AppendInOrder(qint64 id, const QVariantList &keys, const TKeyReader &keysOf)
{
    // An empty cursor accepts any record as its first row.
    int order = m_ids.empty() ? 1 : 0;
    if (!m_ids.empty()) {
        const QVariantList last = keysOf(m_ids.back());
        for (qsizetype i = 0; i < keys.size() && order == 0; ++i)
            order = CompareValues(keys.at(i), last.value(i));
        // When all keys are equal, the id breaks the tie, so only a larger id than the last row's
        // is appended.
        if (order == 0)
            order = id > m_ids.back() ? 1 : -1;
    }
    return order > 0 ? Append(id) : -1;
}

bool TTableCursor::InOrderAt(int row, const QVariantList &keys, const TKeyReader &keysOf) const
{
    if (keys.isEmpty())
        return true;
    const bool hasPrior = row > 0;
    const bool hasNext = row + 1 < int(m_ids.size());
    const QVariantList prior = hasPrior ? keysOf(m_ids[size_t(row - 1)]) : QVariantList();
    const QVariantList next = hasNext ? keysOf(m_ids[size_t(row + 1)]) : QVariantList();
    // Each key is checked on its own against both neighbours. Keys (2, 9) between prior (1, 1) and
    // next (3, 3) fail on the second key, because 3 < 9.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (hasPrior && CompareValues(prior.value(i), keys.at(i)) > 0)
            return false;
        if (hasNext && CompareValues(next.value(i), keys.at(i)) < 0)
            return false;
    }
    return true;
}
