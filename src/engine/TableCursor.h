#pragma once

#include <QHash>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// Where the records of a table's range stand: their ids in index order, read
// only when a position is asked for (look-ups, appends and re-ranging never
// need them), and the current record's id while they are not read.
class TTableCursor
{
public:
    // Reads the range's ids in order; nullopt while they cannot be read.
    using TIdReader = std::function<std::optional<std::vector<qint64>>()>;

    explicit TTableCursor(TIdReader readIds);

    bool Known() const { return m_known; }
    void Ensure() const;
    // The ids are read again when next needed; the current id stays.
    void Forget();
    void Reset(); // and no current record

    // Of the ids read (Ensure first).
    int Count() const { return int(m_ids.size()); }
    bool Empty() const { return m_ids.empty(); }
    qint64 At(int row) const { return m_ids[size_t(row)]; }
    qint64 Last() const { return m_ids.back(); }

    // The row of record `id`, -1 when it is not in the range; reads the ids.
    int PositionOf(qint64 id) const;

    int Append(qint64 id); // the new row
    void Erase(int row);
    // Removes `rows` (ascending, no repeats) block by block from the last one
    // up, so earlier positions hold; `removed` is told of each block once it
    // is gone.
    void Erase(const std::vector<int> &rows, const std::function<void(int first, int last)> &removed);

    // Nulls first, then by value.
    static int CompareValues(const QVariant &a, const QVariant &b);
    // Reads the order keys of record `id`.
    using TKeyReader = std::function<QVariantList(qint64 id)>;
    // A new record whose order `keys` sort after the last row's is appended:
    // its row; -1 when it sorts before (the ids are then read again).
    int AppendInOrder(qint64 id, const QVariantList &keys, const TKeyReader &keysOf);
    // Whether the record at `row`, whose order keys are now `keys`, still
    // sorts between its neighbours, key by key.
    bool InOrderAt(int row, const QVariantList &keys, const TKeyReader &keysOf) const;

    qint64 CurrentId() const { return m_currentId; }
    void SetCurrentId(qint64 id) { m_currentId = id; }

private:
    void ForgetRows() const;

    TIdReader m_readIds;
    mutable std::vector<qint64> m_ids;
    mutable bool m_known = false;
    mutable QHash<qint64, int> m_rows; // id -> row, built on first need
    mutable bool m_rowsBuilt = false;
    qint64 m_currentId = -1;
};
