#pragma once

#include <QIcon>
#include <QString>

// Pictures by freedesktop icon name ("document-new", "go-next", ...), taken
// from the icon theme; "Adwaita" when the platform names no theme.
class TThemeIcons
{
public:
    static QIcon Icon(const QString &name);
    static QIcon Icon(const QString &name, const QIcon &fallback);
    // Called by Icon(); callers need it only to prime the theme earlier.
    static void EnsureTheme();

    static constexpr const char *DefaultTheme = "Adwaita";
};
