#pragma once

#include "ReportMemoryDataSet.h"

#include <QDateTime>
#include <QString>

class TReport;

// The two data sets of the count report, as the data module hands them over,
// and the committed design file.
class TInventarioFixture
{
public:
    TInventarioFixture();

    void AddItem(const QString &code, const QString &description, const QString &unit, const QString &barcode,
                 double quantity);
    // 000123 ARROZ (2 units) and 000456 FEIJÃO (5 units).
    void AddTwoItems();
    // `count` numbered items of quantity 1.
    void AddItems(int count);

    // Loads the design and hands the data sets and the fixed moment to `report`.
    void Attach(TReport &report) const;

    static QString DesignPath();
    static QDateTime Now(); // 15/03/2024 14:05:09

    TReportMemoryDataSet Header;
    TReportMemoryDataSet Lines;
};
