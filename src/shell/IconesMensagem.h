#pragma once

// Pictures of the message dialog, taken from the desktop's icon theme.

#include "TiposMensagem.h"

#include <QIcon>
#include <QString>

class TIconesMensagem
{
public:
    // Resource name of a kind's picture: "ATENCAO", "ERRO", "INFORMA",
    // "CONFIRMA"; empty for MsSimples.
    static QString RecursoDoTipo(TTipoMensagem Tipo);

    // The picture of a resource name; null for an unknown name.
    static QIcon Recurso(const QString &Nome);

    // Button glyph 0 to 12 of the dialog's image list; 11 is unused (null).
    static QIcon Glifo(int Indice);

    static constexpr int QuantidadeGlifos = 13;
};
