/*
 * Widget drawing a strip of cells under a QHeaderView's sections. Texts and alignments are kept in
 * m_cells by logical column, and CellRect places each cell from the header's geometry and section
 * position, so it follows resizes, moves and scrolling; the constructor repaints on each header
 * signal that can shift sections. Painting walks the sections in visual order, skips hidden ones,
 * and draws text too wide for its cell as a row of '#' through ShownText.
 */
#include "GridFooter.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

TGridFooter::TGridFooter(QHeaderView *header, QWidget *parent)
    : QWidget(parent), m_header(header)
{
    // A fixed vertical policy keeps the height at sizeHint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // The whole strip is repainted, since a resized or moved section shifts every cell to its
    // right.
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
}

void TGridFooter::SetCell(int column, const QString &text, Qt::Alignment alignment)
{
    if (column < 0)
        return;
    // m_cells grows on demand; cells in between get empty text and are not drawn.
    if (m_cells.size() <= column)
        m_cells.resize(column + 1);
    Cell &cell = m_cells[column];
    // Unchanged content skips the repaint.
    if (cell.text == text && cell.alignment == alignment)
        return;
    cell = Cell{text, alignment};
    // A read changes a total or two: the other cells stay as they are.
    if (m_header)
        update(CellRect(column));
}

void TGridFooter::SetCellCount(int count)
{
    // Only shrinks: a count at or above the present size keeps every cell and skips the repaint.
    if (m_cells.size() <= count)
        return;
    m_cells.resize(count);
    update();
}

QString TGridFooter::CellText(int column) const
{
    return column >= 0 && column < m_cells.size() ? m_cells.at(column).text : QString();
}

QRect TGridFooter::CellRect(int column) const
{
    const int left = m_header->geometry().left(); // the header starts after any row indicator
    // y starts at 1 so the separator line at the top stays outside the cell; x follows the
    // section's viewport position, so scrolled columns move with the header.
    return QRect(left + m_header->sectionViewportPosition(column), 1, m_header->sectionSize(column), height() - 1);
}

QString TGridFooter::ShownText(int column) const
{
    const QString text = CellText(column);
    if (text.isEmpty() || !m_header)
        return text;
    // Example: a 60 px section leaves room 52; if the text is wider and '#' advances 7 px, 52 / 7
    // gives 7 hashes, and at least one even when room is zero or less.
    const int room = m_header->sectionSize(column) - 2 * Margin;
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    const int hash = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
    return QString(std::max(1, room / hash), QLatin1Char('#'));
}

QSize TGridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 8);
}

void TGridFooter::paintEvent(QPaintEvent *event)
{
    if (!m_header)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // Separator line across the whole strip's top edge.
    painter.drawLine(0, 0, width(), 0);
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(column))
            continue;
        const QRect cell = CellRect(column);
        // The cell is grown one pixel upward so a dirty rect touching only the top line still
        // repaints it.
        if (!event->rect().intersects(cell.adjusted(0, -1, 0, 0)))
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        // Each cell's right edge is drawn as the column separator.
        painter.drawLine(cell.topRight(), cell.bottomRight());
        if (column < m_cells.size() && !m_cells.at(column).text.isEmpty()) {
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(cell.adjusted(Margin, 0, -Margin, 0), int(m_cells.at(column).alignment | Qt::AlignVCenter),
                             ShownText(column));
        }
    }
}
