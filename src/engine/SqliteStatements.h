#pragma once

#include "BoundedCache.h"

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

    int ErrorCode() const;
    QString ErrorMessage() const;

private:
    sqlite3 *m_db = nullptr;
    TBoundedCache<QString, sqlite3_stmt *> m_statements;
};
