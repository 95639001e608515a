/*
 * Plain-text label showing the bound field's string, reloaded on each data change of the link.
 */
#include "TDBLabel.h"

#include "Field.h"

TDBLabel::TDBLabel(QWidget *parent)
    : QLabel(parent), TDataAware(this)
{
    setTextFormat(Qt::PlainText);
    connect(DataLink(), &TFieldDataLink::DataChanged, this, &TDBLabel::Load);
}

void TDBLabel::Load()
{
    const TField *field = Field();
    setText(field ? field->AsString() : QString());
}
