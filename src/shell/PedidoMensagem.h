#pragma once

// What a message dialog was asked to show; handed to a responder.

#include "TiposMensagem.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TPedidoMensagem
{
    TTipoMensagem Tipo = MsSimples;
    QString Texto;
    TMsgBotoes Botoes;
    int Ajuda = 0;          // help context
    QStringList Opcoes;     // option list only: the "name=value" entries
    int ItemIndex = -1;     // option list only: the option selected at first
    QStringList Colunas;       // message with a list only: its column captions
    QList<QStringList> Linhas; // message with a list only: the texts of each row
};
