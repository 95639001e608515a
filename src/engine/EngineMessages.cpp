/*
 * Builds Portuguese error text for a failed backend statement by reading the statement's own SQL
 * with regular expressions. Placeholders finds each "$n" or "?" outside quoted text and gives its
 * zero-based bind index. FieldBinds pairs field names with those indices, using an INSERT's column
 * and value lists and every "field" = placeholder pair. BindOf and FieldOf look the pairs up in
 * either direction, and TooWide joins them with the statement's bound values to name the value,
 * the field and the table.
 */
#include "EngineMessages.h"

#include <QRegularExpression>

namespace {

// Each placeholder of the statement with its bind index: "$n" counts from
// 1, "?" in the order it stands.
struct TPlaceholder
{
    qsizetype Position;
    int Bind;
};

QList<TPlaceholder> Placeholders(const QString &sql)
{
    // The quoted alternatives come first, so a "$1" or "?" inside a string literal or a quoted
    // name is swallowed by that match and never counted; '' inside a literal is an escaped quote.
    static const QRegularExpression marker(QStringLiteral("'(?:[^']|'')*'|\"[^\"]*\"|\\$(\\d+)|\\?"));
    QList<TPlaceholder> found;
    int question = 0;
    for (auto it = marker.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        // A match that begins with a quote is skipped. "$3" gives bind 2. Each "?" takes the next
        // count, so "a = ? AND b = ?" gives binds 0 and 1.
        const QChar first = m.captured(0).at(0);
        if (first == u'$')
            found << TPlaceholder{m.capturedStart(0), m.captured(1).toInt() - 1};
        else if (first == u'?')
            found << TPlaceholder{m.capturedStart(0), question++};
    }
    return found;
}

// Placeholders are keyed by the character offset where they begin, so the caller must pass that
// exact offset; an offset holding a literal or anything else gives -1.
int BindAt(const QList<TPlaceholder> &placeholders, qsizetype position)
{
    for (const TPlaceholder &p : placeholders)
        if (p.Position == position)
            return p.Bind;
    return -1;
}

// Field -> bind index, from an INSERT's column and value lists and from
// every "field" = placeholder.
QList<QPair<QString, int>> FieldBinds(const QString &sql)
{
    QList<QPair<QString, int>> pairs;
    const QList<TPlaceholder> placeholders = Placeholders(sql);
    static const QRegularExpression insert(
        QStringLiteral("INSERT\\s+INTO\\s+\\S+\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = insert.match(sql); m.hasMatch()) {
        const QStringList columns = m.captured(1).split(QLatin1Char(','));
        // position follows the offset in sql of each comma-separated value, so that it can be
        // matched against the offsets Placeholders recorded.
        qsizetype position = m.capturedStart(2);
        const QStringList values = m.captured(2).split(QLatin1Char(','));
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString &value = values.at(i);
            // Skipping leading spaces makes start land on the placeholder's first character: for
            // "VALUES ($1, $2)" the second piece is " $2", so lead is 1.
            qsizetype lead = 0;
            while (lead < value.size() && value.at(lead).isSpace())
                ++lead;
            const qsizetype start = position + lead;
            // A value past the end of the column list gets no field.
            if (i < columns.size()) {
                QString column = columns.at(i).trimmed();
                // A qualified column keeps only its last quoted name: for "T"."Campo" the sequence
                // "." starts at 2, mid(4) gives "Campo" with its quotes, and the next line strips
                // them.
                if (const qsizetype dot = column.lastIndexOf(QLatin1String("\".\"")); dot >= 0)
                    column = column.mid(dot + 2);
                column.remove(QLatin1Char('"'));
                const int bind = BindAt(placeholders, start);
                if (bind >= 0)
                    pairs << qMakePair(column, bind);
            }
            // The +1 steps over the comma that split removed.
            position += value.size() + 1;
        }
    }
    // Both UPDATE ... SET pairs and WHERE comparisons match here, so one field can appear more
    // than once; lookups take the first pair, and INSERT pairs come first.
    static const QRegularExpression assign(QStringLiteral("\"([^\"]+)\"\\s*=\\s*(\\$\\d+|\\?)"));
    for (auto it = assign.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        // capturedStart(2) is the placeholder's own start, the same offset Placeholders stored for
        // it.
        const int bind = BindAt(placeholders, m.capturedStart(2));
        if (bind >= 0)
            pairs << qMakePair(m.captured(1), bind);
    }
    return pairs;
}

} // namespace

