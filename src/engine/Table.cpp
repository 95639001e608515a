#include "Table.h"

#include "EngineError.h"
#include "Session.h"
#include "StoredFieldCheck.h"

#include <QDir>

#include <algorithm>

namespace {

constexpr int CacheLimit = 4096;

int Compare(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const auto order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

QString AndWhere(const QString &where)
{
    return where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND ");
}

} // namespace

TTable::TTable(TSession *session, QObject *parent) : TDataSet(parent), m_session(session) {}

TTable::~TTable()
{
    if (m_lockedId >= 0 && m_session->Active())
        m_session->Backend().UnlockRecord(m_alias, m_tableName, m_lockedId);
}

void TTable::SetDatabaseName(const QString &alias)
{
    m_alias = TDialect::NormalizeAlias(alias);
}

void TTable::SetTableName(const QString &name)
{
    m_tableName = TDialect::NormalizeTable(name);
}

QStringList TTable::IndexFields(const QString &name) const
{
    const auto def = m_session->TableDef(m_alias, m_tableName);
    if (def) {
        for (const TIndexDef &index : def->Indexes)
            if ((name.isEmpty() && index.Primary) || (!name.isEmpty() && index.Name.compare(name, Qt::CaseInsensitive) == 0))
                return index.Fields;
    }
    if (name.isEmpty())
        return {}; // no primary key: storage order
    throw EDBEngineError(QStringLiteral("Índice '%1' não encontrado na tabela %2.DB").arg(name, m_tableName),
                         DBIERR_NOTFOUND);
}

void TTable::SetIndexName(const QString &name)
{
    if (!Active()) {
        m_indexName = name;
        m_indexFieldsExplicit.clear();
        return;
    }
    const QStringList fields = IndexFields(name);
    CheckBrowseMode();
    m_indexName = name;
    m_indexFieldsExplicit.clear();
    if (fields != m_orderFields) {
        m_orderFields = fields;
        // Same rows, same record: only positions change.
        ForgetIds();
        emit DataReset();
    }
}

void TTable::SetIndexFieldNames(const QString &fields)
{
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (Active()) {
        for (const QString &name : names)
            FieldByName(name);
        CheckBrowseMode();
    }
    m_indexName.clear();
    m_indexFieldsExplicit = names;
    if (Active() && m_orderFields != names) {
        m_orderFields = names;
        ForgetIds();
        emit DataReset();
    }
}

void TTable::SetMasterSource(TDataSource *master, const QString &fields)
{
    disconnect(m_masterLink);
    m_master = master;
    m_masterFields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (m_indexFieldsExplicit.isEmpty() && m_indexName.isEmpty())
        m_indexFieldsExplicit = m_masterFields;
    if (master)
        m_masterLink = connect(master, &TDataSource::DataChange, this, &TTable::MasterChanged);
    if (Active()) {
        CheckBrowseMode();
        m_masterValues = MasterValues();
        m_masterHadRecord = MasterHasRecord();
        Rerange(-1);
    }
}

TTableFilter TTable::ParseFilter(const QString &text) const
{
    return TTableFilter::Parse(text, m_stored, m_session->Backend().Dialect());
}

void TTable::SetFilter(const QString &filter)
{
    if (Active() && m_filtered) {
        const TTableFilter parsed = ParseFilter(filter); // a bad text changes nothing
        CheckBrowseMode();
        m_filter = filter;
        m_filterSql = parsed.Sql;
        m_filterBinds = parsed.Binds;
        Rerange(-1);
        return;
    }
    m_filter = filter;
}

void TTable::SetFiltered(bool on)
{
    if (m_filtered == on)
        return;
    if (!Active()) {
        m_filtered = on;
        return;
    }
    const TTableFilter parsed = on ? ParseFilter(m_filter) : TTableFilter();
    CheckBrowseMode();
    m_filtered = on;
    m_filterSql = parsed.Sql;
    m_filterBinds = parsed.Binds;
    Rerange(-1);
}

void TTable::CheckActive() const
{
    if (!Active())
        throw EDBEngineError(QStringLiteral("A tabela %1.DB não está aberta").arg(m_tableName), DBIERR_GENERIC);
}

bool TTable::MasterHasRecord() const
{
    TDataSet *master = m_master ? m_master->DataSet() : nullptr;
    return master && master->Active() && (master->State() == TDataSetState::dsInsert || !master->IsEmpty());
}

QVariantList TTable::MasterValues() const
{
    QVariantList values;
    TDataSet *master = m_master ? m_master->DataSet() : nullptr;
    for (const QString &name : m_masterFields) {
        TField *field = master && master->Active() ? master->FindField(name) : nullptr;
        values << (field ? field->Value() : QVariant());
    }
    return values;
}

void TTable::Open()
{
    if (Active())
        return;
    const auto def = m_session->TableDef(m_alias, m_tableName);
    if (!def) {
        const QString path = m_session->AliasPath(m_alias);
        if (!QDir(path).exists())
            throw EDBEngineError(QStringLiteral("Diretório %1 do alias %2 não encontrado (tabela %3.DB)")
                                     .arg(QDir::toNativeSeparators(path), m_alias, m_tableName),
                                 DBIERR_NOTFOUND);
        throw EDBEngineError(QStringLiteral("Tabela %1.DB não encontrada no alias %2").arg(m_tableName, m_alias),
                             DBIERR_NOTFOUND);
    }
    const QList<TFieldDef> stored = def->Fields;
    QList<TFieldDef> exposed;
    if (m_declared.isEmpty()) {
        exposed = stored;
    } else {
        for (const TFieldDef &declared : m_declared)
            exposed << TStoredFieldCheck::Check(m_tableName, declared, stored);
    }
    const QStringList order = m_indexFieldsExplicit.isEmpty() ? IndexFields(m_indexName) : m_indexFieldsExplicit;
    for (const QString &name : order)
        if (!std::any_of(stored.cbegin(), stored.cend(),
                         [&](const TFieldDef &f) { return f.Name.compare(name, Qt::CaseInsensitive) == 0; }))
            throw EDBEngineError(QStringLiteral("Tabela %1.DB: campo \"%2\" do índice não encontrado").arg(m_tableName, name),
                                 DBIERR_NOTFOUND);
    m_stored = stored;
    const TTableFilter parsed = m_filtered ? ParseFilter(m_filter) : TTableFilter();

    m_orderFields = order;
    m_filterSql = parsed.Sql;
    m_filterBinds = parsed.Binds;
    m_tableRef = m_session->Backend().Dialect().TableRef(m_alias, m_tableName);
    if (!m_readOnly)
        for (const QString &statement : m_session->Backend().Dialect().PrepareIdsStatements(m_alias, m_tableName))
            m_session->Backend().Execute({statement, {}});
    m_masterValues = MasterValues();
    m_masterHadRecord = MasterHasRecord();
    DefineFields(exposed);
    SetModified(false);
    SetState(TDataSetState::dsBrowse);
    try {
        Rerange(-1);
    } catch (...) {
        Close();
        throw;
    }
}

void TTable::Close()
{
    if (!Active())
        return;
    ReleaseLock();
    m_ids.clear();
    m_idsRead = false;
    m_rows.clear();
    m_rowsBuilt = false;
    m_currentId = -1;
    m_cache.clear();
    m_selectColumns.clear();
    m_editId = -1;
    ClearFields();
    SetState(TDataSetState::dsInactive);
    emit DataReset();
}

QString TTable::SelectColumns() const
{
    if (m_selectColumns.isEmpty()) {
        QStringList columns;
        for (int i = 0; i < FieldCount(); ++i)
            columns << TDialect::QuoteIdent(Fields(i)->FieldName());
        m_selectColumns = columns.join(QStringLiteral(", "));
    }
    return m_selectColumns;
}

QString TTable::OrderClause() const
{
    const TDialect &dialect = m_session->Backend().Dialect();
    QStringList keys;
    for (const QString &f : m_orderFields)
        keys << dialect.OrderKey(TDialect::QuoteIdent(f), QString());
    keys << dialect.RecordIdColumn();
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

QString TTable::WhereClause(QVariantList &binds) const
{
    const QString conditions = Conditions(binds);
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions;
}

QString TTable::Conditions(QVariantList &binds) const
{
    QStringList conditions;
    const TDialect &dialect = m_session->Backend().Dialect();
    // The filter comes first: its placeholders were numbered from the first
    // bind, and are numbered again after binds the statement put before it.
    if (!m_filterSql.isEmpty()) {
        const QString filter = binds.isEmpty() || m_filterBinds.isEmpty()
                                   ? m_filterSql
                                   : TTableFilter::Parse(m_filter, m_stored, dialect, int(binds.size())).Sql;
        conditions << QLatin1Char('(') + filter + QLatin1Char(')');
        binds << m_filterBinds;
    }
    if (m_master) {
        for (int i = 0; i < m_masterFields.size(); ++i) {
            const QVariant value = m_masterValues.value(i);
            if (!value.isValid() || value.isNull()) {
                conditions << QStringLiteral("%1 IS NULL").arg(TDialect::QuoteIdent(m_masterFields.at(i)));
                continue;
            }
            conditions << QStringLiteral("%1 = %2").arg(TDialect::QuoteIdent(m_masterFields.at(i)), dialect.Placeholder(int(binds.size())));
            binds << (value.metaType().id() == QMetaType::QDate ? dialect.DateToStorage(value.toDate()) : value);
        }
        // An empty or closed master has no lines.
        if (!m_masterHadRecord)
            conditions << QStringLiteral("1 = 0");
    }
    return conditions.join(QStringLiteral(" AND "));
}

qint64 TTable::FirstId() const
{
    QVariantList binds;
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(m_session->Backend().Dialect().RecordIdColumn(), m_tableRef)
                        + WhereClause(binds) + OrderClause() + QStringLiteral(" LIMIT 1");
    const TResultSet result = m_session->Backend().Select({sql, binds});
    return result.Rows.isEmpty() ? -1 : result.Rows.first().at(0).toLongLong();
}

bool TTable::InRange(qint64 id) const
{
    const TDialect &dialect = m_session->Backend().Dialect();
    QVariantList binds;
    // The filter's binds first: a numbered placeholder counts them.
    const QString filter = AndWhere(WhereClause(binds));
    const QString where = filter + dialect.RecordIdColumn() + QStringLiteral(" = ") + dialect.Placeholder(int(binds.size()));
    binds << id;
    return !m_session->Backend().Select({QStringLiteral("SELECT 1 FROM %1").arg(m_tableRef) + where, binds}).Rows.isEmpty();
}

void TTable::EnsureIds() const
{
    if (m_idsRead || !Active())
        return;
    QVariantList binds;
    const QString where = WhereClause(binds);
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(m_session->Backend().Dialect().RecordIdColumn(), m_tableRef)
                        + where + OrderClause();
    m_ids = m_session->Backend().SelectIds({sql, binds});
    m_idsRead = true;
    m_rows.clear();
    m_rowsBuilt = false;
}

void TTable::ForgetIds()
{
    const qint64 current = CurrentRecordId();
    m_ids.clear();
    m_idsRead = false;
    m_rows.clear();
    m_rowsBuilt = false;
    m_currentId = current;
    if (current >= 0)
        SetCurrentDeferred(Buffer());
}

int TTable::PositionOf(qint64 id) const
{
    EnsureIds();
    if (id < 0 || m_ids.empty())
        return -1;
    // The first and the last row are the usual ones: after opening, after an append.
    if (m_ids.front() == id)
        return 0;
    if (m_ids.back() == id)
        return int(m_ids.size()) - 1;
    if (!m_rowsBuilt) {
        m_rows.clear();
        m_rows.reserve(qsizetype(m_ids.size()));
        for (size_t i = 0; i < m_ids.size(); ++i)
            m_rows.insert(m_ids[i], int(i));
        m_rowsBuilt = true;
    }
    return m_rows.value(id, -1);
}

int TTable::ResolveRow() const
{
    return PositionOf(m_currentId);
}

// The record `id` of the range becomes current; its row is found when asked.
void TTable::ShowRecord(qint64 id, bool bof)
{
    m_currentId = id;
    if (id < 0) {
        SetCurrent(-1);
        SetEofBof(true, true);
        return;
    }
    SetCurrentDeferred(FetchById(id));
    SetEofBof(false, bof);
}

// The range changed (opened, master, filter, refresh): the ids are read
// again when needed, and the record `keepId` stays current if still in range.
void TTable::Rerange(qint64 keepId)
{
    if (!Active())
        return;
    CheckBrowseMode();
    m_ids.clear();
    m_idsRead = false;
    m_rows.clear();
    m_rowsBuilt = false;
    m_cache.clear();
    const qint64 first = FirstId();
    const qint64 id = keepId >= 0 && keepId != first && InRange(keepId) ? keepId : first;
    ShowRecord(id, id == first);
    emit DataReset();
}

// Reads the current record again, where it is.
void TTable::ReloadCurrent()
{
    const qint64 id = CurrentRecordId();
    if (id >= 0)
        m_cache.remove(id);
    if (m_idsRead && !CurrentDeferred())
        SetCurrent(CurrentRow());
    else if (id >= 0)
        SetCurrentDeferred(FetchById(id));
    else
        SetCurrent(-1);
}

void TTable::MasterChanged()
{
    if (!Active() || !m_master || !m_master->DataSet())
        return;
    const QVariantList values = MasterValues();
    const bool sameValues = values.size() == m_masterValues.size()
                            && std::equal(values.cbegin(), values.cend(), m_masterValues.cbegin(),
                                          [](const QVariant &a, const QVariant &b) { return Compare(a, b) == 0; });
    // Whether the master has a record at all changes the range too (see WhereClause).
    const bool masterHasRecord = MasterHasRecord();
    if (sameValues && masterHasRecord == m_masterHadRecord)
        return;
    CheckBrowseMode();
    m_masterValues = values;
    m_masterHadRecord = masterHasRecord;
    Rerange(-1);
}

bool TTable::IsEmpty() const
{
    if (!Active())
        return true;
    if (m_idsRead)
        return m_ids.empty();
    // Without the ids, the range is empty exactly when there is no current record.
    return CurrentRecordId() < 0;
}

int TTable::RecordCount() const
{
    if (!Active())
        return 0;
    EnsureIds();
    return int(m_ids.size());
}

qint64 TTable::CurrentRecordId() const
{
    if (!Active())
        return -1;
    if (!m_idsRead || CurrentDeferred())
        return m_currentId;
    const int row = CurrentRow();
    return row >= 0 && row < int(m_ids.size()) ? m_ids[size_t(row)] : -1;
}

std::optional<QVariantList> TTable::ReadRow(qint64 id) const
{
    const auto cached = m_cache.constFind(id);
    if (cached != m_cache.cend())
        return cached.value();
    const TDialect &dialect = m_session->Backend().Dialect();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                            .arg(SelectColumns(), m_tableRef, dialect.RecordIdColumn(), dialect.Placeholder(0));
    const TResultSet result = m_session->Backend().Select({sql, {id}});
    if (result.Rows.isEmpty())
        return std::nullopt;
    Remember(id, result.Rows.first());
    return result.Rows.first();
}

QVariantList TTable::ReadStored(qint64 id, bool &inRange) const
{
    QVariantList binds;
    const QString where = Conditions(binds);
    if (where.isEmpty()) {
        inRange = true;
        return FetchById(id);
    }
    const TDialect &dialect = m_session->Backend().Dialect();
    const QString sql = QStringLiteral("SELECT %1, CASE WHEN %2 THEN 1 ELSE 0 END FROM %3 WHERE %4 = %5")
                            .arg(SelectColumns(), where, m_tableRef, dialect.RecordIdColumn(),
                                 dialect.Placeholder(int(binds.size())));
    binds << id;
    TResultSet result = m_session->Backend().Select({sql, binds});
    if (result.Rows.isEmpty()) {
        inRange = false;
        return QVariantList(FieldCount());
    }
    QVariantList row = std::move(result.Rows.first());
    inRange = row.takeLast().toInt() == 1;
    Remember(id, row);
    return row;
}

void TTable::Remember(qint64 id, const QVariantList &row) const
{
    if (m_cache.size() >= CacheLimit)
        m_cache.clear();
    m_cache.insert(id, row);
}

QVariantList TTable::FetchById(qint64 id) const
{
    return ReadRow(id).value_or(QVariantList(FieldCount()));
}

QVariantList TTable::LoadRow(int row) const
{
    EnsureIds();
    return FetchById(m_ids[size_t(row)]);
}

QVariant TTable::RowValue(int row, int field) const
{
    EnsureIds();
    if (row < 0 || row >= int(m_ids.size()) || field < 0 || field >= FieldCount())
        return QVariant();
    if (row == CurrentRow() && State() == TDataSetState::dsBrowse)
        return BufferValue(field);
    return FetchById(m_ids[size_t(row)]).value(field);
}

QVariantList TTable::ColumnValues(int field) const
{
    QVariantList values;
    if (!Active() || field < 0 || field >= FieldCount())
        return values;
    QVariantList binds;
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(TDialect::QuoteIdent(Fields(field)->FieldName()), m_tableRef)
                        + WhereClause(binds) + OrderClause();
    const TResultSet result = m_session->Backend().Select({sql, binds});
    values.reserve(result.Rows.size());
    for (const QVariantList &row : result.Rows)
        values << row.at(0);
    return values;
}

void TTable::CheckBrowseMode()
{
    if (State() != TDataSetState::dsEdit && State() != TDataSetState::dsInsert)
        return;
    if (Modified())
        Post();
    else
        Cancel();
}

bool TTable::Locate(const QString &keyFields, const QStringList &values)
{
    CheckActive();
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList typed;
    for (int i = 0; i < names.size(); ++i) {
        TField *field = FieldByName(names.at(i));
        typed << TField::ParseText(field->DataType(), values.value(i));
    }
    return Locate(keyFields, typed);
}

bool TTable::Locate(const QString &keyFields, const QVariantList &values)
{
    CheckActive();
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const TDialect &dialect = m_session->Backend().Dialect();
    QVariantList binds;
    QString where = WhereClause(binds);
    QStringList conditions;
    for (int i = 0; i < names.size(); ++i) {
        TField *field = FieldByName(names.at(i));
        QVariant value = values.value(i);
        if (value.metaType().id() == QMetaType::QString && field->DataType() != TFieldType::ftString
            && field->DataType() != TFieldType::ftMemo)
            value = TField::ParseText(field->DataType(), value.toString());
        const QString column = TDialect::QuoteIdent(field->FieldName());
        if (!value.isValid() || value.isNull()
            || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())) {
            // Only a text column can hold empty text; the server refuses '' as a number or a date.
            const bool text = field->DataType() == TFieldType::ftString || field->DataType() == TFieldType::ftMemo;
            conditions << (text ? QStringLiteral("(%1 IS NULL OR %1 = '')") : QStringLiteral("%1 IS NULL")).arg(column);
            continue;
        }
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            value = dialect.DateToStorage(value.toDate());
        conditions << QStringLiteral("%1 = %2").arg(column, dialect.Placeholder(int(binds.size())));
        binds << value;
    }
    if (!conditions.isEmpty())
        where = AndWhere(where) + conditions.join(QStringLiteral(" AND "));
    CheckBrowseMode();
    // The row as stored now, with its id: another station may have changed
    // it since it was last read (an item made inactive, a flag switched off).
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(dialect.RecordIdColumn(), SelectColumns(), m_tableRef) + where
                        + OrderClause() + QStringLiteral(" LIMIT 1");
    TResultSet result = m_session->Backend().Select({sql, binds});
    if (result.Rows.isEmpty())
        return false;
    QVariantList row = std::move(result.Rows.first());
    const qint64 id = row.takeFirst().toLongLong();
    Remember(id, row);
    ShowRecord(id, false);
    return true;
}

bool TTable::FindKey(const QVariantList &values)
{
    CheckActive();
    if (values.isEmpty() || values.size() > m_orderFields.size())
        throw EDBEngineError(QStringLiteral("A chave não corresponde ao índice de %1.DB").arg(m_tableName), DBIERR_GENERIC);
    return Locate(m_orderFields.mid(0, values.size()).join(QLatin1Char(';')), values);
}

void TTable::ReleaseLock()
{
    if (m_lockedId >= 0) {
        if (m_session->Active())
            m_session->Backend().UnlockRecord(m_alias, m_tableName, m_lockedId);
        m_lockedId = -1;
    }
}

void TTable::Edit()
{
    CheckActive();
    if (State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert)
        return;
    if (m_readOnly)
        throw EDBEngineError(QStringLiteral("A tabela %1.DB é somente leitura").arg(m_tableName), DBIERR_GENERIC);
    const qint64 id = CurrentRecordId();
    if (id < 0)
        throw EDBEngineError(QStringLiteral("Não há registro para alterar em %1.DB").arg(m_tableName), DBIERR_GENERIC);
    if (!m_session->Backend().TryLockRecord(m_alias, m_tableName, id))
        throw EDBEngineError(QStringLiteral("Registro bloqueado por outro usuário. Tabela: %1.DB").arg(m_tableName),
                             DBIERR_LOCKED);
    m_lockedId = id;
    // Another station may have changed the row since it was read, or deleted it.
    m_cache.remove(id);
    std::optional<QVariantList> fresh;
    try {
        fresh = ReadRow(id);
    } catch (...) {
        ReleaseLock();
        throw;
    }
    if (!fresh) {
        ReleaseLock();
        throw EDBEngineError(QStringLiteral("O registro foi excluído por outro usuário. Tabela: %1.DB").arg(m_tableName),
                             DBIERR_NOTFOUND);
    }
    Buffer() = *fresh;
    m_editId = id;
    SetModified(false);
    SetState(TDataSetState::dsEdit);
    emit Scrolled();
}

void TTable::Append()
{
    CheckActive();
    if (m_readOnly)
        throw EDBEngineError(QStringLiteral("A tabela %1.DB é somente leitura").arg(m_tableName), DBIERR_GENERIC);
    CheckBrowseMode();
    Buffer() = QVariantList(FieldCount());
    for (int i = 0; i < m_masterFields.size(); ++i)
        if (TField *field = FindField(m_masterFields.at(i)))
            Buffer()[field->Index()] = m_masterValues.value(i);
    SetModified(false);
    SetState(TDataSetState::dsInsert);
    emit Scrolled();
}

void TTable::CheckWidths() const
{
    for (int i = 0; i < FieldCount(); ++i) {
        const TField *field = Fields(i);
        if (field->DataType() != TFieldType::ftString || field->Size() <= 0)
            continue;
        const QVariant value = BufferValue(i);
        if (value.isValid() && !value.isNull() && value.toString().size() > field->Size())
            throw EDBEngineError(QStringLiteral("O valor \"%1\" é maior que o campo \"%2\" (%3 caracteres) de %4.DB")
                                     .arg(value.toString(), field->FieldName(), QString::number(field->Size()), m_tableName),
                                 DBIERR_FIELDWIDTH);
    }
}

void TTable::Post()
{
    CheckActive();
    if (State() == TDataSetState::dsBrowse)
        return;
    CheckWidths();
    TBackend &backend = m_session->Backend();
    const TDialect &dialect = backend.Dialect();
    QStringList columns;
    for (int i = 0; i < FieldCount(); ++i)
        columns << TDialect::QuoteIdent(Fields(i)->FieldName());
    const bool inserted = State() == TDataSetState::dsInsert;
    qint64 id;
    if (inserted) {
        id = InsertRecord(columns);
    } else {
        QVariantList values = StorageValues();
        id = m_editId;
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << columns.at(i) + QStringLiteral(" = ") + dialect.Placeholder(i);
        values << id;
        const qint64 changed = backend.Execute({QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4")
                                                    .arg(m_tableRef, sets.join(QStringLiteral(", ")), dialect.RecordIdColumn(),
                                                         dialect.Placeholder(int(columns.size()))),
                                                values});
        if (changed == 0)
            throw EDBEngineError(QStringLiteral("O registro foi excluído por outro usuário. Tabela: %1.DB").arg(m_tableName),
                                 DBIERR_NOTFOUND);
    }
    ReleaseLock();
    m_editId = -1;
    m_cache.remove(id);
    SetModified(false);

    bool inRange = false;
    const QVariantList stored = ReadStored(id, inRange);
    SetState(TDataSetState::dsBrowse);
    if (!inRange) {
        if (inserted)
            ReloadCurrent(); // stored, but outside what this table shows
        else
            Rerange(-1);
        return;
    }
    if (!m_idsRead) {
        m_currentId = id;
        SetCurrentDeferred(stored);
        SetEofBof(false, false);
        return;
    }
    const auto orderValue = [&](const QVariantList &row, const QString &name) {
        const TField *field = FindField(name);
        return field ? row.value(field->Index()) : QVariant();
    };
    if (inserted) {
        // Lines are appended in key order as a rule: keep the ids and add this one.
        int order = m_ids.empty() ? 1 : 0;
        if (!m_ids.empty()) {
            const QVariantList last = FetchById(m_ids.back());
            for (const QString &name : m_orderFields) {
                order = Compare(orderValue(stored, name), orderValue(last, name));
                if (order != 0)
                    break;
            }
            if (order == 0)
                order = id > m_ids.back() ? 1 : -1;
        }
        if (order > 0) {
            m_ids.push_back(id);
            const int row = int(m_ids.size()) - 1;
            if (m_rowsBuilt)
                m_rows.insert(id, row);
            emit RowsInserted(row, row);
            SetCurrent(row);
            SetEofBof(false, false);
        } else {
            Rerange(id);
        }
        return;
    }
    const int row = PositionOf(id);
    bool orderChanged = row < 0;
    for (const QString &name : m_orderFields) {
        if (orderChanged)
            break;
        const QVariant value = orderValue(stored, name);
        if (row > 0 && Compare(orderValue(FetchById(m_ids[size_t(row - 1)]), name), value) > 0)
            orderChanged = true;
        if (row + 1 < int(m_ids.size()) && Compare(orderValue(FetchById(m_ids[size_t(row + 1)]), name), value) < 0)
            orderChanged = true;
    }
    if (orderChanged) {
        Rerange(id);
        return;
    }
    SetCurrent(row);
    emit RowChanged(row);
}

QVariantList TTable::StorageValues() const
{
    const TDialect &dialect = m_session->Backend().Dialect();
    QVariantList values;
    for (int i = 0; i < FieldCount(); ++i) {
        QVariant value = BufferValue(i);
        if (Fields(i)->DataType() == TFieldType::ftDate && value.isValid() && !value.isNull())
            value = dialect.DateToStorage(value.toDate());
        values << value;
    }
    return values;
}

// One write transaction: the hook's values, the id handed out and the row
// stored together, or none of them.
qint64 TTable::InsertRecord(const QStringList &columns)
{
    TBackend &backend = m_session->Backend();
    const TDialect &dialect = backend.Dialect();
    // Inside a caller's transaction the caller ends it: a failure here must
    // not end it early and leave its commit with nothing to say.
    std::optional<TTransactionGuard> guard;
    if (!m_session->InTransaction())
        guard.emplace(*m_session);
    if (BeforeInsert) {
        BeforeInsert(*this);
        CheckWidths();
    }
    QStringList names = columns;
    QVariantList binds = StorageValues();
    const QString nextId = dialect.NextIdStatement(m_alias, m_tableName);
    if (!nextId.isEmpty()) {
        names.prepend(dialect.RecordIdColumn());
        binds.prepend(backend.Select({nextId, {}}).Rows.value(0).value(0).toLongLong());
    }
    QStringList places;
    for (int i = 0; i < names.size(); ++i)
        places << dialect.Placeholder(i);
    const qint64 id = backend.Insert({QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(m_tableRef, names.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))),
                                      binds});
    if (guard)
        guard->Commit();
    return id;
}

