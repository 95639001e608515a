/*
 * Finds the next occurrence of a text, ignoring case, across the prepared pages: it resumes one
 * column past the previous match, or at the top of the start page clamped into range, and wraps
 * from the last page to the first. Empty text or no pages give an invalid match.
 */
#include "ReportSearch.h"

TReportMatch TReportSearch::Next(const QList<TPreparedPage> &pages, const QString &text,
                                 const TReportMatch &after, int startPage)
{
    if (text.isEmpty() || pages.isEmpty())
        return {};
    const int count = int(pages.size());
    int page = after.IsValid() ? after.Page : std::clamp(startPage, 0, count - 1);
    int line = after.IsValid() ? after.Line : 0;
    // One past the match, so a repeated search moves on: a match at column 4 resumes at column 5.
    int column = after.IsValid() ? after.Column + 1 : 0;
    // One more page than there are, to see the start of the first page again.
    for (int step = 0; step <= count; ++step) {
        const TPreparedPage &p = pages.at(page);
        for (; line < p.LineCount(); ++line, column = 0) {
            const qsizetype found = p.Line(line).Text.indexOf(text, column, Qt::CaseInsensitive);
            if (found >= 0)
                return {page, line, int(found), int(text.size())};
        }
        page = (page + 1) % count;
        line = 0;
        column = 0;
    }
    return {};
}
