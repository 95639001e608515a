#pragma once

#include "GridColumn.h"

#include "FieldDef.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>

#include <optional>

class TDataSet;
class TDataSource;

// Table model over the data set of a data source, one column per declared
// column. Rows are read on demand through TDataSet::RowValue, and the data
// set's row signals become row signals of the model, so a read that adds a row
// costs the view one row, never a reset.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int ValueRole = Qt::UserRole + 1; // the field's value

    explicit TDataSetModel(QObject *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const;
    TDataSet *DataSet() const;
    // Follows the data source to its current data set (also done on its signals).
    void Rebind();

    void SetColumns(const QList<TGridColumn> &columns);
    const QList<TGridColumn> &Columns() const { return m_columns; }

    // Field value and type behind a model cell; null/ftString when the field is absent.
    QVariant RawValue(int row, int column) const;
    // The column's value in every row, in one read of the data set.
    QVariantList ColumnValues(int column) const;
    TFieldType ColumnType(int column) const;
    bool HasField(int column) const;
    // The cell's text: the column's display format for numbers, regional dates.
    QString DisplayText(int column, const QVariant &value) const;

    // The data set's current row (-1 when there is none) and moving it.
    int CurrentRow() const;
    void MoveTo(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void CurrentRowChanged(int row);

private:
    // While a row signal is being turned into begin/end, the data set already
    // has its new rows; the model keeps answering with the old numbering.
    struct Pending
    {
        enum Kind { Insert, Remove } kind;
        int first;
        int count;
    };

    void Attach(TDataSet *dataSet);
    void Detach();
    void Reset();
    void ResolveFields();
    int DataSetRow(int row) const;
    void OnRowsInserted(int first, int last);
    void OnRowsRemoved(int first, int last);
    void OnRowChanged(int row);
    void OnRowsChanged(int first, int last, int field);

    QPointer<TDataSource> m_source;
    QPointer<TDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_sourceLinks;
    QList<QMetaObject::Connection> m_links;
    QList<TGridColumn> m_columns;
    QList<int> m_fieldIndex; // per column; -1 when the data set lacks the field
    QList<TFieldType> m_fieldType;
    mutable QHash<QPair<int, double>, QString> m_formatted; // (column, value) -> display text
    mutable QLocale m_formattedLocale;                        // ...in this locale
    int m_rows = 0;
    bool m_active = false; // as of the last reset
    std::optional<Pending> m_pending;
};
