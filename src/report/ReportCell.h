#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QtGlobal>

enum class TCellAlign { Left, Right, Center };

// Style bits of a cell and of every character it puts on a page.
enum TCellStyle : quint8 {
    csPlain = 0,
    csBold = 1,
    csCondensed = 2,
};

// One object of a band: a text cell (with [expressions]) or a printer command
// cell that carries raw bytes. Positions are in grid columns and lines of the band.
struct TReportCell
{
    bool IsCommand = false;
    int Column = 0;
    int Line = 0;
    int Width = 1;
    int Height = 1;
    QString Text;       // text cells: lines separated by '\n'
    QByteArray Command; // command cells: sent to the printer untouched
    quint8 Style = csPlain;
    TCellAlign Align = TCellAlign::Left;
    QString NumberFormat; // "%2.2f"; empty prints numbers as they come
    QChar DecimalSeparator = QLatin1Char(',');
    int SourceLine = 0; // line of the design file, for messages
};
