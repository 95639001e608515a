/*
 * Binds a control to one named field of the data set behind a TDataSource, turning the source's
 * notifications into DataChanged and StateChanged and putting the operator's values into the
 * current record. SetDataSource rewires the source connections and announces both signals at once.
 * Field() is looked up again on every call, so it follows the data set being opened, closed or
 * switched. Writes go through Write, which raises m_writing for their whole length so that
 * notifications caused by Edit() or by the store don't make the control re-read the field. Write
 * calls Edit() first, which may use the source's AutoEdit to put its table into edit state.
 */
#include "TFieldDataLink.h"

#include "EngineError.h"
#include "Field.h"
#include "Table.h"

#include <QScopedValueRollback>

TFieldDataLink::TFieldDataLink(QObject *parent)
    : QObject(parent)
{
}

void TFieldDataLink::SetDataSource(TDataSource *source)
{
    // Every connection from the old source to this link is dropped, so a replaced source no longer
    // reaches the control.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::DataChange, this, [this] {
            if (!m_writing)
                emit DataChanged();
        });
        // Opening, closing and cancelling change what the field shows as well.
        connect(source, &TDataSource::StateChange, this, [this] {
            emit StateChanged();
            if (!m_writing)
                emit DataChanged();
        });
        // A data source going away leaves the control blank.
        connect(source, &QObject::destroyed, this, [this] {
            // Field() now finds no data set, so the DataChanged below makes the control redraw
            // blank.
            m_source = nullptr;
            emit DataChanged();
        });
    }
    // Both signals fire even for a null source, so the control redraws from the new source or goes
    // blank.
    emit DataChanged();
    emit StateChanged();
}

void TFieldDataLink::SetFieldName(const QString &name)
{
    // The name is not compared with the old one; setting the same name still emits DataChanged.
    m_fieldName = name;
    emit DataChanged();
}

TDataSet *TFieldDataLink::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

TField *TFieldDataLink::Field() const
{
    const TDataSet *ds = DataSet();
    // An inactive data set or an empty name gives nullptr before any lookup by name.
    if (!ds || !ds->Active() || m_fieldName.isEmpty())
        return nullptr;
    return ds->FindField(m_fieldName);
}

bool TFieldDataLink::Editing() const
{
    const TDataSet *ds = DataSet();
    // Only edit and insert states count; in browse state a write needs Edit() first.
    return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}

bool TFieldDataLink::Edit()
{
    // Field() succeeds only with a source, so m_source is non-null from here on.
    if (!Field())
        return false;
    if (Editing())
        return true;
    auto *table = qobject_cast<TTable *>(DataSet());
    // AutoEdit acts only on a TTable in browse state that holds at least one record; an empty
    // table is never put into insert state here.
    if (!m_source->AutoEdit() || !table || table->State() != TDataSetState::dsBrowse || table->IsEmpty())
        return false;
    try {
        table->Edit();
    } catch (const EDBEngineError &) {
        return false; // held by another station: the typed change is dropped
    }
    // State is read again instead of returning true, so an Edit() that leaves the table outside
    // edit or insert state still reports false.
    return Editing();
}

template <typename Store>
TFieldDataLink::TWrite TFieldDataLink::Write(Store store)
{
    // Entering edit state may reload the record; the control keeps showing
    // what the operator typed, which is what the field is about to hold.
    const QScopedValueRollback<bool> writing(m_writing, true);
    if (!Edit())
        return TWrite::NotEditable;
    try {
        // A conversion failure reports Invalid and an engine error NotEditable; on every return
        // the rollback restores m_writing.
        store(*Field());
    } catch (const EConvertError &) {
        return TWrite::Invalid;
    } catch (const EDBEngineError &) {
        return TWrite::NotEditable;
    }
    return TWrite::Written;
}

TFieldDataLink::TWrite TFieldDataLink::WriteText(const QString &text)
{
    return Write([&text](TField &field) { field.SetAsString(text); });
}

TFieldDataLink::TWrite TFieldDataLink::WriteValue(const QVariant &value)
{
    return Write([&value](TField &field) {
        // A null variant clears the field instead of being passed to SetValue.
        if (value.isNull())
            field.Clear();
        else
            field.SetValue(value);
    });
}
