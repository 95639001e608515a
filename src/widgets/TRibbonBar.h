#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QAction;
class QHBoxLayout;
class QLabel;
class TImageButton;

// A group of a ribbon (or a tool bar of its own): large buttons and captioned
// controls in a row, separators between groups of items, the bar's caption
// underneath. The operator cannot customise, move or close it.
class TRibbonBar : public QFrame
{
    Q_OBJECT

public:
    explicit TRibbonBar(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    void SetCaptionVisible(bool on);
    bool CaptionVisible() const;

    // Large button running `action`: 32 x 32 picture, caption under it, hint.
    TImageButton *AddLargeButton(QAction *action);
    // `control` with `caption` beside it (empty: no caption); the bar takes it.
    QWidget *AddControl(QWidget *control, const QString &caption = QString());
    // The next item starts a new group.
    void AddSeparator();

    const QList<TImageButton *> &Buttons() const { return m_buttons; }

private:
    QHBoxLayout *m_items;
    QLabel *m_caption;
    QList<TImageButton *> m_buttons;
};
