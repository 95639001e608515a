/*
 * Wraps another TBackend so that each statement it runs can be timed by kind, with the totals kept
 * in two maps keyed by the same kind string. Dialect, Open, Close, IsOpen, the schema calls and
 * SetLocksLostHandler pass straight to the owned backend. Tempos and Vezes read the milliseconds
 * and counts gathered since the last Zerar, so a caller zeroes before a batch of work and reads
 * the totals right after it.
 */
#pragma once

#include "Backend.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>

// A backend that times each statement of the one it wraps, by kind (item
// look-up, cost query, numbering, insert, commit...), so a read's store can
// be split into where its time goes.
class TBackendCronometrado final : public TBackend
{
public:
    // Takes ownership of the wrapped backend, which every forwarding call dereferences, so it must
    // not be null.
    explicit TBackendCronometrado(std::unique_ptr<TBackend> real) : m_real(std::move(real)) {}

    // Milliseconds and statements by kind since the last Zerar.
    const std::map<QString, double> &Tempos() const { return m_tempos; }
    // Returns 0 for a kind never recorded; count before at keeps a const lookup from failing or
    // inserting a key.
    int Vezes(const QString &tipo) const { return m_vezes.count(tipo) ? m_vezes.at(tipo) : 0; }
    // Only the totals are cleared; m_tipos is kept across Zerar.
    void Zerar()
    {
        m_tempos.clear();
        m_vezes.clear();
    }

    const TDialect &Dialect() const override { return m_real->Dialect(); }
    void Open(const QList<TAlias> &aliases, const QString &netDir, const QString &password) override
    {
        m_real->Open(aliases, netDir, password);
    }
    void Close() override { m_real->Close(); }
    bool IsOpen() const override { return m_real->IsOpen(); }
    TResultSet Select(const TBoundStatement &statement) override;
    std::vector<qint64> SelectIds(const TBoundStatement &statement) override;
    void SelectEach(const TBoundStatement &statement, const std::function<void(const TRowReader &)> &row) override;
    std::vector<qint64> SelectWhole(const TBoundStatement &statement, int columns) override;
    qint64 Execute(const TBoundStatement &statement) override;
    qint64 Insert(const TBoundStatement &statement) override;
    std::optional<TTableDef> Describe(const QString &alias, const QString &table) override
    {
        return m_real->Describe(alias, table);
    }
    void CreateTable(const QString &alias, const TTableDef &def) override { m_real->CreateTable(alias, def); }
    void CreateIndex(const QString &alias, const QString &table, const TIndexDef &index) override
    {
        m_real->CreateIndex(alias, table, index);
    }
    void RequireEmptyStorage(const QList<QPair<QString, TTableDef>> &tables) override
    {
        m_real->RequireEmptyStorage(tables);
    }
    bool TryLockRecord(const QString &alias, const QString &table, qint64 recordId) override;
    void UnlockRecord(const QString &alias, const QString &table, qint64 recordId) override;
    void SetLocksLostHandler(std::function<void(const QStringList &)> handler) override
    {
        m_real->SetLocksLostHandler(std::move(handler));
    }
    void Begin() override;
    void Commit() override;
    void Rollback() override;

private:
    template <typename F>
    auto Medir(const QString &tipo, F &&f);
    QString Tipo(const QString &sql);

    std::unique_ptr<TBackend> m_real;
    // Milliseconds summed per kind, each kind's count kept in m_vezes under the same key.
    std::map<QString, double> m_tempos;
    std::map<QString, int> m_vezes;
    QHash<QString, QString> m_tipos;
};
