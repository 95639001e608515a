/*
 * Splits a cell text into literal runs and bracketed expressions, in the order they appear.
 * Compile scans for '[' and finds its closing ']', tracking double quotes so that quoted column
 * names may hold brackets, then hands the inside to CompileOne. CompileOne cuts a format off after
 * the first unquoted '#' and recognises date, time, page, sum(...) or a field reference, ignoring
 * case; ParseField reads the dataset and column for the last two. Every failure throws
 * EReportError with no line, leaving the caller to say where.
 */
#include "ReportExpression.h"

#include "ReportError.h"

#include <QRegularExpression>

namespace {

// dataset."column", dataset.column, optionally inside <...>
bool ParseField(QString text, TExprPart *part)
{
    text = text.trimmed();
    // Strips the angle brackets that the sum(<dataset."column">) form puts around the field; a
    // bare field may carry them too.
    if (text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')))
        text = text.mid(1, text.size() - 2).trimmed();
    // An identifier, a dot with optional blanks, then either a quoted name holding no quote or a
    // second identifier. For example, orders . "Net Total" gives DataSet "orders" and Column "Net
    // Total".
    static const QRegularExpression re(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*(?:\"([^\"]+)\"|([A-Za-z_][A-Za-z0-9_]*))$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    part->DataSet = m.captured(1);
    // Capture 2 is empty only when the bare-identifier branch matched, because the quoted branch
    // needs at least one character.
    part->Column = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    return true;
}

} // namespace

QList<TExprPart> TReportExpression::Compile(const QString &text)
{
    QList<TExprPart> parts;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Quoted column names may hold brackets; skip over them.
        int j = i + 1;
        bool quoted = false;
        // Stops at an unquoted ']' or at an unquoted '[', which counts as an unclosed bracket. In
        // [a."x]y"] the first ']' is skipped because it lies inside quotes.
        while (j < text.size() && (quoted || text.at(j) != QLatin1Char(']'))) {
            if (text.at(j) == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && text.at(j) == QLatin1Char('['))
                break;
            ++j;
        }
        // Also reached when a quote is left open, because the scan then runs to the end of the
        // text.
        if (j >= text.size() || text.at(j) != QLatin1Char(']'))
            throw EReportError(QStringLiteral("\"[\" sem \"]\" correspondente"));
        // The pending literal goes in before the expression, so parts keep their order in the
        // text.
        if (!literal.isEmpty()) {
            parts.append({TExprKind::Literal, literal, {}, {}, {}});
            literal.clear();
        }
        parts.append(CompileOne(text.mid(i + 1, j - i - 1)));
        i = j + 1;
    }
    // Text after the last expression; an empty input yields an empty list.
    if (!literal.isEmpty())
        parts.append({TExprKind::Literal, literal, {}, {}, {}});
    return parts;
}

TExprPart TReportExpression::CompileOne(const QString &source)
{
    TExprPart part;
    QString expr = source;
    // The format follows the first '#' outside quotes.
    bool quoted = false;
    for (int k = 0; k < expr.size(); ++k) {
        if (expr.at(k) == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && expr.at(k) == QLatin1Char('#')) {
            part.Format = expr.mid(k + 1).trimmed();
            expr = expr.left(k);
            break;
        }
    }
    expr = expr.trimmed();
    const QString lower = expr.toLower();
    if (lower == QLatin1String("date"))
        part.Kind = TExprKind::Date;
    else if (lower == QLatin1String("time"))
        part.Kind = TExprKind::Time;
    else if (lower == QLatin1String("page"))
        part.Kind = TExprKind::Page;
    else if (lower.startsWith(QLatin1String("sum")) && lower.endsWith(QLatin1Char(')'))
             && lower.mid(3).trimmed().startsWith(QLatin1Char('('))) {
        // For "Sum ( <o."x"> )" the inner text is " <o."x"> )". Dropping its last character leaves
        // " <o."x"> ", which ParseField trims and unwraps.
        const QString inner = expr.mid(expr.indexOf(QLatin1Char('(')) + 1);
        if (!ParseField(inner.left(inner.size() - 1), &part))
            throw EReportError(QStringLiteral("soma sem campo válido em [%1]").arg(source));
        part.Kind = TExprKind::Sum;
    } else if (ParseField(expr, &part))
        part.Kind = TExprKind::Field;
    else
        throw EReportError(QStringLiteral("expressão desconhecida [%1]").arg(source));
    return part;
}
