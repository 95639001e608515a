#pragma once

#include "ReportCell.h"

#include <QList>
#include <QString>

enum class TBandKind { PageHeader, MasterData, MasterFooter, PageFooter };

// A horizontal strip of the page. The master band prints once per row of its
// data set; the others once where the layout puts them.
struct TReportBand
{
    TBandKind Kind = TBandKind::PageHeader;
    int Height = 1;
    QString DataSet; // master band only
    QList<TReportCell> Cells;
    int SourceLine = 0;
};
