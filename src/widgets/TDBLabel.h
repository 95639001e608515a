#pragma once

#include <QLabel>

#include "TDataAware.h"

// Read-only text of a field of the current record.
class TDBLabel : public QLabel, public TDataAware
{
    Q_OBJECT

public:
    explicit TDBLabel(QWidget *parent = nullptr);

private:
    void Load();
};
