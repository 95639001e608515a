/*
 * Splits a read into quantity and code, rates a quantity, and places the item table on the item a
 * code names, trying the item-code index and the barcode index.
 */
#include "Leitura.h"

#include "Bibliot.h"
#include "Table.h"

#include <QLocale>

#include <cmath>

namespace Leitura {

bool Separar(const QString &texto, double &quantidade, QString &codigo)
{
    // Only the first asterisk splits the text: "2*A*B" gives quantity 2 and code "A*B".
    const qsizetype asterisco = texto.indexOf(QLatin1Char('*'));
    if (asterisco < 0) {
        quantidade = 1;
        codigo = texto;
        return true;
    }
    codigo = texto.mid(asterisco + 1);
    QLocale regional;
    // With group separators rejected, "1.000*X" fails where '.' groups thousands, instead of
    // reading as 1000.
    regional.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double valor = regional.toDouble(texto.left(asterisco), &ok);
    // On failure the code is already set, but the quantity keeps its prior value.
    if (!ok)
        return false;
    quantidade = valor;
    return true;
}

TQuantidadeLida AvaliarQuantidade(double quantidade)
{
    if (!std::isfinite(quantidade))
        return TQuantidadeLida::Com_Erros;
    // For example, 0.0009 cuts to 0 and is rated Zero, while 0.001 is rated Valida. A negative
    // quantity is rated on its magnitude.
    if (Truncar_Decimais(3, std::abs(quantidade)) == 0)
        return TQuantidadeLida::Zero;
    return TQuantidadeLida::Valida;
}

bool PosicionarItemNoCadastro(TTable &itens, const QString &codigo)
{
    // Items without a barcode hold an empty one; an empty read names none.
    if (codigo.isEmpty())
        return false;
    // Codes longer than 10 characters, such as a 13-digit barcode, are never tried as item codes.
    if (codigo.size() > 10) {
        itens.SetIndexName(QStringLiteral("Codigo de Barras"));
        return itens.FindKey({codigo});
    }
    itens.SetIndexName(QStringLiteral("Codigo do Item"));
    if (itens.FindKey({codigo}))
        return true;
    itens.SetIndexName(QStringLiteral("Codigo de Barras"));
    return itens.FindKey({codigo});
}

} // namespace Leitura
