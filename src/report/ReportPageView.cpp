/*
 * Widget that shows one page as paper on a grey desk. SetPage and SetZoom recompute the size hint
 * and resize the widget so the enclosing scroll area sees the new extent, while SetHighlight only
 * repaints. Painting fills the desk, draws a shadow offset by 4 pixels, then translates by the
 * border, scales by the zoom and hands over to the renderer.
 */
#include "ReportPageView.h"

#include "ReportPageRenderer.h"

#include <QPainter>

TReportPageView::TReportPageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wgt_Pagina"));
}

void TReportPageView::SetPage(const TPreparedPage *page)
{
    m_page = page;
    updateGeometry();
    resize(sizeHint());
    update();
}

void TReportPageView::SetZoom(qreal zoom)
{
    m_zoom = zoom;
    updateGeometry();
    resize(sizeHint());
    update();
}

void TReportPageView::SetHighlight(const TReportMatch &match)
{
    m_highlight = match;
    update();
}

QSize TReportPageView::sizeHint() const
{
    // With no page, the size is that of a default blank page.
    const TPreparedPage blank;
    const QSizeF paper = TReportPageRenderer::PageSize(m_page ? *m_page : blank) * m_zoom;
    // For example, the default 816 by 1054 page at zoom 1.5 gives 1224 by 1581, plus 32 for the
    // borders, so 1256 by 1613.
    return QSize(qCeil(paper.width()) + 2 * kDesk, qCeil(paper.height()) + 2 * kDesk);
}

void TReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    if (!m_page)
        return;
    const QSizeF paper = TReportPageRenderer::PageSize(*m_page) * m_zoom;
    painter.fillRect(QRectF(kDesk + 4, kDesk + 4, paper.width(), paper.height()), QColor(64, 64, 64));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(kDesk, kDesk);
    painter.scale(m_zoom, m_zoom);
    TReportPageRenderer::Paint(painter, *m_page, m_highlight);
}
