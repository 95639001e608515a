/*
 * Flat proxy over a TDataSetModel that shows only the source rows meeting every set column
 * condition. SetModel and SetConditions both reset the proxy and call Rebuild, which fills m_rows
 * with the passing source rows in ascending order; with no condition set, m_filtering is false,
 * m_rows stays empty and each row maps to itself. The On* handlers follow the source's row and
 * data signals: while filtering they shift, insert or erase m_rows entries and emit proxy row
 * signals of their own, otherwise they forward the begin/end pairs one to one. SourceRow and
 * ProxyRow convert between the two numberings.
 */
#include "GridFilterModel.h"

#include "DataSetModel.h"

#include <QItemSelection>

#include <algorithm>

TGridFilterModel::TGridFilterModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

void TGridFilterModel::setSourceModel(QAbstractItemModel *model)
{
    // qobject_cast yields nullptr for a model that is not a TDataSetModel, so such a model
    // detaches the proxy just as nullptr does.
    SetModel(qobject_cast<TDataSetModel *>(model));
}

void TGridFilterModel::SetModel(TDataSetModel *model)
{
    beginResetModel();
    // The old model's connections go first, so its signals stop reaching this proxy once it is
    // replaced.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_model = model;
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        using M = QAbstractItemModel;
        // Row signals go through handlers because proxy row numbers differ from the source's while
        // filtering; headerDataChanged is forwarded as it is, since columns map one to one.
        m_links << connect(model, &M::rowsAboutToBeInserted, this, &TGridFilterModel::OnAboutToBeInserted)
                << connect(model, &M::rowsInserted, this, &TGridFilterModel::OnInserted)
                << connect(model, &M::rowsAboutToBeRemoved, this, &TGridFilterModel::OnAboutToBeRemoved)
                << connect(model, &M::rowsRemoved, this, &TGridFilterModel::OnRemoved)
                << connect(model, &M::dataChanged, this, &TGridFilterModel::OnDataChanged)
                << connect(model, &M::modelAboutToBeReset, this, [this] { beginResetModel(); })
                << connect(model, &M::modelReset, this, [this] {
                       // m_rows is rebuilt against the new source content inside the bracket that
                       // modelAboutToBeReset opened.
                       Rebuild();
                       endResetModel();
                   })
                << connect(model, &M::headerDataChanged, this, &M::headerDataChanged)
                << connect(model, &QObject::destroyed, this, [this] { SetModel(nullptr); });
    }
    // Also runs with no model: m_filtering then becomes false and rowCount returns 0.
    Rebuild();
    endResetModel();
}

void TGridFilterModel::SetConditions(Conditions conditions)
{
    // A full reset, since a new condition can change which rows pass anywhere in the source.
    beginResetModel();
    m_conditions = std::move(conditions);
    Rebuild();
    endResetModel();
}

bool TGridFilterModel::Accepts(int sourceRow) const
{
    // Only the first m_conditions.size() columns can hold a condition; later columns never reject
    // a row.
    for (size_t column = 0; column < m_conditions.size(); ++column) {
        const auto &condition = m_conditions[column];
        if (!condition)
            continue;
        const QVariant value = m_model->RawValue(sourceRow, int(column));
        // A row passes when each set condition matches the raw value together with that value's
        // display text; the first mismatch ends the check.
        if (!condition->Matches(value, m_model->DisplayText(int(column), value)))
            return false;
    }
    return true;
}

