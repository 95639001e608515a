#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>

// A parsed printf-like number pattern "%[-][width][.decimals]f|d|n".
struct TNumberFormat
{
    // Widest field and most decimals a pattern may ask for: a cell is at most
    // a page wide, and a double has nothing to show past that.
    static constexpr int MaxDigits = 100;

    bool LeftAlign = false;
    int Width = 0;
    int Decimals = 2;
    char Kind = 'f'; // 'n' groups thousands
};

// How values become text on the report.
class TReportFormat
{
public:
    // Date-time pattern in the designers' notation: d dd m mm yy yyyy h hh n nn
    // s ss zzz; "mm" right after an hour means minutes; '...' and "..." are literal.
    static QString DateTime(const QDateTime &value, const QString &pattern);

    // False for anything but the pattern above, and for a width or decimals
    // past TNumberFormat::MaxDigits.
    static bool ParseNumberFormat(const QString &pattern, TNumberFormat *format);
    static QString Number(double value, const TNumberFormat &format, QChar decimal);

    static bool IsNumeric(const QVariant &value);
    // A value without a format of its own: dates with `dateFormat` (Qt
    // notation), numbers with `decimal`, null as nothing.
    static QString Plain(const QVariant &value, const QString &dateFormat, QChar decimal);
};
