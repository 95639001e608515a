#pragma once

#include <QIcon>

// The window's image lists: image number -> picture of the desktop theme,
// with a disabled form that is told apart at a glance.
namespace ImagensComandos {
QIcon Imagem(int numero);
// The disabled form of a picture: grey, light and faint.
QPixmap Desabilitada(const QPixmap &normal);
}
