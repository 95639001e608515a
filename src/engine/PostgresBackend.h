#pragma once

#include "Backend.h"
#include "BoundedCache.h"
#include "PostgresDialect.h"
#include "ServerSettings.h"

#include <QHash>
#include <QSet>

#include <functional>

#include <memory>

struct pg_conn;
struct pg_result;

// The shared backend: one database on a PostgreSQL server, a schema per alias,
// one connection per session. Record locks are session-level advisory locks
// of that connection, so the server frees them when the station disconnects
// or dies.
class TPostgresBackend final : public TBackend
{
public:
    explicit TPostgresBackend(TServerSettings settings);
    ~TPostgresBackend() override;
    TPostgresBackend(const TPostgresBackend &) = delete;
    TPostgresBackend &operator=(const TPostgresBackend &) = delete;

    const TServerSettings &Settings() const { return m_settings; }

    const TDialect &Dialect() const override { return m_dialect; }
    // `password` is the table password; the aliases need no schema yet.
    void Open(const QList<TAlias> &aliases, const QString &netDir, const QString &password) override;
    void Close() override;
    bool IsOpen() const override;

    TResultSet Select(const TBoundStatement &statement) override;
    std::vector<qint64> SelectIds(const TBoundStatement &statement) override;
    void SelectEach(const TBoundStatement &statement, const std::function<void(const TRowReader &)> &row) override;
    std::vector<qint64> SelectWhole(const TBoundStatement &statement, int columns) override;
    qint64 Execute(const TBoundStatement &statement) override;
    qint64 Insert(const TBoundStatement &statement) override;

    std::optional<TTableDef> Describe(const QString &alias, const QString &table) override;
    void CreateTable(const QString &alias, const TTableDef &def) override;
    void CreateIndex(const QString &alias, const QString &table, const TIndexDef &index) override;
    void RequireEmptyStorage(const QList<QPair<QString, TTableDef>> &tables) override;

    bool TryLockRecord(const QString &alias, const QString &table, qint64 recordId) override;
    void UnlockRecord(const QString &alias, const QString &table, qint64 recordId) override;

    // Called, during the statement that found the connection dropped and made
    // it again, with the locks ("ALIAS.TABLE.id") another station took in
    // between; those are no longer held.
    void SetLocksLostHandler(std::function<void(const QStringList &)> handler) override;

    void Begin() override;
    void Commit() override;
    void Rollback() override;

private:
    QString IndexStatement(const QString &alias, const QString &table, const TIndexDef &index) const;
    struct TConnectionFree
    {
        void operator()(pg_conn *connection) const;
    };
    struct TResultFree
    {
        void operator()(pg_result *result) const;
    };
    using TResult = std::unique_ptr<pg_result, TResultFree>;

    pg_conn *Connection();
    void Listen(pg_conn *connection);
    bool DroppedWhileIdle(pg_conn *connection) const;
    void Reconnect();
    [[noreturn]] void TransactionLost();
    QString TransactionLostText() const;
    TResult Resilient(bool repeatable, const std::function<TResult(pg_conn *)> &send);
    TResult Run(const TBoundStatement &statement);
    TResult Plain(const QString &sql);
    QByteArray Prepared(pg_conn *connection, const TBoundStatement &statement);
    void Check(const TResult &result);
    [[noreturn]] void Fail(const pg_result *result) const;
    [[noreturn]] void Refused(const QString &reason) const;
    QString Explain(const QString &state, const pg_result *result) const;
    QString HostPorta() const; // "host:port", for messages
    QString Hidden(QString text) const;
    QString Reason(const QString &text) const;
    bool ReleaseOnServer(const QString &key);
    void ReleaseDeferred();

    TServerSettings m_settings;
    TPostgresDialect m_dialect;
    TBoundStatement m_last; // the statement running, for the words of its failure
    QHash<QString, TTableDef> m_described; // "ALIAS.TABLE", for the widths a failure names
    std::unique_ptr<pg_conn, TConnectionFree> m_connection;
    QString m_password; // kept to reconnect; never shown
    QList<TAlias> m_aliases;
    TBoundedCache<QString, QByteArray> m_prepared{512}; // statement text -> prepared name
    quint64 m_statements = 0;
    QSet<QString> m_locks;      // "ALIAS.TABLE.id" held through this connection
    QSet<QString> m_unlockLater; // released while a failed transaction refused the call
    bool m_inTransaction = false;
    bool m_endedByServer = false; // the server said it is ending the session
    bool m_transactionLost = false; // died with a dropped connection; refused until rolled back
    std::function<void(const QStringList &)> m_locksLost;
};
