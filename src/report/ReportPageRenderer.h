#pragma once

#include "ReportPage.h"
#include "ReportSearch.h"

#include <QSizeF>

class QPainter;

// Draws a prepared page as the printer puts it on paper: a monospaced grid of
// a tenth of an inch by a sixth-ish of an inch, bold cells bold, condensed
// cells at 17 characters to the inch. Coordinates are design units (96 to the
// inch); the caller scales the painter to its device.
class TReportPageRenderer
{
public:
    static constexpr double kColumnWidth = 9.6;
    static constexpr double kLineHeight = 17.0;
    static constexpr double kCondensed = 10.0 / 17.0;

    static QSizeF PageSize(const TPreparedPage &page);
    static void Paint(QPainter &painter, const TPreparedPage &page, const TReportMatch &highlight = {});
};
