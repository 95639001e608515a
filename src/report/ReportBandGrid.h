#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// The characters one band puts on the page, by band line and page column,
// gathered before they go on the page so that a cell can look at what its
// neighbours left blank. Unwritten columns are told apart from written
// blanks, so a copy leaves the page's own characters alone.
class TReportBandGrid
{
public:
    void Reset(int columns, int lines);

    int Lines() const { return m_lines; }
    // True for a column nothing was written to, or a blank.
    bool IsBlank(int line, int column) const;
    void Write(int line, int column, const QString &text, quint8 style);

    // Calls put(line, column, character, style) for every written column.
    template <typename Put>
    void ForEachWritten(Put put) const
    {
        for (int line = 0; line < Lines(); ++line) {
            const QString &text = m_text.at(line);
            const QByteArray &styles = m_styles.at(line);
            const auto [from, to] = m_written.at(line);
            for (int x = from; x < to; ++x)
                if (styles.at(x) != Unwritten)
                    put(line, x, text.at(x), quint8(styles.at(x)));
        }
    }

private:
    static constexpr char Unwritten = char(0xFF);
    void Grow(int lines);

    // Lines are kept from band to band and blanked, not freed: a report
    // lays out one band per row.
    int m_columns = 0;
    int m_lines = 0;
    QList<QString> m_text;
    QList<QByteArray> m_styles;
    QList<std::pair<int, int>> m_written; // columns [from, to) written on each line
};
