#pragma once

#include "ReportDataSet.h"

#include <QHash>
#include <QList>
#include <QVariantList>

// A data set held in memory, for callers that already have their rows and for tests.
class TReportMemoryDataSet : public TReportDataSet
{
public:
    TReportMemoryDataSet(const QString &name, const QStringList &columns);

    // Values in the order of Columns(); missing trailing values are null.
    void AddRow(const QVariantList &values);
    void Clear() { m_rows.clear(); }

    QString Name() const override { return m_name; }
    QStringList Columns() const override { return m_columns; }
    int RowCount() const override { return int(m_rows.size()); }
    QVariant Value(int row, const QString &column) const override;

private:
    QString m_name;
    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};
