#pragma once

#include <QString>

// The windows were drawn for Tahoma and MS Sans Serif. Where Debian's
// fonts-wine is installed, its copies of the two are made known to the
// program (fontconfig does not list Wine's folder). Safe to call again.
void Registrar_Fontes(const QString &pasta = QStringLiteral("/usr/share/wine/fonts"));
