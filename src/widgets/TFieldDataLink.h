#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "DataSource.h"

class TField;

// What a data-aware control shares: the data source and field it shows, when
// to show the field again, and writing the operator's value into the record
// buffer. It never opens, closes or refreshes the data set.
class TFieldDataLink : public QObject
{
    Q_OBJECT

public:
    enum class TWrite { Written, NotEditable, Invalid };

    explicit TFieldDataLink(QObject *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_source; }
    void SetFieldName(const QString &name);
    const QString &FieldName() const { return m_fieldName; }

    TDataSet *DataSet() const;
    // nullptr without a source, with a closed data set or an unknown field.
    TField *Field() const;
    bool Editing() const;

    // Makes the record writable for a change the operator made: true when the
    // data set is in edit or insert state, or the source's AutoEdit put its
    // table into edit state just now.
    bool Edit();

    // The operator's value into the record buffer. Not editable: nothing is
    // written; Invalid: the text does not convert to the field's type.
    TWrite WriteText(const QString &text);
    TWrite WriteValue(const QVariant &value);

signals:
    // The control must show the field again (another record, a new value,
    // another field or data source). Not raised by the control's own writes.
    void DataChanged();
    void StateChanged();

private:
    template <typename Store>
    TWrite Write(Store store);

    QPointer<TDataSource> m_source;
    QString m_fieldName;
    bool m_writing = false;
};
