/*
 * Draws a plain-text label line by line, so each line keeps its trailing blanks when it is centred
 * or right-aligned. sizeHint and paintEvent both split the text on newlines and measure each line
 * with horizontalAdvance, so the size the label asks for is the space painting uses. The minimum
 * hint equals the full hint, so a layout never squeezes the label below its text.
 */
#include "TRotuloColunas.h"

#include <QPainter>

#include <algorithm>

namespace {

// Each line's width counts its trailing blanks, which text layout would drop.
int Largura(const QFontMetrics &metricas, const QStringList &linhas)
{
    // The widest line wins. An empty text splits into one empty line, which gives 0.
    int largura = 0;
    for (const QString &linha : linhas)
        largura = std::max(largura, metricas.horizontalAdvance(linha));
    return largura;
}

} // namespace

TRotuloColunas::TRotuloColunas(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QSize TRotuloColunas::sizeHint() const
{
    const QFontMetrics metricas = fontMetrics();
    const QStringList linhas = text().split(QLatin1Char('\n'));
    const QMargins margens = contentsMargins();
    // Width is the widest line plus the contents margins plus margin() on both sides. Height is
    // one lineSpacing per line: three lines at a spacing of 15 ask for 45 plus margins.
    return QSize(Largura(metricas, linhas) + margens.left() + margens.right() + 2 * margin(),
                 int(linhas.size()) * metricas.lineSpacing() + margens.top() + margens.bottom() + 2 * margin());
}

QSize TRotuloColunas::minimumSizeHint() const
{
    return sizeHint();
}

void TRotuloColunas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QFontMetrics metricas = fontMetrics();
    const QStringList linhas = text().split(QLatin1Char('\n'));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The whole block's height is used for vertical alignment, and each baseline sits at its
    // line's top plus ascent.
    const int altura = int(linhas.size()) * metricas.lineSpacing();
    int y = area.top();
    if (alignment() & Qt::AlignVCenter)
        y += (area.height() - altura) / 2;
    else if (alignment() & Qt::AlignBottom)
        y += area.height() - altura;
    for (const QString &linha : linhas) {
        // Each line is offset by its own measured width, blanks included, so lines padded to one
        // width start at the same x.
        const int largura = metricas.horizontalAdvance(linha);
        int x = area.left();
        if (alignment() & Qt::AlignHCenter)
            x += (area.width() - largura) / 2;
        else if (alignment() & Qt::AlignRight)
            x += area.width() - largura;
        painter.drawText(x, y + metricas.ascent(), linha);
        y += metricas.lineSpacing();
    }
}
