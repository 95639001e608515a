/*
 * Keeps the process's aliases, table password and network directory, makes a backend from a
 * factory when opened, and routes local SQL, catalog lookups, record locks and transactions
 * through it. The factory makes SQLite by default or PostgreSQL after UseServer, and a change of
 * factory takes effect at the next Open after Close. Table shapes are cached under "ALIAS:TABLE"
 * until Close or a create on that table. Transactions nest by a depth count: only the outermost
 * StartTransaction and Commit reach the backend, while a Rollback at any depth ends the whole
 * transaction.
 */
#include "Session.h"

#include "EngineError.h"
#include "LocalSql.h"
#include "PostgresBackend.h"
#include "SqliteBackend.h"

TSession::TSession() : m_factory([] { return std::make_unique<TSqliteBackend>(); }) {}

TSession::~TSession()
{
    Close();
}

void TSession::DropConnections()
{
    Close();
}

void TSession::Close()
{
    if (m_backend)
        m_backend->Close();
    m_backend.reset();
    // Closing forgets every cached table shape and resets the transaction depth without calling
    // Rollback.
    m_catalog.clear();
    m_transactionDepth = 0;
    m_heldLocks = 0; // the backend let them go with its connection
}

void TSession::SetNetFileDir(const QString &dir)
{
    m_netDir = dir;
}

void TSession::AddStandardAlias(const QString &name, const QString &path, const QString &)
{
    // The driver argument is ignored. Adding a name again replaces its path and keeps its place in
    // the list.
    const QString alias = TDialect::NormalizeAlias(name);
    for (TAlias &existing : m_aliases)
        if (existing.Name == alias) {
            existing.Path = path;
            return;
        }
    m_aliases << TAlias{alias, path};
}

bool TSession::HasAlias(const QString &name) const
{
    const QString alias = TDialect::NormalizeAlias(name);
    return std::any_of(m_aliases.cbegin(), m_aliases.cend(), [&](const TAlias &a) { return a.Name == alias; });
}

QString TSession::AliasPath(const QString &name) const
{
    const QString alias = TDialect::NormalizeAlias(name);
    for (const TAlias &a : m_aliases)
        if (a.Name == alias)
            return a.Path;
    return QString();
}

void TSession::SetBackendFactory(BackendFactory factory)
{
    m_factory = std::move(factory);
}

void TSession::UseServer(const TServerSettings &settings)
{
    m_factory = [settings] { return std::make_unique<TPostgresBackend>(settings); };
}

void TSession::Open()
{
    // A backend that is already open is kept. Otherwise a new one from the current factory
    // replaces the old one and gets the lock handler before Open.
    if (m_backend && m_backend->IsOpen())
        return;
    m_backend = m_factory();
    m_backend->SetLocksLostHandler(m_locksLost);
    m_backend->Open(m_aliases, m_netDir, m_password);
}

void TSession::SetLocksLostHandler(std::function<void(const QStringList &)> handler)
{
    m_locksLost = std::move(handler);
    // A later Open hands the handler to the new backend as well.
    if (m_backend)
        m_backend->SetLocksLostHandler(m_locksLost);
}

bool TSession::Active() const
{
    return m_backend && m_backend->IsOpen();
}

void TSession::AddPassword(const QString &password)
{
    m_password = password;
}

TBackend &TSession::Backend()
{
    // Every call routed through Backend() throws while the session is closed.
    if (!Active())
        throw EDBEngineError(QStringLiteral("A sessão do banco de dados não está aberta"), DBIERR_GENERIC);
    return *m_backend;
}

std::optional<TTableDef> TSession::TableDef(const QString &alias, const QString &table)
{
    const QString a = TDialect::NormalizeAlias(alias);
    const QString t = TDialect::NormalizeTable(table);
    if (!HasAlias(a))
        throw EDBEngineError(QStringLiteral("Alias %1 não registrado").arg(alias), DBIERR_NOTFOUND);
    // Names are normalized first. A nullopt for a missing table is cached too, so that table is
    // not described again until it is created or the session is closed.
    const QString key = a + QLatin1Char(':') + t;
    auto it = m_catalog.find(key);
    if (it == m_catalog.end())
        it = m_catalog.insert(key, Backend().Describe(a, t));
    return it.value();
}

std::optional<TFieldType> TSession::ColumnType(const QString &alias, const QString &table, const QString &column)
{
    // An unknown alias gives nullopt here, where TableDef would throw. Column names compare
    // without regard to case.
    if (!HasAlias(alias))
        return std::nullopt;
    const auto def = TableDef(alias, table);
    if (!def)
        return std::nullopt;
    for (const TFieldDef &field : def->Fields)
        if (field.Name.compare(column, Qt::CaseInsensitive) == 0)
            return field.DataType;
    return std::nullopt;
}

void TSession::CreateTable(const QString &alias, const TTableDef &def)
{
    Backend().CreateTable(TDialect::NormalizeAlias(alias), def);
    // Dropping the cached entry makes the next TableDef describe the new table.
    m_catalog.remove(TDialect::NormalizeAlias(alias) + QLatin1Char(':') + TDialect::NormalizeTable(def.Name));
}

