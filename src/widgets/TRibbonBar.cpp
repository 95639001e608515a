/*
 * A framed column with a horizontal row of items on top and a centred caption label underneath.
 * Buttons, captioned controls and separators are appended to that row from left to right. The
 * object names Caption and Separator let the scheme's style sheet style the label and the lines.
 * Only the large buttons are also kept in m_buttons.
 */
#include "TRibbonBar.h"

#include "TImageButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TRibbonBar::TRibbonBar(const QString &caption, QWidget *parent)
    : QFrame(parent)
{
    // Needed for the style sheet's background and right border to be drawn.
    setAttribute(Qt::WA_StyledBackground);
    setContextMenuPolicy(Qt::PreventContextMenu);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 0);
    outer->setSpacing(1);

    m_items = new QHBoxLayout;
    m_items->setContentsMargins(0, 0, 0, 0);
    m_items->setSpacing(2);
    // Stretch factor 1 gives spare height to the item row while the caption keeps its own height.
    outer->addLayout(m_items, 1);

    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_caption);
}

QString TRibbonBar::Caption() const
{
    return m_caption->text();
}

void TRibbonBar::SetCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void TRibbonBar::SetCaptionVisible(bool on)
{
    m_caption->setVisible(on);
}

bool TRibbonBar::CaptionVisible() const
{
    return !m_caption->isHidden();
}

TImageButton *TRibbonBar::AddLargeButton(QAction *action)
{
    auto *button = new TImageButton(action, this);
    button->SetCaptionShown(true);
    // Reached by its shortcut or the mouse: the Enter/Esc walk between the
    // controls must never stop on a command such as Sair.
    button->setFocusPolicy(Qt::NoFocus);
    // Vertically expanding, so large buttons fill the row's height.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_items->addWidget(button);
    m_buttons << button;
    return button;
}

QWidget *TRibbonBar::AddControl(QWidget *control, const QString &caption)
{
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption, this);
        // The buddy lets the label's mnemonic move focus to the control.
        label->setBuddy(control);
        m_items->addWidget(label, 0, Qt::AlignVCenter);
    }
    // Reparented so the bar owns it; the same pointer is returned.
    control->setParent(this);
    m_items->addWidget(control, 0, Qt::AlignVCenter);
    return control;
}

void TRibbonBar::AddSeparator()
{
    auto *line = new QFrame(this);
    // The object name lets the style sheet colour the line.
    line->setObjectName(QStringLiteral("Separator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    m_items->addWidget(line);
}
