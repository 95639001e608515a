/*
 * Registers the Tahoma and MS Sans Serif font files found in a folder with Qt's font database,
 * remembering each path it added.
 */
#include "TFontes.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>

void Registrar_Fontes(const QString &pasta)
{
    static QSet<QString> registradas;
    for (const char *arquivo : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"}) {
        const QString caminho = pasta + QLatin1Char('/') + QLatin1String(arquivo);
        if (registradas.contains(caminho) || !QFileInfo::exists(caminho))
            continue;
        // A failed load (negative id) is not remembered, so a later call tries that file again.
        if (QFontDatabase::addApplicationFont(caminho) >= 0)
            registradas.insert(caminho);
    }
}
