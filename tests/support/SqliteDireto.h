#pragma once

#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;

// A SQLite file read the way any other tool reads it, through the same
// libsqlite3 the program links, with none of the engine in between.
class TSqliteDireto
{
public:
    // Opens `arquivo` (":memory:" for a scratch database); throws
    // std::runtime_error when it cannot be opened.
    explicit TSqliteDireto(const QString &arquivo, bool somenteLeitura = false);
    ~TSqliteDireto();
    TSqliteDireto(const TSqliteDireto &) = delete;
    TSqliteDireto &operator=(const TSqliteDireto &) = delete;

    // Runs one statement with `binds` for its ? marks and returns its rows;
    // `alteradas` receives the rows it changed. Throws std::runtime_error
    // with SQLite's message and the statement.
    QList<QVariantList> Executar(const QString &sql, const QVariantList &binds = {}, int *alteradas = nullptr);

private:
    sqlite3 *m_db = nullptr;
};
