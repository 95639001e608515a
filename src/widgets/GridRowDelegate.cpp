#include "GridRowDelegate.h"

#include "GridStyle.h"

TGridRowDelegate::TGridRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void TGridRowDelegate::SetStyles(TGridStyle *even, TGridStyle *odd)
{
    m_even = even;
    m_odd = odd;
}

TGridStyle *TGridRowDelegate::StyleOf(int row) const
{
    return row % 2 == 0 ? m_even.data() : m_odd.data();
}

void TGridRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const TGridStyle *style = StyleOf(index.row());
    if (!style)
        return;
    if (style->Color().isValid())
        option->backgroundBrush = style->Color();
    if (style->TextColor().isValid())
        option->palette.setColor(QPalette::Text, style->TextColor());
    if (const auto font = style->Font())
        option->font = *font;
}
