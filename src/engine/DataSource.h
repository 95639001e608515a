#pragma once

#include "DataSet.h"

#include <QObject>
#include <QPointer>

// Links controls and detail tables to a data set; DataChange fires whenever
// the current record or its values change, StateChange when the state does.
class TDataSource : public QObject
{
    Q_OBJECT

public:
    explicit TDataSource(QObject *parent = nullptr);

    void SetDataSet(TDataSet *dataSet);
    TDataSet *DataSet() const { return m_dataSet; }
    // When off, data-aware controls do not put the data set into edit mode.
    void SetAutoEdit(bool on) { m_autoEdit = on; }
    bool AutoEdit() const { return m_autoEdit; }

signals:
    void DataChange();
    void StateChange();

private:
    QPointer<TDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_links;
    bool m_autoEdit = true;
};
