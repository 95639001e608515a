/*
 * Keeps a reusable grid of characters and style bytes for each band line, together with the span
 * of columns written on each line. Reset starts a band, and Write places clipped text and widens
 * that line's span. The header's ForEachWritten then walks only those spans, skipping columns
 * still marked Unwritten.
 */
#include "ReportBandGrid.h"

void TReportBandGrid::Reset(int columns, int lines)
{
    // A new width drops every stored line; with the same width, only the lines the last band used
    // and wrote to are blanked again.
    if (columns != m_columns) {
        m_text.clear();
        m_styles.clear();
        m_written.clear();
        m_columns = columns;
    }
    for (int line = 0; line < m_lines; ++line) {
        const auto [from, to] = m_written.at(line);
        if (from < to) {
            m_text[line].fill(QLatin1Char(' '));
            m_styles[line].fill(Unwritten);
            // {m_columns, 0} is the empty span: any write lowers from and raises to.
            m_written[line] = {m_columns, 0};
        }
    }
    m_lines = 0;
    Grow(lines);
}

void TReportBandGrid::Grow(int lines)
{
    while (m_text.size() < lines) {
        m_text.append(QString(m_columns, QLatin1Char(' ')));
        m_styles.append(QByteArray(m_columns, Unwritten));
        m_written.append({m_columns, 0});
    }
    m_lines = std::max(m_lines, lines);
}

bool TReportBandGrid::IsBlank(int line, int column) const
{
    if (line < 0 || line >= m_lines || column < 0 || column >= m_columns)
        return true;
    return m_text.at(line).at(column) == QLatin1Char(' ');
}

void TReportBandGrid::Write(int line, int column, const QString &text, quint8 style)
{
    if (line < 0)
        return;
    Grow(line + 1);
    QString &chars = m_text[line];
    QByteArray &styles = m_styles[line];
    const int begin = std::max(column, 0);
    // Clipped to the grid. With 10 columns, writing "abcd" at column -2 puts "cd" into columns 0
    // and 1; text past the right edge is dropped.
    const int end = int(std::min<qint64>(m_columns, qint64(column) + text.size()));
    if (begin >= end)
        return;
    for (int x = begin; x < end; ++x) {
        chars[x] = text.at(x - column);
        styles[x] = char(style);
    }
    auto &[from, to] = m_written[line];
    from = std::min(from, begin);
    to = std::max(to, end);
}
