#pragma once

#include "ReportPage.h"

#include <QList>
#include <QString>

// Prepared pages saved to disk and opened again in the preview, without the
// design or the data that made them. Binary (QDataStream), tagged and versioned.
class TReportPreparedFile
{
public:
    static QString Suffix() { return QStringLiteral("tvp"); }
    // Both throw EReportError with a message for the operator.
    static void Save(const QList<TPreparedPage> &pages, const QString &path);
    static QList<TPreparedPage> Load(const QString &path);
};
