/*
 * Builds the SQL and bind lists for one open table: range selects, single-row reads, locate,
 * insert, update and delete. Open fixes the table reference and the quoted columns, while
 * SetFilter, SetLink and SetMasterValues define the range. Each range statement goes through
 * Conditions, so the filter and the master link apply alike. Placeholders are numbered by position
 * in each statement's bind list, so the parts that add binds are built in the order their
 * placeholders appear. The dialect is fetched through the callback on each use.
 */
#include "TableStatements.h"

#include "Dialect.h"
#include "Field.h"

#include <utility>

namespace {

// Returns text that a further condition can follow: a new WHERE, or the existing clause with AND
// appended.
QString AndWhere(const QString &where)
{
    return where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND ");
}

bool IsNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool IsText(TFieldType type)
{
    return type == TFieldType::ftString || type == TFieldType::ftMemo;
}

} // namespace

TTableStatements::TTableStatements(std::function<const TDialect &()> dialect) : m_dialect(std::move(dialect)) {}

void TTableStatements::Open(const QString &alias, const QString &table, const QList<TFieldDef> &stored,
                            const QStringList &columns)
{
    m_alias = alias;
    m_table = table;
    m_tableRef = Dialect().TableRef(alias, table);
    m_stored = stored;
    m_columns.clear();
    for (const QString &name : columns)
        m_columns << TDialect::QuoteIdent(name);
    // m_columns keeps the order given, because Insert and Update pair values with columns by
    // position.
    m_selectColumns = m_columns.join(QStringLiteral(", "));
}

TTableFilter TTableStatements::ParseFilter(const QString &text) const
{
    return TTableFilter::Parse(text, m_stored, Dialect());
}

void TTableStatements::SetFilter(const QString &text, const TTableFilter &parsed)
{
    // The raw text is kept alongside the parsed SQL so that Conditions can parse it again with
    // other placeholder numbers.
    m_filter = text;
    m_filterSql = parsed.Sql;
    m_filterBinds = parsed.Binds;
}

void TTableStatements::SetLink(bool linked, const QStringList &fields)
{
    m_linked = linked;
    m_linkFields = fields;
}

void TTableStatements::SetMasterValues(const QVariantList &values, bool masterHasRecord)
{
    m_masterValues = values;
    m_masterHadRecord = masterHasRecord;
}

QString TTableStatements::Conditions(QVariantList &binds) const
{
    QStringList conditions;
    const TDialect &dialect = Dialect();
    // The filter comes first: its placeholders were numbered from the first
    // bind, and are numbered again after binds the statement put before it.
    if (!m_filterSql.isEmpty()) {
        // The filter is parsed again only when binds come before it and it binds values itself.
        // With two binds already present, a filter parsed with placeholder 0 is rebuilt with
        // placeholder 2.
        const QString filter = binds.isEmpty() || m_filterBinds.isEmpty()
                                   ? m_filterSql
                                   : TTableFilter::Parse(m_filter, m_stored, dialect, int(binds.size())).Sql;
        conditions << QLatin1Char('(') + filter + QLatin1Char(')');
        binds << m_filterBinds;
    }
    if (m_linked) {
        for (int i = 0; i < m_linkFields.size(); ++i) {
            const QVariant value = m_masterValues.value(i);
            // A null master value becomes an IS NULL test, since comparing with = against a bound
            // null matches no row.
            if (IsNull(value)) {
                conditions << QStringLiteral("%1 IS NULL").arg(TDialect::QuoteIdent(m_linkFields.at(i)));
                continue;
            }
            conditions << QStringLiteral("%1 = %2").arg(TDialect::QuoteIdent(m_linkFields.at(i)), dialect.Placeholder(int(binds.size())));
            // Master dates are converted to the dialect's stored form, and other values are bound
            // as they are.
            binds << (value.metaType().id() == QMetaType::QDate ? dialect.DateToStorage(value.toDate()) : value);
        }
        // An empty or closed master has no lines.
        if (!m_masterHadRecord)
            conditions << QStringLiteral("1 = 0");
    }
    return conditions.join(QStringLiteral(" AND "));
}

QString TTableStatements::WhereClause(QVariantList &binds) const
{
    const QString conditions = Conditions(binds);
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions;
}

