/*
 * Keeps the cursor position, end flags, field objects and one-record buffer common to every data
 * set, while subclasses supply the row count and row values through RecordCount, LoadRow and
 * RowValue. Every move calls CheckBrowseMode first, then SetCurrent, which reloads the buffer and
 * emits Scrolled, then SetEofBof. A keyed lookup can fill the buffer through SetCurrentDeferred
 * instead and leave the row number to ResolveRow until CurrentRow asks for it.
 */
#include "DataSet.h"

#include "EngineError.h"

TDataSet::TDataSet(QObject *parent) : QObject(parent) {}

TDataSet::~TDataSet() = default;

int TDataSet::CurrentRow() const
{
    // m_current is mutable so this const read can keep the resolved row; the base ResolveRow gives
    // -1.
    if (m_current == DeferredRow)
        m_current = ResolveRow();
    return m_current;
}

void TDataSet::First()
{
    CheckBrowseMode();
    // An empty set gives row -1 with both Eof and Bof set.
    SetCurrent(RecordCount() > 0 ? 0 : -1);
    SetEofBof(RecordCount() == 0, true);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    // On an empty set RecordCount() - 1 is -1, which fills the buffer with nulls; Eof is set in
    // every case.
    SetCurrent(RecordCount() - 1);
    SetEofBof(true, RecordCount() == 0);
}

void TDataSet::Next()
{
    CheckBrowseMode();
    const int current = CurrentRow();
    if (current + 1 < RecordCount()) {
        SetCurrent(current + 1);
        SetEofBof(false, false);
    } else {
        // Past the last row the cursor stays put and only the flags change.
        SetEofBof(true, RecordCount() == 0);
    }
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    const int current = CurrentRow();
    if (current > 0) {
        SetCurrent(current - 1);
        SetEofBof(false, false);
    } else {
        SetEofBof(RecordCount() == 0, true);
    }
}

void TDataSet::MoveTo(int row)
{
    CheckBrowseMode();
    // Rows out of range are ignored, leaving the cursor and the flags as they were.
    if (row < 0 || row >= RecordCount())
        return;
    SetCurrent(row);
    SetEofBof(false, false);
}

TField *TDataSet::FindField(const QString &name) const
{
    for (const auto &field : m_fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    if (TField *field = FindField(name))
        return field;
    throw EDBEngineError(QStringLiteral("Campo '%1' não encontrado").arg(name), DBIERR_NOTFOUND);
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    for (const auto &field : m_fields)
        names << field->FieldName();
    return names;
}

QVariantList TDataSet::ColumnValues(int field) const
{
    QVariantList values;
    const int rows = RecordCount();
    values.reserve(rows);
    for (int row = 0; row < rows; ++row)
        values << RowValue(row, field);
    return values;
}

QVariant TDataSet::BufferValue(int field) const
{
    // A field beyond the buffer, e.g. after ClearFields emptied it, reads as an invalid QVariant.
    return field < m_buffer.size() ? m_buffer.at(field) : QVariant();
}

void TDataSet::SetBufferValue(int field, const QVariant &value)
{
    CheckWritable(field);
    if (field >= m_buffer.size())
        m_buffer.resize(FieldCount());
    m_buffer[field] = value;
    m_modified = true;
    emit FieldChanged(field);
}

void TDataSet::CheckWritable(int) const
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        throw EDBEngineError(QStringLiteral("O conjunto de dados não está em modo de edição"), DBIERR_GENERIC);
}

void TDataSet::SetState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit StateChanged();
}

void TDataSet::DefineFields(const QList<TFieldDef> &defs)
{
    m_fields.clear();
    int index = 0;
    for (const TFieldDef &def : defs)
        m_fields.push_back(std::make_unique<TField>(this, index++, def));
    // One invalid value per field until a row is loaded.
    m_buffer = QVariantList(FieldCount());
}

void TDataSet::ClearFields()
{
    m_fields.clear();
    m_buffer.clear();
    m_current = -1;
    m_eof = m_bof = true;
    m_modified = false;
}

void TDataSet::SetCurrentDeferred(const QVariantList &buffer)
{
    m_current = DeferredRow;
    m_buffer = buffer;
    emit Scrolled();
}

void TDataSet::SetCurrent(int row)
{
    m_current = row;
    // Rows outside 0..RecordCount()-1, such as -1, get an all-null buffer without calling LoadRow.
    if (row >= 0 && row < RecordCount())
        m_buffer = LoadRow(row);
    else
        m_buffer = QVariantList(FieldCount());
    emit Scrolled();
}
