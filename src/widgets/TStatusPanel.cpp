/*
 * Sizes a status panel from a requested width and from its content. Fit caps the maximum width at
 * the larger of the two, and sizeHint asks for that same value. minimumSizeHint lets the panel
 * shrink to m_minWidth. Text panels get a QLabel in the constructor. Container panels keep one
 * widget through a QPointer, so a widget deleted elsewhere reads as null. Fit runs again after
 * every change of text, widget, width or font.
 */
#include "TStatusPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

TStatusPanel::TStatusPanel(TStatusPanelKind kind, int width, int minWidth, QWidget *parent)
    : QFrame(parent), m_kind(kind), m_width(width), m_minWidth(minWidth)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(3, 1, 3, 1);
    m_layout->setSpacing(0);
    if (kind == TStatusPanelKind::Text) {
        m_label = new QLabel(this);
        m_label->setTextFormat(Qt::PlainText);
        // The label is Ignored horizontally, so the panel's own hints decide its width and the
        // label's do not.
        m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_layout->addWidget(m_label);
    }
    Fit();
}

int TStatusPanel::ContentWidth() const
{
    const QMargins margins = m_layout->contentsMargins() + contentsMargins();
    int content = 0;
    if (m_label)
        content = m_label->fontMetrics().horizontalAdvance(m_label->text()) + 2 * m_label->margin();
    else if (m_widget)
        content = m_widget->sizeHint().width();
    // With the layout margins of 3 on each side and no frame margins, a text 50 pixels wide needs
    // 56.
    return content + margins.left() + margins.right();
}

void TStatusPanel::Fit()
{
    setMaximumWidth(qMax(m_width, ContentWidth()));
    updateGeometry();
}

void TStatusPanel::SetPanelWidth(int width)
{
    m_width = width;
    Fit();
}

void TStatusPanel::SetMinWidth(int width)
{
    m_minWidth = width;
    updateGeometry();
}

QString TStatusPanel::Text() const
{
    return m_label ? m_label->text() : QString();
}

void TStatusPanel::SetText(const QString &text)
{
    if (m_label) {
        m_label->setText(text);
        Fit();
    }
}

void TStatusPanel::SetWidget(QWidget *widget)
{
    if (m_kind != TStatusPanelKind::Container || widget == m_widget)
        return;
    // The previous widget is deleted before the new one is stored. If it is already gone, the
    // QPointer holds null and the delete does nothing.
    delete m_widget.data();
    m_widget = widget;
    if (widget)
        m_layout->addWidget(widget, 0, Qt::AlignCenter);
    Fit();
}

QSize TStatusPanel::sizeHint() const
{
    // Only the width is overridden; the height comes from QFrame.
    return {qMax(m_width, ContentWidth()), QFrame::sizeHint().height()};
}

void TStatusPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Fit();
}

QSize TStatusPanel::minimumSizeHint() const
{
    return {m_minWidth, 0};
}
