/*
 * Runs local SQL through the session and keeps a select's rows in memory as a read-only dataset.
 * Changing the alias or the SQL text closes any open result first, so the rows held always come
 * from the current text. Open takes rows from TSession::Select, derives a field list from the
 * result columns and goes to the first row. ExecSQL closes the query and keeps the count that
 * TSession::Execute returns.
 */
#include "Query.h"

#include "EngineError.h"
#include "Session.h"

TQuery::TQuery(TSession *session, QObject *parent) : TDataSet(parent), m_session(session) {}

TQuery::~TQuery() = default;

void TQuery::SetDatabaseName(const QString &alias)
{
    Close();
    m_alias = TDialect::NormalizeAlias(alias);
}

void TQuery::SQL_Clear()
{
    Close();
    m_lines.clear();
}

void TQuery::SQL_Add(const QString &line)
{
    Close();
    m_lines << line;
}

void TQuery::SetSQL(const QString &text)
{
    Close();
    m_lines = QStringList{text};
}

TParam &TQuery::ParamByName(const QString &name)
{
    // The key is lower-cased and one leading colon is dropped, so ":Nome" and "nome" name the same
    // parameter. A missing key is created by operator[].
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return m_params[key];
}

QHash<QString, QVariant> TQuery::ParamValues() const
{
    QHash<QString, QVariant> values;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        values.insert(it.key(), it.value().Value());
    return values;
}

void TQuery::Open()
{
    // An open query is not run again; Close it first to read fresh rows.
    if (Active())
        return;
    const TResultSet result = m_session->Select(SQLText(), m_alias, ParamValues());
    QList<TFieldDef> defs;
    for (int i = 0; i < result.Columns.size(); ++i) {
        const TResultColumn &column = result.Columns.at(i);
        // A column without a type starts as ftString.
        TFieldType type = column.Type.value_or(TFieldType::ftString);
        if (!column.Type) {
            // A computed column takes the type of its values.
            for (const QVariantList &row : result.Rows) {
                const QVariant v = row.at(i);
                if (!v.isValid() || v.isNull())
                    continue;
                if (v.metaType().id() == QMetaType::Double)
                    type = TFieldType::ftFloat;
                else if (v.metaType().id() == QMetaType::QDate)
                    type = TFieldType::ftDate;
                break;
            }
        }
        defs << TFieldDef{column.Name, type, 0};
    }
    m_rows = result.Rows;
    DefineFields(defs);
    SetState(TDataSetState::dsBrowse);
    // An empty result leaves no current row (-1) and sets both EOF and BOF.
    SetCurrent(m_rows.isEmpty() ? -1 : 0);
    SetEofBof(m_rows.isEmpty(), true);
    emit DataReset();
}

void TQuery::Close()
{
    if (!Active())
        return;
    m_rows.clear();
    ClearFields();
    SetState(TDataSetState::dsInactive);
    emit DataReset();
}

void TQuery::ExecSQL()
{
    Close();
    // RowsAffected keeps the count of the last ExecSQL, even after later Opens.
    m_rowsAffected = m_session->Execute(SQLText(), m_alias, ParamValues());
}

QVariant TQuery::RowValue(int row, int field) const
{
    // A row out of range yields a null variant, and value() gives null for a field index past the
    // row's end.
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows.at(row).value(field);
}

QVariantList TQuery::LoadRow(int row) const
{
    // There is no bounds check here, unlike RowValue; the row must be in range.
    return m_rows.at(row);
}

void TQuery::CheckWritable(int) const
{
    // Every field is refused, so no edit of a query's rows gets through.
    throw EDBEngineError(QStringLiteral("Consulta somente leitura"), DBIERR_GENERIC);
}
