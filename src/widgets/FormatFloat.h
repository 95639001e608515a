#pragma once

#include <QLocale>
#include <QString>

// Numeric display patterns in the classic FormatFloat notation:
//   '0' digit, '#' optional digit, '.' decimal point, ',' anywhere in the
//   integer part turns on thousands grouping, ';' separates the positive,
//   negative and zero sections, text in quotes (and any other character) is
//   copied. A one-section pattern writes negatives with a leading '-'; a value
//   that rounds to zero uses the zero section, else the first one, unsigned.
// Separators come from the locale (pt_BR writes 1.234,500). Exponent
// notation is not supported; 'E' is copied like any other letter.
QString FormatFloat(const QString &pattern, double value);
QString FormatFloat(const QString &pattern, double value, const QLocale &locale);
