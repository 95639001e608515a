/*
 * Holds a resource name and its theme icon, and paints the icon centred, scaled to fit while
 * keeping its proportions. Carregar stores both and schedules a repaint; Limpar loads the empty
 * name, which gives a null icon and paints nothing.
 */
#include "ImagemMensagem.h"

#include "IconesMensagem.h"

#include <QPainter>
#include <QPixmap>

TImagemMensagem::TImagemMensagem(QWidget *parent)
    : QWidget(parent)
{
}

void TImagemMensagem::Carregar(const QString &Recurso)
{
    FRecurso = Recurso;
    FIcone = TIconesMensagem::Recurso(Recurso);
    update();
}

void TImagemMensagem::Limpar()
{
    Carregar(QString());
}

void TImagemMensagem::paintEvent(QPaintEvent *)
{
    if (FIcone.isNull() || width() <= 0 || height() <= 0)
        return;
    // Themes ship a few sizes only; take the largest that fits and scale it.
    QPixmap imagem = FIcone.pixmap(size());
    if (imagem.isNull())
        return;
    // A 48 x 48 pixmap in a 63 x 100 widget scales to 63 x 63 and is drawn at x 0, y (100 - 63) /
    // 2 = 18.
    const QSize alvo = imagem.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect area(QPoint((width() - alvo.width()) / 2, (height() - alvo.height()) / 2), alvo);
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.drawPixmap(area, imagem);
}
