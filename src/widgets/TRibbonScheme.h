#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// Colours of one ribbon colour scheme. The status bar bound to a ribbon draws
// with the same scheme, so the colours live apart from either widget.
struct TRibbonScheme
{
    QString Name;       // canonical name ("Blue", "Silver", "Black")
    QColor TabRow;      // band behind the tab captions
    QColor TabText;
    QColor Top;         // body gradient, top to bottom
    QColor Bottom;
    QColor Border;
    QColor Text;        // button captions
    QColor CaptionBand; // band holding a bar's caption
    QColor CaptionText;
    QColor Hover;       // button under the mouse
    QColor Pressed;

    // The scheme with that name, ignoring case; any other name draws as "Blue".
    static TRibbonScheme ByName(const QString &name);
    static QStringList Names();
    static bool IsKnown(const QString &name);

    QString RibbonStyleSheet() const;
    QString StatusBarStyleSheet() const;
};
