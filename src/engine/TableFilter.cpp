/*
 * Turns a filter text made of [field] op 'value' conditions joined by and/or into SQL condition
 * text plus a list of bound values, in one left-to-right scan. The scan alternates between
 * expecting a condition and expecting a joining word. Other text, an unknown operator, or an
 * unclosed bracket or quote throws through Bad, and an unknown field throws a not-found error.
 * Non-empty values are parsed to the field's type and bound through placeholders numbered from
 * firstBind. Empty values with = or <> become null tests instead.
 */
#include "TableFilter.h"

#include "Dialect.h"
#include "EngineError.h"
#include "Field.h"

namespace {

[[noreturn]] void Bad(const QString &text)
{
    throw EDBEngineError(QStringLiteral("Filtro inválido: %1").arg(text), DBIERR_SYNTAX);
}

} // namespace

TTableFilter TTableFilter::Parse(const QString &text, const QList<TFieldDef> &fields, const TDialect &dialect, int firstBind)
{
    TTableFilter filter;
    int i = 0;
    const int n = int(text.size());
    auto skip = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    bool expectCondition = true;
    while (true) {
        skip();
        if (i >= n)
            break;
        if (!expectCondition) {
            const QString rest = text.mid(i);
            // A joining word must be followed by a space, the end of the text, or the next '['. So
            // a word such as "order" is not read as "or"; it throws.
            const auto word = [&](QLatin1String w) {
                return rest.startsWith(w, Qt::CaseInsensitive)
                       && (rest.size() == w.size() || rest.at(w.size()).isSpace() || rest.at(w.size()) == QLatin1Char('['));
            };
            if (word(QLatin1String("and"))) {
                filter.Sql += QStringLiteral(" AND ");
                i += 3;
            } else if (word(QLatin1String("or"))) {
                filter.Sql += QStringLiteral(" OR ");
                i += 2;
            } else {
                Bad(text);
            }
            expectCondition = true;
            continue;
        }
        if (text.at(i) != QLatin1Char('['))
            Bad(text);
        const int close = int(text.indexOf(QLatin1Char(']'), i));
        if (close < 0)
            Bad(text);
        const QString name = text.mid(i + 1, close - i - 1);
        i = close + 1;
        const auto field = std::find_if(fields.cbegin(), fields.cend(), [&](const TFieldDef &f) {
            return f.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (field == fields.cend())
            throw EDBEngineError(QStringLiteral("Filtro inválido: campo '%1' não encontrado").arg(name), DBIERR_NOTFOUND);
        skip();
        // Two-character operators are tried before their one-character prefixes, so '<=' is not
        // read as '<'.
        static const char *const ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        QString op;
        for (const char *candidate : ops)
            if (text.mid(i).startsWith(QLatin1String(candidate))) {
                op = QLatin1String(candidate);
                break;
            }
        if (op.isEmpty())
            Bad(text);
        i += int(op.size());
        skip();
        if (i >= n || text.at(i) != QLatin1Char('\''))
            Bad(text);
        QString value;
        ++i;
        while (true) {
            if (i >= n)
                Bad(text);
            if (text.at(i) == QLatin1Char('\'')) {
                // Inside the quotes, a doubled quote stands for one quote, so 'it''s' gives the
                // value it's.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            value += text.at(i++);
        }
        const QString column = TDialect::QuoteIdent(field->Name);
        expectCondition = false;
        // A blank field is stored as null or as empty text; both read as ''.
        // Only a text column can hold empty text; the server refuses '' as a number or a date.
        const bool isText = field->DataType == TFieldType::ftString || field->DataType == TFieldType::ftMemo;
        // An empty value with any operator other than = or <> is parsed and bound like any other
        // value.
        if (value.isEmpty() && op == QLatin1String("=")) {
            filter.Sql += (isText ? QStringLiteral("(%1 IS NULL OR %1 = '')") : QStringLiteral("(%1 IS NULL)")).arg(column);
            continue;
        }
        if (value.isEmpty() && op == QLatin1String("<>")) {
            filter.Sql += (isText ? QStringLiteral("(%1 IS NOT NULL AND %1 <> '')") : QStringLiteral("(%1 IS NOT NULL)")).arg(column);
            continue;
        }
        // The value goes through the field type's text parser, and a date is then converted to the
        // dialect's stored form.
        QVariant bound = TField::ParseText(field->DataType, value);
        if (field->DataType == TFieldType::ftDate)
            bound = dialect.DateToStorage(bound.toDate());
        // Placeholder numbers continue from firstBind plus the binds taken so far, so with
        // firstBind 2 the second bound condition uses placeholder 3.
        filter.Sql += QStringLiteral("(%1 %2 %3)").arg(column, op, dialect.Placeholder(firstBind + int(filter.Binds.size())));
        filter.Binds << bound;
    }
    // Text that ends with and/or is refused, while empty or blank text gives an empty filter.
    if (expectCondition && !filter.Sql.isEmpty())
        Bad(text);
    return filter;
}
