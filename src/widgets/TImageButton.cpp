/*
 * A QToolButton with a 32-pixel icon taken from its default action, an optional caption-under-icon
 * style, extra window-wide shortcuts and a dashed focus frame drawn over the normal painting.
 */
#include "TImageButton.h"

#include <QAction>
#include <QPainter>
#include <QShortcut>

TImageButton::TImageButton(QWidget *parent)
    : QToolButton(parent)
{
    setIconSize(QSize(GlyphSize, GlyphSize));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Tab focus only: a mouse click does not move focus to the button.
    setFocusPolicy(Qt::TabFocus);
}

TImageButton::TImageButton(QAction *action, QWidget *parent)
    : TImageButton(parent)
{
    SetAction(action);
}

void TImageButton::SetAction(QAction *action)
{
    setDefaultAction(action);
}

void TImageButton::SetCaptionShown(bool on)
{
    setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    // Auto-raise draws the captioned button flat, which is why paintEvent adds its own focus
    // frame.
    setAutoRaise(on);
}

void TImageButton::AddShortcut(const QKeySequence &keys)
{
    auto *shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    // The shortcut calls click(), so it runs the default action just as a mouse click would.
    connect(shortcut, &QShortcut::activated, this, &QAbstractButton::click);
}

void TImageButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    // Enter clicks the focused button, so the operator must see which it is;
    // a flat button draws no frame of its own.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
    // Inset 2 pixels at the top-left and 3 at the bottom-right, so the 1-pixel dashed line stays
    // inside the button's edge.
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}
