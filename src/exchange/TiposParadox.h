#pragma once

// Paradox field types against ours, both ways, in one table: the reader
// takes from it the width a header may give each type and the type's name,
// the export the Paradox field that keeps each of ours, and the import
// whether a Paradox field fills one of ours.

#include "FieldDef.h"
#include "TabelaParadox.h"

#include <QList>
#include <QString>

#include <optional>

namespace TiposParadox {

// A remark (memo) keeps its first 240 characters in the record, then the
// 10-byte pointer into the .MB.
constexpr int LarguraMemo = 240;

// The Paradox field that keeps our `campo`, with its name: text of its
// width, number, money, date, memo.
TCampoParadox Campo(const TFieldDef &campo);
QList<TCampoParadox> Campos(const TTableDef &def);

// Our field type that a Paradox field of `tipo` reads into; nullopt for
// the types we keep none of (logical, time, BCD, blobs...).
std::optional<TFieldType> Nosso(char tipo);

// Whether a Paradox field of `tipo` fills our `campo`: of the same kind
// (money and number alike, any whole number a number), or a text into a memo.
bool Serve(const TFieldDef &campo, char tipo);

// Width in the record of a field of `tipo` whose header says `tamanho`; 0
// for a type or size that cannot be.
int Largura(char tipo, int tamanho);

// Whether a field of `tipo` keeps its value in the .MB beside the table.
bool NoMemorando(char tipo);

// "alfanumérico", "número", "memorando formatado"...
QString Nome(char tipo);
// Ours: "alfanumérico de 10", "número", "monetário", "data", "memorando".
QString Nome(const TFieldDef &campo);

} // namespace TiposParadox
