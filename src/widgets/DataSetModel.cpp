/*
 * Presents the data set behind a data source as a flat Qt table model whose columns come from grid
 * column definitions. SetDataSource and Rebind follow the source to its data set, while Attach and
 * Detach hook and unhook that data set's signals, turning them into row inserts, removals, data
 * changes and resets. Cells are read on demand through RawValue. m_rows is the row count Qt has
 * been told, and m_pending maps rows while an insert or removal is being announced. Formatted
 * numbers are cached per column and value.
 */
#include "DataSetModel.h"

#include "FormatFloat.h"

#include "DataSet.h"
#include "DataSource.h"
#include "Field.h"

TDataSetModel::TDataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TDataSetModel::SetDataSource(TDataSource *source)
{
    // For the same source there is nothing to do, and the connections are not doubled.
    if (source == m_source)
        return;
    for (const auto &c : std::as_const(m_sourceLinks))
        disconnect(c);
    m_sourceLinks.clear();
    m_source = source;
    if (source) {
        // the source says nothing when it is given another data set; its next
        // signal tells us
        m_sourceLinks << connect(source, &TDataSource::DataChange, this, &TDataSetModel::Rebind)
                      << connect(source, &TDataSource::StateChange, this, &TDataSetModel::Rebind)
                      << connect(source, &QObject::destroyed, this, [this] { SetDataSource(nullptr); });
    }
    // Rebind also runs when the source is cleared, so dropping the source drops its data set too.
    Rebind();
}

TDataSource *TDataSetModel::DataSource() const
{
    return m_source;
}

TDataSet *TDataSetModel::DataSet() const
{
    return m_dataSet;
}

