#pragma once

#include <QLineEdit>

#include "TDataAware.h"

class QKeyEvent;

// One-line edit of a field of the current record. Typing writes into the
// record buffer; a text the field's type refuses stays until the box is left.
class TDBEdit : public QLineEdit, public TDataAware
{
    Q_OBJECT

public:
    explicit TDBEdit(QWidget *parent = nullptr);

    // Letters forced to upper case as they are typed.
    void SetUpperCase(bool on);
    bool UpperCase() const { return validator() != nullptr; }

signals:
    // Before the box handles a key; accepting the event consumes the key.
    void KeyDown(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Load();
    void Store(const QString &text);
};
