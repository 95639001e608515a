/*
 * Holds the fixed table of named colour schemes and turns one scheme into Qt style sheets for the
 * ribbon and the status bar. ByName matches a name ignoring case and falls back to the table's
 * first entry; Names and IsKnown read the same table. Each colour is written into the sheet text
 * as #rrggbb.
 */
#include "TRibbonScheme.h"

#include <array>

namespace {

const std::array<TRibbonScheme, 3> &Schemes()
{
    // Built once on first use. Values follow the struct's field order from Name to Pressed, and
    // the first entry is the fallback in ByName.
    static const std::array<TRibbonScheme, 3> schemes{{
        {QStringLiteral("Blue"), QColor(0xBF, 0xDB, 0xFF), QColor(0x15, 0x42, 0x8B),
         QColor(0xDB, 0xE6, 0xF4), QColor(0xC1, 0xD8, 0xF0), QColor(0x8D, 0xB2, 0xE3),
         QColor(0x15, 0x42, 0x8B), QColor(0xC2, 0xD9, 0xF0), QColor(0x3E, 0x6A, 0xAA),
         QColor(0xFF, 0xE7, 0xA2), QColor(0xFB, 0xC7, 0x7A)},
        {QStringLiteral("Silver"), QColor(0xE3, 0xE6, 0xEB), QColor(0x4C, 0x53, 0x5C),
         QColor(0xF3, 0xF4, 0xF6), QColor(0xDD, 0xE0, 0xE6), QColor(0xA7, 0xAB, 0xB0),
         QColor(0x4C, 0x53, 0x5C), QColor(0xD9, 0xDD, 0xE3), QColor(0x64, 0x6B, 0x74),
         QColor(0xFF, 0xE7, 0xA2), QColor(0xFB, 0xC7, 0x7A)},
        {QStringLiteral("Black"), QColor(0x45, 0x45, 0x45), QColor(0xFF, 0xFF, 0xFF),
         QColor(0xE7, 0xE9, 0xEC), QColor(0xC4, 0xC8, 0xCE), QColor(0x7B, 0x7B, 0x7B),
         QColor(0x00, 0x00, 0x00), QColor(0x6E, 0x6E, 0x6E), QColor(0xFF, 0xFF, 0xFF),
         QColor(0xFF, 0xE7, 0xA2), QColor(0xFB, 0xC7, 0x7A)},
    }};
    return schemes;
}

// HexRgb leaves out any alpha.
QString Css(const QColor &c) { return c.name(QColor::HexRgb); }

} // namespace

TRibbonScheme TRibbonScheme::ByName(const QString &name)
{
    for (const TRibbonScheme &s : Schemes())
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    // An unknown name such as "Green" yields the first scheme, whose Name is "Blue", while TRibbon
    // still keeps the name it was given.
    return Schemes().front();
}

QStringList TRibbonScheme::Names()
{
    QStringList names;
    for (const TRibbonScheme &s : Schemes())
        names << s.Name;
    return names;
}

bool TRibbonScheme::IsKnown(const QString &name)
{
    // Same case rule as ByName, so "SILVER" is known.
    return Names().contains(name, Qt::CaseInsensitive);
}

QString TRibbonScheme::RibbonStyleSheet() const
{
    // The nine-value arg fills %1 to %9, each at every place it appears, and the second arg fills
    // the remaining %10.
    return QStringLiteral(
               "TRibbon { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
               " border-bottom: 1px solid %3; }"
               "QTabBar { background: %4; }"
               "QTabBar::tab { color: %5; background: transparent; padding: 3px 14px; border: none; }"
               "QTabBar::tab:selected { color: %6; background: %1; border: 1px solid %3;"
               " border-bottom: none; }"
               "TRibbonBar { background: transparent; border-right: 1px solid %3; }"
               "TRibbonBar QLabel { color: %6; background: transparent; }"
               "TRibbonBar QLabel#Caption { color: %7; background: %8; }"
               "TRibbonBar QFrame#Separator { color: %3; }"
               "QToolButton { color: %6; background: transparent; border: 1px solid transparent;"
               " border-radius: 3px; }"
               "QToolButton:hover { background: %9; border-color: %3; }"
               "QToolButton:pressed { background: %10; }"
               "QToolButton:disabled { color: gray; }")
        .arg(Css(Top), Css(Bottom), Css(Border), Css(TabRow), Css(TabText), Css(Text),
             Css(CaptionText), Css(CaptionBand), Css(Hover))
        .arg(Css(Pressed));
}

QString TRibbonScheme::StatusBarStyleSheet() const
{
    // The status bar reuses the top, bottom, border and text colours, so it matches the ribbon.
    return QStringLiteral(
               "TStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
               " border-top: 1px solid %3; }"
               "TStatusPanel { border-right: 1px solid %3; }"
               "TStatusPanel QLabel { color: %4; background: transparent; }")
        .arg(Css(Top), Css(Bottom), Css(Border), Css(Text));
}
