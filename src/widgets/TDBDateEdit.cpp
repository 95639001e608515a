/*
 * Date box bound to a field: DataChanged loads the field into the box, dateChanged stores the box
 * back, and m_loading keeps a load from writing straight back.
 */
#include "TDBDateEdit.h"

#include "Field.h"

#include <QScopedValueRollback>

TDBDateEdit::TDBDateEdit(QWidget *parent)
    : TDateCombo(parent), TDataAware(this)
{
    SetShowTodayButton(true);
    connect(DataLink(), &TFieldDataLink::DataChanged, this, &TDBDateEdit::Load);
    connect(this, &QDateEdit::dateChanged, this, &TDBDateEdit::Store);
}

void TDBDateEdit::Load()
{
    const TField *field = Field();
    const QDate date = field && !field->IsNull() ? field->AsDate() : QDate();
    if (Date() == date)
        return;
    const QScopedValueRollback<bool> loading(m_loading, true);
    SetDate(date);
}

void TDBDateEdit::Store()
{
    if (m_loading)
        return;
    const QDate date = Date();
    // Any result but Written reloads the field, so the box shows what the record holds.
    if (DataLink()->WriteValue(date.isValid() ? QVariant(date) : QVariant()) != TFieldDataLink::TWrite::Written)
        Load();
}
