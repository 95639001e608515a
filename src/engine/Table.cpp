#include "Table.h"

#include "EngineError.h"
#include "Session.h"
#include "TableFilter.h"

namespace {

constexpr int CacheLimit = 4096;

bool SameType(TFieldType declared, TFieldType stored)
{
    const auto isFloat = [](TFieldType t) { return t == TFieldType::ftFloat || t == TFieldType::ftCurrency; };
    const auto isText = [](TFieldType t) { return t == TFieldType::ftString || t == TFieldType::ftMemo; };
    if (isFloat(declared))
        return isFloat(stored);
    if (isText(declared))
        return isText(stored);
    return declared == stored;
}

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

void TTable::SetIndexName(const QString &name)
{
    m_indexName = name;
    m_indexFieldsExplicit.clear();
    if (Active()) {
        const auto def = m_session->TableDef(m_alias, m_tableName);
        QStringList fields;
        bool found = name.isEmpty();
        for (const TIndexDef &index : def->Indexes) {
            if ((name.isEmpty() && index.Primary) || (!name.isEmpty() && index.Name.compare(name, Qt::CaseInsensitive) == 0)) {
                fields = index.Fields;
                found = true;
                break;
            }
        }
        if (!found)
            throw EDBEngineError(QStringLiteral("Índice '%1' não encontrado na tabela %2.DB").arg(name, m_tableName),
                                 DBIERR_NOTFOUND);
        if (fields != m_orderFields) {
            m_orderFields = fields;
            Rematerialize(CurrentRecordId());
        }
    }
}

void TTable::SetIndexFieldNames(const QString &fields)
{
    m_indexName.clear();
    m_indexFieldsExplicit = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (Active()) {
        m_orderFields = m_indexFieldsExplicit;
        Rematerialize(CurrentRecordId());
    }
}

void TTable::SetMasterSource(TDataSource *master, const QString &fields)
{
    m_master = master;
    m_masterFields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (m_indexFieldsExplicit.isEmpty() && m_indexName.isEmpty())
        m_indexFieldsExplicit = m_masterFields;
    if (master)
        connect(master, &TDataSource::DataChange, this, &TTable::MasterChanged);
}

void TTable::SetFilter(const QString &filter)
{
    m_filter = filter;
    if (Active() && m_filtered) {
        const TTableFilter parsed = TTableFilter::Parse(m_filter, m_stored, m_session->Backend().Dialect());
        m_filterSql = parsed.Sql;
        m_filterBinds = parsed.Binds;
        Rematerialize(-1);
    }
}

void TTable::SetFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (Active()) {
        m_filterSql.clear();
        m_filterBinds.clear();
        if (on) {
            const TTableFilter parsed = TTableFilter::Parse(m_filter, m_stored, m_session->Backend().Dialect());
            m_filterSql = parsed.Sql;
            m_filterBinds = parsed.Binds;
        }
        Rematerialize(-1);
    }
}

void TTable::CheckActive() const
{
    if (!Active())
        throw EDBEngineError(QStringLiteral("A tabela %1.DB não está aberta").arg(m_tableName), DBIERR_GENERIC);
}

void TTable::Open()
{
    if (Active())
        return;
    const auto def = m_session->TableDef(m_alias, m_tableName);
    if (!def)
        throw EDBEngineError(QStringLiteral("Tabela %1.DB não encontrada no alias %2").arg(m_tableName, m_alias),
                             DBIERR_NOTFOUND);
    m_stored = def->Fields;
    QList<TFieldDef> exposed;
    if (m_declared.isEmpty()) {
        exposed = m_stored;
    } else {
        for (const TFieldDef &declared : m_declared) {
            const auto stored = std::find_if(m_stored.cbegin(), m_stored.cend(), [&](const TFieldDef &f) {
                return f.Name.compare(declared.Name, Qt::CaseInsensitive) == 0;
            });
            if (stored == m_stored.cend())
                throw EDBEngineError(QStringLiteral("Tabela %1.DB: campo \"%2\" não encontrado").arg(m_tableName, declared.Name),
                                     DBIERR_NOTFOUND);
            if (!SameType(declared.DataType, stored->DataType))
                throw EDBEngineError(QStringLiteral("Tabela %1.DB: o campo \"%2\" tem outro tipo").arg(m_tableName, declared.Name),
                                     DBIERR_NOTFOUND);
            TFieldDef field = declared;
            field.Name = stored->Name;
            field.Size = stored->Size;
            exposed << field;
        }
    }
    m_tableRef = m_session->Backend().Dialect().TableRef(m_alias, m_tableName);
    m_orderFields.clear();
    if (!m_indexFieldsExplicit.isEmpty()) {
        m_orderFields = m_indexFieldsExplicit;
    } else {
        bool found = false;
        for (const TIndexDef &index : def->Indexes) {
            if ((m_indexName.isEmpty() && index.Primary)
                || (!m_indexName.isEmpty() && index.Name.compare(m_indexName, Qt::CaseInsensitive) == 0)) {
                m_orderFields = index.Fields;
                found = true;
                break;
            }
        }
        if (!found && !m_indexName.isEmpty())
            throw EDBEngineError(QStringLiteral("Índice '%1' não encontrado na tabela %2.DB").arg(m_indexName, m_tableName),
                                 DBIERR_NOTFOUND);
    }
    m_filterSql.clear();
    m_filterBinds.clear();
    if (m_filtered && !m_filter.isEmpty()) {
        const TTableFilter parsed = TTableFilter::Parse(m_filter, m_stored, m_session->Backend().Dialect());
        m_filterSql = parsed.Sql;
        m_filterBinds = parsed.Binds;
    }
    DefineFields(exposed);
    m_masterValues.clear();
    if (m_master && m_master->DataSet()) {
        for (const QString &name : m_masterFields) {
            TField *field = m_master->DataSet()->FindField(name);
            m_masterValues << (field && m_master->DataSet()->Active() ? field->Value() : QVariant());
        }
    }
    SetState(TDataSetState::dsBrowse);
    Materialize();
    SetCurrent(m_ids.empty() ? -1 : 0);
    SetEofBof(m_ids.empty(), true);
    emit DataReset();
}

