#pragma once

#include "Backend.h"
#include "BoundedCache.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// Prepared statements kept on one SQLite handle by their text, used straight
// through SQLite's API: a read runs a handful of statements, and going
// through a generic SQL layer for each cost more than SQLite's own work.
// Every statement must be finalized before the handle closes: Clear().
class TSqliteStatements
{
public:
    TSqliteStatements();
    ~TSqliteStatements();
    TSqliteStatements(const TSqliteStatements &) = delete;
    TSqliteStatements &operator=(const TSqliteStatements &) = delete;

    void SetHandle(sqlite3 *db);
    sqlite3 *Handle() const { return m_db; }

    // The statement for `sql`, reset, with `binds` bound; nullptr after an
    // error, which ErrorCode()/ErrorMessage() describe.
    sqlite3_stmt *Bound(const QString &sql, const QVariantList &binds);
    // Finalizes every statement kept.
    void Clear();

    // The result columns of a kept statement as `describe` told them, asked
    // once per preparation: a row of ITENS has 64 of them.
    const QList<TResultColumn> &Columns(sqlite3_stmt *stmt, const std::function<QList<TResultColumn>()> &describe);

    int ErrorCode() const;
    QString ErrorMessage() const;

private:
    sqlite3 *m_db = nullptr;
    struct TDescribed
    {
        int Preparations; // SQLite prepares a statement again after a schema change
        QList<TResultColumn> Columns;
    };
    TBoundedCache<QString, sqlite3_stmt *> m_statements;
    QHash<sqlite3_stmt *, TDescribed> m_described; // only of statements kept
};
