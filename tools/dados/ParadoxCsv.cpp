/*
 * Writes one Paradox table as CSV: a header of field names, then one line per record. Null values
 * become empty cells, BCD values take a comma as decimal separator, and byte arrays are written as
 * base64. TCsvWriter formats every other value. A failed write throws EDados with the device's
 * error text, and the number of records written is returned.
 */
#include "ParadoxCsv.h"

#include "CsvWriter.h"
#include "ErroDados.h"

#include <QDir>
#include <QIODevice>

#include "PxLib.h"

namespace ParadoxCsv {

int Gravar(const QString &arquivo, QIODevice &saida, const TLeituraParadox &leitura)
{
    const auto tabela = TTabelaParadox::Abrir(arquivo, leitura);
    TCsvWriter csv(&saida);
    QStringList nomes;
    for (const TCampoParadox &c : tabela->Campos())
        nomes << c.Nome;
    const auto escrever = [&](const QStringList &campos) {
        if (!csv.WriteLine(campos))
            throw EDados(QStringLiteral("não foi possível gravar a saída: %1").arg(saida.errorString()));
    };
    escrever(nomes);
    const int total = tabela->Registros();
    for (int n = 0; n < total; ++n) {
        const QVariantList valores = tabela->Registro(n);
        QStringList campos;
        for (qsizetype i = 0; i < valores.size(); ++i) {
            const QVariant &v = valores.at(i);
            // Each value's Paradox type is read from the field at the same index, so values are
            // matched to fields by position.
            const char tipo = tabela->Campos().at(i).Tipo;
            if (v.isNull())
                campos << QString();
            else if (tipo == pxfBCD)
                campos << v.toString().replace(QLatin1Char('.'), QLatin1Char(','));
            else if (v.typeId() == QMetaType::QByteArray)
                campos << QString::fromLatin1(v.toByteArray().toBase64());
            else
                campos << TCsvWriter::Value(v);
        }
        escrever(campos);
    }
    return total;
}

} // namespace ParadoxCsv