void TTable::Close()
{
    if (!Active())
        return;
    ReleaseLock();
    m_ids.clear();
    m_cache.clear();
    m_editId = -1;
    ClearFields();
    SetState(TDataSetState::dsInactive);
    emit DataReset();
}

QString TTable::SelectColumns() const
{
    QStringList columns;
    for (int i = 0; i < FieldCount(); ++i)
        columns << TDialect::QuoteIdent(Fields(i)->FieldName());
    return columns.join(QStringLiteral(", "));
}

QString TTable::OrderClause() const
{
    QStringList keys;
    for (const QString &f : m_orderFields)
        keys << TDialect::QuoteIdent(f);
    keys << m_session->Backend().Dialect().RecordIdColumn();
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

QString TTable::WhereClause(QVariantList &binds) const
{
    QStringList conditions;
    const TDialect &dialect = m_session->Backend().Dialect();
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
        if (!m_master->DataSet() || !m_master->DataSet()->Active() || m_master->DataSet()->CurrentRow() < 0) {
            if (!m_master->DataSet() || m_master->DataSet()->State() != TDataSetState::dsInsert)
                conditions << QStringLiteral("1 = 0");
        }
    }
    if (!m_filterSql.isEmpty()) {
        conditions << QLatin1Char('(') + m_filterSql + QLatin1Char(')');
        binds << m_filterBinds;
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

void TTable::Materialize()
{
    QVariantList binds;
    const QString where = WhereClause(binds);
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(m_session->Backend().Dialect().RecordIdColumn(), m_tableRef)
                        + where + OrderClause();
    const TResultSet result = m_session->Backend().Select({sql, binds});
    m_ids.clear();
    m_ids.reserve(size_t(result.Rows.size()));
    for (const QVariantList &row : result.Rows)
        m_ids.push_back(row.at(0).toLongLong());
    m_cache.clear();
}

void TTable::Rematerialize(qint64 keepId)
{
    if (!Active())
        return;
    if (State() != TDataSetState::dsBrowse)
        Cancel();
    Materialize();
    const int position = keepId >= 0 ? PositionOf(keepId) : -1;
    SetCurrent(position >= 0 ? position : (m_ids.empty() ? -1 : 0));
    SetEofBof(m_ids.empty(), CurrentRow() <= 0);
    emit DataReset();
}

void TTable::MasterChanged()
{
    if (!Active() || !m_master || !m_master->DataSet())
        return;
    TDataSet *master = m_master->DataSet();
    QVariantList values;
    for (const QString &name : m_masterFields) {
        TField *field = master->FindField(name);
        values << (field && master->Active() ? field->Value() : QVariant());
    }
    const bool sameRange = values.size() == m_masterValues.size()
                           && std::equal(values.cbegin(), values.cend(), m_masterValues.cbegin(),
                                         [](const QVariant &a, const QVariant &b) { return Compare(a, b) == 0; });
    if (sameRange && master->Active() && (master->CurrentRow() >= 0 || master->State() == TDataSetState::dsInsert)
        && !(m_ids.empty() && master->CurrentRow() < 0 && master->State() != TDataSetState::dsInsert))
        return;
    m_masterValues = values;
    Rematerialize(-1);
}

int TTable::RecordCount() const
{
    return Active() ? int(m_ids.size()) : 0;
}

qint64 TTable::CurrentRecordId() const
{
    const int row = CurrentRow();
    return row >= 0 && row < int(m_ids.size()) ? m_ids[size_t(row)] : -1;
}

int TTable::PositionOf(qint64 id) const
{
    const auto it = std::find(m_ids.cbegin(), m_ids.cend(), id);
    return it == m_ids.cend() ? -1 : int(it - m_ids.cbegin());
}

QVariantList TTable::FetchById(qint64 id) const
{
    const auto cached = m_cache.constFind(id);
    if (cached != m_cache.cend())
        return cached.value();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(SelectColumns(), m_tableRef, m_session->Backend().Dialect().RecordIdColumn());
    const TResultSet result = m_session->Backend().Select({sql, {id}});
    QVariantList row = result.Rows.isEmpty() ? QVariantList(FieldCount()) : result.Rows.first();
    if (m_cache.size() >= CacheLimit)
        m_cache.clear();
    if (!result.Rows.isEmpty())
        m_cache.insert(id, row);
    return row;
}

QVariantList TTable::LoadRow(int row) const
{
    return FetchById(m_ids[size_t(row)]);
}

QVariant TTable::RowValue(int row, int field) const
{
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

void TTable::CheckWritable(int field) const
{
    TDataSet::CheckWritable(field);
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
    if (State() != TDataSetState::dsBrowse)
        Post();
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
            conditions << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column);
            continue;
        }
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            value = dialect.DateToStorage(value.toDate());
        conditions << QStringLiteral("%1 = %2").arg(column, dialect.Placeholder(int(binds.size())));
        binds << value;
    }
    if (!conditions.isEmpty())
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + conditions.join(QStringLiteral(" AND "));
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(dialect.RecordIdColumn(), m_tableRef) + where + OrderClause()
                        + QStringLiteral(" LIMIT 1");
    const TResultSet result = m_session->Backend().Select({sql, binds});
    if (result.Rows.isEmpty())
        return false;
    const int position = PositionOf(result.Rows.first().at(0).toLongLong());
    if (position < 0)
        return false;
    SetCurrent(position);
    SetEofBof(false, false);
    return true;
}

