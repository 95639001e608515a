/*
 * Reads one "qtd*codigo" text from the code box, checks its quantity and finds the item in the
 * item master, then closes with OK. The constructor builds a window with a hidden ribbon and a
 * grid holding the item controls, and it watches the code box for key presses. Enter in the box
 * runs the read through Leitura, the same grammar the item box uses. The read is accepted only
 * with a positive quantity and a found item. After OK, the caller finds the read in fQtd and
 * fCodigo_Barra, and DM->tb_Itens is left on the item.
 */
#include "Inventario_Deletar_Item.h"

#include "ControlesItem.h"
#include "DM.h"
#include "ImagensComandos.h"
#include "Leitura.h"
#include "Mensagens.h"
#include "TRibbon.h"
#include "TThemeIcons.h"
#include "TUpperCaseValidator.h"
#include "Table.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmInventario_Deletar_Item::TfrmInventario_Deletar_Item(QWidget *parent) : TformModelo(parent, QSize(447, 165))
{
    setObjectName(QStringLiteral("frmInventario_Deletar_Item"));
    setWindowTitle(QStringLiteral("Excluir item por código de barras"));
    // The ribbon is cut to a 24-pixel strip with no tabs or groups, leaving the window to the code
    // box.
    dxRibbon->SetRibbonHeight(24);
    dxRibbon->SetShowTabHeaders(false);
    dxRibbon->SetShowTabGroups(false);

    auto *layout = new QVBoxLayout(Cliente());
    cxGroupBox1 = new QWidget(Cliente());
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    layout->addWidget(cxGroupBox1);
    auto *grade = new QGridLayout(cxGroupBox1);

    // The label, image, box and hint come from TControlesItem::Criar, parented to the group box.
    // The event filter on the box is what lets Enter reach the read.
    const TControlesItem controles = TControlesItem::Criar(cxGroupBox1);
    lbl_Item = controles.lbl_Item;
    cxImgBar = controles.cxImgBar;
    cxedt_Cod_Barras = controles.cxedt_Cod_Barras;
    cxLbDescriBar = controles.cxLbDescriBar;
    cxedt_Cod_Barras->installEventFilter(this);

    // The box is 300 wide in a 447-pixel window: beside it the hint would be
    // squeezed over the box, so it goes on the row below, under the box.
    grade->addWidget(lbl_Item, 0, 0);
    grade->addWidget(cxImgBar, 0, 1);
    grade->addWidget(cxedt_Cod_Barras, 0, 2);
    grade->addWidget(cxLbDescriBar, 1, 2);
    // Column 3 and row 2 are empty and take the spare space, so the controls keep their natural
    // size in the top-left corner.
    grade->setColumnStretch(3, 1);
    grade->setRowStretch(2, 1);
    // The box has focus on open, so a scanner's keystrokes land in it without a click.
    cxedt_Cod_Barras->setFocus();
}

bool TfrmInventario_Deletar_Item::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxedt_Cod_Barras && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            cxedt_Cod_BarrasKeyDown();
            // Enter is consumed here, so nothing further along handles the same key press.
            return true;
        }
    }
    return TformModelo::eventFilter(watched, event);
}

void TfrmInventario_Deletar_Item::cxedt_Cod_BarrasKeyDown()
{
    const QString Texto = cxedt_Cod_Barras->text();
    // Enter on an empty box does nothing: no message is shown and the window stays open.
    if (Texto.isEmpty())
        return;
    fCodigo_Barra = Texto;
    // The quantity is reset because Separar leaves it untouched when the text before the asterisk
    // does not convert.
    fQtd = 0;
    const bool convertida = Leitura::Separar(Texto, fQtd, fCodigo_Barra);
    const Leitura::TQuantidadeLida avaliacao = convertida ? Leitura::AvaliarQuantidade(fQtd) : Leitura::TQuantidadeLida::Com_Erros;
    if (avaliacao == Leitura::TQuantidadeLida::Com_Erros) {
        TMensagens::MSG_Erro(QStringLiteral("Quantidade informada com erros!"));
        cxedt_Cod_Barras->setFocus();
        return;
    }
    // A negative quantity is refused here even when it converts. For example, "-2*789" gives fQtd
    // -2, is rated Valida, and still stops on this check. A quantity such as 0.0004 is rated Zero
    // and stops here too.
    if (fQtd <= 0 || avaliacao == Leitura::TQuantidadeLida::Zero) {
        TMensagens::MSG_Erro(QStringLiteral("A quantidade a ser excluída não pode ser menor  ou igual a 0(zero)!"));
        cxedt_Cod_Barras->setFocus();
        return;
    }
    if (!Leitura::PosicionarItemNoCadastro(*DM->tb_Itens, fCodigo_Barra)) {
        TMensagens::MSG_Erro(QStringLiteral("Item não encontrado! \rTente novamente a leitura!"));
        // Only a failed look-up clears the box. Quantity errors leave the text in place for
        // correction.
        cxedt_Cod_Barras->clear();
        cxedt_Cod_Barras->setFocus();
        return;
    }
    // For "3*ABC", the window closes with fQtd 3 and fCodigo_Barra "ABC".
    accept();
}