void TGridFilterModel::Rebuild()
{
    m_rows.clear();
    // Filtering needs a model and at least one set entry: a list of nothing but nullopt leaves
    // m_filtering false, so rows map one to one and m_rows stays empty.
    m_filtering = m_model && std::any_of(m_conditions.begin(), m_conditions.end(),
                                         [](const auto &c) { return c.has_value(); });
    if (!m_filtering)
        return;
    // one read per filtered column instead of one per row and column
    const int count = m_model->rowCount();
    // Each conditioned column is paired with all its values, read once; the lookup at(row) below
    // relies on each list holding one value per source row.
    std::vector<std::pair<int, QVariantList>> columns;
    for (size_t c = 0; c < m_conditions.size(); ++c)
        if (m_conditions[c])
            columns.emplace_back(int(c), m_model->ColumnValues(int(c)));
    // Rows are visited in ascending order, so m_rows comes out sorted, which every lower_bound
    // lookup in the handlers depends on.
    for (int row = 0; row < count; ++row) {
        const bool passes = std::all_of(columns.begin(), columns.end(), [&](const auto &column) {
            const QVariant &value = column.second.at(row);
            return m_conditions[size_t(column.first)]->Matches(value, m_model->DisplayText(column.first, value));
        });
        if (passes)
            m_rows.push_back(row);
    }
}

int TGridFilterModel::SourceRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    // The bounds check against rowCount keeps the m_rows index in range; in pass-through a proxy
    // row is its source row.
    return m_filtering ? m_rows[size_t(row)] : row;
}

int TGridFilterModel::ProxyRow(int sourceRow) const
{
    if (!m_model || sourceRow < 0 || sourceRow >= m_model->rowCount())
        return -1;
    if (!m_filtering)
        return sourceRow;
    // Binary search on the sorted list: with m_rows {2,5,9}, ProxyRow(5) gives 1, while
    // ProxyRow(6) lands on 9, which differs, so it gives -1.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow);
    return it != m_rows.end() && *it == sourceRow ? int(it - m_rows.begin()) : -1;
}

QModelIndex TGridFilterModel::index(int row, int column, const QModelIndex &parent) const
{
    // A flat list: child indexes and out-of-range cells come back invalid.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TGridFilterModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int TGridFilterModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_model)
        return 0;
    return m_filtering ? int(m_rows.size()) : m_model->rowCount();
}

int TGridFilterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_model ? 0 : m_model->columnCount();
}

bool TGridFilterModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QModelIndex TGridFilterModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!m_model || !proxyIndex.isValid())
        return QModelIndex();
    // The column passes through unchanged; only the row is translated.
    return m_model->index(SourceRow(proxyIndex.row()), proxyIndex.column());
}

QModelIndex TGridFilterModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!m_model || !sourceIndex.isValid())
        return QModelIndex();
    // A filtered-out row yields ProxyRow -1, which index rejects, so the result is an invalid
    // index.
    return index(ProxyRow(sourceIndex.row()), sourceIndex.column());
}

// Index by index: a filtered range is not one range on the other side.
template <typename Map>
static QItemSelection MapEach(const QItemSelection &selection, Map map)
{
    // Each mapped cell is added as a one-cell range and cells that map to nothing are dropped, so
    // the result may hold many small ranges.
    QItemSelection out;
    for (const QModelIndex &i : selection.indexes())
        if (const QModelIndex mapped = map(i); mapped.isValid())
            out.select(mapped, mapped);
    return out;
}

QItemSelection TGridFilterModel::mapSelectionFromSource(const QItemSelection &selection) const
{
    return MapEach(selection, [this](const QModelIndex &i) { return mapFromSource(i); });
}

QItemSelection TGridFilterModel::mapSelectionToSource(const QItemSelection &selection) const
{
    return MapEach(selection, [this](const QModelIndex &i) { return mapToSource(i); });
}

void TGridFilterModel::OnAboutToBeInserted(const QModelIndex &, int first, int last)
{
    // While filtering nothing is announced yet: which new rows pass can only be tested once the
    // source holds them, in OnInserted.
    if (!m_filtering)
        beginInsertRows(QModelIndex(), first, last);
}