bool TTable::FindKey(const QVariantList &values)
{
    CheckActive();
    if (values.size() > m_orderFields.size())
        throw EDBEngineError(QStringLiteral("Chave com campos demais para o índice de %1.DB").arg(m_tableName), DBIERR_GENERIC);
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
    // Another station may have changed the row since it was read.
    m_cache.remove(id);
    const QVariantList fresh = FetchById(id);
    Buffer() = fresh;
    m_editId = id;
    SetState(TDataSetState::dsEdit);
    emit Scrolled();
}

void TTable::Append()
{
    CheckActive();
    if (m_readOnly)
        throw EDBEngineError(QStringLiteral("A tabela %1.DB é somente leitura").arg(m_tableName), DBIERR_GENERIC);
    if (State() != TDataSetState::dsBrowse)
        Post();
    Buffer() = QVariantList(FieldCount());
    for (int i = 0; i < m_masterFields.size(); ++i)
        if (TField *field = FindField(m_masterFields.at(i)))
            Buffer()[field->Index()] = m_masterValues.value(i);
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
                                     .arg(value.toString(), field->FieldName())
                                     .arg(field->Size())
                                     .arg(m_tableName),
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
    QVariantList values;
    QStringList columns;
    QStringList marks;
    for (int i = 0; i < FieldCount(); ++i) {
        QVariant value = BufferValue(i);
        if (Fields(i)->DataType() == TFieldType::ftDate && value.isValid() && !value.isNull())
            value = dialect.DateToStorage(value.toDate());
        columns << TDialect::QuoteIdent(Fields(i)->FieldName());
        marks << dialect.Placeholder(i);
        values << value;
    }
    qint64 id;
    if (State() == TDataSetState::dsInsert) {
        id = backend.Insert({QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(m_tableRef, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                             values});
    } else {
        id = m_editId;
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << columns.at(i) + QStringLiteral(" = ") + dialect.Placeholder(i);
        values << id;
        backend.Execute({QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4")
                             .arg(m_tableRef, sets.join(QStringLiteral(", ")), dialect.RecordIdColumn(),
                                  dialect.Placeholder(int(columns.size()))),
                         values});
    }
    const bool inserted = State() == TDataSetState::dsInsert;
    ReleaseLock();
    m_editId = -1;
    m_cache.remove(id);

    // Does the stored row still belong to the range, and where?
    QVariantList binds;
    QString where = WhereClause(binds);
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + dialect.RecordIdColumn()
             + QStringLiteral(" = ") + dialect.Placeholder(int(binds.size()));
    binds << id;
    const bool inRange = !backend.Select({QStringLiteral("SELECT 1 FROM %1").arg(m_tableRef) + where, binds}).Rows.isEmpty();
    const QVariantList stored = FetchById(id);
    SetState(TDataSetState::dsBrowse);
    if (inserted) {
        if (!inRange) {
            SetCurrent(m_ids.empty() ? -1 : std::min(std::max(CurrentRow(), 0), int(m_ids.size()) - 1));
            return;
        }
        bool atEnd = true;
        if (!m_ids.empty()) {
            const QVariantList last = FetchById(m_ids.back());
            int order = 0;
            for (const QString &name : m_orderFields) {
                const TField *field = FindField(name);
                if (!field)
                    continue;
                order = Compare(stored.value(field->Index()), last.value(field->Index()));
                if (order != 0)
                    break;
            }
            atEnd = order > 0 || (order == 0 && id > m_ids.back());
        }
        if (atEnd) {
            m_ids.push_back(id);
            const int row = int(m_ids.size()) - 1;
            emit RowsInserted(row, row);
            SetCurrent(row);
            SetEofBof(false, false);
        } else {
            Rematerialize(id);
        }
        return;
    }
    const int row = PositionOf(id);
    if (!inRange) {
        Rematerialize(-1);
        return;
    }
    bool orderChanged = false;
    if (row > 0 || row + 1 < int(m_ids.size())) {
        for (const QString &name : m_orderFields) {
            const TField *field = FindField(name);
            if (!field)
                continue;
            if (row > 0 && Compare(FetchById(m_ids[size_t(row - 1)]).value(field->Index()), stored.value(field->Index())) > 0)
                orderChanged = true;
            if (row + 1 < int(m_ids.size())
                && Compare(FetchById(m_ids[size_t(row + 1)]).value(field->Index()), stored.value(field->Index())) < 0)
                orderChanged = true;
        }
    }
    if (orderChanged) {
        Rematerialize(id);
        return;
    }
    SetCurrent(row);
    emit RowChanged(row);
}

void TTable::Cancel()
{
    if (!Active() || State() == TDataSetState::dsBrowse)
        return;
    ReleaseLock();
    m_editId = -1;
    SetState(TDataSetState::dsBrowse);
    const int row = CurrentRow();
    if (row >= 0 && row < int(m_ids.size()))
        m_cache.remove(m_ids[size_t(row)]);
    SetCurrent(row < int(m_ids.size()) ? row : int(m_ids.size()) - 1);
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
    try {
        if (BeforeDelete)
            BeforeDelete(*this);
        backend.Execute({QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                             .arg(m_tableRef, backend.Dialect().RecordIdColumn(), backend.Dialect().Placeholder(0)),
                         {id}});
    } catch (...) {
        ReleaseLock();
        throw;
    }
    ReleaseLock();
    m_editId = -1;
    m_cache.remove(id);
    const int row = PositionOf(id);
    SetState(TDataSetState::dsBrowse);
    if (row >= 0) {
        m_ids.erase(m_ids.begin() + row);
        emit RowsRemoved(row, row);
    }
    const int next = m_ids.empty() ? -1 : std::min(row, int(m_ids.size()) - 1);
    SetCurrent(next);
    SetEofBof(m_ids.empty(), next <= 0);
    if (AfterDelete)
        AfterDelete(*this);
}

void TTable::Refresh()
{
    CheckActive();
    if (State() != TDataSetState::dsBrowse)
        throw EDBEngineError(QStringLiteral("Grave ou cancele as alterações de %1.DB antes de atualizar").arg(m_tableName),
                             DBIERR_GENERIC);
    Rematerialize(CurrentRecordId());
}

void TTable::Renumber(const QString &fieldName)
{
    CheckActive();
    if (State() != TDataSetState::dsBrowse)
        Post();
    const TField *field = FieldByName(fieldName);
    TBackend &backend = m_session->Backend();
    const TDialect &dialect = backend.Dialect();
    QVariantList binds;
    const QString where = WhereClause(binds);
    QStringList keys;
    for (const QString &f : m_orderFields)
        keys << TDialect::QuoteIdent(f);
    keys << dialect.RecordIdColumn();
    const QString column = TDialect::QuoteIdent(field->FieldName());
    const QString sql = QStringLiteral("UPDATE %1 AS t SET %2 = r.n FROM (SELECT %3 AS i, row_number() OVER (ORDER BY %4) AS n "
                                       "FROM %1%5) AS r WHERE t.%3 = r.i AND (t.%2 IS NULL OR t.%2 <> r.n)")
                            .arg(m_tableRef, column, dialect.RecordIdColumn(), keys.join(QStringLiteral(", ")), where);
    backend.Execute({sql, binds});
    m_cache.clear();
    const int row = CurrentRow();
    if (row >= 0)
        SetCurrent(row);
    if (!m_ids.empty())
        emit RowsChanged(0, int(m_ids.size()) - 1, field->Index());
}
