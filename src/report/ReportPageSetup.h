#pragma once

#include <QString>
#include <QtGlobal>

// The page on the printer's character grid. Bands span the page less the left
// and right margins; lines count from the top margin down.
struct TReportPageSetup
{
    // No printer has a wider or longer page; a bigger number in a template is
    // a typing error, and laying it out would take gigabytes.
    static constexpr int MaxColumns = 1000;
    static constexpr int MaxLines = 10000;

    int Columns = 85;
    int Lines = 62;
    int Left = 1;
    int Right = 1;
    int Top = 0;
    int Bottom = 0;

    int BandWidth() const { return Columns - Left - Right; }
    int BodyLines() const { return Lines - Top - Bottom; }

    // What is wrong with the page, empty when it can be laid out. Sums in 64
    // bits: the fields may come from a template or a design built in code.
    QString Fault() const
    {
        if (Columns < 1 || Columns > MaxColumns)
            return QStringLiteral("a página tem %1 colunas (de 1 a %2)").arg(Columns).arg(MaxColumns);
        if (Lines < 1 || Lines > MaxLines)
            return QStringLiteral("a página tem %1 linhas (de 1 a %2)").arg(Lines).arg(MaxLines);
        if (Left < 0 || Right < 0 || Top < 0 || Bottom < 0 || qint64(Columns) - Left - Right < 1
            || qint64(Lines) - Top - Bottom < 1)
            return QStringLiteral("as margens não deixam espaço na página");
        return {};
    }
};
