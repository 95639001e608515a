/*
 * TField is a view on one column of the data set's current record. Reads go through
 * TDataSet::BufferValue and writes through SetBufferValue at the field's index, so the field holds
 * no value of its own. Conversion between text and values uses the running QLocale in both
 * directions: FormatValue turns stored values into text, and ParseText reads text back and throws
 * EConvertError on input it cannot read. Every setter ends in SetValue, which first coerces the
 * value to the declared type through ToFieldType, so the buffer gets text, a double, a QDate or an
 * invalid QVariant for null.
 */
#include "Field.h"

#include "DataSet.h"
#include "EngineError.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

TField::TField(TDataSet *dataSet, int index, TFieldDef def)
    : m_dataSet(dataSet), m_index(index), m_def(std::move(def))
{
}

QVariant TField::Value() const
{
    return m_dataSet->BufferValue(m_index);
}

bool TField::IsNull() const
{
    const QVariant v = Value();
    // An invalid QVariant and a null one both count as null.
    return !v.isValid() || v.isNull();
}

// Two-digit day and month as well, so that every grid and date box shows a
// date alike ("MM/dd/yyyy" in the USA).
QString TField::DateFormat()
{
    // Any run of d, M or y is widened, so "d/M/yy" becomes "dd/MM/yyyy".
    static const QRegularExpression dia(QStringLiteral("d+")), mes(QStringLiteral("M+")), ano(QStringLiteral("y+"));
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    format.replace(dia, QStringLiteral("dd"));
    format.replace(mes, QStringLiteral("MM"));
    format.replace(ano, QStringLiteral("yyyy"));
    return format;
}

QString TField::FormatValue(TFieldType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QLocale locale;
    switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: {
        // This uses 'g' with 15 significant digits. QLocale inserts group separators by default,
        // so they are removed here: 1234.5 reads "1234,5" under a comma-decimal locale, not
        // "1.234,5".
        QString text = locale.toString(value.toDouble(), 'g', 15);
        text.remove(locale.groupSeparator());
        return text;
    }
    case TFieldType::ftDate:
        if (value.metaType().id() == QMetaType::QDate)
            return locale.toString(value.toDate(), DateFormat());
        if (value.metaType().id() == QMetaType::QDateTime)
            return locale.toString(value.toDateTime().date(), DateFormat());
        // A value of another type in a date field, such as text, is shown as it is stored.
        return value.toString();
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        break;
    }
    // A double held by a text or memo field is still shown in the locale's number form.
    if (value.metaType().id() == QMetaType::Double) {
        QString text = locale.toString(value.toDouble(), 'g', 15);
        text.remove(locale.groupSeparator());
        return text;
    }
    return value.toString();
}

QVariant TField::ParseText(TFieldType type, const QString &text)
{
    const QLocale locale;
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        return text;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: {
        // Empty text is null for numbers and dates, while text fields keep "".
        if (text.isEmpty())
            return QVariant();
        bool ok = false;
        // The text must use the running locale's decimal separator; "1.5" fails where the
        // separator is a comma.
        const double d = locale.toDouble(text, &ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
        return d;
    }
    case TFieldType::ftDate: {
        if (text.isEmpty())
            return QVariant();
        // Only four-digit years: a two-digit one would be read as 19xx.
        QDate d = locale.toDate(text, DateFormat());
        if (!d.isValid())
            d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid())
            throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
        return d;
    }
    }
    // Reached only by a type value outside the cases above.
    return text;
}

QString TField::AsString() const
{
    return FormatValue(m_def.DataType, Value());
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    // Text in the buffer is parsed with the locale. Empty text reads as 0 rather than as an error.
    if (v.metaType().id() == QMetaType::QString) {
        if (v.toString().isEmpty())
            return 0.0;
        return ParseText(TFieldType::ftFloat, v.toString()).toDouble();
    }
    bool ok = false;
    // Any other type that does not convert to double throws instead of reading 0.
    const double d = v.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
    return d;
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        // The text must be a plain integer: "3,5" throws rather than being rounded.
        const int i = v.toString().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(v.toString()));
        return i;
    }
    // Non-text values are rounded half away from zero, so 2.5 gives 3 and -2.5 gives -3. A value
    // that does not convert reads 0.
    return int(std::lround(v.toDouble()));
}

QDate TField::AsDate() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return QDate();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Other types are parsed as text, in the regional short format or ISO, and throw when neither
    // fits.
    return ParseText(TFieldType::ftDate, v.toString()).toDate();
}

QDateTime TField::AsDateTime() const
{
    const QDate d = AsDate();
    // The time is always midnight.
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// The value as a field of type `type` holds it: text for text fields, double
// for numbers, QDate for dates. Throws EConvertError when it does not fit.
static QVariant ToFieldType(TFieldType type, const QString &name, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int id = value.metaType().id();
    const bool isDate = id == QMetaType::QDate || id == QMetaType::QDateTime;
    const bool isText = id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        // A date written into a text field becomes regional text with a four-digit year.
        if (isDate)
            return TField::FormatValue(TFieldType::ftDate, value);
        // A number goes in the general format without group separators. Bool is left out, so true
        // is stored as "true" rather than "1".
        if (!isText && value.canConvert<double>() && id != QMetaType::Bool)
            return TField::FormatValue(TFieldType::ftFloat, value.toDouble());
        return value.toString();
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: {
        // Text written into a number field is parsed with the locale, and empty text becomes null.
        if (isText)
            return TField::ParseText(type, value.toString());
        bool ok = false;
        // A date never becomes a number: ok stays false, so the next line throws.
        const double d = isDate ? 0.0 : value.toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("Valor não numérico para o campo '%1'").arg(name));
        return d;
    }
    case TFieldType::ftDate:
        if (isText)
            return TField::ParseText(type, value.toString());
        // An invalid date is stored as null, never as an invalid QDate.
        if (id == QMetaType::QDateTime)
            return value.toDateTime().date().isValid() ? QVariant(value.toDateTime().date()) : QVariant();
        if (id == QMetaType::QDate)
            return value.toDate().isValid() ? value : QVariant();
        // Numbers, bools and any other non-text, non-date type are refused by a date field.
        throw EConvertError(QStringLiteral("Valor que não é data para o campo de data '%1'").arg(name));
    }
    return value;
}

void TField::SetValue(const QVariant &value)
{
    m_dataSet->SetBufferValue(m_index, ToFieldType(m_def.DataType, m_def.Name, value));
}

void TField::SetAsString(const QString &value)
{
    // The text is parsed first, so "" becomes null in number and date fields. ToFieldType then
    // sees a double or QDate and passes it through.
    SetValue(ParseText(m_def.DataType, value));
}

void TField::SetAsFloat(double value)
{
    SetValue(value);
}

void TField::SetAsInteger(int value)
{
    SetValue(value);
}

void TField::SetAsDateTime(const QDateTime &value)
{
    // The time is dropped.
    SetAsDate(value.date());
}

void TField::SetAsDate(const QDate &value)
{
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}

void TField::Clear()
{
    SetValue(QVariant());
}