void TTable::Cancel()
{
    if (!Active() || State() == TDataSetState::dsBrowse)
        return;
    ReleaseLock();
    m_editId = -1;
    SetModified(false);
    SetState(TDataSetState::dsBrowse);
    ReloadCurrent();
}

void TTable::Delete()
{
    CheckActive();
    if (State() == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (m_readOnly)
        throw EDBEngineError(QStringLiteral("A tabela %1.DB é somente leitura").arg(m_tableName), DBIERR_GENERIC);
    const qint64 id = CurrentRecordId();
    if (id < 0)
        throw EDBEngineError(QStringLiteral("Não há registro para excluir em %1.DB").arg(m_tableName), DBIERR_GENERIC);
    TBackend &backend = m_session->Backend();
    const bool heldByUs = m_lockedId == id;
    if (!heldByUs && !backend.TryLockRecord(m_alias, m_tableName, id))
        throw EDBEngineError(QStringLiteral("Registro bloqueado por outro usuário. Tabela: %1.DB").arg(m_tableName),
                             DBIERR_LOCKED);
    m_lockedId = id;
    int row = -1;
    try {
        std::optional<TTransactionGuard> guard; // as for an insert
        if (!m_session->InTransaction())
            guard.emplace(*m_session);
        if (BeforeDelete)
            BeforeDelete(*this);
        row = PositionOf(id);
        const qint64 deleted = backend.Execute({QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                                                    .arg(m_tableRef, backend.Dialect().RecordIdColumn(),
                                                         backend.Dialect().Placeholder(0)),
                                                {id}});
        // Ids are never reused: a record that is gone was deleted elsewhere,
        // and nothing of it, nor what hangs on it, is touched here.
        if (deleted == 0)
            throw EDBEngineError(QStringLiteral("O registro foi excluído por outro usuário. Tabela: %1.DB").arg(m_tableName),
                                 DBIERR_NOTFOUND);
        if (AfterDelete)
            AfterDelete(*this);
        if (guard)
            guard->Commit();
    } catch (...) {
        if (!heldByUs) // an edit in progress keeps its lock
            ReleaseLock();
        throw;
    }
    ReleaseLock();
    m_editId = -1;
    m_cache.remove(id);
    SetModified(false);
    SetState(TDataSetState::dsBrowse);
    if (row >= 0) {
        m_ids.erase(m_ids.begin() + row);
        m_rows.clear();
        m_rowsBuilt = false;
        emit RowsRemoved(row, row);
    }
    const int next = m_ids.empty() ? -1 : std::clamp(row, 0, int(m_ids.size()) - 1);
    m_currentId = next >= 0 ? m_ids[size_t(next)] : -1;
    SetCurrent(next);
    SetEofBof(m_ids.empty(), next <= 0);
}

void TTable::Refresh()
{
    CheckActive();
    if (State() != TDataSetState::dsBrowse)
        throw EDBEngineError(QStringLiteral("Grave ou cancele as alterações de %1.DB antes de atualizar").arg(m_tableName),
                             DBIERR_GENERIC);
    Rerange(CurrentRecordId());
}

void TTable::ReloadField(const QString &fieldName)
{
    CheckActive();
    const TField *field = FieldByName(fieldName);
    CheckBrowseMode();
    m_cache.clear();
    ReloadCurrent();
    if (m_idsRead && !m_ids.empty())
        emit RowsChanged(0, int(m_ids.size()) - 1, field->Index());
}

void TTable::ReloadRecord(qint64 id)
{
    CheckActive();
    m_cache.remove(id);
    if (id == CurrentRecordId() && State() == TDataSetState::dsBrowse)
        ReloadCurrent();
    if (!m_idsRead)
        return;
    const int row = PositionOf(id);
    if (row >= 0)
        emit RowChanged(row);
}

void TTable::Forget(const std::vector<qint64> &ids)
{
    CheckActive();
    CheckBrowseMode();
    if (ids.empty())
        return;
    const qint64 current = CurrentRecordId();
    const bool currentGone = std::find(ids.cbegin(), ids.cend(), current) != ids.cend();
    for (const qint64 id : ids)
        m_cache.remove(id);
    if (!m_idsRead) {
        if (currentGone)
            ShowRecord(FirstId(), true);
        return;
    }
    std::vector<int> rows;
    rows.reserve(ids.size());
    for (const qint64 id : ids)
        if (const int row = PositionOf(id); row >= 0)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int currentRow = CurrentRow();
    // From the last block of consecutive rows up, so earlier positions hold.
    for (size_t end = rows.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        m_ids.erase(m_ids.begin() + rows[begin], m_ids.begin() + rows[end - 1] + 1);
        m_rows.clear();
        m_rowsBuilt = false;
        emit RowsRemoved(rows[begin], rows[end - 1]);
        end = begin;
    }
    if (m_ids.empty()) {
        m_currentId = -1;
        SetCurrent(-1);
        SetEofBof(true, true);
        return;
    }
    if (currentGone || currentRow < 0) {
        const int next = std::clamp(currentRow - int(std::lower_bound(rows.begin(), rows.end(), currentRow) - rows.begin()), 0,
                                    int(m_ids.size()) - 1);
        m_currentId = m_ids[size_t(next)];
        SetCurrent(next);
        SetEofBof(false, next == 0);
        return;
    }
    // The same record, now further up.
    m_currentId = current;
    SetCurrent(PositionOf(current));
}
