#pragma once

#include "Backend.h"
#include "FileRecordLocks.h"
#include "SqliteDialect.h"
#include "SqliteStatements.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

struct sqlite3;

// The embedded backend: one SQLite file "dados.sqlite" a data directory, all
// attached under their alias names to one connection, written in WAL mode with
// full synchronisation so a returned write survives a power cut.
class TSqliteBackend final : public TBackend
{
public:
    static constexpr const char *FileName = "dados.sqlite";

    TSqliteBackend();
    ~TSqliteBackend() override;

    const TDialect &Dialect() const override { return m_dialect; }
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

    void Begin() override;
    void Commit() override;
    void Rollback() override;

private:
    sqlite3_stmt *Run(const TBoundStatement &statement);
    void Attach(const TAlias &alias, bool create);
    void UseWal(const QString &alias);
    void ExecPlain(const QString &sql);
    [[noreturn]] void FailNative() const;
    QString Explain(const QString &message) const;
    std::optional<QPair<QString, quint16>> DriveFailure(const QString &message, int native) const;
    QString FailingAlias() const;
    QString FileOf(const QString &alias) const;

    TSqliteDialect m_dialect;
    sqlite3 *m_db = nullptr;  // owned: closed by Close()
    QList<TAlias> m_aliases;
    QSet<QString> m_attached;
    TSqliteStatements m_statements;
    std::unique_ptr<TFileRecordLocks> m_locks;
    QString m_netDir;
    TBoundStatement m_last;  // the statement running, for the words of its failure
    QString m_attaching;     // the alias whose file is being opened
    QStringList m_writing;   // the aliases the open transaction has written to
};