void TDataSetModel::Rebind()
{
    TDataSet *wanted = m_source ? m_source->DataSet() : nullptr;
    // The model resets only when the source really names another data set, so the frequent
    // DataChange and StateChange signals cost nothing otherwise.
    if (wanted == m_dataSet)
        return;
    beginResetModel();
    Detach();
    Attach(wanted);
    endResetModel();
    // The current row is announced after the reset, so a listener can place its selection on the
    // new data.
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::Attach(TDataSet *dataSet)
{
    m_dataSet = dataSet;
    // A closed data set shows no rows, but its columns are still resolved.
    m_active = dataSet && dataSet->Active();
    m_rows = m_active ? dataSet->RecordCount() : 0;
    ResolveFields();
    if (!dataSet)
        return;
    m_links << connect(dataSet, &TDataSet::RowsInserted, this, &TDataSetModel::OnRowsInserted)
            << connect(dataSet, &TDataSet::RowsRemoved, this, &TDataSetModel::OnRowsRemoved)
            << connect(dataSet, &TDataSet::RowChanged, this, &TDataSetModel::OnRowChanged)
            << connect(dataSet, &TDataSet::DataReset, this, &TDataSetModel::Reset)
            << connect(dataSet, &TDataSet::RowsChanged, this, &TDataSetModel::OnRowsChanged)
            << connect(dataSet, &TDataSet::StateChanged, this, [this] {
                   // opening and closing replace the content even where no DataReset follows
                   if (m_active != m_dataSet->Active())
                       Reset();
               })
            << connect(dataSet, &TDataSet::Scrolled, this, [this] { emit CurrentRowChanged(CurrentRow()); })
            << connect(dataSet, &QObject::destroyed, this, [this] {
                   // The data set is being destroyed, so the model empties itself without reading
                   // it again.
                   beginResetModel();
                   Detach();
                   endResetModel();
               });
}

void TDataSetModel::Detach()
{
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_dataSet = nullptr;
    m_active = false;
    m_rows = 0;
    m_pending.reset();
}

void TDataSetModel::Reset()
{
    beginResetModel();
    // Open state, row count and field positions are re-read from the same data set; ResolveFields
    // also drops the cached texts.
    m_active = m_dataSet && m_dataSet->Active();
    m_rows = m_active ? m_dataSet->RecordCount() : 0;
    m_pending.reset();
    ResolveFields();
    endResetModel();
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::ResolveFields()
{
    // The formatting cache is dropped because column numbers may now stand for other formats.
    m_formatted.clear();
    m_fieldIndex.clear();
    m_fieldType.clear();
    for (const TGridColumn &column : std::as_const(m_columns)) {
        TField *field = m_dataSet ? m_dataSet->FindField(column.FieldName) : nullptr;
        // A column whose field is missing keeps index -1 and reads as ftString, so HasField is
        // false and its cells stay empty.
        m_fieldIndex << (field ? field->Index() : -1);
        m_fieldType << (field ? field->DataType() : TFieldType::ftString);
    }
}

void TDataSetModel::SetColumns(const QList<TGridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    ResolveFields();
    endResetModel();
}

int TDataSetModel::DataSetRow(int row) const
{
    // The data set has already changed when its signal arrives, but until end*Rows Qt still sees
    // the old rows. After 2 rows are inserted at 5, old row 5 is data-set row 7. After rows 5 and
    // 6 are removed, those read as -1 and old row 8 is data-set row 6.
    if (!m_pending || row < m_pending->first)
        return row;
    if (m_pending->kind == Pending::Insert)
        return row + m_pending->count;
    if (row < m_pending->first + m_pending->count)
        return -1; // already gone from the data set
    return row - m_pending->count;
}

void TDataSetModel::OnRowsInserted(int first, int last)
{
    // Arguments that do not fit the known row count, such as first beyond m_rows, mean the model
    // has lost track, so it falls back to a full reset.
    if (!m_active || first < 0 || last < first || first > m_rows)
        return Reset();
    const int count = last - first + 1;
    m_pending = Pending{Pending::Insert, first, count};
    // m_pending covers only the beginInsertRows call, while listeners may still read the old rows;
    // the count changes just before endInsertRows.
    beginInsertRows(QModelIndex(), first, last);
    m_pending.reset();
    m_rows += count;
    endInsertRows();
}

void TDataSetModel::OnRowsRemoved(int first, int last)
{
    if (!m_active || first < 0 || last < first || last >= m_rows)
        return Reset();
    const int count = last - first + 1;
    m_pending = Pending{Pending::Remove, first, count};
    beginRemoveRows(QModelIndex(), first, last);
    m_pending.reset();
    m_rows -= count;
    endRemoveRows();
}

void TDataSetModel::OnRowChanged(int row)
{
    OnRowsChanged(row, row, -1);
}

void TDataSetModel::OnRowsChanged(int first, int last, int field)
{
    first = qMax(first, 0);
    // The range is clamped to the known rows, so 0..99 with 10 rows becomes 0..9.
    last = qMin(last, m_rows - 1);
    if (first > last || m_columns.isEmpty())
        return;
    // A negative field means the whole row changed.
    if (field < 0) {
        emit dataChanged(index(first, 0), index(last, int(m_columns.size()) - 1));
        return;
    }
    // only the columns showing that field, so footers and filters of other
    // columns have nothing to read again
    for (int column = 0; column < m_fieldIndex.size(); ++column)
        if (m_fieldIndex.at(column) == field)
            emit dataChanged(index(first, column), index(last, column));
}

QVariantList TDataSetModel::ColumnValues(int column) const
{
    QVariantList values;
    // The bulk read is tried only when nothing is pending and the column has a field. Its result
    // is kept only if it has exactly m_rows entries.
    if (m_dataSet && m_active && !m_pending && HasField(column))
        values = m_dataSet->ColumnValues(m_fieldIndex.at(column));
    if (values.size() != m_rows) { // no field, or a data set that disagrees: row by row
        values.clear();
        values.reserve(m_rows);
        for (int row = 0; row < m_rows; ++row)
            values << RawValue(row, column);
    }
    return values;
}

QVariant TDataSetModel::RawValue(int row, int column) const
{
    if (!m_dataSet || !m_active || column < 0 || column >= m_fieldIndex.size() || row < 0 || row >= m_rows)
        return QVariant();
    const int field = m_fieldIndex.at(column);
    const int dataSetRow = DataSetRow(row);
    // During a removal announcement, rows already gone map to -1 and read as empty.
    if (field < 0 || dataSetRow < 0 || dataSetRow >= m_dataSet->RecordCount())
        return QVariant();
    return m_dataSet->RowValue(dataSetRow, field);
}

TFieldType TDataSetModel::ColumnType(int column) const
{
    return column >= 0 && column < m_fieldType.size() ? m_fieldType.at(column) : TFieldType::ftString;
}

bool TDataSetModel::HasField(int column) const
{
    return column >= 0 && column < m_fieldIndex.size() && m_fieldIndex.at(column) >= 0;
}

static bool IsNumeric(TFieldType type)
{
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency;
}

QString TDataSetModel::DisplayText(int column, const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QString();
    const TFieldType type = ColumnType(column);
    const QString &format = m_columns.at(column).DisplayFormat;
    if (IsNumeric(type) && !format.isEmpty()) {
        // A repaint formats every visible number; the same quantities and
        // costs come back over and over.
        const double number = value.toDouble();
        // The cache depends on the default locale, so a change of locale empties it before use.
        if (const QLocale locale; locale != m_formattedLocale) {
            m_formatted.clear();
            m_formattedLocale = locale;
        }
        const auto key = qMakePair(column, number);
        const auto found = m_formatted.constFind(key);
        if (found != m_formatted.cend())
            return *found;
        // The cache is bounded at 4096 entries by clearing it whole.
        if (m_formatted.size() >= 4096)
            m_formatted.clear();
        return *m_formatted.insert(key, FormatFloat(format, number));
    }
    // Other types, and numbers without a display format, use the field's own formatting.
    return TField::FormatValue(type, value);
}

int TDataSetModel::CurrentRow() const
{
    return m_dataSet && m_active ? m_dataSet->CurrentRow() : -1;
}

void TDataSetModel::MoveTo(int row)
{
    // Rows out of range and the row already current are ignored, so echoing the data set's own
    // move back does not move it again.
    if (m_dataSet && m_active && row >= 0 && row < m_rows && row != m_dataSet->CurrentRow())
        m_dataSet->MoveTo(row);
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    // Indexes of another model, and child indexes, are rejected.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(column, RawValue(index.row(), column));
    case ValueRole:
        return RawValue(index.row(), column);
    case Qt::TextAlignmentRole: {
        Qt::Alignment align = m_columns.at(column).Alignment;
        // With no alignment given, the horizontal default is right for numbers and left otherwise,
        // and the vertical default is centred.
        if (!(align & Qt::AlignHorizontal_Mask))
            align |= IsNumeric(ColumnType(column)) ? Qt::AlignRight : Qt::AlignLeft;
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignVCenter;
        return QVariant::fromValue(align);
    }
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const TGridColumn &c = m_columns.at(section);
        // An empty caption shows the field name instead.
        return c.Caption.isEmpty() ? c.FieldName : c.Caption;
    }
    return QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    // Valid cells are selectable and enabled, but never editable.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
