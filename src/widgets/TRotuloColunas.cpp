#include "TRotuloColunas.h"

#include <QPainter>

TRotuloColunas::TRotuloColunas(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

int TRotuloColunas::Flags() const
{
    return int(alignment()) | Qt::TextIncludeTrailingSpaces | Qt::TextExpandTabs;
}

QSize TRotuloColunas::sizeHint() const
{
    const QRect texto = fontMetrics().boundingRect(QRect(), Flags(), text());
    const QMargins margens = contentsMargins();
    return QSize(texto.width() + margens.left() + margens.right() + 2 * margin(),
                 texto.height() + margens.top() + margens.bottom() + 2 * margin());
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
    painter.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()), Flags(), text());
}
