/*
 * Answers a prepared page's line queries. The page starts with the given number of empty lines.
 * UsedLines drops blank lines from the end, and Spans splits one line's text into runs of a single
 * style for drawing.
 */
#include "ReportPage.h"

TPreparedPage::TPreparedPage(int columns, int lines)
    : m_columns(columns), m_lines(lines)
{
}

int TPreparedPage::UsedLines() const
{
    int used = int(m_lines.size());
    while (used > 0 && m_lines.at(used - 1).IsBlank())
        --used;
    return used;
}

QList<TPageSpan> TPreparedPage::Spans(int line) const
{
    const TPageLine &l = m_lines.at(line);
    QList<TPageSpan> spans;
    const int n = int(l.Text.size());
    int i = 0;
    while (i < n) {
        while (i < n && l.Text.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        const quint8 style = l.StyleAt(i);
        int end = i + 1;
        while (end < n && l.StyleAt(end) == style)
            ++end;
        // Trailing spaces are trimmed from the run. The loop cannot pass i, because the character
        // at i is not a space.
        int last = end;
        while (l.Text.at(last - 1) == QLatin1Char(' '))
            --last;
        spans.append({i, l.Text.mid(i, last - i), style});
        // The next search resumes at the end of the style run, not at the trimmed end.
        i = end;
    }
    return spans;
}
