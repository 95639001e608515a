#pragma once

#include "ReportPage.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What prepared pages become outside the preview.
class TReportOutput
{
public:
    // The dot-matrix stream (printer model 0, whose only control code is the
    // form feed): each line up to its last character with the command bytes
    // where their cells stand, ended by CR LF; blank lines inside a page are
    // kept, blank lines after the last printed line are not (the form feed
    // moves the paper on); a form feed (12) after every page. Text in the
    // printer's code page. Throws EReportError for an unknown code page.
    static QByteArray PrinterBytes(const QList<TPreparedPage> &pages, const QString &codePage);

    // Plain UTF-8 text: lines ended by LF, a form feed between pages, no command bytes.
    static QString Text(const QList<TPreparedPage> &pages);

    // The pages drawn on Letter-wide pages of 62 lines. Throws EReportError when
    // the file cannot be written.
    static void Pdf(const QList<TPreparedPage> &pages, const QString &path, const QString &title);

    // Writes bytes to a file; throws EReportError when it cannot.
    static void WriteFile(const QString &path, const QByteArray &bytes);
};
