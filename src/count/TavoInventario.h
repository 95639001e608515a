#pragma once

// uTavoInventario: the count window.

#include <QMainWindow>

class TfrmTavoInventario : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmTavoInventario(QWidget *parent = nullptr);
    ~TfrmTavoInventario() override;
};
