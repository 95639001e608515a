#pragma once

#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

// Text a pt_BR spreadsheet opens without asking: UTF-8, ";" between fields,
// RFC 4180 quoting, decimal comma, dates dd/mm/yyyy, CRLF line ends. A text
// that begins with =, +, - or @ goes out behind an apostrophe, so the
// spreadsheet shows it and never runs it as a formula; numbers stay numbers.
class TCsvWriter
{
public:
    explicit TCsvWriter(QIODevice *device);

    // Writes one line; false when the device refused the bytes.
    bool WriteLine(const QStringList &fields);
    bool WriteLine(const QVariantList &values);

    static QString Field(const QString &text);
    static QString Line(const QStringList &fields);
    // A value as the spreadsheet reads it: numbers with a decimal comma and
    // no thousands separator, dates dd/mm/yyyy, null as an empty field.
    static QString Value(const QVariant &value);
    static QString Number(double value, int decimals = -1);

private:
    QIODevice *FDevice;
};