void TGridFilterModel::OnInserted(const QModelIndex &, int first, int last)
{
    if (!m_filtering) {
        endInsertRows();
        return;
    }
    const int count = last - first + 1;
    // Entries at or after `first` move down by the insert count: m_rows {1,4,7} with 2 rows
    // inserted at 4 becomes {1,6,9}, and `at` points at the 6.
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), first);
    for (auto it = at; it != m_rows.end(); ++it)
        *it += count;
    std::vector<int> passing;
    for (int row = first; row <= last; ++row)
        if (Accepts(row))
            passing.push_back(row);
    // An insert with no passing rows still shifted the numbering, but the proxy rows are
    // unchanged, so no signal is sent.
    if (passing.empty())
        return;
    // The passing new rows lie between the entries before `at` and the shifted ones after it, so
    // they go in as one block: passing {4} in the example goes in at pos 1, giving {1,4,6,9}.
    const int pos = int(at - m_rows.begin());
    beginInsertRows(QModelIndex(), pos, pos + int(passing.size()) - 1);
    m_rows.insert(m_rows.begin() + pos, passing.begin(), passing.end());
    endInsertRows();
}

void TGridFilterModel::OnAboutToBeRemoved(const QModelIndex &, int first, int last)
{
    if (!m_filtering) {
        beginRemoveRows(QModelIndex(), first, last);
        return;
    }
    // the source still answers with its old numbering until OnRemoved
    const auto from = std::lower_bound(m_rows.begin(), m_rows.end(), first);
    const auto to = std::upper_bound(from, m_rows.end(), last);
    if (from == to)
        return;
    const int pos = int(from - m_rows.begin());
    beginRemoveRows(QModelIndex(), pos, pos + int(to - from) - 1);
    m_rows.erase(from, to);
    endRemoveRows();
}

void TGridFilterModel::OnRemoved(const QModelIndex &, int first, int last)
{
    if (!m_filtering) {
        endRemoveRows();
        return;
    }
    const int count = last - first + 1;
    // Entries in the removed range are already gone, so only later rows are renumbered: {1,9}
    // after removing 4..6 becomes {1,6}.
    for (auto it = std::upper_bound(m_rows.begin(), m_rows.end(), last); it != m_rows.end(); ++it)
        *it -= count;
}

void TGridFilterModel::OnDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (!m_filtering) {
        // mapFromSource is the identity here, so the source range goes on unchanged.
        emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), roles);
        return;
    }
    bool conditionTouched = false;
    // Only columns that carry a condition can change which rows pass; columns past the list never
    // do.
    for (int c = topLeft.column(); c <= bottomRight.column() && c < int(m_conditions.size()); ++c)
        conditionTouched = conditionTouched || m_conditions[size_t(c)].has_value();
    if (!conditionTouched) { // the same rows pass: pass the change on for those shown
        // Since m_rows is ascending, the shown rows of the source range form consecutive proxy
        // rows, from the first shown one to the last.
        const auto from = std::lower_bound(m_rows.begin(), m_rows.end(), topLeft.row());
        const auto to = std::upper_bound(from, m_rows.end(), bottomRight.row());
        if (from != to)
            emit dataChanged(index(int(from - m_rows.begin()), topLeft.column()),
                             index(int(to - m_rows.begin()) - 1, bottomRight.column()), roles);
        return;
    }
    // Row by row, because each changed row may enter, leave or stay; lower_bound is redone for
    // each row, so pos reflects the previous row's insert or removal.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row);
        const int pos = int(it - m_rows.begin());
        const bool shown = it != m_rows.end() && *it == row;
        const bool passes = Accepts(row);
        if (passes && !shown) {
            beginInsertRows(QModelIndex(), pos, pos);
            m_rows.insert(it, row);
            endInsertRows();
        } else if (!passes && shown) {
            beginRemoveRows(QModelIndex(), pos, pos);
            m_rows.erase(it);
            endRemoveRows();
        } else if (shown) {
            // A row that stays shown gets a one-row dataChanged; a row that stays filtered out
            // gets nothing.
            emit dataChanged(index(pos, topLeft.column()), index(pos, bottomRight.column()), roles);
        }
    }
}
