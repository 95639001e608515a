/*
 * Formats a double by a FormatFloat pattern. FormatFloat splits the pattern into sections and
 * Parse turns the chosen section into tokens and placeholder counts. Digits then rounds the value
 * to that section's number of decimal places, as decimal text. Apply lays those digits out over
 * the tokens with the locale's separators. The zero section is chosen only after rounding, so a
 * value that rounds to zero at the chosen section's precision uses it.
 */
#include "FormatFloat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Splits at ';' outside quotes.
QStringList Sections(const QString &pattern)
{
    // Quote characters are kept in the parts so Parse can still see them, and a ';' between quotes
    // stays in its part. An unclosed quote takes the rest of the pattern.
    QStringList parts;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

struct Token
{
    enum Kind { Literal, Digit, Point } kind;
    QString text;  // Literal
    bool required; // Digit: '0' (true) or '#'
    bool decimal;  // Digit: after the point
};

// intRequired counts the integer placeholders from the first '0' on. decRequired is the position
// of the last '0' after the point, and decMax is the number of all placeholders after the point.
struct Layout
{
    QList<Token> tokens;
    bool grouping = false;
    int intPlaceholders = 0;
    int intRequired = 0;
    int decRequired = 0;
    int decMax = 0;
};

// Quoted text becomes a literal without its quotes, and an unclosed quote runs to the end.
// Neighbouring literals are merged. A second '.' and any ',' after the point are copied as
// literals.
Layout Parse(const QString &section)
{
    Layout l;
    bool afterPoint = false;
    auto literal = [&l](const QString &text) {
        if (!l.tokens.isEmpty() && l.tokens.last().kind == Token::Literal)
            l.tokens.last().text += text;
        else
            l.tokens.append({Token::Literal, text, false, false});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'0' || c == u'#') {
            const bool required = c == u'0';
            l.tokens.append({Token::Digit, QString(), required, afterPoint});
            if (afterPoint) {
                ++l.decMax;
                // '#' before a later '0' still has to be written
                if (required)
                    l.decRequired = l.decMax;
            } else {
                ++l.intPlaceholders;
                // Once a '0' is seen, every later integer placeholder counts as required. For
                // example, "#0#" gives intPlaceholders 3 and intRequired 2.
                if (required || l.intRequired > 0)
                    ++l.intRequired;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            l.tokens.append({Token::Point, QString(), false, false});
        } else if (c == u',' && !afterPoint) {
            l.grouping = true;
        } else {
            literal(QString(c));
        }
    }
    return l;
}

// Decimal digits of |value| rounded half away from zero to `decimals` places.
// Works on the 15 significant digits a double holds, so 2.675 rounds to 2.68.
void Digits(double value, int decimals, QString &intPart, QString &decPart)
{
    // Precision 14 in 'e' notation gives 15 significant digits. Worked example: 2.675 prints as
    // 2.67500000000000e+00, giving the mantissa "267500000000000", exponent 0 and pointPos 1. At 2
    // decimals, keep is 3; the digit there is '5', so "267" rounds up to "268", which gives the
    // integer part "2" and the decimals "68".
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±x
    const qsizetype e = sci.indexOf(u'e');
    QString mantissa = sci.left(e);
    mantissa.remove(u'.');
    const int exponent = sci.mid(e + 1).toInt();
    // digit string with the decimal point after `pointPos` digits
    QString digits = mantissa;
    int pointPos = exponent + 1;
    // A value below 1 gets leading zeros so that the point sits at the start. For example, 0.004
    // has exponent -3, so two zeros are prepended and pointPos becomes 0.
    if (pointPos <= 0) {
        digits.prepend(QString(-pointPos, u'0'));
        pointPos = 0;
    }
    const int keep = pointPos + decimals;
    if (keep < digits.size()) {
        const bool up = digits.at(keep) >= u'5';
        digits.truncate(keep);
        // The carry runs leftward through the 9s. For example, 9.996 at 2 decimals keeps "999",
        // which becomes "000"; a '1' is then prepended and pointPos becomes 2, giving "10" and
        // "00".
        for (int i = keep - 1; up && i >= 0; --i) {
            if (digits.at(i) == u'9') {
                digits[i] = u'0';
                if (i == 0) {
                    digits.prepend(u'1');
                    ++pointPos;
                }
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        // keep is 0 only when pointPos is 0 and decimals is 0. For example, 0.6 at 0 decimals
        // keeps no digits, and the round-up makes it "1".
        if (up && keep == 0) { // everything was below the kept places
            digits = QStringLiteral("1");
            pointPos = 1;
        }
    } else {
        digits += QString(keep - digits.size(), u'0');
    }
    intPart = digits.left(pointPos);
    decPart = digits.mid(pointPos);
    // Leading zeros are stripped, so a zero integer part is empty; FormatFloat's zero test relies
    // on this.
    while (intPart.startsWith(u'0'))
        intPart.remove(0, 1);
}

QString Apply(const Layout &l, const QString &intDigits, const QString &decDigits, const QLocale &locale)
{
    QString digits = intDigits;
    if (digits.size() < l.intRequired)
        digits.prepend(QString(l.intRequired - digits.size(), u'0'));
    QString decimals = decDigits;
    // Trailing zero decimals are dropped down to the required count. For example, "0.0##" with 1.5
    // turns "500" into "5".
    while (decimals.size() > l.decRequired && decimals.endsWith(u'0'))
        decimals.chop(1);

    const QString group = locale.groupSeparator();
    QString out;
    auto putInt = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            out += digits.at(i);
            // A separator follows each digit that still has a positive multiple of 3 digits after
            // it. This count includes the zero padding, so 1234567 is written as 1,234,567 with
            // the locale's separator.
            const qsizetype rest = digits.size() - 1 - i;
            if (l.grouping && rest > 0 && rest % 3 == 0)
                out += group;
        }
    };
    // Any surplus digits are all written before the first integer placeholder. For example, "#0"
    // with "12345" gives extra 3: "123" is written, then "4" and "5". With fewer digits than
    // placeholders, extra is negative, and the leading placeholders write nothing.
    const qsizetype extra = digits.size() - l.intPlaceholders; // digits beyond the placeholders
    int intSeen = 0;
    int decSeen = 0;
    for (const Token &t : l.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Point:
            // A section with no integer placeholders, such as ".00", writes the whole integer part
            // at the point.
            if (l.intPlaceholders == 0)
                putInt(0, digits.size());
            // The point appears only when some decimals remain after trimming, so "0.##" with 3
            // gives "3".
            if (!decimals.isEmpty())
                out += locale.decimalPoint();
            break;
        case Token::Digit:
            if (t.decimal) {
                if (decSeen < decimals.size())
                    out += decimals.at(decSeen);
                ++decSeen;
            } else {
                const qsizetype pos = extra + intSeen; // this placeholder's digit
                if (intSeen == 0)
                    putInt(0, qMax<qsizetype>(0, qMin(pos, digits.size())));
                if (pos >= 0)
                    putInt(pos, pos + 1);
                ++intSeen;
            }
            break;
        }
    }
    return out;
}

} // namespace

