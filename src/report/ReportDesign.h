#pragma once

#include "ReportBand.h"
#include "ReportPageSetup.h"

#include <QList>
#include <QString>

// A whole report design: the page and at most one band of each kind.
struct TReportDesign
{
    TReportPageSetup Page;
    QList<TReportBand> Bands;
    QString SourceName; // the file it came from, for messages

    bool IsEmpty() const { return Bands.isEmpty(); }

    const TReportBand *Band(TBandKind kind) const
    {
        for (const TReportBand &band : Bands)
            if (band.Kind == kind)
                return &band;
        return nullptr;
    }
};
