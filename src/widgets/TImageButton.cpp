#include "TImageButton.h"

#include <QAction>
#include <QShortcut>

TImageButton::TImageButton(QWidget *parent)
    : QToolButton(parent)
{
    setIconSize(QSize(GlyphSize, GlyphSize));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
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
    setAutoRaise(on);
}

void TImageButton::AddShortcut(const QKeySequence &keys)
{
    auto *shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &QAbstractButton::click);
}