QString TTableStatements::OrderClause() const
{
    const TDialect &dialect = Dialect();
    QStringList keys;
    for (const QString &f : m_orderFields)
        keys << dialect.OrderKey(TDialect::QuoteIdent(f), QString());
    // The record id is always the last order key, so rows with equal field keys still come back in
    // a fixed order.
    keys << dialect.RecordIdColumn();
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

// "WHERE <record id> = <placeholder number `bind`>" without the WHERE.
QString TTableStatements::ById(int bind) const
{
    const TDialect &dialect = Dialect();
    return dialect.RecordIdColumn() + QStringLiteral(" = ") + dialect.Placeholder(bind);
}

TBoundStatement TTableStatements::SelectRange(const QString &what, const QString &tail) const
{
    TBoundStatement statement;
    // The where clause comes before ORDER BY and the tail, so its placeholders start at 0.
    statement.Sql = QStringLiteral("SELECT %1 FROM %2").arg(what, m_tableRef) + WhereClause(statement.Binds) + OrderClause() + tail;
    return statement;
}

TBoundStatement TTableStatements::FirstId() const
{
    return SelectRange(Dialect().RecordIdColumn(), QStringLiteral(" LIMIT 1"));
}

TBoundStatement TTableStatements::Ids() const
{
    return SelectRange(Dialect().RecordIdColumn());
}

TBoundStatement TTableStatements::InRange(qint64 id) const
{
    TBoundStatement statement;
    // The range's binds first: a numbered placeholder counts them.
    const QString range = AndWhere(WhereClause(statement.Binds));
    const QString where = range + ById(int(statement.Binds.size()));
    statement.Sql = QStringLiteral("SELECT 1 FROM %1").arg(m_tableRef) + where;
    statement.Binds << id;
    return statement;
}

TBoundStatement TTableStatements::Row(qint64 id) const
{
    return {QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(m_selectColumns, m_tableRef) + ById(0), {id}};
}

std::optional<TBoundStatement> TTableStatements::RowInRange(qint64 id) const
{
    TBoundStatement statement;
    const QString where = Conditions(statement.Binds);
    // With neither a filter nor a link there is no condition to test, and nullopt reports that.
    if (where.isEmpty())
        return std::nullopt;
    // The condition sits in the select list before the id test, so its binds come first and the id
    // takes the next number. The extra column is 1 when the row lies in the range.
    statement.Sql = QStringLiteral("SELECT %1, CASE WHEN %2 THEN 1 ELSE 0 END FROM %3 WHERE ").arg(m_selectColumns, where, m_tableRef)
                    + ById(int(statement.Binds.size()));
    statement.Binds << id;
    return statement;
}

TBoundStatement TTableStatements::Column(const QString &field) const
{
    return SelectRange(TDialect::QuoteIdent(field));
}

TBoundStatement TTableStatements::Locate(const std::vector<const TField *> &fields, const QVariantList &values) const
{
    const TDialect &dialect = Dialect();
    TBoundStatement statement;
    QString where = WhereClause(statement.Binds);
    QStringList conditions;
    for (size_t i = 0; i < fields.size(); ++i) {
        const TField *field = fields[i];
        QVariant value = values.value(qsizetype(i));
        // A string given for a non-text field is parsed to that field's type first, so the null
        // and date checks below see the parsed value.
        if (value.metaType().id() == QMetaType::QString && !IsText(field->DataType()))
            value = TField::ParseText(field->DataType(), value.toString());
        const QString column = TDialect::QuoteIdent(field->FieldName());
        // Null or empty text becomes an IS NULL test on non-text columns, and a null-or-empty test
        // on text columns.
        if (IsNull(value) || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())) {
            // Only a text column can hold empty text; the server refuses '' as a number or a date.
            conditions << (IsText(field->DataType()) ? QStringLiteral("(%1 IS NULL OR %1 = '')") : QStringLiteral("%1 IS NULL"))
                              .arg(column);
            continue;
        }
        // A QDateTime keeps only its date before conversion.
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            value = dialect.DateToStorage(value.toDate());
        conditions << QStringLiteral("%1 = %2").arg(column, dialect.Placeholder(int(statement.Binds.size())));
        statement.Binds << value;
    }
    // Locate's own conditions follow the range's conditions, so their placeholders continue after
    // the range binds.
    if (!conditions.isEmpty())
        where = AndWhere(where) + conditions.join(QStringLiteral(" AND "));
    // The row as stored now, with its id: another station may have changed
    // it since it was last read (an item made inactive, a flag switched off).
    statement.Sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(dialect.RecordIdColumn(), m_selectColumns, m_tableRef) + where
                    + OrderClause() + QStringLiteral(" LIMIT 1");
    return statement;
}

QVariantList TTableStatements::Storage(const std::vector<const TField *> &fields, QVariantList values) const
{
    const TDialect &dialect = Dialect();
    // Only non-null date values change. Values beyond the fields, or fields beyond the values, are
    // left as they are.
    for (size_t i = 0; i < fields.size() && qsizetype(i) < values.size(); ++i) {
        QVariant &value = values[qsizetype(i)];
        if (fields[i]->DataType() == TFieldType::ftDate && !IsNull(value))
            value = dialect.DateToStorage(value.toDate());
    }
    return values;
}

QString TTableStatements::NextId() const
{
    return Dialect().NextIdStatement(m_alias, m_table);
}

TBoundStatement TTableStatements::Insert(QVariantList values, std::optional<qint64> id) const
{
    const TDialect &dialect = Dialect();
    QStringList names = m_columns;
    // With an explicit id, the id column and its value go first, so placeholder 0 takes the id and
    // the other values shift one place.
    if (id) {
        names.prepend(dialect.RecordIdColumn());
        values.prepend(*id);
    }
    QStringList places;
    for (int i = 0; i < names.size(); ++i)
        places << dialect.Placeholder(i);
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(m_tableRef, names.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))),
            std::move(values)};
}

TBoundStatement TTableStatements::Update(QVariantList values, qint64 id) const
{
    const TDialect &dialect = Dialect();
    QStringList sets;
    // SET placeholders run from 0 to the column count minus one, and the id takes the next: three
    // columns put the id at placeholder 3. The values must hold one entry per column.
    for (int i = 0; i < m_columns.size(); ++i)
        sets << m_columns.at(i) + QStringLiteral(" = ") + dialect.Placeholder(i);
    values << id;
    return {QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(m_tableRef, sets.join(QStringLiteral(", "))) + ById(int(m_columns.size())),
            std::move(values)};
}

TBoundStatement TTableStatements::Delete(qint64 id) const
{
    return {QStringLiteral("DELETE FROM %1 WHERE ").arg(m_tableRef) + ById(0), {id}};
}
