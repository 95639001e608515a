#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The CUPS queues and a raw job to one of them: the bytes reach the printer
// untouched, as a dot-matrix printer wants them.
class TReportCupsPrinter
{
public:
    // Queue names ("name" or "name/instance"); `defaultName` gets the default one, if any.
    static QStringList Destinations(QString *defaultName = nullptr);
    // False, with CUPS's reason in `error`, when the job was not accepted.
    static bool PrintRaw(const QString &destination, const QByteArray &data, const QString &title, int copies,
                         QString *error);
};
