/*
 * Turns rows into semicolon-separated CSV lines for a pt_BR spreadsheet and writes them to a
 * QIODevice. WriteLine(QVariantList) formats each value, using Number with a fixed decimal count
 * for columns set through SetDecimals and Value otherwise. It then hands the texts to
 * WriteLine(QStringList), which joins them through Line and Field, adds CRLF, encodes UTF-8 and
 * puts the byte-order mark before the first line only. Field and Value each put an apostrophe
 * before a text that begins like a formula, and Field lets number-shaped texts through unchanged.
 */
#include "CsvWriter.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace {

// True for a text a spreadsheet would take as a formula, one that begins with =, +, - or @; an
// empty text gives false.
bool ComecaComoFormula(const QString &text)
{
    return text.startsWith(QLatin1Char('=')) || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))
        || text.startsWith(QLatin1Char('@'));
}

// A number as Number() writes it: its sign is no formula.
bool NumeroSimples(const QString &text)
{
    // Static, so the pattern is compiled once. It matches "-3,5" or "12" but not "-3.5", "1e5" or
    // "-A1", so a negative number keeps its sign without the apostrophe.
    static const QRegularExpression numero(QStringLiteral("^[+-]?\\d+(,\\d+)?$"));
    return numero.match(text).hasMatch();
}

// A spreadsheet runs a cell that begins with one of these; the apostrophe
// makes it text it shows as it is.
QString ComoTexto(const QString &text)
{
    return QLatin1Char('\'') + text;
}

} // namespace

TCsvWriter::TCsvWriter(QIODevice *device, bool byteOrderMark)
    : FDevice(device),
      FByteOrderMark(byteOrderMark)
{
}

bool TCsvWriter::WriteLine(const QStringList &fields)
{
    QByteArray bytes = (Line(fields) + QStringLiteral("\r\n")).toUtf8();
    // The mark goes before the first line written only; clearing the flag keeps it off every later
    // line.
    if (FByteOrderMark) {
        bytes.prepend("\xEF\xBB\xBF");
        FByteOrderMark = false;
    }
    // A short write counts as failure; the reason is read from the device's errorString through
    // Error().
    return FDevice->write(bytes) == bytes.size();
}

bool TCsvWriter::WriteLine(const QVariantList &values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // Columns never given to SetDecimals read -1 and go through Value, which writes the
        // shortest exact form.
        const int decimals = FDecimals.value(int(i), -1);
        const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
        // A null double falls to Value and becomes an empty field. A string in a column with
        // decimals is taken as already formatted and skips Value's apostrophe, leaving Field to
        // decide.
        if (decimals >= 0 && number && !v.isNull())
            fields << Number(v.toDouble(), decimals);
        else if (decimals >= 0 && v.typeId() == QMetaType::QString)
            fields << v.toString(); // a number's exact text; Field() still guards a formula
        else
            fields << Value(v);
    }
    return WriteLine(fields);
}

QString TCsvWriter::Field(const QString &raw)
{
    // For example, "-3,5" is number-shaped and stays as it is, while "-A1" becomes "'-A1". The
    // apostrophe is added before the quoting test, so it ends up inside any quotes.
    const bool formula = ComecaComoFormula(raw) && !NumeroSimples(raw);
    const QString text = formula ? ComoTexto(raw) : raw;
    // Quotes a text that holds the separator, a quote or a line break, or that has an edge space a
    // reader could trim.
    const bool quote = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quote)
        return text;
    QString out = text;
    // Inner quotes are doubled, so a"b; goes out as "a""b;".
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString TCsvWriter::Line(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &f : fields)
        quoted << Field(f);
    return quoted.join(QLatin1Char(';'));
}

QString TCsvWriter::Number(double value, int decimals)
{
    // NaN and infinities give an empty field.
    if (!std::isfinite(value))
        return QString();
    // Shortest text that reads back as the same double, unless told otherwise.
    QString text = decimals < 0 ? QString::number(value, 'g', QLocale::FloatingPointShortest)
                                : QString::number(value, 'f', decimals);
    // The shortest 'g' form can come out with an exponent: 1e20 gives "1e+20". Redone as fixed
    // with 15 decimals, and with trailing zeros and point removed, it gives
    // "100000000000000000000". In the same way 1e-7 gives "0,0000001", and magnitudes under 1e-15
    // give "0".
    if (decimals < 0 && text.contains(QLatin1Char('e'))) {
        text = QString::number(value, 'f', 15);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Catches -0.0, and a tiny negative that the trimming cut down to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // QString::number always writes '.', so the comma replaces it afterwards; no thousands
    // separator is ever produced.
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString TCsvWriter::Value(const QVariant &value)
{
    // Invalid and null variants both give an empty field.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Number(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A value at exactly midnight prints as dd/MM/yyyy alone, so a date stored in a QDateTime
        // reads as a date.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: {
        const QString text = value.toString();
        // Text-like values get the apostrophe whenever they begin with a formula sign, with no
        // exception for number-shaped text. Field then sees the apostrophe first and leaves the
        // text as it is.
        return ComecaComoFormula(text) ? ComoTexto(text) : text;
    }
    default:
        // Any other type uses QVariant's own conversion to text.
        return value.toString();
    }
}
