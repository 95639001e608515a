/*
 * Translates a statement in the local SQL dialect into the backend's SQL plus a list of bound
 * values. TTranslator parses the tokens from TLocalSqlTokenizer::Split by recursive descent: Run
 * picks SELECT, INSERT, DELETE or UPDATE, and conditions go Condition → Conjunction → Negation →
 * Predicate. Output is written through Put as parsing goes, so output order is parse order. Each
 * literal and parameter becomes a placeholder from the context's dialect and its value is appended
 * to m_binds, so placeholder n always matches m_binds[n]. Column types from the context decide
 * when dd.mm.yyyy text is stored as a date, and SELECT stars are expanded once the FROM list is
 * known.
 */
#include "LocalSql.h"

#include "EngineError.h"
#include "LocalSqlTokenizer.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QStringList>

namespace {

// Words of the dialect itself: met in the wrong place they are a syntax error.
const QSet<QString> &DialectWords()
{
    // These words are also never accepted as names, because IsPlainName checks this set.
    static const QSet<QString> words{
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("IS"), QStringLiteral("NULL"), QStringLiteral("IN"),
        QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("BY"), QStringLiteral("ASC"),
        QStringLiteral("DESC"), QStringLiteral("AS"), QStringLiteral("INSERT"), QStringLiteral("INTO"),
        QStringLiteral("VALUES"), QStringLiteral("DELETE"), QStringLiteral("UPDATE"), QStringLiteral("SET"),
        QStringLiteral("MAX"), QStringLiteral("MIN"), QStringLiteral("SUM"), QStringLiteral("COUNT"),
        QStringLiteral("AVG")};
    return words;
}

// Keywords of fuller SQL. They never name a table, correlation or column, so
// "from t limit 1" cannot pass LIMIT off as a correlation name.
const QSet<QString> &ForeignWords()
{
    static const QSet<QString> words{
        QStringLiteral("ALL"), QStringLiteral("ALTER"), QStringLiteral("ANALYZE"), QStringLiteral("ANY"),
        QStringLiteral("ATTACH"), QStringLiteral("BEGIN"), QStringLiteral("CASE"), QStringLiteral("CAST"),
        QStringLiteral("CHECK"), QStringLiteral("COLLATE"), QStringLiteral("COMMIT"), QStringLiteral("CONSTRAINT"),
        QStringLiteral("COPY"), QStringLiteral("CREATE"), QStringLiteral("CROSS"), QStringLiteral("CURRENT_DATE"),
        QStringLiteral("CURRENT_TIME"), QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("DEFAULT"),
        QStringLiteral("DETACH"), QStringLiteral("DO"), QStringLiteral("DROP"), QStringLiteral("ELSE"),
        QStringLiteral("END"), QStringLiteral("ESCAPE"), QStringLiteral("EXCEPT"), QStringLiteral("EXISTS"),
        QStringLiteral("EXPLAIN"), QStringLiteral("FETCH"), QStringLiteral("FOR"), QStringLiteral("FULL"),
        QStringLiteral("GLOB"), QStringLiteral("GRANT"), QStringLiteral("HAVING"), QStringLiteral("ILIKE"),
        QStringLiteral("INDEXED"), QStringLiteral("INNER"), QStringLiteral("INTERSECT"), QStringLiteral("ISNULL"),
        QStringLiteral("JOIN"), QStringLiteral("LEFT"), QStringLiteral("LIMIT"), QStringLiteral("LOCK"),
        QStringLiteral("MATCH"), QStringLiteral("NATURAL"), QStringLiteral("NOTNULL"), QStringLiteral("OFFSET"),
        QStringLiteral("ON"), QStringLiteral("OUTER"), QStringLiteral("OVER"), QStringLiteral("PRAGMA"),
        QStringLiteral("RECURSIVE"), QStringLiteral("REGEXP"), QStringLiteral("REINDEX"), QStringLiteral("RELEASE"),
        QStringLiteral("RENAME"), QStringLiteral("REPLACE"), QStringLiteral("RETURNING"), QStringLiteral("REVOKE"),
        QStringLiteral("RIGHT"), QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("SIMILAR"),
        QStringLiteral("TABLE"), QStringLiteral("THEN"), QStringLiteral("TRANSACTION"), QStringLiteral("TRUNCATE"),
        QStringLiteral("UNION"), QStringLiteral("UPSERT"), QStringLiteral("USING"), QStringLiteral("VACUUM"),
        QStringLiteral("WHEN"), QStringLiteral("WINDOW"), QStringLiteral("WITH")};
    return words;
}

// Only the word is checked here; callers also require a following "(".
bool IsAggregate(const QString &upper)
{
    return upper == QLatin1String("MAX") || upper == QLatin1String("MIN") || upper == QLatin1String("SUM")
           || upper == QLatin1String("COUNT") || upper == QLatin1String("AVG");
}

bool IsComparison(const TSqlToken &t)
{
    static const QSet<QString> ops{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                   QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
    return t.Kind == TSqlTokenKind::Symbol && ops.contains(t.Text);
}

// A name usable as an unquoted correlation name.
bool IsPlainName(const QString &name)
{
    // The first character must be a letter or underscore, and the rest letters, digits or
    // underscores: "t1" passes, "1t" does not.
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    const QString upper = name.toUpper();
    return !DialectWords().contains(upper) && !ForeignWords().contains(upper);
}

// Exactly dd.mm.yyyy.
bool HasDateForm(const QString &text)
{
    // The text must be ten characters, with dots at offsets 2 and 5 and digits everywhere else. No
    // other layout or separator counts.
    if (text.size() != 10 || text.at(2) != QLatin1Char('.') || text.at(5) != QLatin1Char('.'))
        return false;
    for (qsizetype i = 0; i < 10; ++i)
        if (i != 2 && i != 5 && !(text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')))
            return false;
    return true;
}

class TTranslator
{
public:
    // m_ctx is a reference, so the context must outlive the translator; Translate keeps it alive
    // for the whole call.
    TTranslator(const QString &sql, const TLocalSql::Context &context)
        : m_ctx(context), m_tokens(TLocalSqlTokenizer::Split(sql))
    {
        if (!m_ctx.Dialect)
            throw EDBEngineError(QStringLiteral("Comando SQL sem dialeto do banco de dados"), DBIERR_GENERIC);
        // The extra half leaves room for quoting and placeholders, which make the output longer
        // than the input.
        m_out.reserve(sql.size() + sql.size() / 2);
    }

    TLocalSql::Result Run()
    {
        TLocalSql::Result result;
        // Peek and Next never move past the last token, so once the end is reached every later
        // Peek returns that same token.
        const TSqlToken &first = Peek();
        if (first.Kind == TSqlTokenKind::End)
            throw EDBEngineError(QStringLiteral("Comando SQL vazio"), DBIERR_SYNTAX);
        if (first.Kind != TSqlTokenKind::Word)
            Unexpected(first);
        const QString verb = first.Text.toUpper();
        // The verb is consumed here, so each statement method starts at the token after it.
        Next();
        if (verb == QLatin1String("SELECT")) {
            Select();
            result.IsSelect = true;
        } else if (verb == QLatin1String("INSERT")) {
            Insert();
        } else if (verb == QLatin1String("DELETE")) {
            Delete();
        } else if (verb == QLatin1String("UPDATE")) {
            Update();
        } else {
            throw SqlUnsupported(verb);
        }
        // Tokens left after a complete statement are refused; a ";" before a second statement is
        // reported as unsupported.
        if (Peek().Kind != TSqlTokenKind::End)
            Unexpected(Peek());
        result.Statement.Sql = m_out;
        result.Statement.Binds = m_binds;
        return result;
    }

private:
    struct TSource
    {
        QString Alias; // normalized
        QString Table; // normalized
        QString Correlation;
        QString Ref; // the backend's reference
    };

    struct TColumn
    {
        QString Correlation; // empty when unqualified
        QString Name;
    };

    struct TOperand
    {
        enum class Kind { Column, Text, Number, Param, Null } What = Kind::Null;
        TColumn Column;
        QString Text; // literal, number as written (sign included) or parameter name
    };

    // ---- tokens

    const TSqlToken &Peek(int ahead = 0) const
    {
        // Looking ahead past the end gives the last token instead of going out of range.
        const qsizetype at = std::min<qsizetype>(m_pos + ahead, m_tokens.size() - 1);
        return m_tokens.at(at);
    }
    const TSqlToken &Next()
    {
        const TSqlToken &t = m_tokens.at(m_pos);
        // Next returns the current token but stays on the last one.
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
        return t;
    }
    bool AtWord(QLatin1StringView word, int ahead = 0) const
    {
        const TSqlToken &t = Peek(ahead);
        return t.Kind == TSqlTokenKind::Word && t.Text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool AtSymbol(QLatin1StringView symbol, int ahead = 0) const
    {
        const TSqlToken &t = Peek(ahead);
        return t.Kind == TSqlTokenKind::Symbol && t.Text == symbol;
    }
    bool AcceptWord(QLatin1StringView word)
    {
        if (!AtWord(word))
            return false;
        Next();
        return true;
    }
    bool AcceptSymbol(QLatin1StringView symbol)
    {
        if (!AtSymbol(symbol))
            return false;
        Next();
        return true;
    }
    void ExpectWord(QLatin1StringView word)
    {
        if (!AcceptWord(word))
            Unexpected(Peek(), word);
    }
    void ExpectSymbol(QLatin1StringView symbol)
    {
        if (!AcceptSymbol(symbol))
            Unexpected(Peek(), symbol);
    }

    // Every branch throws. A keyword of fuller SQL, such as LIMIT, and ";" are reported as
    // unsupported rather than as syntax errors.
    [[noreturn]] static void Unexpected(const TSqlToken &t, QLatin1StringView expected = {})
    {
        QString near;
        switch (t.Kind) {
        case TSqlTokenKind::End:
            throw EDBEngineError(expected.isEmpty() ? QStringLiteral("Comando SQL incompleto")
                                                    : QStringLiteral("Comando SQL incompleto: falta %1").arg(expected),
                                 DBIERR_SYNTAX);
        case TSqlTokenKind::Word: {
            const QString upper = t.Text.toUpper();
            if (ForeignWords().contains(upper))
                throw SqlUnsupported(upper);
            near = t.Text;
            break;
        }
        case TSqlTokenKind::Symbol:
            if (t.Text == QLatin1String(";"))
                throw SqlUnsupported(QStringLiteral(";"));
            near = t.Text;
            break;
        case TSqlTokenKind::QuotedName:
            // The token is echoed as written, with its quoting restored.
            near = TDialect::QuoteIdent(t.Text);
            break;
        case TSqlTokenKind::Text:
            near = QStringLiteral("'%1'").arg(t.Text);
            break;
        case TSqlTokenKind::Number:
            near = t.Text;
            break;
        case TSqlTokenKind::Param:
            near = QLatin1Char(':') + t.Text;
            break;
        }
        throw EDBEngineError(QStringLiteral("Erro de sintaxe no comando SQL perto de: %1").arg(near), DBIERR_SYNTAX);
    }

    // A word that names something rather than being a keyword.
    const TSqlToken &NameWord()
    {
        const TSqlToken &t = Next();
        if (t.Kind != TSqlTokenKind::Word || !IsPlainName(t.Text))
            Unexpected(t);
        return t;
    }

    // ---- output

    void Put(const QString &piece)
    {
        // Pieces are separated by one space except right after OpenParen, so "(" joins the next
        // piece. CloseParen and Comma append directly, and the following Put adds the space, as in
        // "IN ($1, $2)".
        if (!m_out.isEmpty() && !m_tight)
            m_out += QLatin1Char(' ');
        m_out += piece;
        m_tight = false;
    }
    void OpenParen()
    {
        Put(QStringLiteral("("));
        m_tight = true;
    }
    void CloseParen() { m_out += QLatin1Char(')'); }
    void Comma() { m_out += QLatin1Char(','); }

    void Bind(const QVariant &value)
    {
        // The placeholder number is the bind count before the append, so the first value gets
        // Placeholder(0).
        Put(m_ctx.Dialect->Placeholder(int(m_binds.size())));
        m_binds.append(value);
    }

    // ---- tables and columns

    TSource Table(bool insideFrom)
    {
        const TSqlToken &t = Next();
        TSource source;
        QString written;
        // In the ":ALIAS:TABLE" form both parts must be non-empty: ":N_X:T" gives alias N_X and
        // table T, while "::T" and ":N_X:" are refused.
        if (t.Kind == TSqlTokenKind::QuotedName && t.Text.startsWith(QLatin1Char(':'))) {
            const qsizetype second = t.Text.indexOf(QLatin1Char(':'), 1);
            if (second <= 1 || second + 1 >= t.Text.size())
                throw EDBEngineError(QStringLiteral("Referência de tabela inválida: %1").arg(TDialect::QuoteIdent(t.Text)),
                                     DBIERR_SYNTAX);
            source.Alias = TDialect::NormalizeAlias(t.Text.mid(1, second - 1));
            written = t.Text.mid(second + 1);
        } else if (t.Kind == TSqlTokenKind::QuotedName && !t.Text.isEmpty()) {
            // Without an alias in the name, the context's QueryAlias applies.
            source.Alias = TDialect::NormalizeAlias(m_ctx.QueryAlias);
            written = t.Text;
        } else if (t.Kind == TSqlTokenKind::Word && IsPlainName(t.Text)) {
            // In FROM, a plain word followed by "(" is a table function, which the dialect does
            // not have.
            if (insideFrom && AtSymbol(QLatin1StringView("(")))
                throw SqlUnsupported(t.Text.toUpper());
            source.Alias = TDialect::NormalizeAlias(m_ctx.QueryAlias);
            written = t.Text;
        } else {
            Unexpected(t);
        }
        if (source.Alias.isEmpty())
            throw EDBEngineError(QStringLiteral("Tabela sem alias: %1").arg(written), DBIERR_NOTFOUND);
        // The ".DB" suffix is dropped, so "Tab.db" and "Tab" name the same table.
        if (written.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            written.chop(3);
        source.Table = TDialect::NormalizeTable(written);
        source.Ref = m_ctx.Dialect->TableRef(source.Alias, source.Table);
        // Without a correlation name the table name written serves as one.
        source.Correlation = IsPlainName(written) ? written : QString();
        return source;
    }

    void Correlation(TSource &source)
    {
        // After AS a name is required. Without AS, any plain word is taken; WHERE, SET and the
        // foreign keywords are not plain, so they end the table reference.
        if (AcceptWord(QLatin1StringView("AS")))
            source.Correlation = NameWord().Text;
        else if (Peek().Kind == TSqlTokenKind::Word && IsPlainName(Peek().Text))
            source.Correlation = Next().Text;
    }

    // `asWord`: DELETE and UPDATE need AS before a correlation name in SQLite.
    void PutSource(const TSource &source, bool asWord)
    {
        Put(source.Ref);
        if (source.Correlation.isEmpty())
            return;
        if (asWord)
            Put(QStringLiteral("AS"));
        Put(source.Correlation);
    }

    TColumn Column()
    {
        const TSqlToken &t = Next();
        if (t.Kind == TSqlTokenKind::QuotedName && !t.Text.isEmpty())
            return {QString(), t.Text};
        // A word followed by "(" that is not a dialect word is taken as a function call.
        if (t.Kind == TSqlTokenKind::Word && AtSymbol(QLatin1StringView("(")) && !DialectWords().contains(t.Text.toUpper()))
            throw SqlUnsupported(t.Text.toUpper()); // a function outside the dialect
        if (t.Kind != TSqlTokenKind::Word || !IsPlainName(t.Text))
            Unexpected(t);
        // Both t.Name and t."Name" are accepted as qualified columns.
        if (!AcceptSymbol(QLatin1StringView(".")))
            return {QString(), t.Text};
        const TSqlToken &name = Next();
        if ((name.Kind == TSqlTokenKind::QuotedName && !name.Text.isEmpty())
            || (name.Kind == TSqlTokenKind::Word && IsPlainName(name.Text)))
            return {t.Text, name.Text};
        // Unexpected never returns, so control cannot fall off the end.
        Unexpected(name);
    }

    static QString ColumnText(const TColumn &column)
    {
        const QString quoted = TDialect::QuoteIdent(column.Name);
        return column.Correlation.isEmpty() ? quoted : column.Correlation + QLatin1Char('.') + quoted;
    }

    const TSource *SourceOf(const QString &correlation) const
    {
        // Correlations are compared without case, and the first matching source wins.
        for (const TSource &source : m_sources)
            if (source.Correlation.compare(correlation, Qt::CaseInsensitive) == 0)
                return &source;
        return nullptr;
    }

    bool IsDate(const TSource &source, const QString &column) const
    {
        // Without a ColumnType callback nothing counts as a date, so dd.mm.yyyy text stays text.
        if (!m_ctx.ColumnType)
            return false;
        const auto type = m_ctx.ColumnType(source.Alias, source.Table, column);
        return type && *type == TFieldType::ftDate;
    }

    bool IsDate(const TColumn &column) const
    {
        if (!column.Correlation.isEmpty()) {
            const TSource *source = SourceOf(column.Correlation);
            return source && IsDate(*source, column.Name);
        }
        if (!m_ctx.ColumnType)
            return false;
        // For an unqualified column, the first source that knows it decides, even when its type is
        // not a date.
        for (const TSource &source : m_sources)
            if (const auto type = m_ctx.ColumnType(source.Alias, source.Table, column.Name))
                return *type == TFieldType::ftDate;
        return false;
    }

    // ---- values

    TOperand Operand(bool columnAllowed)
    {
        // columnAllowed is false for INSERT and UPDATE values, which take only literals,
        // parameters and NULL. In a condition, NULL falls through to Column() and is refused
        // there, so nulls are tested with IS NULL.
        const TSqlToken &t = Peek();
        switch (t.Kind) {
        case TSqlTokenKind::Text:
            Next();
            return {TOperand::Kind::Text, {}, t.Text};
        case TSqlTokenKind::Number:
            Next();
            return {TOperand::Kind::Number, {}, t.Text};
        case TSqlTokenKind::Param:
            Next();
            return {TOperand::Kind::Param, {}, t.Text};
        case TSqlTokenKind::Symbol:
            // A "-" right before a number folds into a negative literal: "- 5" gives "-5".
            if (t.Text == QLatin1String("-") && Peek(1).Kind == TSqlTokenKind::Number) {
                Next();
                return {TOperand::Kind::Number, {}, QLatin1Char('-') + Next().Text};
            }
            break;
        case TSqlTokenKind::Word:
            if (!columnAllowed && AcceptWord(QLatin1StringView("NULL")))
                return {TOperand::Kind::Null, {}, {}};
            break;
        default:
            break;
        }
        // A symbol or the end is always an error here, and so is any word in a value position.
        if (!columnAllowed || t.Kind == TSqlTokenKind::Symbol || t.Kind == TSqlTokenKind::End)
            Unexpected(t);
        return {TOperand::Kind::Column, Column(), {}};
    }

    bool IsDate(const TOperand &operand) const { return operand.What == TOperand::Kind::Column && IsDate(operand.Column); }

    static QVariant DateText(const QString &text, const TDialect &dialect)
    {
        // The layout is dd.mm.yyyy: the year is at offsets 6 to 9, the month at 3 to 4 and the day
        // at 0 to 1. A day or month out of range makes the date invalid and throws.
        const QDate date(QStringView(text).mid(6, 4).toInt(), QStringView(text).mid(3, 2).toInt(),
                         QStringView(text).left(2).toInt());
        if (!date.isValid())
            throw EDBEngineError(QStringLiteral("'%1' não é uma data válida").arg(text), DBIERR_SYNTAX);
        return dialect.DateToStorage(date);
    }

    QVariant ParamValue(const QString &name, bool dateContext) const
    {
        // Parameters are looked up by lower-cased name, so the context's keys must be lower case
        // to be found.
        const auto found = m_ctx.Params.constFind(name.toLower());
        if (found == m_ctx.Params.constEnd())
            throw EDBEngineError(QStringLiteral("Parâmetro sem valor: %1").arg(name), DBIERR_SYNTAX);
        const QVariant &value = *found;
        // A QDate or QDateTime parameter always goes through the dialect's date storage, even
        // outside a date context, and loses any time.
        switch (value.typeId()) {
        case QMetaType::QDate:
            return m_ctx.Dialect->DateToStorage(value.toDate());
        case QMetaType::QDateTime:
            return m_ctx.Dialect->DateToStorage(value.toDateTime().date());
        case QMetaType::QString:
            // A text parameter becomes a date only in a date context and only in the exact
            // dd.mm.yyyy form.
            if (dateContext && HasDateForm(value.toString()))
                return DateText(value.toString(), *m_ctx.Dialect);
            return value;
        default:
            return value;
        }
    }

    void PutOperand(const TOperand &operand, bool dateContext)
    {
        switch (operand.What) {
        case TOperand::Kind::Column:
            Put(ColumnText(operand.Column));
            return;
        case TOperand::Kind::Text:
            if (dateContext && HasDateForm(operand.Text))
                Bind(DateText(operand.Text, *m_ctx.Dialect));
            else
                Bind(operand.Text);
            return;
        case TOperand::Kind::Number: {
            // A whole number binds as qlonglong and anything else as double: "42" gives 42, "-3"
            // gives -3, "1.5" gives 1.5.
            bool whole = false;
            const qlonglong integer = operand.Text.toLongLong(&whole);
            Bind(whole ? QVariant(integer) : QVariant(operand.Text.toDouble()));
            return;
        }
        case TOperand::Kind::Param:
            Bind(ParamValue(operand.Text, dateContext));
            return;
        case TOperand::Kind::Null:
            // NULL is written inline, not bound.
            Put(QStringLiteral("NULL"));
            return;
        }
    }

    // ---- conditions

    void Condition()
    {
        // Each operand of OR is a full Conjunction, so "a=1 OR b=2 AND c=3" parses as a=1 OR (b=2
        // AND c=3). The output keeps the same tokens in the same order.
        Conjunction();
        while (AcceptWord(QLatin1StringView("OR"))) {
            Put(QStringLiteral("OR"));
            Conjunction();
        }
    }

    void Conjunction()
    {
        Negation();
        while (AcceptWord(QLatin1StringView("AND"))) {
            Put(QStringLiteral("AND"));
            Negation();
        }
    }

    // NOT and parentheses nest by recursion; past kMaxDepth the statement is
    // refused before the stack runs out.
    void Negation()
    {
        // Only NOT and parentheses raise m_depth, which is capped at kMaxDepth.
        if (AtWord(QLatin1StringView("NOT")) || AtSymbol(QLatin1StringView("("))) {
            if (m_depth >= kMaxDepth)
                throw EDBEngineError(QStringLiteral("Comando SQL com mais de %1 níveis de parênteses ou NOT").arg(kMaxDepth),
                                     DBIERR_SYNTAX);
            ++m_depth;
            if (AcceptWord(QLatin1StringView("NOT"))) {
                Put(QStringLiteral("NOT"));
                Negation();
            } else {
                // This consumes the "(".
                Next();
                OpenParen();
                Condition();
                ExpectSymbol(QLatin1StringView(")"));
                CloseParen();
            }
            --m_depth;
            return;
        }
        Predicate();
    }

    void Predicate()
    {
        // The left operand is parsed but not written until the right side is read, because whether
        // text binds as a date depends on both sides.
        const TOperand left = Operand(true);
        if (AcceptWord(QLatin1StringView("IS"))) {
            // IS NULL takes no value, so no date context applies.
            PutOperand(left, false);
            Put(QStringLiteral("IS"));
            if (AcceptWord(QLatin1StringView("NOT")))
                Put(QStringLiteral("NOT"));
            ExpectWord(QLatin1StringView("NULL"));
            Put(QStringLiteral("NULL"));
            return;
        }
        // A NOT after the operand is valid only before LIKE, BETWEEN or IN; otherwise the check
        // below refuses it.
        const bool negated = AcceptWord(QLatin1StringView("NOT"));
        if (AcceptWord(QLatin1StringView("LIKE"))) {
            const TOperand pattern = Operand(true);
            // If either side is a date column, dd.mm.yyyy text on the other side binds as a date.
            const bool dates = IsDate(left) || IsDate(pattern);
            PutOperand(left, dates);
            if (negated)
                Put(QStringLiteral("NOT"));
            Put(m_ctx.Dialect->LikeOperator());
            PutOperand(pattern, dates);
            // An escape clause is added only when the dialect supplies one.
            if (const QString noEscape = m_ctx.Dialect->LikeNoEscape(); !noEscape.isEmpty())
                Put(noEscape);
            return;
        }
        if (AcceptWord(QLatin1StringView("BETWEEN"))) {
            const TOperand low = Operand(true);
            ExpectWord(QLatin1StringView("AND"));
            const TOperand high = Operand(true);
            const bool dates = IsDate(left) || IsDate(low) || IsDate(high);
            PutOperand(left, dates);
            if (negated)
                Put(QStringLiteral("NOT"));
            Put(QStringLiteral("BETWEEN"));
            PutOperand(low, dates);
            Put(QStringLiteral("AND"));
            PutOperand(high, dates);
            return;
        }
        if (AcceptWord(QLatin1StringView("IN"))) {
            ExpectSymbol(QLatin1StringView("("));
            QList<TOperand> items{Operand(true)};
            while (AcceptSymbol(QLatin1StringView(",")))
                items.append(Operand(true));
            ExpectSymbol(QLatin1StringView(")"));
            // One date column on the left or anywhere in the list makes every dd.mm.yyyy text item
            // bind as a date.
            bool dates = IsDate(left);
            for (const TOperand &item : items)
                dates = dates || IsDate(item);
            PutOperand(left, dates);
            if (negated)
                Put(QStringLiteral("NOT"));
            Put(QStringLiteral("IN"));
            OpenParen();
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (i > 0)
                    Comma();
                PutOperand(items.at(i), dates);
            }
            CloseParen();
            return;
        }
        const TSqlToken &op = Next();
        // "a NOT = 1" is refused here, as is any symbol that is not a comparison.
        if (negated || !IsComparison(op))
            Unexpected(op);
        const TOperand right = Operand(true);
        const bool dates = IsDate(left) || IsDate(right);
        PutOperand(left, dates);
        Put(op.Text);
        PutOperand(right, dates);
    }

    void Where()
    {
        if (AcceptWord(QLatin1StringView("WHERE"))) {
            Put(QStringLiteral("WHERE"));
            Condition();
        }
    }

    // ---- statements

    void Select()
    {
        Put(QStringLiteral("SELECT"));
        if (AcceptWord(QLatin1StringView("DISTINCT")))
            Put(QStringLiteral("DISTINCT"));
        SelectItem();
        while (AcceptSymbol(QLatin1StringView(","))) {
            Comma();
            SelectItem();
        }
        ExpectWord(QLatin1StringView("FROM"));
        Put(QStringLiteral("FROM"));
        do {
            if (!m_sources.isEmpty())
                Comma();
            // Sources are recorded in FROM order; SourceOf and the unqualified IsDate search them
            // in that order.
            TSource source = Table(true);
            Correlation(source);
            PutSource(source, false);
            m_sources.append(source);
        } while (AcceptSymbol(QLatin1StringView(",")));
        // This runs once every FROM source is known. The select list has already been written, so
        // the recorded offsets still point at the stars.
        ExpandStars();
        Where();
        if (AcceptWord(QLatin1StringView("GROUP"))) {
            ExpectWord(QLatin1StringView("BY"));
            Put(QStringLiteral("GROUP BY"));
            ColumnList(false);
        }
        if (AcceptWord(QLatin1StringView("ORDER"))) {
            ExpectWord(QLatin1StringView("BY"));
            Put(QStringLiteral("ORDER BY"));
            ColumnList(true);
        }
    }

    // Columns only: a number here would be bound and lose its meaning of
    // a position in the select list.
    void ColumnList(bool withDirection)
    {
        // The first pass needs no comma; each later pass requires one.
        for (bool first = true; first || AcceptSymbol(QLatin1StringView(",")); first = false) {
            if (!first)
                Comma();
            const QString column = ColumnText(Column());
            if (!withDirection) {
                Put(column);
                continue;
            }
            QString direction;
            if (AcceptWord(QLatin1StringView("ASC")))
                direction = QStringLiteral("ASC");
            else if (AcceptWord(QLatin1StringView("DESC")))
                direction = QStringLiteral("DESC");
            // The dialect builds the final ORDER BY key from the column and its direction, which
            // may be empty.
            Put(m_ctx.Dialect->OrderKey(column, direction));
        }
    }

    void SelectItem()
    {
        if (AcceptSymbol(QLatin1StringView("*"))) {
            PutStar(QString());
            return;
        }
        const TSqlToken &t = Peek();
        // The "t.*" form is a word, then ".", then "*".
        if (t.Kind == TSqlTokenKind::Word && AtSymbol(QLatin1StringView("."), 1) && AtSymbol(QLatin1StringView("*"), 2)) {
            const QString correlation = NameWord().Text;
            // These skip the "." and the "*".
            Next();
            Next();
            PutStar(correlation);
            return;
        }
        if (t.Kind == TSqlTokenKind::Word && AtSymbol(QLatin1StringView("("), 1) && IsAggregate(t.Text.toUpper()))
            Aggregate();
        else
            Put(ColumnText(Column()));
        // Quoted so that the result column keeps its case on every backend.
        if (AcceptWord(QLatin1StringView("AS"))) {
            const TSqlToken &name = Next();
            if (!(name.Kind == TSqlTokenKind::QuotedName && !name.Text.isEmpty())
                && !(name.Kind == TSqlTokenKind::Word && IsPlainName(name.Text)))
                Unexpected(name);
            Put(QStringLiteral("AS ") + TDialect::QuoteIdent(name.Text));
        } else if ((Peek().Kind == TSqlTokenKind::QuotedName && !Peek().Text.isEmpty())
                   || (Peek().Kind == TSqlTokenKind::Word && IsPlainName(Peek().Text))) {
            Put(QStringLiteral("AS ") + TDialect::QuoteIdent(Next().Text));
        }
    }

    // "*" or "t.*"; named out once the sources are known when the backend's
    // "*" would also return the record id.
    void PutStar(const QString &correlation)
    {
        const QString star = correlation.isEmpty() ? QStringLiteral("*") : correlation + QLatin1String(".*");
        Put(star);
        // A star is recorded, with its offset and length in m_out, only when the dialect's "*"
        // returns the record id and a Fields callback exists.
        if (m_ctx.Dialect->RecordIdInStar() && m_ctx.Fields)
            m_stars.append({m_out.size() - star.size(), star.size(), correlation});
    }

    QString StoredColumns(const TSource &source) const
    {
        // A table the callback does not know gives an empty string, which keeps its star
        // unexpanded.
        const auto fields = m_ctx.Fields(source.Alias, source.Table);
        if (!fields)
            return QString();
        // Columns are qualified by the correlation name, or by the backend reference when there is
        // none.
        const QString qualifier = source.Correlation.isEmpty() ? source.Ref : source.Correlation;
        QStringList columns;
        for (const QString &field : *fields)
            columns << qualifier + QLatin1Char('.') + TDialect::QuoteIdent(field);
        return columns.join(QStringLiteral(", "));
    }

    // Last first, so the earlier positions still hold. An unknown table keeps
    // its "*" and the backend names it.
    void ExpandStars()
    {
        for (qsizetype i = m_stars.size() - 1; i >= 0; --i) {
            const TStar &star = m_stars.at(i);
            QStringList parts;
            for (const TSource &source : m_sources) {
                if (!star.Correlation.isEmpty() && source.Correlation.compare(star.Correlation, Qt::CaseInsensitive) != 0)
                    continue;
                parts << StoredColumns(source);
            }
            // A "t.*" whose correlation matches no source keeps its star, and so does a star where
            // any source is unknown.
            if (parts.isEmpty() || parts.contains(QString()))
                continue;
            m_out.replace(star.At, star.Length, parts.join(QStringLiteral(", ")));
        }
    }

    void Aggregate()
    {
        // The caller has already seen a "(" after the name, so both are consumed here without a
        // check.
        const QString name = Next().Text.toUpper();
        Next(); // (
        QString inner;
        if (AcceptWord(QLatin1StringView("DISTINCT")))
            inner = QStringLiteral("DISTINCT ");
        // Only COUNT takes "*"; every aggregate takes one column, optionally after DISTINCT.
        if (name == QLatin1String("COUNT") && AcceptSymbol(QLatin1StringView("*")))
            inner += QLatin1Char('*');
        else
            inner += ColumnText(Column());
        ExpectSymbol(QLatin1StringView(")"));
        Put(name + QLatin1Char('(') + inner + QLatin1Char(')'));
    }

    void Insert()
    {
        ExpectWord(QLatin1StringView("INTO"));
        Put(QStringLiteral("INSERT INTO"));
        const TSource source = Table(false);
        Put(source.Ref);
        // The column list names the target's own columns: a qualifier there
        // is dropped, since the backends refuse it.
        ExpectSymbol(QLatin1StringView("("));
        QStringList columns{Column().Name};
        while (AcceptSymbol(QLatin1StringView(",")))
            columns.append(Column().Name);
        ExpectSymbol(QLatin1StringView(")"));
        OpenParen();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i > 0)
                Comma();
            Put(TDialect::QuoteIdent(columns.at(i)));
        }
        CloseParen();
        ExpectWord(QLatin1StringView("VALUES"));
        Put(QStringLiteral("VALUES"));
        ExpectSymbol(QLatin1StringView("("));
        OpenParen();
        qsizetype count = 0;
        do {
            // The count is checked before each value, so a surplus value throws before it is
            // parsed.
            if (count >= columns.size())
                throw EDBEngineError(QStringLiteral("Há mais valores que colunas no INSERT"), DBIERR_SYNTAX);
            if (count > 0)
                Comma();
            // The target column's stored type decides whether dd.mm.yyyy text binds as a date.
            PutOperand(Operand(false), IsDate(source, columns.at(count)));
            ++count;
        } while (AcceptSymbol(QLatin1StringView(",")));
        ExpectSymbol(QLatin1StringView(")"));
        CloseParen();
        if (count < columns.size())
            throw EDBEngineError(QStringLiteral("Há menos valores que colunas no INSERT"), DBIERR_SYNTAX);
    }

    void Delete()
    {
        ExpectWord(QLatin1StringView("FROM"));
        Put(QStringLiteral("DELETE FROM"));
        TSource source = Table(false);
        Correlation(source);
        // AS is written before the correlation name here.
        PutSource(source, true);
        m_sources.append(source);
        Where();
    }

    void Update()
    {
        Put(QStringLiteral("UPDATE"));
        TSource source = Table(false);
        Correlation(source);
        PutSource(source, true);
        m_sources.append(source);
        ExpectWord(QLatin1StringView("SET"));
        Put(QStringLiteral("SET"));
        for (bool first = true; first || AcceptSymbol(QLatin1StringView(",")); first = false) {
            if (!first)
                Comma();
            const QString column = Column().Name; // the backends refuse a qualifier here
            ExpectSymbol(QLatin1StringView("="));
            Put(TDialect::QuoteIdent(column));
            Put(QStringLiteral("="));
            // As in INSERT, the assigned column's stored type decides whether the value binds as a
            // date.
            PutOperand(Operand(false), IsDate(source, column));
        }
        Where();
    }

    const TLocalSql::Context &m_ctx;
    const QList<TSqlToken> m_tokens;
    qsizetype m_pos = 0;
    struct TStar
    {
        qsizetype At = 0;
        qsizetype Length = 0;
        QString Correlation; // empty: every source
    };

    QList<TSource> m_sources;
    QList<TStar> m_stars;
    QString m_out;
    // Set only by OpenParen and cleared by the next Put.
    bool m_tight = false;
    QVariantList m_binds;
    static constexpr int kMaxDepth = 200;
    int m_depth = 0;
};

} // namespace

// Each call builds its own translator, so no state carries over between statements.
TLocalSql::Result TLocalSql::Translate(const QString &localSql, const Context &context)
{
    return TTranslator(localSql, context).Run();
}
