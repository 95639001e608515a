// TavoQuadrel.ini as anyone may write it: the database section and the
// ribbon colour.
#include "Bibliot.h"
#include "ConfiguracaoBanco.h"
#include "EngineError.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The folder is static, so one directory serves every run, and each input truncates and
    // rewrites the same TavoQuadrel.ini.
    static QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("TavoQuadrel.ini"));
    {
        // The QFile lives in its own block, so it is closed and its bytes are flushed to disk
        // before Ler_Ini_De and Ler open the same file.
        QFile f(arquivo);
        // If the file cannot be opened, the input is skipped rather than parsed against whatever
        // the file held before.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // The ribbon colour is read with Blue as the default, and the value is discarded because only
    // the parse is exercised.
    Ler_Ini_De(arquivo, QStringLiteral("RIBBON"), QStringLiteral("COLOR"), QStringLiteral("Blue"));
    try {
        // An EDBEngineError is the only exception taken as a rejected database section; any other
        // exception escapes and libFuzzer reports it.
        TConfiguracaoBanco::Ler(arquivo).Descricao();
    } catch (const EDBEngineError &) {
    }
    return 0;
}
