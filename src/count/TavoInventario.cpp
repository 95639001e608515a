#include "TavoInventario.h"

TfrmTavoInventario::TfrmTavoInventario(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tavo Inventário"));
}

TfrmTavoInventario::~TfrmTavoInventario() = default;