void TSession::CreateIndex(const QString &alias, const QString &table, const TIndexDef &index)
{
    Backend().CreateIndex(TDialect::NormalizeAlias(alias), TDialect::NormalizeTable(table), index);
    m_catalog.remove(TDialect::NormalizeAlias(alias) + QLatin1Char(':') + TDialect::NormalizeTable(table));
}

void TSession::RequireEmptyStorage(const QList<QPair<QString, TTableDef>> &tables)
{
    Backend().RequireEmptyStorage(tables);
}

void TSession::CreateTables(const QList<QPair<QString, TTableDef>> &tables)
{
    std::optional<TTransactionGuard> guard;
    // Used only where the dialect creates tables in a transaction. If one create throws, the
    // guard's destructor rolls back the ones before it.
    if (Backend().Dialect().CreatesTablesInTransaction())
        guard.emplace(*this);
    for (const auto &[alias, def] : tables)
        CreateTable(alias, def);
    if (guard)
        guard->Commit();
}

void TSession::CheckAliasDirectories(const std::function<void(const QList<TAlias> &aliases)> &check)
{
    // The factory's backend is not opened: asking it connects to nothing.
    const std::unique_ptr<TBackend> backend = m_factory();
    // Only the dialect of this throwaway backend is asked.
    if (backend->Dialect().FilesInAliasDirectories())
        check(m_aliases);
}

static TLocalSql::Context ContextFor(TSession &session, const QString &queryAlias, const TParamValues &params)
{
    TLocalSql::Context context;
    context.Dialect = &session.Backend().Dialect();
    context.QueryAlias = TDialect::NormalizeAlias(queryAlias);
    // These lambdas hold the session by reference, so the context must not outlive it.
    context.ColumnType = [&session](const QString &alias, const QString &table, const QString &column) {
        return session.ColumnType(alias, table, column);
    };
    context.Fields = [&session](const QString &alias, const QString &table) -> std::optional<QStringList> {
        if (!session.HasAlias(alias))
            return std::nullopt;
        const auto def = session.TableDef(alias, table);
        if (!def)
            return std::nullopt;
        QStringList names;
        for (const TFieldDef &field : def->Fields)
            names << field.Name;
        return names;
    };
    context.Params = params;
    return context;
}

TResultSet TSession::Select(const QString &localSql, const QString &queryAlias, const TParamValues &params)
{
    const TLocalSql::Result translated = TLocalSql::Translate(localSql, ContextFor(*this, queryAlias, params));
    if (!translated.IsSelect)
        return (Backend().Execute(translated.Statement), TResultSet());
    return Backend().Select(translated.Statement);
}

qint64 TSession::Execute(const QString &localSql, const QString &queryAlias, const TParamValues &params)
{
    const TLocalSql::Result translated = TLocalSql::Translate(localSql, ContextFor(*this, queryAlias, params));
    if (translated.IsSelect) {
        Backend().Select(translated.Statement);
        return 0;
    }
    return Backend().Execute(translated.Statement);
}

bool TSession::TryLockRecord(const QString &alias, const QString &table, qint64 recordId)
{
    // Only a lock the backend grants is counted.
    if (!Backend().TryLockRecord(alias, table, recordId))
        return false;
    ++m_heldLocks;
    return true;
}

void TSession::UnlockRecord(const QString &alias, const QString &table, qint64 recordId)
{
    // The count never drops below zero. After Close only the count changes, since the backend is
    // no longer asked.
    if (m_heldLocks > 0)
        --m_heldLocks;
    if (Active())
        Backend().UnlockRecord(alias, table, recordId);
}

void TSession::StartTransaction()
{
    // Counted only once begun: a refused begin leaves no transaction behind.
    if (m_transactionDepth == 0)
        Backend().Begin();
    // Nested starts only count; only the first one begins on the backend.
    ++m_transactionDepth;
}

void TSession::Commit()
{
    if (m_transactionDepth == 0)
        return;
    // A failed commit leaves the transaction open, for the guard to roll back.
    if (m_transactionDepth == 1)
        Backend().Commit();
    --m_transactionDepth;
}

void TSession::Rollback()
{
    if (m_transactionDepth == 0)
        return;
    // The depth is zeroed before the backend call, so the session counts no transaction even if
    // the rollback throws.
    m_transactionDepth = 0;
    Backend().Rollback();
}

TTransactionGuard::TTransactionGuard(TSession &session) : m_session(session)
{
    m_session.StartTransaction();
}

TTransactionGuard::~TTransactionGuard()
{
    // Rolls back unless Commit returned. Rollback ignores depth, so an inner guard that fails ends
    // the outer transaction too.
    if (!m_done) {
        try {
            m_session.Rollback();
        } catch (...) {
            // the failure that brought us here is the one to report
        }
    }
}

void TTransactionGuard::Commit()
{
    m_session.Commit();
    // Set only after Commit returns; if it throws, the destructor rolls back.
    m_done = true;
}
