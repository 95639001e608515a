#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "TStatusPanel.h"

class QHBoxLayout;
class TRibbon;

// Status bar of a window: panels left to right, each a text or a holder for
// a widget (navigator, picture). Bound to a ribbon it takes its colour scheme.
class TStatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit TStatusBar(QWidget *parent = nullptr);

    // Returns the new panel's index.
    int AddPanel(TStatusPanelKind kind, int width, int minWidth = 0);
    int PanelCount() const { return int(m_panels.size()); }
    // nullptr for an index out of range.
    TStatusPanel *Panel(int index) const;

    // Out-of-range indexes and text on a container panel are ignored.
    void SetPanelText(int index, const QString &text);
    QString PanelText(int index) const;
    // Only container panels take a widget; the panel owns it.
    void SetPanelWidget(int index, QWidget *widget);
    QWidget *PanelWidget(int index) const;

    void SetRibbon(TRibbon *ribbon);
    void SetColorScheme(const QString &name);

    static constexpr int DefaultHeight = 23;

private:
    QHBoxLayout *m_layout;
    QList<TStatusPanel *> m_panels;
};
