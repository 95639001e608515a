#include "GridTableView.h"

#include <QHeaderView>
#include <QScopedValueRollback>

void TGridTableView::LayoutRowsInserted(int first)
{
    QHeaderView *rows = verticalHeader();
    const int offset = rows->offset();
    {
        const QScopedValueRollback rowsOnly(m_rowsOnly, true);
        executeDelayedItemsLayout();
    }
    // At the end of the list the layout moves the rows' offset to keep the
    // last row at the bottom, without moving what is shown: the offset stays
    // until the scroll to the new row moves both at once.
    if (rows->offset() != offset)
        rows->setOffset(offset);
    // The rows from `first` down moved by the new ones; below the last row
    // nothing changed.
    const int top = qMax(0, rows->sectionViewportPosition(first));
    const int last = rows->count() - 1;
    const int bottom = qMin(viewport()->height(), rows->sectionViewportPosition(last) + rows->sectionSize(last));
    if (top < bottom)
        viewport()->update(0, top, viewport()->width(), bottom - top);
}

void TGridTableView::doItemsLayout()
{
    if (!m_rowsOnly) {
        QTableView::doItemsLayout();
        return;
    }
    // The layout pass without its repaint of everything.
    updateGeometries();
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
}
