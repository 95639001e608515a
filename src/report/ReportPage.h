#pragma once

#include "ReportPageLine.h"

#include <QList>

// A prepared page: a fixed number of lines on the character grid.
class TPreparedPage
{
public:
    explicit TPreparedPage(int columns = 85, int lines = 62);

    int Columns() const { return m_columns; }
    int LineCount() const { return int(m_lines.size()); }
    const TPageLine &Line(int index) const { return m_lines.at(index); }
    TPageLine &Line(int index) { return m_lines[index]; }

    // Index past the last line that holds text or commands; 0 for a blank page.
    int UsedLines() const;
    // Runs of equal style on one line, without leading and trailing blanks.
    QList<TPageSpan> Spans(int line) const;

    bool operator==(const TPreparedPage &) const = default;

private:
    int m_columns;
    QList<TPageLine> m_lines;
};
