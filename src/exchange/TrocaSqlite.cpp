/*
 * Runs one commit across several SQLite files. The constructor opens a main database, attaches
 * each file under its alias and moves it out of WAL. Iniciar takes an exclusive transaction over
 * all of them, and statements then run inside it. Gravar commits it and Desfazer rolls it back.
 * Every statement goes through Preparada, which reuses the last prepared statement while the SQL
 * text is unchanged. Fechar, called from the destructor and from a failing constructor, rolls
 * back, returns the files to WAL, closes the connection and deletes the main file.
 */
#include "TrocaSqlite.h"

#include "EngineError.h"
#include "ErroTroca.h"
#include "FalhasTeste.h"
#include "Dialect.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace {

QString Esquema(const QString &alias)
{
    return TDialect::QuoteIdent(alias);
}

// SQLite's own words stay in brackets: they are not in Portuguese.
QString Motivo(sqlite3 *db)
{
    // Extended codes are on, so the mask keeps the primary code: SQLITE_IOERR_WRITE (778) becomes
    // 10, SQLITE_IOERR.
    const int codigo = sqlite3_errcode(db) & 0xff;
    const QString deles = QString::fromUtf8(sqlite3_errmsg(db));
    QString nosso;
    switch (codigo) {
    case SQLITE_FULL:
        nosso = QStringLiteral("o disco está cheio");
        break;
    case SQLITE_IOERR:
        nosso = QStringLiteral("erro de leitura ou gravação no disco");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        nosso = QStringLiteral("a unidade está em uso por outro programa");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        nosso = QStringLiteral("o arquivo não pode ser gravado");
        break;
    default:
        return deles;
    }
    return QStringLiteral("%1 (%2)").arg(nosso, deles);
}

} // namespace

