#pragma once

#include "TDataAware.h"
#include "TDateCombo.h"

// Date box bound to a date field of the current record, with the drop-down
// calendar and its Today button. An empty field shows a blank box.
class TDBDateEdit : public TDateCombo, public TDataAware
{
    Q_OBJECT

public:
    explicit TDBDateEdit(QWidget *parent = nullptr);

private:
    void Load();
    void Store();

    bool m_loading = false;
};
