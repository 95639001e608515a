#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QStackedWidget;
class QTabBar;
class TRibbonBar;

// The strip across the top of a window: a row of tab captions (may be
// hidden) and, per tab, its bars of large buttons. Drawn in a colour scheme
// chosen by name; the operator cannot customise it.
class TRibbon : public QWidget
{
    Q_OBJECT

public:
    explicit TRibbon(QWidget *parent = nullptr);

    int AddTab(const QString &caption);
    int TabCount() const;
    QString TabCaption(int tab) const;
    void SetActiveTab(int tab);
    int ActiveTab() const;

    // A new bar (group) at the end of `tab`; the ribbon owns it.
    TRibbonBar *AddBar(int tab, const QString &caption);
    QList<TRibbonBar *> Bars(int tab) const;

    void SetShowTabHeaders(bool on);
    bool ShowTabHeaders() const;
    void SetShowTabGroups(bool on);
    bool ShowTabGroups() const;

    // Fixed height: 101 for the main window, 24 or 25 for dialogs.
    void SetRibbonHeight(int height);
    int RibbonHeight() const { return height(); }

    // Kept as given; a name the ribbon does not know draws as "Blue".
    void SetColorScheme(const QString &name);
    QString ColorScheme() const { return m_scheme; }

    static constexpr int DefaultHeight = 101;

signals:
    void ColorSchemeChanged(const QString &name);

private:
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    QString m_scheme;
};
