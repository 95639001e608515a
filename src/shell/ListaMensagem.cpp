/*
 * Builds the list dialog. It shows an optional 48-pixel picture beside word-wrapped plain text,
 * then a read-only, row-selecting table filled from Linhas, then an OK button that accepts. The
 * window's width comes from the columns' measured widths, kept between 420 and nine tenths of the
 * screen.
 */
#include "ListaMensagem.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A cell shows its text on one line; the whole text stays in its tip.
QString Uma_Linha(QString texto)
{
    // "\r\n" goes first so that a Windows break becomes one space, not two. simplified() then
    // collapses runs of whitespace and trims both ends.
    texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texto.simplified();
}

} // namespace

TListaMensagem::TListaMensagem(const QString &Titulo, const QIcon &Imagem, const QString &Texto, const QStringList &Colunas,
                               const QList<QStringList> &Linhas, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ListaMensagem"));
    setWindowTitle(Titulo);
    auto *raiz = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    if (!Imagem.isNull()) {
        auto *imagem = new QLabel(this);
        imagem->setObjectName(QStringLiteral("Img_Mensagem"));
        imagem->setPixmap(Imagem.pixmap(48, 48));
        imagem->setAlignment(Qt::AlignTop);
        topo->addWidget(imagem);
    }
    lbl_Texto_Mensagem = new QLabel(Texto, this);
    lbl_Texto_Mensagem->setObjectName(QStringLiteral("lbl_Texto_Mensagem"));
    lbl_Texto_Mensagem->setTextFormat(Qt::PlainText);
    lbl_Texto_Mensagem->setWordWrap(true);
    topo->addWidget(lbl_Texto_Mensagem, 1);
    raiz->addLayout(topo);

    // One table row per entry of Linhas and one column per heading.
    tbl_Lista = new QTableWidget(int(Linhas.size()), int(Colunas.size()), this);
    tbl_Lista->setObjectName(QStringLiteral("tbl_Lista"));
    tbl_Lista->setHorizontalHeaderLabels(Colunas);
    tbl_Lista->verticalHeader()->hide();
    tbl_Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_Lista->setAlternatingRowColors(true);
    tbl_Lista->setWordWrap(false);
    for (int r = 0; r < Linhas.size(); ++r) {
        const QStringList &linha = Linhas.at(r);
        // Cells past the last heading are dropped; a short row leaves its remaining cells without
        // an item.
        for (int c = 0; c < std::min(linha.size(), Colunas.size()); ++c) {
            auto *item = new QTableWidgetItem(Uma_Linha(linha.at(c)));
            // The tip keeps the cell's original text, line breaks included.
            item->setToolTip(linha.at(c));
            tbl_Lista->setItem(r, int(c), item);
        }
    }
    tbl_Lista->resizeColumnsToContents();
    // This is set after resizeColumnsToContents, so the widths summed below are the contents'
    // widths, taken before the last column stretches.
    tbl_Lista->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(tbl_Lista, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btn_Ok = new QPushButton(QStringLiteral("&Ok"), this);
    btn_Ok->setObjectName(QStringLiteral("Ok"));
    // Enter is the scanner's key: it must not close the list unseen, so
    // only a click, Alt+O or Esc does.
    btn_Ok->setAutoDefault(false);
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    botoes->addWidget(btn_Ok);
    botoes->addStretch(1);
    raiz->addLayout(botoes);

    // Wide enough for the columns, within the screen.
    int largura = tbl_Lista->frameWidth() * 2 + 24;
    // The width is the table frame on both sides, plus a fixed 24, plus each column's content
    // width.
    for (int c = 0; c < tbl_Lista->columnCount(); ++c)
        largura += tbl_Lista->columnWidth(c);
    // The screen comes from the parent when there is one, else the primary screen.
    const QRect tela = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // A sum of 350 gives 420. A sum of 2000 on a 1920-wide screen gives 1728. The height is 420,
    // or nine tenths of the screen's height if that is less: 360 on a 400-high screen.
    resize(std::clamp(largura, 420, tela.width() * 9 / 10), std::min(420, tela.height() * 9 / 10));
    // The OK button starts with the focus, not the table.
    btn_Ok->setFocus();
}

TListaMensagem::~TListaMensagem() = default;
