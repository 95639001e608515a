#pragma once

#include "TDataAware.h"
#include "TLookupComboBox.h"

// Look-up box bound to a field of the current record: the field holds the
// key of the chosen list row. Changed comes after the field is written.
class TDBLookupComboBox : public TLookupComboBox, public TDataAware
{
    Q_OBJECT

public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);

protected:
    bool AcceptKey(const QVariant &key) override;

private:
    void Load();
};
