#include "QueryReportDataSet.h"

#include "DataSet.h"

TQueryReportDataSet::TQueryReportDataSet(const QString &name, const TDataSet *dataSet)
    : m_name(name), m_dataSet(dataSet)
{
}

QStringList TQueryReportDataSet::Columns() const
{
    return m_dataSet->Active() ? m_dataSet->FieldNames() : QStringList();
}

int TQueryReportDataSet::RowCount() const
{
    return m_dataSet->Active() ? m_dataSet->RecordCount() : 0;
}

QVariant TQueryReportDataSet::Value(int row, const QString &column) const
{
    if (!m_dataSet->Active())
        return {};
    // Fields are defined anew on every open, so they are looked up each time.
    const TField *field = m_dataSet->FindField(column);
    return field ? m_dataSet->RowValue(row, field->Index()) : QVariant();
}
