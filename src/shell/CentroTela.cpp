#include "CentroTela.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace CentroTela {

QScreen *Tela()
{
    if (const QWidget *ativa = QApplication::activeWindow())
        if (QScreen *tela = ativa->screen())
            return tela;
    if (QScreen *tela = QGuiApplication::screenAt(QCursor::pos()))
        return tela;
    return QGuiApplication::primaryScreen();
}

void Centralizar(QWidget *janela)
{
    const QScreen *tela = Tela();
    if (!tela)
        return;
    const QRect livre = tela->availableGeometry();
    // A top-level window moves by its frame; before the window manager has
    // framed it, the frame is the window itself.
    const QSize moldura = janela->frameGeometry().size();
    janela->move(livre.x() + qMax(0, (livre.width() - moldura.width()) / 2),
                 livre.y() + qMax(0, (livre.height() - moldura.height()) / 2));
}

} // namespace CentroTela
