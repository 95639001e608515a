#include "ReportBandGrid.h"

void TReportBandGrid::Reset(int columns, int lines)
{
    m_columns = columns;
    m_text.clear();
    m_styles.clear();
    Grow(lines);
}

void TReportBandGrid::Grow(int lines)
{
    while (m_text.size() < lines) {
        m_text.append(QString(m_columns, QLatin1Char(' ')));
        m_styles.append(QByteArray(m_columns, Unwritten));
    }
}

bool TReportBandGrid::IsBlank(int line, int column) const
{
    if (line < 0 || line >= Lines() || column < 0 || column >= m_columns)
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
    const int end = std::min(m_columns, column + int(text.size()));
    for (int x = std::max(column, 0); x < end; ++x) {
        chars[x] = text.at(x - column);
        styles[x] = char(style);
    }
}
