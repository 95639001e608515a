#pragma once

#include "Exception.h"

#include <QString>

// A failure of the report layer: a design that cannot be read, a data set or
// column the design names and nobody supplied, an output that cannot be written.
// Line() is the design line at fault (1-based), 0 when no line is involved.
class EReportError : public Exception
{
public:
    explicit EReportError(const QString &message, int line = 0)
        : Exception(message), m_line(line) {}

    // "Desenho do relatório "<source>", linha <n>: <detail>"
    static EReportError AtLine(const QString &source, int line, const QString &detail)
    {
        const QString where = source.isEmpty() ? QStringLiteral("Desenho do relatório")
                                               : QStringLiteral("Desenho do relatório \"%1\"").arg(source);
        return EReportError(QStringLiteral("%1, linha %2: %3").arg(where).arg(line).arg(detail), line);
    }

    int Line() const { return m_line; }

private:
    int m_line;
};
