#pragma once

#include <QIcon>

// The window's image lists: image number -> picture of the desktop theme.
namespace ImagensComandos {
QIcon Imagem(int numero);
}
