// libFuzzer harness for the Paradox reader: the input is a .DB (its length
// in the first four bytes, little-endian) followed by its .MB. Every table,
// however malformed, must read whole or end in ETroca; anything else (a
// crash, a sanitizer report, a hang libFuzzer times out) is a finding.

#include "ErroTroca.h"
#include "TabelaParadox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>

namespace {

void Gravar(const QString &arquivo, const char *dados, qsizetype tamanho)
{
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(dados, tamanho);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    static QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("FUZZ.DB"));
    const QString mb = dir.filePath(QStringLiteral("FUZZ.MB"));
    if (tamanho < 4)
        return 0;
    quint32 tamanhoDb = 0;
    std::memcpy(&tamanhoDb, dados, 4);
    const size_t resto = tamanho - 4;
    if (tamanhoDb > resto)
        tamanhoDb = quint32(resto);
    const char *p = reinterpret_cast<const char *>(dados) + 4;
    Gravar(db, p, qsizetype(tamanhoDb));
    Gravar(mb, p + tamanhoDb, qsizetype(resto - tamanhoDb));
    try {
        const auto t = TTabelaParadox::Abrir(db);
        for (int n = 0; n < t->Registros(); ++n)
            t->Registro(n);
    } catch (const ETroca &) {
    }
    return 0;
}
