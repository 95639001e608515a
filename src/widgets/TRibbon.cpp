/*
 * A vertical widget holding a QTabBar above a QStackedWidget. AddTab adds a tab and a page in
 * step, so each tab index is its page's index, and choosing a tab shows its page through a signal.
 * Each page is a row layout that ends in a stretch, and AddBar inserts bars before it so they pack
 * to the left. The height is fixed and the look comes entirely from the named TRibbonScheme's
 * style sheet.
 */
#include "TRibbon.h"

#include "TRibbonBar.h"
#include "TRibbonScheme.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TRibbon::TRibbon(QWidget *parent)
    : QWidget(parent)
{
    // Without this a plain QWidget subclass does not paint the style sheet's gradient background.
    setAttribute(Qt::WA_StyledBackground);
    setContextMenuPolicy(Qt::PreventContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_tabs);

    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);
    // Works because tabs and pages are always added together in the same order.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    SetRibbonHeight(DefaultHeight);
    // m_scheme starts empty, so this counts as a change and emits ColorSchemeChanged while still
    // in the constructor.
    SetColorScheme(QStringLiteral("Blue"));
}

int TRibbon::AddTab(const QString &caption)
{
    auto *page = new QWidget(m_pages);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    // The trailing stretch keeps bars packed to the left.
    row->addStretch(1);
    m_pages->addWidget(page);
    return m_tabs->addTab(caption);
}

int TRibbon::TabCount() const
{
    return m_tabs->count();
}

QString TRibbon::TabCaption(int tab) const
{
    return m_tabs->tabText(tab);
}

void TRibbon::SetActiveTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

int TRibbon::ActiveTab() const
{
    return m_tabs->currentIndex();
}

TRibbonBar *TRibbon::AddBar(int tab, const QString &caption)
{
    QWidget *page = m_pages->widget(tab);
    if (!page)
        return nullptr;
    // Every page comes from AddTab, so its layout is always a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(page->layout());
    auto *bar = new TRibbonBar(caption, page);
    row->insertWidget(row->count() - 1, bar); // before the closing stretch
    return bar;
}

QList<TRibbonBar *> TRibbon::Bars(int tab) const
{
    QWidget *page = m_pages->widget(tab);
    if (!page)
        return {};
    // Only bars placed on the page itself, not widgets nested inside them.
    return page->findChildren<TRibbonBar *>(QString(), Qt::FindDirectChildrenOnly);
}

void TRibbon::SetShowTabHeaders(bool on)
{
    m_tabs->setVisible(on);
}

bool TRibbon::ShowTabHeaders() const
{
    // isHidden reflects the setting even while the ribbon itself is not shown.
    return !m_tabs->isHidden();
}

void TRibbon::SetShowTabGroups(bool on)
{
    m_pages->setVisible(on);
}

bool TRibbon::ShowTabGroups() const
{
    return !m_pages->isHidden();
}

void TRibbon::SetRibbonHeight(int height)
{
    setFixedHeight(height);
}

void TRibbon::SetColorScheme(const QString &name)
{
    // Compared case-sensitively with the name as given, so "blue" after "Blue" emits again
    // although it draws the same.
    const bool changed = name != m_scheme;
    m_scheme = name;
    // The style sheet is applied again on every call, changed or not.
    setStyleSheet(TRibbonScheme::ByName(name).RibbonStyleSheet());
    if (changed)
        emit ColorSchemeChanged(name);
}
