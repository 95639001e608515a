#include "TableCursor.h"

#include <utility>

TTableCursor::TTableCursor(TIdReader readIds) : m_readIds(std::move(readIds)) {}

void TTableCursor::Ensure() const
{
    if (m_known)
        return;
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