QString FormatFloat(const QString &pattern, double value)
{
    // Uses the default QLocale.
    return FormatFloat(pattern, value, QLocale());
}

QString FormatFloat(const QString &pattern, double value, const QLocale &locale)
{
    // NaN and infinity skip the pattern and use the locale's text.
    if (!std::isfinite(value))
        return locale.toString(value);
    const QStringList sections = Sections(pattern);
    const bool negative = value < 0;
    // A negative value uses the second section when it exists and is non-empty; Digits takes the
    // absolute value, so that section is written unsigned.
    int section = negative && sections.size() > 1 && !sections.at(1).isEmpty() ? 1 : 0;
    Layout layout = Parse(sections.at(section));
    QString intDigits;
    QString decDigits;
    Digits(value, layout.decMax, intDigits, decDigits);

    // The zero test is made on the rounded digits. For example, -0.004 with "0.00" counts as zero.
    const bool zero = intDigits.isEmpty() && std::all_of(decDigits.cbegin(), decDigits.cend(), [](QChar c) { return c == u'0'; });
    if (zero) {
        // The zero section is used when it exists and is non-empty; otherwise section 0 is used.
        // Digits are recomputed only when the section changes, because the new section can have a
        // different precision.
        const int target = sections.size() > 2 && !sections.at(2).isEmpty() ? 2 : 0;
        if (target != section) {
            section = target;
            layout = Parse(sections.at(section));
            Digits(0.0, layout.decMax, intDigits, decDigits);
        }
    }
    QString text = Apply(layout, intDigits, decDigits, locale);
    // A '-' is added only in section 0 and only for nonzero values. For example, -0.004 with
    // "0.00" gives "0.00", not "-0.00".
    if (negative && !zero && section == 0)
        text.prepend(u'-');
    return text;
}
