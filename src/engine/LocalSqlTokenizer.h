/*
 * Turns local-dialect SQL text into a flat token list that always ends in an End token, or throws
 * a syntax error at the first thing the dialect does not allow. Split walks the text with one
 * index and dispatches on the current character. Numbers and quoted runs go to ReadNumber and
 * ReadQuoted, which append their token and return the index just past it. Words, parameters and
 * symbols are copied straight from the source text.
 */
#pragma once

#include "EngineError.h"

#include <QList>
#include <QString>

enum class TSqlTokenKind { End, Word, QuotedName, Text, Number, Param, Symbol };

struct TSqlToken
{
    TSqlTokenKind Kind = TSqlTokenKind::End;
    // Word and symbol as written; names and literals with their quotes undone;
    // parameters without the colon.
    QString Text;
};

// Only builds the error, so callers write "throw SqlUnsupported(...)"; the construct is shown in
// the message as written.
inline EDBEngineError SqlUnsupported(const QString &construct)
{
    return EDBEngineError(QStringLiteral("Construção SQL não suportada: %1").arg(construct), DBIERR_SYNTAX);
}

// Splits a statement of the local dialect in one pass. Comments and characters
// that no statement of the dialect uses are refused here, by name, so nothing
// the backend would read differently slips through.
class TLocalSqlTokenizer
{
public:
    static QList<TSqlToken> Split(const QString &sql)
    {
        QList<TSqlToken> tokens;
        // Only a capacity hint of about one token per four characters; the list still grows past
        // it.
        tokens.reserve(sql.size() / 4 + 1);
        const qsizetype n = sql.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = sql.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (IsNameStart(c)) {
                const qsizetype start = i;
                while (i < n && IsNamePart(sql.at(i)))
                    ++i;
                tokens.append({TSqlTokenKind::Word, sql.mid(start, i - start)});
                continue;
            }
            if (IsDigit(c)) {
                i = ReadNumber(sql, i, tokens);
                continue;
            }
            // Past the end this is a null QChar, so the two-character checks below simply find no
            // pair on the last character.
            const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
            switch (c.unicode()) {
            case '"':
                i = ReadQuoted(sql, i, TSqlTokenKind::QuotedName, tokens);
                break;
            case '\'':
                i = ReadQuoted(sql, i, TSqlTokenKind::Text, tokens);
                break;
            case ':': {
                // The colon must start a name, so ":1", "::" and a trailing colon are refused; the
                // token keeps only the name.
                if (!IsNameStart(next))
                    throw SqlUnsupported(QStringLiteral(":"));
                const qsizetype start = ++i;
                while (i < n && IsNamePart(sql.at(i)))
                    ++i;
                tokens.append({TSqlTokenKind::Param, sql.mid(start, i - start)});
                break;
            }
            case '-':
                // "--" would open a line comment; a lone minus stays a symbol, so "-3" gives a
                // minus symbol and then the Number "3".
                if (next == QLatin1Char('-'))
                    throw SqlUnsupported(QStringLiteral("--"));
                tokens.append({TSqlTokenKind::Symbol, QStringLiteral("-")});
                ++i;
                break;
            case '/':
                throw SqlUnsupported(next == QLatin1Char('*') ? QStringLiteral("/*") : QStringLiteral("/"));
            case '<':
            case '>': {
                // Only "<=", ">=" and "<>" pair up; "><" gives ">" here and "<" on the next pass.
                const bool pair = next == QLatin1Char('=') || (c == QLatin1Char('<') && next == QLatin1Char('>'));
                tokens.append({TSqlTokenKind::Symbol, sql.mid(i, pair ? 2 : 1)});
                i += pair ? 2 : 1;
                break;
            }
            case '=':
            case '(':
            case ')':
            case ',':
            case '.':
            case '*':
            case ';':
                tokens.append({TSqlTokenKind::Symbol, QString(c)});
                ++i;
                break;
            default:
                // ?, @, $, ||, +, backslash and the like: placeholders and
                // operators of other dialects.
                throw SqlUnsupported(next == c ? QString(2, c) : QString(c));
            }
        }
        // The End sentinel lets a reader look one token ahead without a bounds check; empty or
        // all-space input yields just End.
        tokens.append({TSqlTokenKind::End, QString()});
        return tokens;
    }

private:
    static bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
    static bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    static qsizetype ReadNumber(const QString &sql, qsizetype i, QList<TSqlToken> &tokens)
    {
        const qsizetype start = i;
        const qsizetype n = sql.size();
        while (i < n && IsDigit(sql.at(i)))
            ++i;
        // A fraction is taken only when a digit follows the dot, so "1." yields Number "1" and a
        // "." symbol, while "1.5" is one Number.
        if (i + 1 < n && sql.at(i) == QLatin1Char('.') && IsDigit(sql.at(i + 1))) {
            ++i;
            while (i < n && IsDigit(sql.at(i)))
                ++i;
        }
        // A letter, digit or underscore glued to the number, as in "12ab" or "1e5", is refused;
        // the message shows the text up to and including that character, e.g. "12a".
        if (i < n && IsNamePart(sql.at(i)))
            throw EDBEngineError(QStringLiteral("Número inválido no comando SQL: %1")
                                     .arg(sql.mid(start, i - start + 1)),
                                 DBIERR_SYNTAX);
        tokens.append({TSqlTokenKind::Number, sql.mid(start, i - start)});
        return i;
    }

    // A quote inside is written twice.
    static qsizetype ReadQuoted(const QString &sql, qsizetype i, TSqlTokenKind kind, QList<TSqlToken> &tokens)
    {
        const QChar quote = sql.at(i);
        QString text;
        qsizetype from = i + 1;
        for (;;) {
            const qsizetype close = sql.indexOf(quote, from);
            // No quote of this kind anywhere after from means the name or literal runs off the end
            // of the text.
            if (close < 0)
                throw EDBEngineError(kind == TSqlTokenKind::Text
                                         ? QStringLiteral("Literal sem aspas de fechamento no comando SQL")
                                         : QStringLiteral("Nome sem aspas de fechamento no comando SQL"),
                                     DBIERR_SYNTAX);
            // A quote followed by the same quote is an escaped quote inside the text, not the
            // closing one.
            const bool doubled = close + 1 < sql.size() && sql.at(close + 1) == quote;
            // The common case with no doubled quote at all takes the slice directly, without
            // building text piece by piece.
            if (!doubled && text.isEmpty()) {
                tokens.append({kind, sql.mid(i + 1, close - i - 1)});
                return close + 1;
            }
            // Example 'it''s': the first pass adds "it" and a quote, from moves past the pair, and
            // the next pass adds "s", giving it's.
            text += QStringView(sql).mid(from, close - from);
            if (doubled) {
                text += quote;
                from = close + 2;
                continue;
            }
            tokens.append({kind, text});
            return close + 1;
        }
    }
};
