/*
 * Opens one connection with sqlite3_open_v2 and runs single statements through prepare, bind and
 * step. Values are converted between QVariant and SQLite's storage classes in both directions.
 * Every failure becomes a std::runtime_error carrying SQLite's message, and the destructor closes
 * the connection.
 */
#include "SqliteDireto.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// Reads the connection's latest error, so it must be called right after the call that failed.
[[noreturn]] void Falhar(sqlite3 *db, const QString &sql)
{
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql.toStdString());
}

// Marks are numbered from 1. Bool, Int and LongLong go in as 64-bit integers, with true becoming
// 1. Any other type goes in as its toString() text in UTF-8. SQLITE_TRANSIENT makes SQLite copy
// the bytes, because texto dies at the end of this block.
void Ligar(sqlite3_stmt *stmt, int indice, const QVariant &valor)
{
    if (valor.isNull()) {
        sqlite3_bind_null(stmt, indice);
        return;
    }
    switch (valor.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(stmt, indice, valor.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, indice, valor.toDouble());
        break;
    default: {
        const QByteArray texto = valor.toString().toUtf8();
        sqlite3_bind_text(stmt, indice, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// INTEGER comes back as qlonglong and BLOB as QByteArray; TEXT takes the default branch.
QVariant Valor(sqlite3_stmt *stmt, int coluna)
{
    switch (sqlite3_column_type(stmt, coluna)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, coluna));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, coluna);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, coluna)), sqlite3_column_bytes(stmt, coluna));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, coluna)),
                                 sqlite3_column_bytes(stmt, coluna));
    }
}

} // namespace

TSqliteDireto::TSqliteDireto(const QString &arquivo, bool somenteLeitura)
{
    const int modo = somenteLeitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // A failed open may still return a handle that holds the message. A null handle means no
    // memory, and either way the handle is closed.
    if (sqlite3_open_v2(arquivo.toUtf8().constData(), &m_db, modo, nullptr) != SQLITE_OK) {
        const std::string erro = m_db ? sqlite3_errmsg(m_db) : "sem memória";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error(erro + " opening " + arquivo.toStdString());
    }
}

TSqliteDireto::~TSqliteDireto()
{
    sqlite3_close(m_db);
}

QList<QVariantList> TSqliteDireto::Executar(const QString &sql, const QVariantList &binds, int *alteradas)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray texto = sql.toUtf8();
    // Only the first statement of sql is compiled; any text after it is ignored.
    if (sqlite3_prepare_v2(m_db, texto.constData(), int(texto.size()), &stmt, nullptr) != SQLITE_OK)
        Falhar(m_db, sql);
    // The guard finalizes the statement even when Falhar throws below.
    const auto finalizar = qScopeGuard([stmt] { sqlite3_finalize(stmt); });
    for (int i = 0; i < binds.size(); ++i)
        Ligar(stmt, i + 1, binds.at(i));
    QList<QVariantList> linhas;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList linha;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            linha << Valor(stmt, c);
        linhas << linha;
    }
    if (rc != SQLITE_DONE)
        Falhar(m_db, sql);
    // sqlite3_changes is the count of the connection's latest INSERT, UPDATE or DELETE, so after a
    // SELECT it still holds an earlier count.
    if (alteradas)
        *alteradas = sqlite3_changes(m_db);
    return linhas;
}
