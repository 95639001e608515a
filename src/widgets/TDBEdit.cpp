/*
 * One-line field edit: each typed change is written to the record, and a refused text stays shown
 * until editing finishes, when Load puts the field's text back.
 */
#include "TDBEdit.h"

#include "Field.h"
#include "KeyDown.h"
#include "TUpperCaseValidator.h"

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent), TDataAware(this)
{
    connect(DataLink(), &TFieldDataLink::DataChanged, this, &TDBEdit::Load);
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::Store);
    connect(this, &QLineEdit::editingFinished, this, &TDBEdit::Load);
}

void TDBEdit::SetUpperCase(bool on)
{
    if (on == UpperCase())
        return;
    // The validator exists only for upper case, so the old one is deleted before a new one, or
    // none, is set.
    delete validator();
    setValidator(on ? new TUpperCaseValidator(this) : nullptr);
}

void TDBEdit::Load()
{
    const TField *field = Field();
    const bool limited = field && field->DataType() == TFieldType::ftString && field->Size() > 0;
    // Only a string field with a size limits the text; 32767 is QLineEdit's default maximum
    // length.
    setMaxLength(limited ? field->Size() : 32767);
    const QString text = field ? field->AsString() : QString();
    if (this->text() != text)
        setText(text);
}

void TDBEdit::Store(const QString &text)
{
    if (DataLink()->WriteText(text) == TFieldDataLink::TWrite::NotEditable)
        Load();
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    if (KeyDownConsumed(event, [&] { emit KeyDown(event); }))
        return;
    QLineEdit::keyPressEvent(event);
}
