#pragma once

#include "DataSet.h"

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <QVariant>

// In-memory data set for the grid tests: rows change through the same signals
// a table sends, and every RowValue call is counted so a test can tell how
// many rows a view read.
class TGridDataSet : public TDataSet
{
public:
    explicit TGridDataSet(QList<TFieldDef> defs, QObject *parent = nullptr)
        : TDataSet(parent), m_defs(std::move(defs))
    {
    }

    void Open() override
    {
        DefineFields(m_defs);
        SetState(TDataSetState::dsBrowse);
        First();
        emit DataReset();
    }
    void Close() override
    {
        ClearFields();
        SetState(TDataSetState::dsInactive);
        emit DataReset();
    }
    int RecordCount() const override { return int(m_rows.size()); }
    QVariant RowValue(int row, int field) const override
    {
        ++Reads;
        return m_rows.at(row).at(field);
    }

    // Like a posted append: the new row becomes the current one.
    void Append(const QVariantList &row) { InsertAt(RecordCount(), row); }
    void InsertAt(int at, const QVariantList &row)
    {
        m_rows.insert(at, row);
        emit RowsInserted(at, at);
        SetCurrent(at);
    }
    void RemoveAt(int at, int count = 1)
    {
        m_rows.remove(at, count);
        emit RowsRemoved(at, at + count - 1);
        SetCurrent(m_rows.isEmpty() ? -1 : qMin(at, RecordCount() - 1));
    }
    void SetValue(int row, int field, const QVariant &value)
    {
        m_rows[row][field] = value;
        emit RowChanged(row);
    }
    // Whole data replaced, as a refresh does.
    void Replace(const QList<QVariantList> &rows)
    {
        m_rows = rows;
        SetCurrent(m_rows.isEmpty() ? -1 : 0);
        emit DataReset();
    }
    // Silent fill for large fixtures; call before Open.
    void Fill(const QList<QVariantList> &rows) { m_rows = rows; }

    mutable int Reads = 0;

protected:
    QVariantList LoadRow(int row) const override { return m_rows.at(row); }

private:
    QList<TFieldDef> m_defs;
    QList<QVariantList> m_rows;
};

// The texts a model shows in one column, top to bottom.
inline QStringList ColumnTexts(const QAbstractItemModel &model, int column)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, column).data().toString();
    return out;
}
