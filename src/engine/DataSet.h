#pragma once

#include "Field.h"
#include "FieldDef.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A navigable record set with a current record and a record buffer. Views read
// rows by position (RowValue) without moving the cursor, and follow the
// fine-grained signals so that a change of one row never resets the view.
class TDataSet : public QObject
{
    Q_OBJECT

public:
    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    virtual void Open() = 0;
    virtual void Close() = 0;
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    TDataSetState State() const { return m_state; }

    virtual bool IsEmpty() const { return RecordCount() == 0; }
    virtual int RecordCount() const = 0;
    // Current row, 0-based; -1 when there is none (empty, or an appended record).
    int CurrentRow() const;
    // Moving away from a record being edited or inserted posts it when a field
    // was written and cancels it otherwise.
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int row);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }

    int FieldCount() const { return int(m_fields.size()); }
    TField *Fields(int index) const { return m_fields.at(size_t(index)).get(); }
    TField *FindField(const QString &name) const; // case-insensitive; nullptr when absent
    TField *FieldByName(const QString &name) const; // throws EDBEngineError naming the field
    QStringList FieldNames() const;

    // Value of field `field` in row `row` without moving the cursor.
    virtual QVariant RowValue(int row, int field) const = 0;
    // One field over every row, in row order, in one go (footers, filters).
    virtual QVariantList ColumnValues(int field) const;

    // Record buffer used by TField.
    QVariant BufferValue(int field) const;
    void SetBufferValue(int field, const QVariant &value);
    // A field was written since Edit or Append.
    bool Modified() const { return m_modified; }

signals:
    void StateChanged();
    void Scrolled();           // the current record is another one
    void FieldChanged(int field); // a buffer value changed
    void RowsInserted(int first, int last);
    void RowsRemoved(int first, int last);
    void RowChanged(int row);
    // Rows first..last changed in one field only (field -1: any field).
    void RowsChanged(int first, int last, int field);
    void DataReset();          // reopened, refreshed or re-ranged

protected:
    void SetState(TDataSetState state);
    void DefineFields(const QList<TFieldDef> &defs);
    void ClearFields();
    // Moves the cursor and loads the buffer; subclasses provide the row values.
    void SetCurrent(int row);
    virtual QVariantList LoadRow(int row) const = 0;
    QVariantList &Buffer() { return m_buffer; }
    const QVariantList &Buffer() const { return m_buffer; }
    void SetEofBof(bool eof, bool bof) { m_eof = eof; m_bof = bof; }
    void SetModified(bool on) { m_modified = on; }
    virtual void CheckWritable(int field) const;
    // Posts or cancels a pending edit or insert before the cursor moves.
    virtual void CheckBrowseMode() {}
    // The current record is loaded but its position is worked out only when
    // asked for (ResolveRow), so a keyed look-up need not know every row.
    void SetCurrentDeferred(const QVariantList &buffer);
    bool CurrentDeferred() const { return m_current == DeferredRow; }
    virtual int ResolveRow() const { return -1; }

private:
    static constexpr int DeferredRow = -2;

    std::vector<std::unique_ptr<TField>> m_fields;
    QVariantList m_buffer;
    TDataSetState m_state = TDataSetState::dsInactive;
    mutable int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
};
