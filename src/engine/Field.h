#pragma once

#include "FieldDef.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TDataSet;

// One field of a data set's current record. Reads and writes go to the data
// set's record buffer; writing needs the data set in edit or insert state.
class TField
{
public:
    TField(TDataSet *dataSet, int index, TFieldDef def);

    const QString &FieldName() const { return m_def.Name; }
    TFieldType DataType() const { return m_def.DataType; }
    int Size() const { return m_def.Size; }
    int Index() const { return m_index; }
    TDataSet *DataSet() const { return m_dataSet; }

    QVariant Value() const;
    bool IsNull() const;
    // A null reads as the empty string; a date in the regional short format
    // with a four-digit year (DateFormat);
    // a number in the general format without thousands separators.
    QString AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;

    void SetValue(const QVariant &value);
    void SetAsString(const QString &value);
    void SetAsFloat(double value);
    void SetAsInteger(int value);
    void SetAsDateTime(const QDateTime &value);
    void SetAsDate(const QDate &value);
    void Clear();

    // Text <-> value conversions of this field's type (regional formats).
    static QString FormatValue(TFieldType type, const QVariant &value);
    static QVariant ParseText(TFieldType type, const QString &text); // throws EConvertError
    // The running locale's short date order with a four-digit year: a date
    // written as text reads back as the same date in any locale.
    static QString DateFormat();

private:
    TDataSet *m_dataSet;
    int m_index;
    TFieldDef m_def;
};
