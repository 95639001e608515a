/*
 * Keeps report rows in memory. The constructor maps each column name to its position, and a
 * repeated name keeps the last position. AddRow pads short rows with nulls, and Value returns null
 * for a bad row or an unknown column.
 */
#include "ReportMemoryDataSet.h"

TReportMemoryDataSet::TReportMemoryDataSet(const QString &name, const QStringList &columns)
    : m_name(name), m_columns(columns)
{
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns.at(i), i);
}

void TReportMemoryDataSet::AddRow(const QVariantList &values)
{
    QVariantList row = values;
    while (row.size() < m_columns.size())
        row.append(QVariant());
    m_rows.append(row);
}

QVariant TReportMemoryDataSet::Value(int row, const QString &column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const auto it = m_index.constFind(column);
    return it == m_index.constEnd() ? QVariant() : m_rows.at(row).at(*it);
}
