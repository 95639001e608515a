#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the report reads: a named table of rows. The report never owns a data
// set and never changes it; callers adapt their queries to this.
class TReportDataSet
{
public:
    virtual ~TReportDataSet() = default;

    virtual QString Name() const = 0;
    virtual QStringList Columns() const = 0;
    virtual int RowCount() const = 0;
    // `column` is spelled as in Columns(); a null QVariant prints as nothing.
    virtual QVariant Value(int row, const QString &column) const = 0;
};
