#pragma once

#include "FieldDef.h"

#include <QList>
#include <QString>

// The family's tables this program touches: where they live, their fields and
// the indexes the program relies on.
namespace Tabelas {

struct TDiretorio
{
    QString Alias;     // "N_ESTOQUE"
    QString Diretorio; // "VENDAS", under Sistemas
};

// The eight data directories, in the order they are registered.
const QList<TDiretorio> &Diretorios();

TTableDef Tab_Invc();
TTableDef Tab_Invi();
TTableDef Itens();
TTableDef SdEstq();
TTableDef EstqPrm();
TTableDef Empresas();
TTableDef Contrdia();
TTableDef P_Balwin();

// Alias -> tables stored under it.
QList<QPair<QString, TTableDef>> Todas();

// Ours beside the count lines: each read a handheld sent, by its id, with
// what came of it, so a read sent again is answered and never stored twice.
TTableDef Tab_Invr();

// Every table a new drive or server gets: the family's and ours.
QList<QPair<QString, TTableDef>> Criadas();

} // namespace Tabelas
