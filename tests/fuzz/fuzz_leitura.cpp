// Reads as a scanner, a keyboard or a collector file sends them: the
// collector's line forms, then "qtd*codigo" and the quantity's worth.
#include "Coletor.h"
#include "Leitura.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        double quantidade = 0;
        QString codigo;
        if (Leitura::Separar(Coletor::TextoLeitura(linha), quantidade, codigo))
            Leitura::AvaliarQuantidade(quantidade);
    }
    return 0;
}
