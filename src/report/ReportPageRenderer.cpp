/*
 * Draws a prepared page in design units. It paints a white sheet, then an optional yellow band
 * over a found match, then each line's style runs. Each run starts at its column times the column
 * width, with its baseline at the line times the line height plus an offset. Bold runs use the
 * bold grid font. Condensed runs are squeezed horizontally around their starting point.
 */
#include "ReportPageRenderer.h"

#include "ReportCell.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont GridFont(bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    font.setBold(bold);
    font.setKerning(false);
    // Make one character exactly one grid column wide.
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
    // The letter spacing adds the difference between the grid column and the font's own advance,
    // so every character occupies exactly 9.6 units whatever the font's natural width.
    font.setLetterSpacing(QFont::AbsoluteSpacing, TReportPageRenderer::kColumnWidth - advance);
    return font;
}

} // namespace

QSizeF TReportPageRenderer::PageSize(const TPreparedPage &page)
{
    return {page.Columns() * kColumnWidth, page.LineCount() * kLineHeight};
}

void TReportPageRenderer::Paint(QPainter &painter, const TPreparedPage &page, const TReportMatch &highlight)
{
    const QFont plain = GridFont(false);
    const QFont bold = GridFont(true);
    const QFontMetricsF metrics(plain);
    // Places the baseline so that the glyphs sit vertically centred in the 17-unit line.
    const qreal baseline = (kLineHeight + metrics.ascent() - metrics.descent()) / 2;

    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), PageSize(page)), Qt::white);
    // The highlight is painted before the text so the text stays readable on top. A match on a
    // line the page does not have is ignored.
    if (highlight.IsValid() && highlight.Line < page.LineCount())
        painter.fillRect(QRectF(highlight.Column * kColumnWidth, highlight.Line * kLineHeight,
                                highlight.Length * kColumnWidth, kLineHeight),
                         QColor(255, 230, 0));
    painter.setPen(Qt::black);
    for (int line = 0; line < page.LineCount(); ++line) {
        const qreal y = line * kLineHeight + baseline;
        const QList<TPageSpan> spans = page.Spans(line);
        for (const TPageSpan &span : spans) {
            painter.setFont(span.Style & csBold ? bold : plain);
            const qreal x = span.Column * kColumnWidth;
            // Translating first and then scaling keeps the run starting at its column while its
            // glyphs shrink to 10/17 of their width, fitting 17 characters in the room of 10.
            if (span.Style & csCondensed) {
                painter.save();
                painter.translate(x, y);
                painter.scale(kCondensed, 1.0);
                painter.drawText(QPointF(0, 0), span.Text);
                painter.restore();
            } else {
                painter.drawText(QPointF(x, y), span.Text);
            }
        }
    }
    // Restores the caller's painter state, including its scale and font.
    painter.restore();
}
