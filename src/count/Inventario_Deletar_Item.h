#pragma once

// uInventario_Deletar_Item: reads the code and quantity of an item to take
// off the open count. Closes with OK once the item is found.

#include "FormModelo.h"

class QLabel;
class QLineEdit;

class TfrmInventario_Deletar_Item : public TformModelo
{
    Q_OBJECT

public:
    explicit TfrmInventario_Deletar_Item(QWidget *parent = nullptr);

    double fQtd = 0;        // 1 when the read had no quantity
    QString fCodigo_Barra;  // the code text of the read

    QWidget *cxGroupBox1;
    QLabel *lbl_Item;
    QLabel *cxImgBar;
    QLineEdit *cxedt_Cod_Barras;
    QLabel *cxLbDescriBar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cxedt_Cod_BarrasKeyDown();
};
