/*
 * Look-up box on a field: a data change shows the field's key, and a chosen key counts only when
 * the link writes it.
 */
#include "TDBLookupComboBox.h"

#include "Field.h"

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent)
    : TLookupComboBox(parent), TDataAware(this)
{
    connect(DataLink(), &TFieldDataLink::DataChanged, this, &TDBLookupComboBox::Load);
}

void TDBLookupComboBox::Load()
{
    const TField *field = Field();
    SetKeyValue(field ? field->Value() : QVariant());
}

bool TDBLookupComboBox::AcceptKey(const QVariant &key)
{
    return DataLink()->WriteValue(key) == TFieldDataLink::TWrite::Written;
}