QList<QPair<QString, QString>> TEngineMessages::Tables(const QString &sql)
{
    // The alias part takes only letters, digits and underscores; the table part takes anything up
    // to the closing quote.
    static const QRegularExpression ref(QStringLiteral("\"([A-Za-z_0-9]+)\"\\.\"([^\"]+)\""));
    QList<QPair<QString, QString>> tables;
    for (auto it = ref.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        // Both names are upper-cased, so references that differ only in case count once.
        const QPair<QString, QString> table{m.captured(1).toUpper(), m.captured(2).toUpper()};
        // "Tab_invc"."Codigo da Empresa" is a field, not a table: aliases
        // are the data aliases, which begin with "N_".
        if (table.first.startsWith(QLatin1String("N_")) && !tables.contains(table))
            tables << table;
    }
    return tables;
}

QString TEngineMessages::TableOf(const QString &sql)
{
    const auto tables = Tables(sql);
    if (tables.isEmpty())
        return QString();
    // For "N_ESTOQUE"."TAB_INVC" this gives "TAB_INVC.DB (alias N_ESTOQUE)".
    return QStringLiteral("%1.DB (alias %2)").arg(tables.first().second, tables.first().first);
}

int TEngineMessages::BindOf(const TBoundStatement &statement, const QString &field)
{
    // The field name is compared without case, and the first pair in FieldBinds order wins.
    for (const auto &[name, bind] : FieldBinds(statement.Sql))
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return bind;
    return -1;
}

QString TEngineMessages::FieldOf(const TBoundStatement &statement, int bind)
{
    for (const auto &[name, index] : FieldBinds(statement.Sql))
        if (index == bind)
            return name;
    return QString();
}

QString TEngineMessages::TooWide(const TBoundStatement &statement, QString field, int width,
                                 const std::function<int(const QString &)> &widthOf)
{
    // When the engine names a field, its bind index comes from the SQL alone; the searches below
    // run only when that finds nothing.
    int bind = field.isEmpty() ? -1 : BindOf(statement, field);
    // With no field named, this picks the first field whose stored width equals the reported width
    // and whose bound value is longer than that width. The index check skips binds the statement
    // does not carry.
    if (bind < 0 && field.isEmpty() && widthOf) {
        // The field of that width whose value is too long for it.
        for (const auto &[name, index] : FieldBinds(statement.Sql))
            if (index < statement.Binds.size() && widthOf(name) == width
                && statement.Binds.at(index).toString().size() > width) {
                field = name;
                bind = index;
                break;
            }
    }
    // Also reached when the named field has no placeholder. The field name is then kept, and only
    // the bind is looked for by value.
    if (bind < 0) {
        // The engine named no field: the first text bound that is too wide.
        for (int i = 0; i < statement.Binds.size(); ++i)
            if (statement.Binds.at(i).typeId() == QMetaType::QString && statement.Binds.at(i).toString().size() > width) {
                bind = i;
                break;
            }
        // The field is filled in from the bind only when none was given, so a name the engine
        // reported is never replaced.
        if (field.isEmpty() && bind >= 0)
            field = FieldOf(statement, bind);
    }
    const QString table = TableOf(statement.Sql);
    // For an 11-character value in a 10-character field "Nome" this reads: O valor "…" (11
    // caracteres) não cabe no campo "Nome" (10 caracteres), followed by the table when one is
    // known.
    QString message = bind >= 0 && bind < statement.Binds.size()
                          ? QStringLiteral("O valor \"%1\" (%2 caracteres) não cabe")
                                .arg(statement.Binds.at(bind).toString())
                                .arg(statement.Binds.at(bind).toString().size())
                          : QStringLiteral("Um valor não cabe");
    message += field.isEmpty() ? QStringLiteral(" em um campo de %1 caracteres").arg(width)
                               : QStringLiteral(" no campo \"%1\" (%2 caracteres)").arg(field).arg(width);
    if (!table.isEmpty())
        message += QStringLiteral(" da tabela ") + table;
    return message;
}
