#include "TThemeIcons.h"

#include <QStandardPaths>

void TThemeIcons::EnsureTheme()
{
    // Platforms without a desktop (Windows, offscreen) name no theme, or only
    // the bare "hicolor" base, and may not look in the system's icon folders.
    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QLatin1String("hicolor"))
        QIcon::setThemeName(QString::fromLatin1(DefaultTheme));
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QString::fromLatin1(DefaultTheme));

    QStringList paths = QIcon::themeSearchPaths();
    const QStringList system =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    bool added = false;
    for (const QString &path : system) {
        if (!paths.contains(path)) {
            paths << path;
            added = true;
        }
    }
    if (added)
        QIcon::setThemeSearchPaths(paths);
}

QIcon TThemeIcons::Icon(const QString &name)
{
    EnsureTheme();
    return QIcon::fromTheme(name);
}

QIcon TThemeIcons::Icon(const QString &name, const QIcon &fallback)
{
    EnsureTheme();
    return QIcon::fromTheme(name, fallback);
}
