/*
 * Maps Paradox field types to ours through one constant table. Lookups by Paradox code go through
 * De. Lookups by our type take the first row whose Nosso matches, so the order of the rows decides
 * which Paradox field each of our types is written as.
 */
#include "TiposParadox.h"

#include "PxLib.h"

#include <algorithm>
#include <array>

namespace {

// Tells Largura how to check a header's size for the type, and tells Campo how to size the field
// it creates.
enum class TLargura {
    Fixa,    // always `Bytes`
    Texto,   // the header's, 1 to 255
    Memo,    // the header's part kept in the record, then the 10-byte pointer
    Decimais // the header gives the decimals; the value takes `Bytes`
};

struct TTipo
{
    char Paradox;
    const char *Nome;
    TLargura Largura;
    int Bytes;
    std::optional<TFieldType> Nosso;
};

// The first row of each of our types is the Paradox field it is written as.
const std::array<TTipo, 17> Tipos{{
    {pxfAlpha, "alfanumérico", TLargura::Texto, 0, TFieldType::ftString},
    {pxfNumber, "número", TLargura::Fixa, 8, TFieldType::ftFloat},
    {pxfCurrency, "monetário", TLargura::Fixa, 8, TFieldType::ftCurrency},
    {pxfDate, "data", TLargura::Fixa, 4, TFieldType::ftDate},
    {pxfMemoBLOb, "memorando", TLargura::Memo, 0, TFieldType::ftMemo},
    {pxfFmtMemoBLOb, "memorando formatado", TLargura::Memo, 0, TFieldType::ftMemo},
    {pxfShort, "inteiro curto", TLargura::Fixa, 2, TFieldType::ftFloat},
    {pxfLong, "inteiro longo", TLargura::Fixa, 4, TFieldType::ftFloat},
    {pxfAutoInc, "autoincremento", TLargura::Fixa, 4, TFieldType::ftFloat},
    {pxfLogical, "lógico", TLargura::Fixa, 1, std::nullopt},
    {pxfTime, "hora", TLargura::Fixa, 4, std::nullopt},
    {pxfTimestamp, "data e hora", TLargura::Fixa, 8, std::nullopt},
    {pxfBCD, "BCD", TLargura::Decimais, 17, std::nullopt},
    {pxfBytes, "bytes", TLargura::Texto, 0, std::nullopt},
    {pxfBLOb, "binário", TLargura::Memo, 0, std::nullopt},
    {pxfOLE, "OLE", TLargura::Memo, 0, std::nullopt},
    {pxfGraphic, "gráfico", TLargura::Memo, 0, std::nullopt},
}};

// A linear search of the 17 rows. An unknown code gives null, which the callers turn into 0,
// false, nullopt or a "tipo N" name.
const TTipo *De(char tipo)
{
    const auto it = std::find_if(Tipos.cbegin(), Tipos.cend(), [&](const TTipo &t) { return t.Paradox == tipo; });
    return it == Tipos.cend() ? nullptr : &*it;
}

// Money is kept as a number: the two are one kind.
bool Numero(TFieldType tipo)
{
    return tipo == TFieldType::ftFloat || tipo == TFieldType::ftCurrency;
}

} // namespace

namespace TiposParadox {

TCampoParadox Campo(const TFieldDef &campo)
{
    // ftFloat finds pxfNumber and ftMemo finds the plain memo, so our types are never written as
    // short, long or formatted memo.
    const auto it = std::find_if(Tipos.cbegin(), Tipos.cend(), [&](const TTipo &t) { return t.Nosso == campo.DataType; });
    switch (it->Largura) {
    case TLargura::Texto:
        return TCampoParadox{campo.Name, it->Paradox, campo.Size, 0};
    case TLargura::Memo:
        // 240 characters kept in the record plus the 10-byte pointer gives 250, the widest size
        // Largura accepts for a memo.
        return TCampoParadox{campo.Name, it->Paradox, LarguraMemo + 10, 0};
    case TLargura::Fixa:
    case TLargura::Decimais:
        break;
    }
    return TCampoParadox{campo.Name, it->Paradox, it->Bytes, 0};
}

QList<TCampoParadox> Campos(const TTableDef &def)
{
    QList<TCampoParadox> campos;
    for (const TFieldDef &f : def.Fields)
        campos << Campo(f);
    return campos;
}

std::optional<TFieldType> Nosso(char tipo)
{
    const TTipo *t = De(tipo);
    return t ? t->Nosso : std::nullopt;
}

// For example, a money field and a Paradox long: the long reads as ftFloat, both are numbers, so
// it fills. A Paradox type we keep none of never fills.
bool Serve(const TFieldDef &campo, char tipo)
{
    const std::optional<TFieldType> deles = Nosso(tipo);
    if (!deles)
        return false;
    if (campo.DataType == TFieldType::ftMemo)
        return *deles == TFieldType::ftMemo || *deles == TFieldType::ftString;
    return *deles == campo.DataType || (Numero(*deles) && Numero(campo.DataType));
}

// For example, a date with size 4 gives 4 and with size 8 gives 0. For BCD the size checked is its
// decimals, 0 to 32, and the width returned is always 17.
int Largura(char tipo, int tamanho)
{
    const TTipo *t = De(tipo);
    if (!t)
        return 0;
    switch (t->Largura) {
    case TLargura::Fixa:
        return tamanho == t->Bytes ? t->Bytes : 0;
    case TLargura::Texto:
        return tamanho >= 1 && tamanho <= 255 ? tamanho : 0;
    case TLargura::Memo:
        return tamanho >= 11 && tamanho <= 250 ? tamanho : 0;
    case TLargura::Decimais:
        return tamanho >= 0 && tamanho <= 32 ? t->Bytes : 0;
    }
    return 0;
}

bool NoMemorando(char tipo)
{
    const TTipo *t = De(tipo);
    return t && t->Largura == TLargura::Memo;
}

QString Nome(char tipo)
{
    const TTipo *t = De(tipo);
    return t ? QString::fromUtf8(t->Nome) : QStringLiteral("tipo %1").arg(int(tipo));
}

QString Nome(const TFieldDef &campo)
{
    // A text's width is part of its name. Other types take the name of the Paradox field Campo
    // writes them as, so ftFloat reads "número".
    if (campo.DataType == TFieldType::ftString)
        return QStringLiteral("alfanumérico de %1").arg(campo.Size);
    return Nome(Campo(campo).Tipo);
}

} // namespace TiposParadox
