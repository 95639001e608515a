#pragma once

#include "SheetWriter.h"

#include <QDate>
#include <QHash>

// Text a pt_BR spreadsheet opens without asking: UTF-8, ";" between fields,
// RFC 4180 quoting, decimal comma, dates dd/mm/yyyy, CRLF line ends, and a
// byte-order mark first so that the spreadsheet takes it as UTF-8. A text
// that begins with =, +, - or @ goes out behind an apostrophe, so the
// spreadsheet shows it and never runs it as a formula; numbers stay numbers.
class TCsvWriter : public TSheetWriter
{
public:
    // Without the mark for a pipe, whose reader is a program.
    explicit TCsvWriter(QIODevice *device, bool byteOrderMark = true);

    bool WriteLine(const QStringList &fields) override;
    bool WriteLine(const QVariantList &values) override;
    void SetDecimals(int column, int decimals) override { FDecimals.insert(column, decimals); }
    bool Finish() override { return true; }
    QString Error() const override { return FDevice->errorString(); }

    static QString Field(const QString &text);
    static QString Line(const QStringList &fields);
    // A value as the spreadsheet reads it: numbers with a decimal comma and
    // no thousands separator, dates dd/mm/yyyy, null as an empty field.
    static QString Value(const QVariant &value);
    static QString Number(double value, int decimals = -1);

private:
    QIODevice *FDevice;
    bool FByteOrderMark;
    QHash<int, int> FDecimals;
};
