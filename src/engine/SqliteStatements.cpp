/*
 * Keeps prepared SQLite statements on one handle, keyed by their SQL text in a bounded cache, and
 * hands them back reset with new values bound. When the cache drops a statement, its callback
 * erases the statement's column description from m_described and then finalizes it, so the
 * description map only holds statements still kept. SetHandle and the destructor both clear the
 * cache first, so statements from a previous handle are finalized before another handle is used.
 * Errors are read back from the handle through ErrorCode and ErrorMessage.
 */
#include "SqliteStatements.h"

#include <QByteArray>

#include <sqlite3.h>

namespace {

constexpr qsizetype Limit = 256;

// Binds one value at a 1-based index according to its Qt type. Integer types and Bool are bound as
// 64-bit integers, Double, Float and ULongLong as doubles, and byte arrays as blobs. Anything else
// is bound as UTF-16 text, whose byte length is twice its QChar count. SQLITE_TRANSIENT makes
// SQLite copy the data, because bytes and text are locals that are freed on return.
int Bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::ULongLong:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

TSqliteStatements::TSqliteStatements()
    : m_statements(Limit, [this](sqlite3_stmt *&stmt) {
          m_described.remove(stmt);
          sqlite3_finalize(stmt);
      })
{
}

TSqliteStatements::~TSqliteStatements()
{
    Clear();
}

void TSqliteStatements::SetHandle(sqlite3 *db)
{
    // Statements prepared on the old handle are finalized before the pointer changes, so none of
    // them is used with a handle it was not prepared on.
    Clear();
    m_db = db;
}

void TSqliteStatements::Clear()
{
    m_statements.Clear();
}

sqlite3_stmt *TSqliteStatements::Bound(const QString &sql, const QVariantList &binds)
{
    if (!m_db)
        return nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_stmt *const *kept = m_statements.Find(sql)) {
        stmt = *kept;
        // Reset rewinds any earlier step. Clearing sets every parameter to NULL, so a parameter
        // that binds does not cover is NULL rather than the previous value.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    } else {
        // The length is in bytes, two per UTF-16 unit. finalize on a null statement is a no-op, so
        // it is safe to call on this failure path whether or not stmt was set.
        if (sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        if (!stmt) // only blanks or a comment: nothing to run
            return nullptr;
        m_statements.Insert(sql, stmt);
    }
    // Values go to parameters 1..n in order. A failing bind returns nullptr, and the statement
    // stays cached, to be reset on its next use.
    for (int i = 0; i < binds.size(); ++i)
        if (Bind(stmt, i + 1, binds.at(i)) != SQLITE_OK)
            return nullptr;
    return stmt;
}

const QList<TResultColumn> &TSqliteStatements::Columns(sqlite3_stmt *stmt,
                                                       const std::function<QList<TResultColumn>()> &describe)
{
    // SQLITE_STMTSTATUS_REPREPARE counts how often SQLite prepared the statement again. If the
    // stored count is 0 and a schema change made SQLite prepare the statement once more, the count
    // becomes 1 and describe runs again. While the count is unchanged, the cached columns are
    // returned.
    const int preparations = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    auto found = m_described.find(stmt);
    if (found == m_described.end())
        found = m_described.insert(stmt, TDescribed{preparations, describe()});
    else if (found->Preparations != preparations)
        *found = TDescribed{preparations, describe()};
    return found->Columns;
}

int TSqliteStatements::ErrorCode() const
{
    // Without a handle, SQLITE_MISUSE and a fixed message are reported.
    return m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
}

QString TSqliteStatements::ErrorMessage() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("A sessão do banco de dados não está aberta");
}
