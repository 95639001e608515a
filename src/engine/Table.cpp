/*
 * Implements TTable as a dataset whose rows are fetched by record id. TTableStatements builds the
 * statements for the current order, filter and master link, and the session's backend runs them.
 * TRowCache keeps fetched rows, and TTableCursor holds the current id and the ordered ids, read
 * through ReadIds only when a position is needed. TTableWriter stores edits. Open checks the
 * fields and the order, configures the statements, then calls Rerange, which forgets ids and rows
 * and makes the first record current, or a kept one. Changes of order, filter or master settle a
 * pending edit through CheckBrowseMode, then reset and emit DataReset. Post, Delete and Forget
 * adjust the known ids in place and emit narrower row signals.
 */
#include "Table.h"

#include "EngineError.h"
#include "Session.h"
#include "StoredFieldCheck.h"

#include <QDir>

#include <algorithm>

// The statements ask the session for the dialect on each call. The cursor reads ids only through
// ReadIds. m_rows and m_writer take m_statements by reference, so m_statements must stay declared
// before them.
TTable::TTable(TSession *session, QObject *parent)
    : TDataSet(parent),
      m_session(session),
      m_statements([session]() -> const TDialect & { return session->Backend().Dialect(); }),
      m_rows(*session, m_statements),
      m_cursor([this] { return ReadIds(); }),
      m_writer(*session, m_statements)
{
}

TTable::~TTable() = default;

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
    // An empty name takes the first primary index; any other name takes the first index whose name
    // matches, ignoring case. Without a table definition, an empty name still yields an empty
    // list, while a named index throws DBIERR_NOTFOUND.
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
    // While the table is closed only the name is kept; Open resolves it, so an unknown index fails
    // there.
    if (!Active()) {
        m_indexName = name;
        m_indexFieldsExplicit.clear();
        return;
    }
    // The index is resolved before CheckBrowseMode, so an unknown index throws while a pending
    // edit is still pending.
    const QStringList fields = IndexFields(name);
    CheckBrowseMode();
    m_indexName = name;
    m_indexFieldsExplicit.clear();
    // Choosing an index whose fields are already in force emits no reset.
    if (fields != m_statements.OrderFields()) {
        m_statements.SetOrder(fields);
        // Same rows, same record: only positions change.
        ForgetIds();
        emit DataReset();
    }
}

void TTable::SetIndexFieldNames(const QString &fields)
{
    // "A;;B" gives A and B.
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (Active()) {
        // Each name is looked up before anything changes.
        for (const QString &name : names)
            FieldByName(name);
        CheckBrowseMode();
    }
    // The index name is cleared so these fields win at Open. An empty list set while closed makes
    // Open fall back to the primary key.
    m_indexName.clear();
    m_indexFieldsExplicit = names;
    if (Active() && m_statements.OrderFields() != names) {
        m_statements.SetOrder(names);
        ForgetIds();
        emit DataReset();
    }
}

void TTable::SetMasterSource(TDataSource *master, const QString &fields)
{
    // Connections to a previous master are dropped before the new ones are made. Disconnecting a
    // default Connection does nothing.
    disconnect(m_masterLink);
    disconnect(m_masterGone);
    m_master = master;
    m_masterFields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_statements.SetLink(master != nullptr, m_masterFields);
    // When neither an index name nor fields were set, the next Open orders by the link fields.
    if (m_indexFieldsExplicit.isEmpty() && m_indexName.isEmpty())
        m_indexFieldsExplicit = m_masterFields;
    if (master) {
        m_masterLink = connect(master, &TDataSource::DataChange, this, &TTable::MasterChanged);
        // A master that goes away no longer limits the range.
        m_masterGone = connect(master, &QObject::destroyed, this, [this] { m_statements.SetLink(false, m_masterFields); });
    }
    if (Active()) {
        CheckBrowseMode();
        // The master's values, and whether it has a record, are passed on before Rerange, so the
        // new range is built with them.
        m_statements.SetMasterValues(MasterValues(), MasterHasRecord());
        Rerange(-1);
    }
}

