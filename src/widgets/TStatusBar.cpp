/*
 * Keeps status panels in a horizontal layout that ends in a stretch, so the panels pack to the
 * left. A panel is addressed by its position in m_panels. The index-based setters and getters go
 * through Panel(), so an out-of-range index does nothing or returns an empty result. The bar's
 * colours come from a style sheet chosen by scheme name; a bound ribbon reapplies it on every
 * change of its scheme.
 */
#include "TStatusBar.h"

#include "TRibbon.h"
#include "TRibbonScheme.h"

#include <QHBoxLayout>

TStatusBar::TStatusBar(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(DefaultHeight);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    SetColorScheme(QStringLiteral("Blue"));
}

int TStatusBar::AddPanel(TStatusPanelKind kind, int width, int minWidth)
{
    auto *panel = new TStatusPanel(kind, width, minWidth, this);
    // Inserting at count() - 1 keeps the stretch last. A panel added after the stretch would sit
    // at the right edge.
    m_layout->insertWidget(m_layout->count() - 1, panel); // before the closing stretch
    m_panels << panel;
    // Indexes follow the order of addition, so the first panel is 0.
    return int(m_panels.size()) - 1;
}

TStatusPanel *TStatusBar::Panel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels.at(index) : nullptr;
}

void TStatusBar::SetPanelText(int index, const QString &text)
{
    if (TStatusPanel *panel = Panel(index))
        panel->SetText(text);
}

QString TStatusBar::PanelText(int index) const
{
    const TStatusPanel *panel = Panel(index);
    return panel ? panel->Text() : QString();
}

void TStatusBar::SetPanelWidget(int index, QWidget *widget)
{
    if (TStatusPanel *panel = Panel(index))
        panel->SetWidget(widget);
}

QWidget *TStatusBar::PanelWidget(int index) const
{
    const TStatusPanel *panel = Panel(index);
    return panel ? panel->Widget() : nullptr;
}

void TStatusBar::SetRibbon(TRibbon *ribbon)
{
    // A null ribbon leaves the current scheme in place and connects nothing.
    if (!ribbon)
        return;
    SetColorScheme(ribbon->ColorScheme());
    connect(ribbon, &TRibbon::ColorSchemeChanged, this, &TStatusBar::SetColorScheme);
}

void TStatusBar::SetColorScheme(const QString &name)
{
    setStyleSheet(TRibbonScheme::ByName(name).StatusBarStyleSheet());
}
