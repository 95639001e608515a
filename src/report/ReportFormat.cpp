/*
 * Turns values into report text. DateTime walks a designer pattern one run of equal letters at a
 * time. ParseNumberFormat reads a printf-like pattern into TNumberFormat, and Number renders a
 * double with it. IsNumeric and Plain cover values that have no format of their own. The only
 * shared state is the regular expression compiled once in a function static.
 */
#include "ReportFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QRegularExpression &NumberPattern()
{
    // Captures a minus (1), width (2), decimals (3) and kind (4). "%-10.3n" reads as left-aligned,
    // width 10, three decimals, grouped; "%f" leaves width 0 and decimals at the default.
    static const QRegularExpression re(QStringLiteral("^%(-?)(\\d*)(?:\\.(\\d+))?([dfn])$"));
    return re;
}

QString Pad(int value, int width)
{
    // The width is a minimum: a longer value, such as a four-digit year with width 2, is not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

int RunLength(const QString &s, int i)
{
    // Letters compare without case, so "Dd" counts as one run of two.
    const QChar c = s.at(i).toLower();
    int n = 1;
    while (i + n < s.size() && s.at(i + n).toLower() == c)
        ++n;
    return n;
}

QString GroupThousands(const QString &digits, QChar separator)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // Puts a separator before each digit that has a multiple of three digits left after it, so
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString TReportFormat::DateTime(const QDateTime &value, const QString &pattern)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // True only right after an hour token. Literals, ':' and n, s or z do not reset it, so "hh:mm"
    // reads minutes while "dd.mm" reads the month.
    bool afterHour = false;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote with no closing mate makes the rest of the pattern literal; i then passes
            // the end and the loop stops.
            const int close = int(pattern.indexOf(c, i + 1));
            const int end = close < 0 ? int(pattern.size()) : close;
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const int n = RunLength(pattern, i);
        switch (c.toLower().unicode()) {
        case 'd':
            out += n == 1 ? QString::number(d.day()) : Pad(d.day(), 2);
            afterHour = false;
            break;
        case 'm':
            if (afterHour)
                out += n == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            else
                out += n == 1 ? QString::number(d.month()) : Pad(d.month(), 2);
            afterHour = false;
            break;
        case 'y':
            // One or two 'y' give the last two digits of the year; three or more give the full
            // year padded to four.
            out += n <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4);
            afterHour = false;
            break;
        case 'h':
            out += n == 1 ? QString::number(t.hour()) : Pad(t.hour(), 2);
            afterHour = true;
            break;
        case 'n':
            out += n == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            break;
        case 's':
            out += n == 1 ? QString::number(t.second()) : Pad(t.second(), 2);
            break;
        case 'z':
            // Any run longer than one pads to three digits, so "zz" gives the same result as
            // "zzz".
            out += n == 1 ? QString::number(t.msec()) : Pad(t.msec(), 3);
            break;
        default:
            // An unknown character is copied as its whole run, for example "::".
            out += pattern.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

bool TReportFormat::ParseNumberFormat(const QString &pattern, TNumberFormat *format)
{
    const QRegularExpressionMatch m = NumberPattern().match(pattern);
    if (!m.hasMatch())
        return false;
    // Digits past the bound fail toInt or the comparison alike.
    const auto digits = [](const QString &text, int fallback) {
        // Empty text takes the fallback. Text that overflows int fails toInt and makes ok false.
        // Any value past MaxDigits maps to -1, which the caller rejects.
        bool ok = true;
        const int value = text.isEmpty() ? fallback : text.toInt(&ok);
        return ok && value <= TNumberFormat::MaxDigits ? value : -1;
    };
    const int width = digits(m.captured(2), 0);
    const int decimals = digits(m.captured(3), 2);
    if (width < 0 || decimals < 0)
        return false;
    format->LeftAlign = !m.captured(1).isEmpty();
    format->Width = width;
    format->Kind = char(m.captured(4).at(0).unicode());
    // Kind 'd' always prints without decimals, whatever the pattern asked for.
    format->Decimals = format->Kind == 'd' ? 0 : decimals;
    return true;
}

QString TReportFormat::Number(double value, const TNumberFormat &format, QChar decimal)
{
    // The absolute value is rounded to Decimals first; the sign is decided afterwards from the
    // rounded digits.
    const QString digits = QString::number(std::fabs(value), 'f', format.Decimals);
    // Zero after rounding prints without a sign: "-0,00" helps nobody.
    bool negative = false;
    // With two decimals, -0.004 rounds to "0.00", which has no nonzero digit and so gets no sign.
    if (value < 0)
        for (QChar c : digits)
            negative = negative || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? digits : digits.left(dot);
    // The group separator is '.' when the decimal mark is ',', and ',' otherwise.
    if (format.Kind == 'n')
        intPart = GroupThousands(intPart, decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
    QString text = negative ? QStringLiteral("-") + intPart : intPart;
    if (dot >= 0)
        text += decimal + digits.mid(dot + 1);
    // Text longer than Width is not cut, and a width of 0 leaves the text as it is.
    return format.LeftAlign ? text.leftJustified(format.Width) : text.rightJustified(format.Width);
}

bool TReportFormat::IsNumeric(const QVariant &value)
{
    // Only these built-in number types count; a string of digits or a bool does not.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString TReportFormat::Plain(const QVariant &value, const QString &dateFormat, QChar decimal)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(dateFormat);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(dateFormat + QStringLiteral(" hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits in 'g' form may give exponent notation for very large or very
        // small values; the '.' is then swapped for the caller's decimal mark.
        QString text = QString::number(value.toDouble(), 'g', 15);
        text.replace(QLatin1Char('.'), decimal);
        return text;
    }
    default:
        // Integers and every other type fall back to QVariant::toString, with no grouping and no
        // decimal mark applied.
        return value.toString();
    }
}
