#pragma once

#include "ReportDataSet.h"

class TDataSet;

// A data set of the engine as the report reads it: the rows of its current
// result, columns found without regard to case. A closed data set has no
// columns and no rows.
class TQueryReportDataSet : public TReportDataSet
{
public:
    TQueryReportDataSet(const QString &name, const TDataSet *dataSet);

    QString Name() const override { return m_name; }
    QStringList Columns() const override;
    int RowCount() const override;
    QVariant Value(int row, const QString &column) const override;

private:
    QString m_name;
    const TDataSet *m_dataSet;
};
