#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The four controls of an item read: label, barcode picture, the box that
// takes "qtd*codigo" and its hint. The count window and the removal dialog
// show the same strip.
struct TControlesItem
{
    QLabel *lbl_Item;
    QLabel *cxImgBar;
    QLineEdit *cxedt_Cod_Barras;
    QLabel *cxLbDescriBar;

    static TControlesItem Criar(QWidget *pai);
};
