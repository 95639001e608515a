/*
 * Delegate that paints each cell itself: the background from the selection or the row's style,
 * chosen by even or odd proxy row, then the display text from a cache of prepared QStaticText,
 * then grid lines at the right and bottom and the focus frame. Laid keys the cache by text, a
 * small font index from FontIndex and, for cut texts, the width; Store adds entries and empties
 * the whole hash at CacheLimit. initStyleOption applies the same style overrides for the base
 * class's own uses of the option, such as sizeHint.
 */
#include "GridRowDelegate.h"

#include "GridStyle.h"

#include <QApplication>
#include <QPainter>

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
    // A null QPointer, never set or its style deleted, gives nullptr, and callers then keep the
    // option's own look.
    return row % 2 == 0 ? m_even.data() : m_odd.data();
}

void TGridRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const TGridStyle *style = StyleOf(index.row());
    if (!style)
        return;
    // Only set values override: an invalid color or an empty font leaves the option as the base
    // class made it.
    if (style->Color().isValid())
        option->backgroundBrush = style->Color();
    if (style->TextColor().isValid())
        option->palette.setColor(QPalette::Text, style->TextColor());
    if (const auto font = style->Font())
        option->font = *font;
}

qsizetype TGridRowDelegate::FontIndex(const QFont &font) const
{
    // Linear search over at most eight fonts; a ninth font clears both lists, since cache keys
    // hold font indices that would otherwise come to mean another font.
    qsizetype fontIndex = m_fonts.indexOf(font);
    if (fontIndex < 0) {
        if (m_fonts.size() >= 8) {
            m_fonts.clear();
            m_laid.clear();
        }
        fontIndex = m_fonts.size();
        m_fonts << font;
    }
    return fontIndex;
}

const QStaticText &TGridRowDelegate::Laid(const QString &text, const QFont &font, int width) const
{
    const qsizetype fontIndex = FontIndex(font);
    // The key is the text, a 0x1f separator and one character for the font index (0..7); a cut
    // text adds another separator and the width, so "Total" in font 0 cut at 40 px gets its own
    // entry.
    QString key = text;
    key += QChar(u'\x1f');
    key += QChar(char16_t(u'0' + fontIndex));
    auto whole = m_laid.constFind(key);
    if (whole == m_laid.cend())
        whole = Store(key, text, font);
    // The whole text is tried first and returned when it fits, so every width it fits in shares
    // one entry.
    if (whole->size().width() <= width)
        return *whole;
    key += QChar(u'\x1f');
    key += QString::number(width);
    auto cut = m_laid.constFind(key);
    if (cut == m_laid.cend())
        cut = Store(key, QFontMetrics(font).elidedText(text, Qt::ElideRight, width), font);
    return *cut;
}

QHash<QString, QStaticText>::const_iterator TGridRowDelegate::Store(const QString &key, const QString &text,
                                                                   const QFont &font) const
{
    // When full the whole hash is emptied rather than trimmed, so a reference Laid returned stays
    // valid only until the next Store.
    if (m_laid.size() >= CacheLimit)
        m_laid.clear();
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    // Prepared once with the identity transform and the font, so drawing does no layout.
    laid.prepare(QTransform(), font);
    return m_laid.insert(key, laid);
}

void TGridRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TGridStyle *rowStyle = StyleOf(index.row());
    const QStyle::State state = option.state;
    // Disabled when the item is not enabled, Normal in the active window, Inactive otherwise.
    const QPalette::ColorGroup group = !(state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (state & QStyle::State_Active) ? QPalette::Normal
                                                                        : QPalette::Inactive;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect r = option.rect;
    const QRect cell = r.adjusted(0, 0, -1, -1); // the last column and row of pixels are grid
    const bool selected = state & QStyle::State_Selected;
    // Selection wins over the row color; with neither, nothing is filled and the view's background
    // shows.
    if (selected)
        painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
    else if (rowStyle && rowStyle->Color().isValid())
        painter->fillRect(cell, rowStyle->Color());

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QFont font = rowStyle && rowStyle->Font() ? *rowStyle->Font() : option.font;
        QColor color = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        if (!selected && rowStyle && rowStyle->TextColor().isValid())
            color = rowStyle->TextColor();
        const QVariant alignValue = index.data(Qt::TextAlignmentRole);
        Qt::Alignment align = option.displayAlignment;
        // The alignment may come as Qt::Alignment or as an int; any other valid value is read as
        // its int flags.
        if (alignValue.metaType() == QMetaType::fromType<Qt::Alignment>())
            align = alignValue.value<Qt::Alignment>();
        else if (alignValue.isValid())
            align = Qt::Alignment(alignValue.toInt());
        // The style's focus frame margin plus one pixel on each side.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = cell.adjusted(margin, 0, -margin, 0);

        const QStaticText &laid = Laid(text, font, area.width());
        const QSizeF size = laid.size();
        qreal x = area.left();
        // With area 10..109 (width 100) and a 40 px text, right alignment gives x = 110 - 40 = 70
        // and centring 10 + 30 = 40; vertically the text is always centred.
        if (align & Qt::AlignRight)
            x = area.right() + 1 - size.width();
        else if (align & Qt::AlignHCenter)
            x = area.left() + (area.width() - size.width()) / 2;
        const qreal y = area.top() + (area.height() - size.height()) / 2;
        painter->setFont(font);
        painter->setPen(color);
        painter->drawStaticText(QPointF(x, y), laid);
    }

    // The grid color comes from the style hint and fills the last pixel row and column of r, the
    // ones left out of `cell`.
    const QColor grid = QColor::fromRgba(uint(style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)));
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), grid);
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), grid);

    if (state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Only the QStyleOption part is copied; the rect is then narrowed to the cell.
        focus.QStyleOption::operator=(option);
        focus.rect = cell;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}
