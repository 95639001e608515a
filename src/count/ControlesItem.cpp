#include "ControlesItem.h"

#include "Bibliot.h"
#include "TUpperCaseValidator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

QFont Fonte(const char *familia, int pixels)
{
    QFont fonte(QString::fromLatin1(familia));
    fonte.setPixelSize(pixels);
    fonte.setBold(true);
    return fonte;
}

} // namespace

TControlesItem TControlesItem::Criar(QWidget *pai)
{
    TControlesItem c;
    c.lbl_Item = new QLabel(QStringLiteral("Item:"), pai);
    c.lbl_Item->setObjectName(QStringLiteral("lbl_Item"));
    c.lbl_Item->setFont(Fonte("Tahoma", 19));

    c.cxImgBar = new QLabel(pai);
    c.cxImgBar->setObjectName(QStringLiteral("cxImgBar"));
    // Our own picture, installed beside the program: icon themes draw no
    // barcode, or each its own.
    const QPixmap barras(Diretorio_Aplicacao() + QStringLiteral("Imagens/CodigoBarras.png"));
    if (!barras.isNull())
        c.cxImgBar->setPixmap(barras);
    c.cxImgBar->setFixedSize(32, 32);
    c.cxImgBar->setEnabled(false);

    c.cxedt_Cod_Barras = new QLineEdit(pai);
    c.cxedt_Cod_Barras->setObjectName(QStringLiteral("cxedt_Cod_Barras"));
    c.cxedt_Cod_Barras->setToolTip(QStringLiteral("Cod. Barras (Ctrl+B)"));
    c.cxedt_Cod_Barras->setValidator(new TUpperCaseValidator(c.cxedt_Cod_Barras));
    c.cxedt_Cod_Barras->setFont(Fonte("MS Sans Serif", 19));
    c.cxedt_Cod_Barras->setFixedWidth(300);
    // An emptied box forgets what it held: undo must never bring back a read
    // that Enter would read again.
    QLineEdit *caixa = c.cxedt_Cod_Barras;
    QObject::connect(caixa, &QLineEdit::textChanged, caixa, [caixa](const QString &texto) {
        if (texto.isEmpty() && caixa->isUndoAvailable())
            caixa->setText(QString()); // setting the text drops the undo history
    });

    c.cxLbDescriBar = new QLabel(QStringLiteral("Para informar a quantidade digite qtd*Codigo &Barras"), pai);
    c.cxLbDescriBar->setObjectName(QStringLiteral("cxLbDescriBar"));
    c.cxLbDescriBar->setWordWrap(true);
    c.cxLbDescriBar->setBuddy(c.cxedt_Cod_Barras);
    return c;
}
