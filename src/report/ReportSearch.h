#pragma once

#include "ReportPage.h"

#include <QList>
#include <QString>

// Where a searched text stands on the prepared pages.
struct TReportMatch
{
    int Page = -1;
    int Line = 0;
    int Column = 0;
    int Length = 0;

    bool IsValid() const { return Page >= 0; }
};

// Text search across pages, ignoring case, going round once.
class TReportSearch
{
public:
    // The first match after `after`; from the top of `startPage` when `after` is invalid.
    static TReportMatch Next(const QList<TPreparedPage> &pages, const QString &text,
                             const TReportMatch &after, int startPage);
};
