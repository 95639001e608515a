#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

#include "DataSource.h"

// The rows of a look-up's list source as a table of chosen fields. Reads rows
// by position, so the list data set's cursor never moves.
class TLookupListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString FieldName;
        QString Caption;
        int Width = 100;
    };

    explicit TLookupListModel(QObject *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_source; }
    TDataSet *DataSet() const;

    void AddColumn(const Column &column);
    void ClearColumns();
    const QList<Column> &Columns() const { return m_columns; }

    // Value of the named field in `row`; null when the field or row is absent.
    QVariant Value(int row, const QString &fieldName) const;
    // First row whose `fieldName` holds `key` (compared as text); -1 if none.
    int FindRow(const QString &fieldName, const QVariant &key) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void Reset();
    void Follow(TDataSet *dataSet);

    QPointer<TDataSource> m_source;
    QPointer<TDataSet> m_followed;
    QList<QMetaObject::Connection> m_links;
    QList<Column> m_columns;
    int m_rows = 0;
};
