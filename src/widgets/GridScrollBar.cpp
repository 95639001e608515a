#include "GridScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

TGridScrollBar::TAparencia TGridScrollBar::Atual() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void TGridScrollBar::sliderChange(SliderChange change)
{
    if (!m_pintou || (change != SliderRangeChange && change != SliderValueChange)) {
        QScrollBar::sliderChange(change);
        return;
    }
    // A new row changes the range and then the value: the bar is looked at
    // once both are in.
    if (m_verificando)
        return;
    m_verificando = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_verificando = false;
            if (Atual() != m_pintada)
                update();
        },
        Qt::QueuedConnection);
}

void TGridScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    m_pintada = Atual();
    m_pintou = true;
}
