#pragma once

#include "DataSet.h"

#include <QList>
#include <QVariant>

// In-memory data set for the data-aware controls: rows given up front, edit
// and post by hand. Counts opens and closes so tests can tell that a control
// never reset it.
class TMemoryDataSet : public TDataSet
{
public:
    TMemoryDataSet(QList<TFieldDef> defs, QList<QVariantList> rows, QObject *parent = nullptr)
        : TDataSet(parent), m_defs(std::move(defs)), m_rows(std::move(rows))
    {
    }

    void Open() override
    {
        ++Opens;
        DefineFields(m_defs);
        SetState(TDataSetState::dsBrowse);
        First();
    }
    void Close() override
    {
        ++Closes;
        ClearFields();
        SetState(TDataSetState::dsInactive);
    }
    int RecordCount() const override { return int(m_rows.size()); }
    QVariant RowValue(int row, int field) const override { return m_rows.at(row).at(field); }

    void Edit() { SetState(TDataSetState::dsEdit); }
    void Post()
    {
        m_rows[CurrentRow()] = Buffer();
        SetState(TDataSetState::dsBrowse);
        emit RowChanged(CurrentRow());
    }
    void Cancel()
    {
        SetState(TDataSetState::dsBrowse);
        SetCurrent(CurrentRow());
    }
    // Stored change of another row, as another station's write would show.
    void ChangeRow(int row, int field, const QVariant &value)
    {
        m_rows[row][field] = value;
        emit RowChanged(row);
    }
    void AppendRow(const QVariantList &values)
    {
        m_rows << values;
        emit RowsInserted(RecordCount() - 1, RecordCount() - 1);
    }

    int Opens = 0;
    int Closes = 0;

protected:
    QVariantList LoadRow(int row) const override { return m_rows.at(row); }

private:
    QList<TFieldDef> m_defs;
    QList<QVariantList> m_rows;
};
