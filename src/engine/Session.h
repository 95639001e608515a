#pragma once

#include "Backend.h"
#include "ServerSettings.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

using TParamValues = QHash<QString, QVariant>; // lower-case name -> value (QDate for dates)

// The database session: aliases registered for this process only, the network
// control directory, the table password and the open backend.
class TSession
{
public:
    using BackendFactory = std::function<std::unique_ptr<TBackend>()>;

    TSession();
    ~TSession();
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    void DropConnections();
    void Close();
    // Aliases never leave this process; kept for callers that set it.
    void SetConfigModeSessionOnly() {}
    void SetNetFileDir(const QString &dir);
    QString NetFileDir() const { return m_netDir; }
    void AddStandardAlias(const QString &name, const QString &path, const QString &driver);
    QList<TAlias> Aliases() const { return m_aliases; }
    bool HasAlias(const QString &name) const;
    QString AliasPath(const QString &name) const;

    // Default: the embedded SQLite backend.
    void SetBackendFactory(BackendFactory factory);
    // The factory in use, for one that wraps what it makes.
    const BackendFactory &Factory() const { return m_factory; }
    // The shared PostgreSQL database instead, logged in with the table
    // password (AddPassword) when the session opens.
    void UseServer(const TServerSettings &settings);
    void Open();
    bool Active() const;
    // The password of the protected tables; handed to the backend, never shown.
    void AddPassword(const QString &password);

    TBackend &Backend();

    // Told the record locks ("ALIAS.TABLE.id") the backend lost for good when
    // it made a dropped server connection again; the edits that counted on
    // them are no longer protected.
    void SetLocksLostHandler(std::function<void(const QStringList &)> handler);

    // Stored shape of a table, cached; nullopt when missing.
    std::optional<TTableDef> TableDef(const QString &alias, const QString &table);
    std::optional<TFieldType> ColumnType(const QString &alias, const QString &table, const QString &column);
    void CreateTable(const QString &alias, const TTableDef &def);
    void CreateIndex(const QString &alias, const QString &table, const TIndexDef &index);
    // A new drive's tables: refused, changing nothing, where the aliases keep
    // data already (TBackend::RequireEmptyStorage); then created, all or
    // none where the database can.
    void RequireEmptyStorage(const QList<QPair<QString, TTableDef>> &tables);
    void CreateTables(const QList<QPair<QString, TTableDef>> &tables);
    // Runs `check` on the aliases' directories, before opening, when the
    // backend the session would open keeps its tables in files there; a
    // server keeps none there. What `check` throws goes to the caller.
    void CheckAliasDirectories(const std::function<void(const QList<TAlias> &aliases)> &check);

    // Statements of the local dialect, run on `queryAlias`.
    TResultSet Select(const QString &localSql, const QString &queryAlias, const TParamValues &params = {});
    qint64 Execute(const QString &localSql, const QString &queryAlias, const TParamValues &params = {});

    // Record locks through the session, counted, so that what this process
    // holds can be asked (no question waits on the operator while it holds one).
    bool TryLockRecord(const QString &alias, const QString &table, qint64 recordId);
    void UnlockRecord(const QString &alias, const QString &table, qint64 recordId);
    int HeldRecordLocks() const { return m_heldLocks; }

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_transactionDepth > 0; }

private:
    BackendFactory m_factory;
    std::unique_ptr<TBackend> m_backend;
    QList<TAlias> m_aliases;
    QString m_netDir;
    QString m_password;
    QHash<QString, std::optional<TTableDef>> m_catalog;
    int m_transactionDepth = 0;
    int m_heldLocks = 0;
    std::function<void(const QStringList &)> m_locksLost;
};

// Rolls back unless Commit() is called. Nested guards join the outer one.
class TTransactionGuard
{
public:
    explicit TTransactionGuard(TSession &session);
    ~TTransactionGuard();
    TTransactionGuard(const TTransactionGuard &) = delete;
    TTransactionGuard &operator=(const TTransactionGuard &) = delete;
    void Commit();

private:
    TSession &m_session;
    bool m_done = false;
};
