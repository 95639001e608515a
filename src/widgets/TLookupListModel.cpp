/*
 * Presents the records of the data set behind a TDataSource as a flat table model whose columns
 * are named fields, reading each cell by row position through RowValue. SetDataSource follows the
 * source's current data set, and Follow replaces the connections to that data set's row signals,
 * turning inserts, removals and changes into the matching model notifications. m_rows is the row
 * count the views have been told about and changes only inside begin/end pairs or a reset. Value
 * and FindRow serve key lookups by position and by text, and data formats cells by field type.
 */
#include "TLookupListModel.h"

#include "DataSource.h"

TLookupListModel::TLookupListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TLookupListModel::SetDataSource(TDataSource *source)
{
    // Every connection from the old source is dropped before the new one is wired.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        // A source switched to another data set announces it with DataChange.
        connect(source, &TDataSource::DataChange, this, [this] {
            // Only a different data set leads to Follow; other DataChange notifications leave the
            // model untouched.
            if (DataSet() != m_followed)
                Follow(DataSet());
        });
    }
    Follow(DataSet());
}

TDataSet *TLookupListModel::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void TLookupListModel::Follow(TDataSet *dataSet)
{
    // Each stored handle is disconnected, so nothing from the previously followed data set reaches
    // the model.
    for (const auto &link : m_links)
        disconnect(link);
    m_links.clear();
    m_followed = dataSet;
    if (dataSet) {
        m_links << connect(dataSet, &TDataSet::RowsInserted, this, [this](int first, int last) {
            beginInsertRows(QModelIndex(), first, last);
            // The count is taken between begin and end: 10 rows plus an insert of rows 10 to 11
            // makes RecordCount 12.
            m_rows = DataSet()->RecordCount();
            endInsertRows();
        });
        m_links << connect(dataSet, &TDataSet::RowsRemoved, this, [this](int first, int last) {
            beginRemoveRows(QModelIndex(), first, last);
            m_rows = DataSet()->RecordCount();
            endRemoveRows();
        });
        m_links << connect(dataSet, &TDataSet::RowChanged, this, [this](int row) {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        m_links << connect(dataSet, &TDataSet::RowsChanged, this, [this](int first, int last, int) {
            emit dataChanged(index(first, 0), index(last, columnCount() - 1));
        });
        m_links << connect(dataSet, &TDataSet::DataReset, this, &TLookupListModel::Reset);
        m_links << connect(dataSet, &TDataSet::StateChanged, this, [this] {
            const TDataSet *ds = DataSet();
            // Resets only when the set is closed or its count disagrees: opening a 20-record set
            // while m_rows is 0 resets, while a state change that keeps the count does not.
            if (!ds || !ds->Active() || ds->RecordCount() != m_rows)
                Reset();
        });
    }
    // Runs even for a null data set, so the views drop to 0 rows.
    Reset();
}

void TLookupListModel::Reset()
{
    beginResetModel();
    const TDataSet *ds = DataSet();
    // A closed data set counts as empty.
    m_rows = ds && ds->Active() ? ds->RecordCount() : 0;
    endResetModel();
}

void TLookupListModel::AddColumn(const Column &column)
{
    // The new column goes at the end, at index equal to the old count.
    beginInsertColumns(QModelIndex(), int(m_columns.size()), int(m_columns.size()));
    m_columns << column;
    endInsertColumns();
}

void TLookupListModel::ClearColumns()
{
    // A reset, since every existing column disappears at once.
    beginResetModel();
    m_columns.clear();
    endResetModel();
}

QVariant TLookupListModel::Value(int row, const QString &fieldName) const
{
    const TDataSet *ds = DataSet();
    // Bounds use m_rows, the count the views know, not the data set's current count.
    if (!ds || !ds->Active() || row < 0 || row >= m_rows)
        return {};
    const TField *field = ds->FindField(fieldName);
    return field ? ds->RowValue(row, field->Index()) : QVariant();
}

int TLookupListModel::FindRow(const QString &fieldName, const QVariant &key) const
{
    // A null key never matches, so nothing is selected.
    if (key.isNull())
        return -1;
    const TDataSet *ds = DataSet();
    const TField *field = ds && ds->Active() ? ds->FindField(fieldName) : nullptr;
    if (!field)
        return -1;
    const QString wanted = key.toString();
    for (int row = 0; row < m_rows; ++row) {
        const QVariant value = ds->RowValue(row, field->Index());
        // Null cells are skipped and the first match wins after a scan of every row; key 7 matches
        // a cell holding "7".
        if (!value.isNull() && value.toString() == wanted)
            return row;
    }
    return -1;
}

int TLookupListModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: no item has children.
    return parent.isValid() ? 0 : m_rows;
}

int TLookupListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TLookupListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    // Only display and edit roles carry text; other roles return empty for the view's defaults.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const TDataSet *ds = DataSet();
    const TField *field = ds && ds->Active() ? ds->FindField(m_columns.at(index.column()).FieldName) : nullptr;
    // A field the data set lacks gives empty cells while keeping its column.
    if (!field || index.row() >= m_rows)
        return {};
    return TField::FormatValue(field->DataType(), ds->RowValue(index.row(), field->Index()));
}

QVariant TLookupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions exist; rows have no header text.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    return m_columns.at(section).Caption;
}