void TTable::SetFilter(const QString &filter)
{
    if (Active() && m_filtered) {
        const TTableFilter parsed = m_statements.ParseFilter(filter); // a bad text changes nothing
        CheckBrowseMode();
        m_filter = filter;
        m_statements.SetFilter(filter, parsed);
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
    // Parsing happens before CheckBrowseMode and before m_filtered changes, so a text that fails
    // to parse leaves the filter state and any pending edit as they were.
    const TTableFilter parsed = on ? m_statements.ParseFilter(m_filter) : TTableFilter();
    CheckBrowseMode();
    m_filtered = on;
    m_statements.SetFilter(m_filter, parsed);
    Rerange(-1);
}

void TTable::CheckActive() const
{
    if (!Active())
        throw EDBEngineError(QStringLiteral("A tabela %1.DB não está aberta").arg(m_tableName), DBIERR_GENERIC);
}

void TTable::CheckNotReadOnly() const
{
    if (m_readOnly)
        throw EDBEngineError(QStringLiteral("A tabela %1.DB é somente leitura").arg(m_tableName), DBIERR_GENERIC);
}

bool TTable::MasterHasRecord() const
{
    TDataSet *master = m_master ? m_master->DataSet() : nullptr;
    // A master in insert counts as having a record even when empty, so a detail follows a master
    // record that is being typed.
    return master && master->Active() && (master->State() == TDataSetState::dsInsert || !master->IsEmpty());
}

QVariantList TTable::MasterValues() const
{
    QVariantList values;
    TDataSet *master = m_master ? m_master->DataSet() : nullptr;
    for (const QString &name : m_masterFields) {
        // An absent or inactive master, or a missing field, gives an invalid QVariant at that
        // position, which keeps values aligned with m_masterFields.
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
    // A missing definition is reported as a missing alias directory when the alias path does not
    // exist, and otherwise as a missing table.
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
    // A mismatched declared field or an order field that is not stored throws here, before the
    // table has changed.
    const QList<TFieldDef> exposed = TStoredFieldCheck::Exposed(m_tableName, m_declared, stored);
    const QStringList order = m_indexFieldsExplicit.isEmpty() ? IndexFields(m_indexName) : m_indexFieldsExplicit;
    TStoredFieldCheck::CheckOrder(m_tableName, order, stored);
    QStringList columns;
    for (const TFieldDef &field : exposed)
        columns << field.Name;
    m_statements.Open(m_alias, m_tableName, stored, columns);
    const TTableFilter parsed = m_filtered ? m_statements.ParseFilter(m_filter) : TTableFilter();

    m_statements.SetOrder(order);
    m_statements.SetFilter(m_filter, parsed);
    m_writer.SetTable(m_alias, m_tableName);
    // Only a writable table runs the dialect's statements that prepare id numbering.
    if (!m_readOnly)
        for (const QString &statement : m_session->Backend().Dialect().PrepareIdsStatements(m_alias, m_tableName))
            m_session->Backend().Execute({statement, {}});
    // The state is set before Rerange, which returns early on a table that is not Active(). If
    // reading the first record throws, Close undoes the opening and the error is passed on.
    m_statements.SetMasterValues(MasterValues(), MasterHasRecord());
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
    // The writer is finished first, as Post and Cancel do before leaving an edit.
    m_writer.Finish();
    m_cursor.Reset();
    m_rows.Clear();
    ClearFields();
    SetState(TDataSetState::dsInactive);
    emit DataReset();
}

std::optional<std::vector<qint64>> TTable::ReadIds() const
{
    // The cursor calls this when it needs the ordered ids; a closed table gives nullopt.
    if (!Active())
        return std::nullopt;
    return m_session->Backend().SelectIds(m_statements.Ids());
}

qint64 TTable::FirstId() const
{
    const TResultSet result = m_session->Backend().Select(m_statements.FirstId());
    // -1 marks an empty range; ShowRecord then sets both EOF and BOF.
    return result.Rows.isEmpty() ? -1 : result.Rows.first().at(0).toLongLong();
}

bool TTable::InRange(qint64 id) const
{
    return !m_session->Backend().Select(m_statements.InRange(id)).Rows.isEmpty();
}

QVariantList TTable::FetchById(qint64 id) const
{
    return m_rows.Fetch(id, FieldCount());
}

void TTable::ForgetIds()
{
    // The current id is read before Forget, since afterwards the cursor no longer knows its rows.
    // The buffer is kept, and its row is resolved later by ResolveRow.
    const qint64 current = CurrentRecordId();
    m_cursor.Forget();
    m_cursor.SetCurrentId(current);
    if (current >= 0)
        SetCurrentDeferred(Buffer());
}

int TTable::ResolveRow() const
{
    return m_cursor.PositionOf(m_cursor.CurrentId());
}

// The record `id` of the range becomes current; its row is found when asked.
void TTable::ShowRecord(qint64 id, bool bof)
{
    m_cursor.SetCurrentId(id);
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
    m_cursor.Forget();
    m_rows.Clear();
    const qint64 first = FirstId();
    // keepId is kept only if it is still in range, and when it equals the first id no InRange
    // query is run. With keepId 42 and first 7, and 42 filtered out, record 7 becomes current with
    // BOF set.
    const qint64 id = keepId >= 0 && keepId != first && InRange(keepId) ? keepId : first;
    ShowRecord(id, id == first);
    emit DataReset();
}

// Reads the current record again, where it is.
void TTable::ReloadCurrent()
{
    const qint64 id = CurrentRecordId();
    // The cached row is dropped first so that the fetch reads what is stored.
    if (id >= 0)
        m_rows.Forget(id);
    // With the ids known and the row resolved, the row is loaded by position; otherwise it is
    // fetched by id. With no current id there is no current row.
    if (m_cursor.Known() && !CurrentDeferred())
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
    const QVariantList &before = m_statements.MasterValues();
    // Values are compared with TTableCursor::CompareValues, the comparison the cursor itself uses.
    const bool sameValues = values.size() == before.size()
                            && std::equal(values.cbegin(), values.cend(), before.cbegin(),
                                          [](const QVariant &a, const QVariant &b) { return TTableCursor::CompareValues(a, b) == 0; });
    // Whether the master has a record at all changes the range too.
    const bool masterHasRecord = MasterHasRecord();
    // When the values and the master's presence are both unchanged, the range is the same, so
    // nothing is read again and no reset is emitted.
    if (sameValues && masterHasRecord == m_statements.MasterHadRecord())
        return;
    CheckBrowseMode();
    m_statements.SetMasterValues(values, masterHasRecord);
    Rerange(-1);
}

bool TTable::IsEmpty() const
{
    if (!Active())
        return true;
    if (m_cursor.Known())
        return m_cursor.Empty();
    // Without the ids, the range is empty exactly when there is no current record.
    return CurrentRecordId() < 0;
}

int TTable::RecordCount() const
{
    if (!Active())
        return 0;
    // A count needs the full id list, so the ids are read here if they are not yet known.
    m_cursor.Ensure();
    return m_cursor.Count();
}

qint64 TTable::CurrentRecordId() const
{
    if (!Active())
        return -1;
    // While the ids are unknown or the row is still deferred, the cursor's stored id is current.
    // Otherwise it is the id at the current row, or -1 outside the list.
    if (!m_cursor.Known() || CurrentDeferred())
        return m_cursor.CurrentId();
    const int row = CurrentRow();
    return row >= 0 && row < m_cursor.Count() ? m_cursor.At(row) : -1;
}

QVariantList TTable::LoadRow(int row) const
{
    m_cursor.Ensure();
    return FetchById(m_cursor.At(row));
}

QVariant TTable::RowValue(int row, int field) const
{
    m_cursor.Ensure();
    if (row < 0 || row >= m_cursor.Count() || field < 0 || field >= FieldCount())
        return QVariant();
    // In browse mode the current row answers from the buffer. In edit or insert, other views get
    // the stored values.
    if (row == CurrentRow() && State() == TDataSetState::dsBrowse)
        return BufferValue(field);
    return FetchById(m_cursor.At(row)).value(field);
}

QVariantList TTable::ColumnValues(int field) const
{
    QVariantList values;
    if (!Active() || field < 0 || field >= FieldCount())
        return values;
    // One statement reads the column over the whole range; the first value of each result row is
    // kept.
    const TResultSet result = m_session->Backend().Select(m_statements.Column(Fields(field)->FieldName()));
    values.reserve(result.Rows.size());
    for (const QVariantList &row : result.Rows)
        values << row.at(0);
    return values;
}

void TTable::CheckBrowseMode()
{
    // Outside edit and insert nothing happens. A modified record is posted and an unmodified one
    // cancelled, so any caller may get an error thrown by Post.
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
        // When values has fewer entries than there are key fields, each missing one is parsed from
        // an empty text.
        typed << TField::ParseText(field->DataType(), values.value(i));
    }
    return Locate(keyFields, typed);
}

bool TTable::Locate(const QString &keyFields, const QVariantList &values)
{
    CheckActive();
    std::vector<const TField *> fields;
    for (const QString &name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.push_back(FieldByName(name));
    // Fields are looked up and the statement is built before CheckBrowseMode. The first result
    // column is the id, and the rest is the row, which is cached so ShowRecord needs no second
    // read. When nothing is found, the current record stays, but a pending edit has already been
    // settled.
    const TBoundStatement statement = m_statements.Locate(fields, values);
    CheckBrowseMode();
    TResultSet result = m_session->Backend().Select(statement);
    if (result.Rows.isEmpty())
        return false;
    QVariantList row = std::move(result.Rows.first());
    const qint64 id = row.takeFirst().toLongLong();
    m_rows.Remember(id, row);
    // bof is false because the record's position in the range is not known here.
    ShowRecord(id, false);
    return true;
}

bool TTable::FindKey(const QVariantList &values)
{
    CheckActive();
    const QStringList &order = m_statements.OrderFields();
    // With order A;B;C, two values search on A and B; zero values or four values throw.
    if (values.isEmpty() || values.size() > order.size())
        throw EDBEngineError(QStringLiteral("A chave não corresponde ao índice de %1.DB").arg(m_tableName), DBIERR_GENERIC);
    return Locate(order.mid(0, values.size()).join(QLatin1Char(';')), values);
}

void TTable::Edit()
{
    CheckActive();
    // Calling Edit during an edit or an insert returns without doing anything.
    if (State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert)
        return;
    CheckNotReadOnly();
    const qint64 id = CurrentRecordId();
    if (id < 0)
        throw EDBEngineError(QStringLiteral("Não há registro para alterar em %1.DB").arg(m_tableName), DBIERR_GENERIC);
    Buffer() = m_writer.Edit(id, m_rows);
    // The record as it was at the start of the edit is kept so that Cancel can show it again.
    m_shownBefore = Buffer();
    SetModified(false);
    SetState(TDataSetState::dsEdit);
    emit Scrolled();
}

void TTable::Append()
{
    CheckActive();
    CheckNotReadOnly();
    CheckBrowseMode();
    // The record shown before the append is kept for Cancel.
    m_shownBefore = Buffer();
    Buffer() = QVariantList(FieldCount());
    const QVariantList &link = m_statements.MasterValues();
    // Link fields take the master values the range was built with, so a new detail record falls
    // inside the range.
    for (int i = 0; i < m_masterFields.size(); ++i)
        if (TField *field = FindField(m_masterFields.at(i)))
            Buffer()[field->Index()] = link.value(i);
    SetModified(false);
    SetState(TDataSetState::dsInsert);
    emit Scrolled();
}

void TTable::Post()
{
    CheckActive();
    if (State() == TDataSetState::dsBrowse)
        return;
    // Widths are checked before any write. The stored record's cached row is dropped so that
    // ShowPosted reads it fresh.
    m_writer.CheckWidths(*this);
    const bool inserted = State() == TDataSetState::dsInsert;
    const qint64 id = inserted ? m_writer.Insert(*this) : m_writer.Update(*this);
    m_writer.Finish();
    m_rows.Forget(id);
    SetModified(false);
    ShowPosted(id, inserted);
}

// The record just stored takes its place in the range, or leaves it.
void TTable::ShowPosted(qint64 id, bool inserted)
{
    bool inRange = false;
    // ReadInRange reads the stored row and reports whether it still lies within this table's
    // range.
    const QVariantList stored = m_rows.ReadInRange(id, FieldCount(), inRange);
    SetState(TDataSetState::dsBrowse);
    if (!inRange) {
        // A new record outside the range leaves the old current record shown. An edited record
        // that left the range makes the whole range be read again from its first record.
        if (inserted)
            ReloadCurrent(); // stored, but outside what this table shows
        else
            Rerange(-1);
        return;
    }
    // Without the ids, the posted record simply becomes current, and its row is resolved later.
    if (!m_cursor.Known()) {
        m_cursor.SetCurrentId(id);
        SetCurrentDeferred(stored);
        SetEofBof(false, false);
        return;
    }
    const auto keysOf = [this](qint64 other) { return OrderKeys(FetchById(other)); };
    if (inserted) {
        // Lines are appended in key order as a rule: keep the ids and add this one.
        const int row = m_cursor.AppendInOrder(id, OrderKeys(stored), keysOf);
        // When AppendInOrder returns -1 the record was not placed, so the range is read again with
        // the record kept current.
        if (row < 0) {
            Rerange(id);
            return;
        }
        emit RowsInserted(row, row);
        SetCurrent(row);
        SetEofBof(false, false);
        return;
    }
    const int row = m_cursor.PositionOf(id);
    // An edit that keeps the row in key order updates only that row. One whose keys moved it out
    // of order makes the range be read again, keeping the record current.
    if (row < 0 || !m_cursor.InOrderAt(row, OrderKeys(stored), keysOf)) {
        Rerange(id);
        return;
    }
    SetCurrent(row);
    emit RowChanged(row);
}

QVariantList TTable::OrderKeys(const QVariantList &row) const
{
    QVariantList keys;
    // There is one key per order field, taken at that field's index in row. An order field that is
    // not exposed gives an invalid QVariant.
    for (const QString &name : m_statements.OrderFields()) {
        const TField *field = FindField(name);
        keys << (field ? row.value(field->Index()) : QVariant());
    }
    return keys;
}

void TTable::Cancel()
{
    if (!Active() || State() == TDataSetState::dsBrowse)
        return;
    m_writer.Finish();
    SetModified(false);
    // The record shows again as before the change, also when the drive
    // cannot be read now: never the values that were not stored.
    const QVariantList before = std::exchange(m_shownBefore, {});
    Buffer() = before;
    SetState(TDataSetState::dsBrowse);
    const qint64 id = CurrentRecordId();
    try {
        ReloadCurrent();
    } catch (const EDBEngineError &) {
        // If reloading fails, the values from before the change are cached under the id, but only
        // when they form a full row, so later reads show them; the error is then rethrown.
        if (id >= 0 && before.size() == FieldCount())
            m_rows.Remember(id, before);
        throw;
    }
}

void TTable::Delete()
{
    CheckActive();
    // Deleting a record that is still being inserted only discards it.
    if (State() == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    CheckNotReadOnly();
    const qint64 id = CurrentRecordId();
    if (id < 0)
        throw EDBEngineError(QStringLiteral("Não há registro para excluir em %1.DB").arg(m_tableName), DBIERR_GENERIC);
    int row = -1;
    // row stays -1 unless the writer's callback finds the record's position.
    m_writer.Delete(*this, id, [&] { row = m_cursor.PositionOf(id); });
    m_rows.Forget(id);
    SetModified(false);
    SetState(TDataSetState::dsBrowse);
    if (row >= 0) {
        m_cursor.Erase(row);
        emit RowsRemoved(row, row);
    }
    // The record that moved into the deleted row becomes current. Deleting row 2 of 6 makes the
    // former row 3 current at row 2. Deleting the last row, 5, gives clamp(5, 0, 4) = 4. An
    // unknown row gives 0.
    const int next = m_cursor.Empty() ? -1 : std::clamp(row, 0, m_cursor.Count() - 1);
    m_cursor.SetCurrentId(next >= 0 ? m_cursor.At(next) : -1);
    SetCurrent(next);
    SetEofBof(m_cursor.Empty(), next <= 0);
}

void TTable::Refresh()
{
    CheckActive();
    // Refresh throws during an edit instead of posting it.
    if (State() != TDataSetState::dsBrowse)
        throw EDBEngineError(QStringLiteral("Grave ou cancele as alterações de %1.DB antes de atualizar").arg(m_tableName),
                             DBIERR_GENERIC);
    // The current record stays current if it is still in range.
    Rerange(CurrentRecordId());
}

void TTable::ReloadField(const QString &fieldName)
{
    CheckActive();
    const TField *field = FieldByName(fieldName);
    CheckBrowseMode();
    // Every cached row is dropped because the field changed in all of them. The views then get one
    // RowsChanged over all rows for that column.
    m_rows.Clear();
    ReloadCurrent();
    if (m_cursor.Known() && !m_cursor.Empty())
        emit RowsChanged(0, m_cursor.Count() - 1, field->Index());
}

void TTable::ReloadRecord(qint64 id)
{
    CheckActive();
    m_rows.Forget(id);
    // Only in browse mode is the current record read again, so an edit in progress keeps its
    // buffer.
    if (id == CurrentRecordId() && State() == TDataSetState::dsBrowse)
        ReloadCurrent();
    if (!m_cursor.Known())
        return;
    const int row = m_cursor.PositionOf(id);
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
    // The check uses the id that was current before any row goes.
    const bool currentGone = std::find(ids.cbegin(), ids.cend(), current) != ids.cend();
    for (const qint64 id : ids)
        m_rows.Forget(id);
    if (!m_cursor.Known()) {
        // Without the ids, only a deleted current record matters: the first record of the range
        // becomes current.
        if (currentGone)
            ShowRecord(FirstId(), true);
        return;
    }
    std::vector<int> rows;
    rows.reserve(ids.size());
    for (const qint64 id : ids)
        if (const int row = m_cursor.PositionOf(id); row >= 0)
            rows.push_back(row);
    // Rows are sorted and de-duplicated before Erase, which reports each removed span through the
    // callback.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int currentRow = CurrentRow();
    m_cursor.Erase(rows, [this](int first, int last) { emit RowsRemoved(first, last); });
    if (m_cursor.Empty()) {
        m_cursor.SetCurrentId(-1);
        SetCurrent(-1);
        SetEofBof(true, true);
        return;
    }
    if (currentGone || currentRow < 0) {
        // The new row is the old current row minus the removed rows above it. With current row 5
        // and rows 1, 3 and 5 removed, lower_bound counts 2 rows before 5, so row 3 becomes
        // current, holding the record that followed row 5. The result is clamped to the remaining
        // rows, and a current row of -1 gives 0.
        const int next = std::clamp(currentRow - int(std::lower_bound(rows.begin(), rows.end(), currentRow) - rows.begin()), 0,
                                    m_cursor.Count() - 1);
        m_cursor.SetCurrentId(m_cursor.At(next));
        SetCurrent(next);
        SetEofBof(false, next == 0);
        return;
    }
    // The same record, now further up.
    m_cursor.SetCurrentId(current);
    SetCurrent(m_cursor.PositionOf(current));
}