TTrocaSqlite::TTrocaSqlite(const QString &principal, const QList<TArquivo> &arquivos)
    : m_principal(principal), m_arquivos(arquivos)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(principal).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, FalhasTeste::Vfs());
    if (rc != SQLITE_OK) {
        // Without a handle, the message comes from the return code.
        const QString motivo = m_db ? Motivo(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ETroca(QStringLiteral("não foi possível criar %1: %2").arg(QDir::toNativeSeparators(principal), motivo));
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Waits up to 2000 ms for a lock held briefly elsewhere before BUSY is reported.
    sqlite3_busy_timeout(m_db, 2000);
    try {
        Executar(QStringLiteral("PRAGMA main.synchronous = FULL"));
        for (const TArquivo &a : std::as_const(m_arquivos)) {
            Executar(QStringLiteral("ATTACH DATABASE ? AS ") + Esquema(a.Alias), {a.Caminho});
            // Leaving WAL needs the file closed in every other program.
            QString modo;
            try {
                modo = Valor(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(Esquema(a.Alias))).toString();
            } catch (const EDBEngineError &) {
                const int codigo = sqlite3_errcode(m_db) & 0xff;
                if (codigo != SQLITE_BUSY && codigo != SQLITE_LOCKED)
                    throw;
            }
            if (modo.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
                throw ETroca(QStringLiteral("o arquivo %1 está aberto em outro programa (uma estação?)")
                                 .arg(QDir::toNativeSeparators(a.Caminho)));
            Executar(QStringLiteral("PRAGMA %1.synchronous = FULL").arg(Esquema(a.Alias)));
        }
    } catch (const EDBEngineError &e) {
        // Engine errors are rethrown as ETroca. The ETroca thrown above passes through the second
        // catch unchanged. Both catches close first, which also deletes the main file.
        Fechar();
        throw ETroca(QStringLiteral("não foi possível preparar os arquivos da unidade: %1").arg(e.Message()));
    } catch (...) {
        Fechar();
        throw;
    }
}

TTrocaSqlite::~TTrocaSqlite()
{
    Fechar();
}

void TTrocaSqlite::Fechar()
{
    if (!m_db)
        return;
    // The cached statement is finalized first, since sqlite3_close will not close a connection
    // that still has unfinalized statements.
    sqlite3_finalize(m_ultima);
    m_ultima = nullptr;
    Desfazer();
    // The stations open the files in WAL mode themselves; this only spares the first one the change.
    for (const TArquivo &a : std::as_const(m_arquivos))
        sqlite3_exec(m_db, QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(Esquema(a.Alias)).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
    FalhasTeste::Fim();
    QFile::remove(m_principal);
    QFile::remove(m_principal + QStringLiteral("-journal"));
}

void TTrocaSqlite::Iniciar()
{
    FalhasTeste::Marcar("inicio");
    Executar(QStringLiteral("BEGIN EXCLUSIVE"));
    // This is set only after BEGIN succeeds. A throw from the WAL check below leaves it true, so
    // Desfazer or Fechar issues the ROLLBACK.
    m_aberta = true;
    // A program that opened a file in between may have turned it back to WAL.
    for (const TArquivo &a : std::as_const(m_arquivos))
        if (Valor(QStringLiteral("PRAGMA %1.journal_mode").arg(Esquema(a.Alias))).toString().compare(QLatin1String("delete"),
                                                                                                     Qt::CaseInsensitive)
            != 0)
            throw ETroca(QStringLiteral("o arquivo %1 foi aberto por outro programa (uma estação?)")
                             .arg(QDir::toNativeSeparators(a.Caminho)));
}

void TTrocaSqlite::Gravar()
{
    FalhasTeste::Marcar("commit");
    Executar(QStringLiteral("COMMIT"));
    // If COMMIT throws, this is not reached, and a later Desfazer or Fechar rolls back.
    m_aberta = false;
    FalhasTeste::Marcar("gravada");
}

void TTrocaSqlite::Desfazer()
{
    if (m_aberta)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_aberta = false;
}

sqlite3_stmt *TTrocaSqlite::Preparada(const QString &sql, const QVariantList &valores)
{
    // With the same SQL text, the statement is reset and its old bindings cleared instead of being
    // prepared again, as when one INSERT runs for every imported row.
    if (m_ultima && sql == m_sqlUltima) {
        sqlite3_reset(m_ultima);
        sqlite3_clear_bindings(m_ultima);
    } else {
        sqlite3_finalize(m_ultima);
        m_ultima = nullptr;
        m_sqlUltima.clear();
        const QByteArray texto = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, texto.constData(), int(texto.size()), &m_ultima, nullptr) != SQLITE_OK)
            Falhar(sql);
        m_sqlUltima = sql;
    }
    sqlite3_stmt *st = m_ultima;
    // Values are bound by position from 1. Null or invalid values bind NULL, doubles and floats
    // bind as reals, and ints and qlonglongs as 64-bit integers. Anything else binds as its
    // toString in UTF-16, with the length given in bytes. SQLITE_TRANSIENT makes SQLite copy the
    // temporaries.
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant &v = valores.at(i);
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, i + 1);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else {
            const QString t = v.toString();
            rc = sqlite3_bind_text16(st, i + 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            Falhar(sql);
    }
    return st;
}

void TTrocaSqlite::Falhar(const QString &onde) const
{
    Q_UNUSED(onde);
    throw EDBEngineError(Motivo(m_db), DBIERR_GENERIC);
}

qint64 TTrocaSqlite::Executar(const QString &sql, const QVariantList &valores)
{
    sqlite3_stmt *st = Preparada(sql, valores);
    int rc = sqlite3_step(st);
    // Rows are stepped through and dropped. Only SQLITE_DONE counts as success.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st);
    if (rc != SQLITE_DONE)
        Falhar(sql);
    // sqlite3_changes64 counts the last INSERT, UPDATE or DELETE finished on the connection, so
    // after any other statement it gives an earlier statement's count.
    return sqlite3_changes64(m_db);
}

QVariant TTrocaSqlite::Valor(const QString &sql)
{
    // Gives an invalid QVariant when there is no row.
    return Linhas(sql).value(0).value(0);
}

QList<QVariantList> TTrocaSqlite::Linhas(const QString &sql, const QVariantList &valores)
{
    sqlite3_stmt *st = Preparada(sql, valores);
    QList<QVariantList> linhas;
    int rc = SQLITE_OK;
    // Run to the end, so a RETURNING statement's change is done.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList linha;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                linha << QVariant(qint64(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                linha << sqlite3_column_double(st, i);
                break;
            case SQLITE_NULL:
                linha << QVariant();
                break;
            // Texts and blobs both come back as QString read from UTF-8.
            default:
                linha << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
                break;
            }
        }
        linhas << linha;
    }
    if (rc != SQLITE_DONE)
        Falhar(sql);
    // Reset after the last row. After a failure, the reset is left to the next Preparada.
    sqlite3_reset(st);
    return linhas;
}
