#pragma once

// The backend of the session that writes an import into a drive kept in
// SQLite files: the connection of a TTrocaSqlite, on which every file of the
// drive commits together, so that the rows go through the engine's appender
// as the program's own writes do. It writes rows and hands out ids, no more:
// the tables' shapes are the ones the drive's own session read before it
// closed, and the tables are made there too.

#include "Backend.h"
#include "SqliteDialect.h"
#include "TrocaSqlite.h"

#include <QHash>

#include <memory>

class TBackendTroca final : public TBackend
{
public:
    // `tabelas`: each table's stored shape under "ALIAS:TABELA", normalized.
    TBackendTroca(const QString &principal, const QList<TTrocaSqlite::TArquivo> &arquivos, QHash<QString, TTableDef> tabelas);

    static QString Chave(const QString &alias, const QString &tabela);

    const TDialect &Dialect() const override { return m_dialeto; }
    // Takes the files out of WAL; throws ETroca when a station has one open.
    void Open(const QList<TAlias> &aliases, const QString &netDir, const QString &password) override;
    void Close() override;
    bool IsOpen() const override { return m_troca != nullptr; }

    TResultSet Select(const TBoundStatement &statement) override;
    void SelectEach(const TBoundStatement &statement, const std::function<void(const TRowReader &)> &row) override;
    qint64 Execute(const TBoundStatement &statement) override;
    qint64 Insert(const TBoundStatement &statement) override;

    std::optional<TTableDef> Describe(const QString &alias, const QString &table) override;
    void CreateTable(const QString &alias, const TTableDef &def) override;
    void CreateIndex(const QString &alias, const QString &table, const TIndexDef &index) override;
    void RequireEmptyStorage(const QList<QPair<QString, TTableDef>> &tables) override;

    // The files are taken whole for the import: there is no record to lock.
    bool TryLockRecord(const QString &, const QString &, qint64) override { return false; }
    void UnlockRecord(const QString &, const QString &, qint64) override {}

    void Begin() override;
    void Commit() override;
    void Rollback() override;

private:
    TTrocaSqlite &Troca();
    [[noreturn]] static void SoNaUnidade(const char *o_que);

    TSqliteDialect m_dialeto;
    QString m_principal;
    QList<TTrocaSqlite::TArquivo> m_arquivos;
    QHash<QString, TTableDef> m_tabelas;
    std::unique_ptr<TTrocaSqlite> m_troca;
};
