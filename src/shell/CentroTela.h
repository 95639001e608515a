#pragma once

class QScreen;
class QWidget;

// Where the program's windows open: the desktop of the window the operator
// is using (else the one under the mouse, else the primary one), and its
// free area's middle, whatever window opened them.
namespace CentroTela {

QScreen *Tela();

// Moves a top-level window so that its frame is centred on the free area of
// Tela(). A window the window manager frames is centred again once shown,
// when its frame is known.
void Centralizar(QWidget *janela);

} // namespace CentroTela
