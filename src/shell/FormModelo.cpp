#include "FormModelo.h"

#include "Bibliot.h"
#include "ResourcePortugues.h"
#include "TFontes.h"
#include "TRibbon.h"
#include "TRibbonBar.h"
#include "TStatusBar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int AlturaRibbon = 25;

QFont Fonte_Tahoma()
{
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(11);
    return fonte;
}

} // namespace

TformModelo::TformModelo(QWidget *parent, const QSize &Tamanho)
    : QDialog(parent),
      dxRibbon(new TRibbon(this)),
      dxBarManager(new QWidget(this)),
      dxStatusBar(new TStatusBar(this)),
      m_cliente(new QWidget(this)),
      m_linhas(new QVBoxLayout(dxBarManager))
{
    setObjectName(QStringLiteral("formModelo"));
    setWindowTitle(QStringLiteral("formModelo"));
    // System menu and minimise; no maximise: the window keeps its size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    Registrar_Fontes();
    setFont(Fonte_Tahoma());

    dxRibbon->setObjectName(QStringLiteral("dxRibbon"));
    dxRibbon->SetActiveTab(dxRibbon->AddTab(QStringLiteral("dxRibbonTab1")));
    dxRibbon->SetShowTabHeaders(false);
    dxRibbon->SetShowTabGroups(false);
    dxRibbon->SetRibbonHeight(AlturaRibbon);

    dxBarManager->setObjectName(QStringLiteral("dxBarManager"));
    // Tool bars take the system's font, not the window's.
    dxBarManager->setFont(QGuiApplication::font());
    m_linhas->setContentsMargins(0, 0, 0, 0);
    m_linhas->setSpacing(0);

    dxStatusBar->setObjectName(QStringLiteral("dxStatusBar"));
    dxStatusBar->SetRibbon(dxRibbon);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dxRibbon);
    layout->addWidget(dxBarManager);
    layout->addWidget(m_cliente, 1);
    layout->addWidget(dxStatusBar);

    resize(Tamanho);
    // Centred on the desktop, not on the window that opened it.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    FormCreate();
}

TformModelo::~TformModelo() = default;

TRibbonBar *TformModelo::Adicionar_Barra(const QString &Caption)
{
    auto *barra = new TRibbonBar(Caption, dxBarManager);
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    linha->addWidget(barra);
    linha->addStretch(1);
    m_linhas->addLayout(linha);
    return barra;
}

void TformModelo::FormCreate()
{
    Traduzir_Recursos();
    // Tool bars (TRibbonBar) cannot be customised, closed, reset or undocked.
    FMinWidth = FMaxWidth = width();
    FMinHeight = FMaxHeight = height();
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    FormConstrainedResize(minW, minH, maxW, maxH);
    setMinimumSize(minW, minH);
    setMaximumSize(maxW, maxH);
}

void TformModelo::Alargar(int Largura)
{
    if (Largura <= FMaxWidth)
        return;
    FMinWidth = FMaxWidth = Largura;
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    FormConstrainedResize(minW, minH, maxW, maxH);
    setMinimumSize(minW, minH);
    setMaximumSize(maxW, maxH);
    resize(Largura, height());
}

void TformModelo::FormShow()
{
    dxRibbon->SetColorScheme(Cor_Ribbon());
}

void TformModelo::FormKeyPress(QChar &Key)
{
    Tratar_Enter_Esc(this, Key);
}

void TformModelo::FormConstrainedResize(int &MinWidth, int &MinHeight, int &MaxWidth, int &MaxHeight)
{
    MinWidth = FMinWidth;
    MinHeight = FMinHeight;
    MaxWidth = FMaxWidth;
    MaxHeight = FMaxHeight;
}

void TformModelo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show is the window coming back from minimised.
    if (!event->spontaneous())
        FormShow();
}

void TformModelo::keyPressEvent(QKeyEvent *event)
{
    // The focused control has had the key first (its own key-down handlers
    // run there); an Enter or Esc it leaves comes here and never reaches
    // QDialog, which would press the default button or close the window.
    const int tecla = event->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape) {
        QChar Key(tecla == Qt::Key_Escape ? 27 : 13);
        FormKeyPress(Key);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TformModelo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates grandes = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (windowState() & grandes)
            setWindowState(windowState() & ~grandes);
    }
    QDialog::changeEvent(event);
}
