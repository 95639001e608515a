#pragma once

// One field of a Paradox record decoded from its bytes. A blank field (all
// bytes zero) is a null QVariant whatever its type; values otherwise as
// TTabelaParadox::Registro gives them.

#include <QByteArray>
#include <QVariant>

namespace ValorParadox {

// `p` holds the field's `largura` bytes; memos and blobs are not read here.
// `decimais` is a BCD's declared number of decimals; `codec` the iconv name
// of the table's code page.
QVariant Ler(char tipo, const char *p, int largura, int decimais, const QByteArray &codec);

// Recodes bytes with iconv; false when a character has no place in `para`
// or either code page is unknown.
bool Recodificar(const QByteArray &de, const QByteArray &para, const QByteArray &entrada, QByteArray &saida);

// A text in `codec` as far as its first NUL.
QString Texto(const QByteArray &codec, const char *dados, int tamanho);

// The text of a formatted memo: Paradox for Windows keeps a 44-byte head
// (the text's length at byte 4), the text, then the formatting.
QString TextoFormatado(const QByteArray &codec, const QByteArray &bytes);

} // namespace ValorParadox
