#include "Field.h"

#include "DataSet.h"
#include "EngineError.h"

#include <QLocale>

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
    return !v.isValid() || v.isNull();
}

QString TField::FormatValue(TFieldType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QLocale locale;
    switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: {
        QString text = locale.toString(value.toDouble(), 'g', 15);
        text.remove(locale.groupSeparator());
        return text;
    }
    case TFieldType::ftDate:
        if (value.metaType().id() == QMetaType::QDate)
            return locale.toString(value.toDate(), QLocale::ShortFormat);
        if (value.metaType().id() == QMetaType::QDateTime)
            return locale.toString(value.toDateTime().date(), QLocale::ShortFormat);
        return value.toString();
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        break;
    }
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
        if (text.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = locale.toDouble(text, &ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
        return d;
    }
    case TFieldType::ftDate: {
        if (text.isEmpty())
            return QVariant();
        QDate d = locale.toDate(text, QLocale::ShortFormat);
        if (!d.isValid())
            d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid())
            throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
        return d;
    }
    }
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
    if (v.metaType().id() == QMetaType::QString) {
        if (v.toString().isEmpty())
            return 0.0;
        return ParseText(TFieldType::ftFloat, v.toString()).toDouble();
    }
    bool ok = false;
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
        const int i = v.toString().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(v.toString()));
        return i;
    }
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
    return ParseText(TFieldType::ftDate, v.toString()).toDate();
}

QDateTime TField::AsDateTime() const
{
    const QDate d = AsDate();
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

void TField::SetValue(const QVariant &value)
{
    m_dataSet->SetBufferValue(m_index, value);
}

void TField::SetAsString(const QString &value)
{
    SetValue(ParseText(m_def.DataType, value));
}

void TField::SetAsFloat(double value)
{
    if (m_def.DataType == TFieldType::ftString || m_def.DataType == TFieldType::ftMemo)
        SetValue(FormatValue(TFieldType::ftFloat, value));
    else if (m_def.DataType == TFieldType::ftDate)
        throw EConvertError(QStringLiteral("Valor numérico não pode ser gravado no campo de data '%1'").arg(m_def.Name));
    else
        SetValue(value);
}

void TField::SetAsInteger(int value)
{
    if (m_def.DataType == TFieldType::ftString || m_def.DataType == TFieldType::ftMemo)
        SetValue(QString::number(value));
    else
        SetAsFloat(value);
}

void TField::SetAsDateTime(const QDateTime &value)
{
    SetAsDate(value.date());
}

void TField::SetAsDate(const QDate &value)
{
    if (m_def.DataType == TFieldType::ftDate)
        SetValue(value.isValid() ? QVariant(value) : QVariant());
    else if (m_def.DataType == TFieldType::ftString || m_def.DataType == TFieldType::ftMemo)
        SetValue(FormatValue(TFieldType::ftDate, value));
    else
        throw EConvertError(QStringLiteral("Data não pode ser gravada no campo numérico '%1'").arg(m_def.Name));
}

void TField::Clear()
{
    SetValue(QVariant());
}
