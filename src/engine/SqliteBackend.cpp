/*
 * Runs the program's table engine on SQLite. Each alias's data file is attached to one in-memory
 * connection. Every call goes through Run, which records the statement in m_last and, inside a
 * transaction, the aliases it writes. It then takes a prepared statement from m_statements. Any
 * failure reaches FailNative, which names the drive, the data file, the table or the field, using
 * m_last, m_attaching and m_writing. Open must come before any query, and Close finalizes
 * statements before closing the handle.
 */
#include "SqliteBackend.h"

#include "EngineError.h"
#include "EngineMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

namespace {

// Maps a failure to an engine code, testing the message text before the native code. For example,
// "UNIQUE constraint failed: X.Y" gives DBIERR_KEYVIOL whatever the native code is. A CHECK
// failure means a too-long field, because the only CHECK that CreateTable writes is a length
// limit.
quint16 CodeOf(const QString &text, int native)
{
    if (text.contains(QLatin1String("UNIQUE constraint")) || text.contains(QLatin1String("PRIMARY KEY")))
        return DBIERR_KEYVIOL;
    if (text.contains(QLatin1String("CHECK constraint")))
        return DBIERR_FIELDWIDTH;
    // The low byte of an extended code is its primary code. For example, SQLITE_BUSY_SNAPSHOT
    // (517) & 0xff is 5, SQLITE_BUSY, so it is still reported as a lock.
    if ((native & 0xff) == SQLITE_BUSY || (native & 0xff) == SQLITE_LOCKED)
        return DBIERR_LOCKED;
    if (text.contains(QLatin1String("no such table")) || text.contains(QLatin1String("no such column")))
        return DBIERR_NOTFOUND;
    return DBIERR_GENERIC;
}

// Judged only by the leading keyword after trimming, in any letter case; nothing else in the
// statement is looked at.
bool OnlyReads(const QString &sql)
{
    const QString s = sql.trimmed();
    return s.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
}

std::optional<TFieldType> TypeOfDeclared(const char *declared)
{
    // sqlite3_column_decltype gives null for a column that is an expression, so such a column has
    // no declared type and is read by its stored type.
    if (!declared)
        return std::nullopt;
    // A row of ITENS has 64 columns: parse each declared type once, not per read.
    thread_local QHash<QByteArray, std::optional<TFieldType>> known;
    const QByteArray key(declared);
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    std::optional<TFieldType> type;
    if (auto def = TSqliteDialect::FieldFromDeclared(QString(), QString::fromUtf8(declared)))
        type = def->DataType;
    // A declared type that is not recognized is cached as nullopt too, so it is not parsed again.
    // The cache is thread_local, so it needs no lock.
    known.insert(key, type);
    return type;
}

QVariant ColumnValue(sqlite3_stmt *stmt, int column, std::optional<TFieldType> type)
{
    // The declared type, when known, decides the result; the stored type only chooses how to
    // convert it, because SQLite lets any column hold any storage class.
    const int stored = sqlite3_column_type(stmt, column);
    if (stored == SQLITE_NULL)
        return QVariant();
    // SQLite requires text16 to be called before bytes16, so that the byte count is for the UTF-16
    // form. The byte count is halved to get the QChar count.
    const auto text = [&] {
        const void *chars = sqlite3_column_text16(stmt, column);
        return QString(static_cast<const QChar *>(chars), sqlite3_column_bytes16(stmt, column) / 2);
    };
    if (type == TFieldType::ftDate) {
        // Only the first ten characters are parsed, so a time part is dropped. Text that is not an
        // ISO date gives a null value instead of an invalid QDate.
        const QDate d = QDate::fromString(text().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    if (type == TFieldType::ftFloat || type == TFieldType::ftCurrency)
        return stored == SQLITE_TEXT ? QVariant(text().toDouble()) : QVariant(sqlite3_column_double(stmt, column));
    if (type == TFieldType::ftString || type == TFieldType::ftMemo)
        return stored == SQLITE_INTEGER ? QVariant(QString::number(sqlite3_column_int64(stmt, column)))
                                        : QVariant(text());
    // With no declared type, integers and floats both come back as double.
    switch (stored) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column));
    default:
        return text();
    }
}

} // namespace

TSqliteBackend::TSqliteBackend() = default;

TSqliteBackend::~TSqliteBackend()
{
    Close();
}

bool TSqliteBackend::IsOpen() const
{
    return m_db != nullptr;
}

// Any earlier session is closed first. The password argument is not used by this backend.
void TSqliteBackend::Open(const QList<TAlias> &aliases, const QString &netDir, const QString &)
{
    Close();
    // The data files are attached to an in-memory main database.
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still allocate a handle: its message is read from the handle, which is
        // then closed. With no handle, the message comes from the result code.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw EDBEngineError(QStringLiteral("Não foi possível abrir o SQLite: %1").arg(message), DBIERR_GENERIC);
    }
    m_db = db;
    // Full codes, so a busy or corrupt file can be told apart by its primary code.
    sqlite3_extended_result_codes(db, 1);
    // A locked file is retried for up to 5000 ms before the step fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // A misspelled "column" must fail, not turn into a text literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The statement cache must be bound to the handle before the first ExecPlain, because every
    // statement is prepared through it.
    m_statements.SetHandle(db);
    // Makes LIKE compare letter case exactly instead of folding ASCII case.
    ExecPlain(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    // The aliases are stored before attaching, so that a failure during Attach can name the file
    // through FileOf.
    m_aliases = aliases;
    m_netDir = netDir;
    for (const TAlias &alias : aliases)
        Attach(alias, false);
}

void TSqliteBackend::Attach(const TAlias &alias, bool create)
{
    // Attaching is done at most once per alias name. A repeated call, such as the one from
    // CreateTable, does nothing.
    if (m_attached.contains(alias.Name))
        return;
    const QString file = QDir(alias.Path).filePath(QString::fromLatin1(FileName));
    const QFileInfo info(file);
    if (!info.exists()) {
        // The alias stays unattached, so Describe returns nullopt for its tables until CreateTable
        // attaches it with create set.
        if (!create)
            return; // a directory without tables of ours
        if (!QDir().mkpath(alias.Path))
            throw EDBEngineError(QStringLiteral("Não foi possível criar o diretório %1").arg(alias.Path),
                                 DBIERR_GENERIC);
    }
    // While this alias is set, FailingAlias blames any failure on this alias. The scope guard
    // clears it on every exit, including a throw.
    m_attaching = alias.Name;
    const auto done = qScopeGuard([this] { m_attaching.clear(); });
    const QString schema = TDialect::QuoteIdent(alias.Name);
    // The file path is bound as a parameter, but a schema name cannot be bound, so it is quoted
    // into the text.
    Execute({QStringLiteral("ATTACH DATABASE ? AS ") + schema, {file}});
    try {
        // An empty file stays untouched until a table is made in it: a start
        // that fails must not have turned it into a database.
        if (create || !info.exists() || info.size() > 0)
            UseWal(alias.Name);
    } catch (...) {
        // The schema is detached again so that it is never attached while missing from m_attached.
        // A detach failure is swallowed so the first error is the one rethrown.
        try {
            ExecPlain(QStringLiteral("DETACH DATABASE ") + schema);
        } catch (const EDBEngineError &) {
        }
        throw;
    }
    m_attached.insert(alias.Name);
}

// Applied to a single schema. WAL with FULL sync makes each commit durable before it returns.
void TSqliteBackend::UseWal(const QString &alias)
{
    const QString schema = TDialect::QuoteIdent(alias);
    ExecPlain(QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(schema));
    ExecPlain(QStringLiteral("PRAGMA %1.synchronous = FULL").arg(schema));
}

// Record locks are released and the statement cache is emptied before the handle is closed.
// sqlite3_close on a null handle does nothing, so Close also works when the backend is not open.
void TSqliteBackend::Close()
{
    if (m_locks)
        m_locks->UnlockAll();
    m_locks.reset();
    m_statements.SetHandle(nullptr);
    m_attached.clear();
    // Every statement was finalized above, so the handle closes at once.
    sqlite3_close(m_db);
    m_db = nullptr;
}

// Always throws. A drive or whole-file failure comes first; any other failure gets its text from
// Explain and its code from CodeOf.
void TSqliteBackend::FailNative() const
{
    QString message = m_statements.ErrorMessage();
    if (message.isEmpty())
        message = QStringLiteral("Erro do banco de dados");
    const int native = m_statements.ErrorCode();
    if (const auto drive = DriveFailure(message, native))
        throw EDBEngineError(drive->first, drive->second);
    throw EDBEngineError(Explain(message), CodeOf(message, native));
}

namespace {

// What a failure says of a data file or of the drive it is on.
enum class TFileState { Unreadable, Unwritable, Full, ReadOnly, Damaged, NotADatabase, CannotOpen };

// A plain read of the file's first bytes. SQLite calls a file damaged when
// the drive under it stops answering (a pulled pen drive, a failing disk):
// that is the drive's failure, not the file's.
bool DriveReads(const QString &file)
{
    // A file that cannot be opened counts as a failing drive. A read that returns fewer than 100
    // bytes still counts as readable; only -1 does not.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    char head[100];
    return f.read(head, sizeof head) >= 0;
}

} // namespace

QString TSqliteBackend::FileOf(const QString &alias) const
{
    const auto it = std::find_if(m_aliases.cbegin(), m_aliases.cend(), [&](const TAlias &a) { return a.Name == alias; });
    // An alias that is not registered gives the file name under the current directory.
    return QDir(it != m_aliases.cend() ? it->Path : QString()).filePath(QString::fromLatin1(FileName));
}

// The data file a failure is about: the one being attached, the first the
// statement names, else the first the failed commit was writing.
QString TSqliteBackend::FailingAlias() const
{
    if (!m_attaching.isEmpty())
        return m_attaching;
    // The alias of the first table that the last statement names.
    if (const auto tables = TEngineMessages::Tables(m_last.Sql); !tables.isEmpty())
        return tables.first().first;
    // Empty when the transaction has written nothing.
    return m_writing.value(0);
}

// A failure of the drive or of a whole data file, in words that say which:
// a drive that cannot be read or written is never called a damaged file.
std::optional<QPair<QString, quint16>> TSqliteBackend::DriveFailure(const QString &message, int native) const
{
    const bool reading = OnlyReads(m_last.Sql);
    QString alias = FailingAlias();
    std::optional<TFileState> state;
    switch (native & 0xff) {
    case SQLITE_IOERR:
        // A read error code, or any I/O error during a read-only statement, means the drive could
        // not be read. For example, SQLITE_IOERR_WRITE during an INSERT gives Unwritable and
        // DBIERR_WRITEERR.
        state = native == SQLITE_IOERR_READ || native == SQLITE_IOERR_SHORT_READ || reading ? TFileState::Unreadable
                                                                                             : TFileState::Unwritable;
        break;
    case SQLITE_FULL:
        state = TFileState::Full;
        break;
    case SQLITE_READONLY:
        state = TFileState::ReadOnly;
        break;
    case SQLITE_CANTOPEN:
        state = TFileState::CannotOpen;
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: {
        state = (native & 0xff) == SQLITE_CORRUPT ? TFileState::Damaged : TFileState::NotADatabase;
        // Only the failing alias is probed when it is known; otherwise every attached file is. The
        // first one that fails a plain read turns the failure into a drive failure.
        QStringList suspects;
        if (!alias.isEmpty())
            suspects << alias;
        else
            suspects = QStringList(m_attached.cbegin(), m_attached.cend());
        for (const QString &suspect : std::as_const(suspects))
            if (!DriveReads(FileOf(suspect))) {
                alias = suspect;
                state = reading ? TFileState::Unreadable : TFileState::Unwritable;
                break;
            }
        break;
    }
    default:
        // Constraint, busy and syntax errors are not about a file, so FailNative falls back to
        // Explain and CodeOf.
        return std::nullopt;
    }
    QString lead;
    QString what;
    quint16 code = DBIERR_GENERIC;
    // The drive is named by the network directory given to Open.
    const QString drive = QDir::toNativeSeparators(m_netDir);
    switch (*state) {
    case TFileState::Unreadable:
        lead = QStringLiteral("Não foi possível ler a unidade de dados %1").arg(drive);
        what = QStringLiteral("não pôde ser lido");
        code = DBIERR_READERR;
        break;
    case TFileState::Unwritable:
        lead = QStringLiteral("Não foi possível gravar na unidade de dados %1").arg(drive);
        what = QStringLiteral("não pôde ser gravado");
        code = DBIERR_WRITEERR;
        break;
    case TFileState::Full:
        lead = QStringLiteral("A unidade de dados %1 está cheia").arg(drive);
        what = QStringLiteral("não pôde ser gravado");
        code = DBIERR_NODISKSPACE;
        break;
    case TFileState::ReadOnly:
        what = QStringLiteral("é somente leitura");
        code = DBIERR_READONLY;
        break;
    case TFileState::Damaged:
        what = QStringLiteral("está danificado");
        code = DBIERR_FILECORRUPT;
        break;
    case TFileState::NotADatabase:
        what = QStringLiteral("não é um banco de dados");
        code = DBIERR_FILECORRUPT;
        break;
    case TFileState::CannotOpen:
        what = QStringLiteral("não pôde ser aberto");
        break;
    }
    // With no file to name, only the three states that blame the drive produce a message.
    // Read-only, damaged, not-a-database and cannot-open states return nullopt.
    if (alias.isEmpty()) {
        if (lead.isEmpty())
            return std::nullopt;
        return qMakePair(QStringLiteral("%1 (%2)").arg(lead, message), code);
    }
    const auto it = std::find_if(m_aliases.cbegin(), m_aliases.cend(), [&](const TAlias &a) { return a.Name == alias; });
    const QString dir = it != m_aliases.cend() ? it->Path : QString();
    const QString file = QStringLiteral("arquivo %1 do diretório de dados %2 (alias %3) %4 (%5)")
                             .arg(QDir::toNativeSeparators(FileOf(alias)), QDir::toNativeSeparators(dir), alias, what, message);
    if (lead.isEmpty())
        return qMakePair(QStringLiteral("O ") + file, code);
    return qMakePair(lead + QStringLiteral(": o ") + file, code);
}

// SQLite's words for what the operator can act on, naming the table, the
// field or the data directory; SQLite's own text follows where it adds
// anything.
QString TSqliteBackend::Explain(const QString &message) const
{
    // The patterns are compiled once and match SQLite's own message formats.
    static const QRegularExpression noTable(QStringLiteral("^no such table: (?:([^.]+)\\.)?(.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    static const QRegularExpression noNamedColumn(QStringLiteral("^table (?:([^.]+)\\.)?(\\S+) has no column named (.+)$"));
    static const QRegularExpression unique(QStringLiteral("^UNIQUE constraint failed: (.+)$"));
    static const QRegularExpression width(QStringLiteral("^CHECK constraint failed: length\\(\"?([^\")]+)\"?\\) <= (\\d+)"));
    // For example, "no such table: dados.itens" gives alias DADOS and table ITENS. The uppercased
    // alias is compared with the registered names.
    if (const auto m = noTable.match(message); m.hasMatch()) {
        const QString alias = m.captured(1).toUpper();
        const QString table = m.captured(2).toUpper();
        if (alias.isEmpty())
            return QStringLiteral("Tabela %1.DB não encontrada").arg(table);
        const auto it = std::find_if(m_aliases.cbegin(), m_aliases.cend(), [&](const TAlias &a) { return a.Name == alias; });
        // When the alias's directory is gone, the directory is named instead of the table.
        if (it != m_aliases.cend() && !QFileInfo::exists(it->Path))
            return QStringLiteral("Diretório %1 do alias %2 não encontrado (tabela %3.DB)")
                .arg(QDir::toNativeSeparators(it->Path), alias, table);
        return QStringLiteral("Tabela %1.DB não encontrada no alias %2").arg(table, alias);
    }
    // The table comes from the last statement's text, because SQLite's message often names only
    // the column.
    const QString table = TEngineMessages::TableOf(m_last.Sql);
    const QString onTable = table.isEmpty() ? QString() : QStringLiteral(" na tabela ") + table;
    // For example, "table dados.itens has no column named preco" names field preco, table ITENS
    // and alias DADOS.
    if (const auto m = noNamedColumn.match(message); m.hasMatch())
        return QStringLiteral("Campo \"%1\" não encontrado na tabela %2.DB (alias %3)")
            .arg(m.captured(3), m.captured(2).toUpper(), m.captured(1).toUpper());
    if (const auto m = noColumn.match(message); m.hasMatch())
        return QStringLiteral("Campo %1 não encontrado").arg(m.captured(1)) + onTable;
    if (const auto m = unique.match(message); m.hasMatch())
        return QStringLiteral("Violação de chave: %1").arg(m.captured(1)) + onTable;
    // Matches the CHECK that CreateTable writes. For example, 'length("NOME") <= 40' passes field
    // NOME and limit 40.
    if (const auto m = width.match(message); m.hasMatch())
        return TEngineMessages::TooWide(m_last, m.captured(1), m.captured(2).toInt());
    if (!table.isEmpty())
        return QStringLiteral("Erro do banco de dados na tabela %1: %2").arg(table, message);
    return message;
}

void TSqliteBackend::ExecPlain(const QString &sql)
{
    Execute({sql, {}});
}

// The statement is recorded before it is prepared, so that a prepare failure is described with its
// own text.
sqlite3_stmt *TSqliteBackend::Run(const TBoundStatement &statement)
{
    if (!IsOpen())
        throw EDBEngineError(QStringLiteral("A sessão do banco de dados não está aberta"), DBIERR_GENERIC);
    m_last = statement;
    // A failed commit names no table: the files the transaction wrote tell which.
    if (!sqlite3_get_autocommit(m_db) && !OnlyReads(statement.Sql))
        for (const auto &table : TEngineMessages::Tables(statement.Sql))
            if (!m_writing.contains(table.first))
                m_writing << table.first;
    // A null statement means preparing or binding failed; FailNative reads the connection's error
    // and throws.
    sqlite3_stmt *stmt = m_statements.Bound(statement.Sql, statement.Binds);
    if (!stmt)
        FailNative();
    return stmt;
}

TResultSet TSqliteBackend::Select(const TBoundStatement &statement)
{
    sqlite3_stmt *stmt = Run(statement);
    TResultSet result;
    // Described after the first step, which prepares the statement again
    // when another connection changed the schema.
    int rc = sqlite3_step(stmt);
    const int columns = sqlite3_column_count(stmt);
    // The lambda builds the description from the column names and declared types of the statement
    // as it ran.
    result.Columns = m_statements.Columns(stmt, [stmt, columns] {
        QList<TResultColumn> described;
        described.reserve(columns);
        for (int i = 0; i < columns; ++i)
            described << TResultColumn{QString::fromUtf8(sqlite3_column_name(stmt, i)),
                                       TypeOfDeclared(sqlite3_column_decltype(stmt, i))};
        return described;
    });
    // The loop starts from the first step's result, so that row is not lost.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << ColumnValue(stmt, i, result.Columns.at(i).Type);
        result.Rows << row;
    }
    if (rc != SQLITE_DONE)
        FailNative();
    // The statement is reset so it can be bound and run again.
    sqlite3_reset(stmt);
    return result;
}

namespace {

// Reads the statement's current row. It is valid only inside SelectEach's callback, while the step
// has not moved on.
class TSqliteRow final : public TRowReader
{
public:
    explicit TSqliteRow(sqlite3_stmt *stmt) : m_stmt(stmt) {}

    // The storage class is tested before any text call, which could convert the value in place.
    bool IsNull(int column) const override { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    QString Text(int column) const override
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(m_stmt, column));
        default:
            const auto *chars = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
            return QString::fromUtf8(chars, sqlite3_column_bytes(m_stmt, column));
        }
    }
    // The view points into SQLite's buffer and is valid only until the next step or reset. A NULL
    // value gives an empty view.
    QByteArrayView Utf8(int column) const override
    {
        const auto *chars = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QByteArrayView(chars, chars ? sqlite3_column_bytes(m_stmt, column) : 0);
    }
    double Number(int column) const override
    {
        // Text is parsed through Text so that it is read as UTF-8, not as a leading number.
        if (sqlite3_column_type(m_stmt, column) != SQLITE_TEXT)
            return sqlite3_column_double(m_stmt, column);
        return Text(column).toDouble();
    }

private:
    sqlite3_stmt *m_stmt;
};

} // namespace

void TSqliteBackend::SelectEach(const TBoundStatement &statement, const std::function<void(const TRowReader &)> &row)
{
    sqlite3_stmt *stmt = Run(statement);
    const TSqliteRow reader(stmt);
    int rc;
    // When the callback throws, the statement is reset before the exception leaves, so it is not
    // left mid-run.
    try {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            row(reader);
    } catch (...) {
        sqlite3_reset(stmt);
        throw;
    }
    if (rc != SQLITE_DONE)
        FailNative();
    sqlite3_reset(stmt);
}

// A range of 50,000 lines is read in a few milliseconds without building a
// variant row for each.
std::vector<qint64> TSqliteBackend::SelectIds(const TBoundStatement &statement)
{
    sqlite3_stmt *stmt = Run(statement);
    std::vector<qint64> ids;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(stmt, 0));
    if (rc != SQLITE_DONE)
        FailNative();
    sqlite3_reset(stmt);
    return ids;
}

// Returns a flat list in row order: with 2 columns and 3 rows, the result is r0c0, r0c1, r1c0, …
// six values in all.
std::vector<qint64> TSqliteBackend::SelectWhole(const TBoundStatement &statement, int columns)
{
    sqlite3_stmt *stmt = Run(statement);
    std::vector<qint64> values;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        for (int i = 0; i < columns; ++i)
            values.push_back(sqlite3_column_int64(stmt, i));
    if (rc != SQLITE_DONE)
        FailNative();
    sqlite3_reset(stmt);
    return values;
}

qint64 TSqliteBackend::Execute(const TBoundStatement &statement)
{
    sqlite3_stmt *stmt = Run(statement);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        FailNative();
    sqlite3_reset(stmt);
    // sqlite3_changes counts rows changed by the last INSERT, UPDATE or DELETE. A statement that
    // changes nothing leaves the earlier count in place.
    return sqlite3_changes(m_statements.Handle());
}

qint64 TSqliteBackend::Insert(const TBoundStatement &statement)
{
    Execute(statement);
    // The rowid of the last successful insert on this connection.
    return sqlite3_last_insert_rowid(m_statements.Handle());
}

std::optional<TTableDef> TSqliteBackend::Describe(const QString &alias, const QString &table)
{
    // A table in an alias that is not attached is treated as not existing.
    if (!m_attached.contains(alias))
        return std::nullopt;
    const TResultSet columns = Select({QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, ?) ORDER BY cid"),
                                       {table, alias}});
    if (columns.Rows.isEmpty())
        return std::nullopt;
    TTableDef def;
    def.Name = table;
    QStringList primary;
    QList<QPair<int, QString>> pkOrder;
    for (const QVariantList &row : columns.Rows) {
        const QString name = row.at(0).toString();
        auto field = TSqliteDialect::FieldFromDeclared(name, row.at(1).toString());
        // A declared type that is not recognized is read as text with no size.
        def.Fields << field.value_or(TFieldDef{name, TFieldType::ftString, 0});
        // pk is the column's 1-based place in the primary key and 0 otherwise. Sorting restores
        // the key order: pk values 2 for B and 1 for A give A, B.
        if (row.at(2).toInt() > 0)
            pkOrder << qMakePair(row.at(2).toInt(), name);
    }
    std::sort(pkOrder.begin(), pkOrder.end());
    for (const auto &pk : pkOrder)
        primary << pk.second;
    if (!primary.isEmpty())
        def.Indexes << TIndexDef{QString(), primary, true, true};
    const TResultSet indexes = Select({QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?, ?)"),
                                       {table, alias}});
    const QString prefix = table + QLatin1Char('$');
    for (const QVariantList &row : indexes.Rows) {
        const QString name = row.at(0).toString();
        // The primary key's own index is skipped, because it was already added from pk above.
        if (row.at(2).toString() == QLatin1String("pk"))
            continue;
        const TResultSet info = Select({QStringLiteral("SELECT name FROM pragma_index_info(?, ?) ORDER BY seqno"),
                                        {name, alias}});
        TIndexDef index;
        // CreateIndex names indexes "table$name", so "ITENS$PORCODIGO" gives back "PORCODIGO". The
        // prefix is compared without regard to letter case.
        index.Name = name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size()) : name;
        index.Unique = row.at(1).toInt() != 0;
        for (const QVariantList &col : info.Rows)
            index.Fields << col.at(0).toString();
        def.Indexes << index;
    }
    return def;
}

// Any file in a data directory counts, ours or another program's: a new
// drive is never made over one.
void TSqliteBackend::RequireEmptyStorage(const QList<QPair<QString, TTableDef>> &)
{
    for (const TAlias &alias : std::as_const(m_aliases)) {
        const QDir dir(alias.Path);
        // Hidden and system entries count too. A directory that does not exist passes.
        if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            throw EDBEngineError(
                QStringLiteral("Já existem dados em %1: nada foi alterado.").arg(QDir::toNativeSeparators(dir.path())),
                DBIERR_GENERIC);
    }
}

void TSqliteBackend::CreateTable(const QString &alias, const TTableDef &def)
{
    const auto it = std::find_if(m_aliases.cbegin(), m_aliases.cend(), [&](const TAlias &a) { return a.Name == alias; });
    if (it == m_aliases.cend())
        throw EDBEngineError(QStringLiteral("Alias %1 não registrado").arg(alias), DBIERR_NOTFOUND);
    // Creates the directory and file when needed. When the alias was already attached while empty,
    // Attach does nothing, so WAL is applied here as well.
    Attach(*it, true);
    UseWal(alias);
    QStringList columns;
    for (const TFieldDef &field : def.Fields) {
        QString column = TDialect::QuoteIdent(field.Name) + QLatin1Char(' ') + m_dialect.ColumnType(field);
        // Positive-size text columns get a length CHECK; Explain turns its failure into a "too
        // wide" message.
        if (field.DataType == TFieldType::ftString && field.Size > 0)
            column += QStringLiteral(" CHECK (length(%1) <= %2)").arg(TDialect::QuoteIdent(field.Name)).arg(field.Size);
        columns << column;
    }
    for (const TIndexDef &index : def.Indexes) {
        // Primary indexes become a table constraint, and the others are created after the table
        // exists.
        if (!index.Primary)
            continue;
        QStringList keys;
        for (const QString &f : index.Fields)
            keys << TDialect::QuoteIdent(f);
        columns << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    const QString table = TDialect::NormalizeTable(def.Name);
    ExecPlain(QStringLiteral("CREATE TABLE %1 (%2)").arg(m_dialect.TableRef(alias, table), columns.join(QStringLiteral(", "))));
    for (const TIndexDef &index : def.Indexes)
        if (!index.Primary)
            CreateIndex(alias, table, index);
}

void TSqliteBackend::CreateIndex(const QString &alias, const QString &table, const TIndexDef &index)
{
    QStringList keys;
    for (const QString &f : index.Fields)
        keys << TDialect::QuoteIdent(f);
    // The index is created in the alias's schema. In SQLite, the ON table is then looked up in
    // that same schema, so the table name is left unqualified.
    ExecPlain(QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                  .arg(index.Unique ? QStringLiteral("UNIQUE ") : QString(), TDialect::QuoteIdent(alias),
                       TDialect::QuoteIdent(table + QLatin1Char('$') + index.Name), TDialect::QuoteIdent(table),
                       keys.join(QStringLiteral(", "))));
}

bool TSqliteBackend::TryLockRecord(const QString &alias, const QString &table, qint64 recordId)
{
    // The lock store is made on first use, under the network directory. Without one, it goes under
    // the first locking alias's directory, or the temp directory if the alias is not registered.
    if (!m_locks) {
        QString dir = m_netDir;
        if (dir.isEmpty()) {
            const auto it = std::find_if(m_aliases.cbegin(), m_aliases.cend(), [&](const TAlias &a) { return a.Name == alias; });
            dir = it != m_aliases.cend() ? it->Path : QDir::tempPath();
        }
        m_locks = std::make_unique<TFileRecordLocks>(QDir(dir).filePath(QStringLiteral("tavo-travas")));
    }
    // Locks are keyed by "alias.table" and the record id.
    return m_locks->TryLock(alias + QLatin1Char('.') + table, recordId);
}

void TSqliteBackend::UnlockRecord(const QString &alias, const QString &table, qint64 recordId)
{
    // Without a lock store, nothing was locked, so there is nothing to release.
    if (m_locks)
        m_locks->Unlock(alias + QLatin1Char('.') + table, recordId);
}

void TSqliteBackend::Begin()
{
    m_writing.clear();
    // IMMEDIATE takes the write lock at once, so a busy file fails here, not midway. The next-id
    // read then runs under that lock.
    ExecPlain(QStringLiteral("BEGIN IMMEDIATE"));
}

void TSqliteBackend::Commit()
{
    // The guard clears the written aliases only after a failing COMMIT's message is built, because
    // FailingAlias needs them to name the file.
    const auto done = qScopeGuard([this] { m_writing.clear(); });
    ExecPlain(QStringLiteral("COMMIT"));
}

void TSqliteBackend::Rollback()
{
    // Cleared first: a failing ROLLBACK names its file from the statement text, not from earlier
    // writes.
    m_writing.clear();
    ExecPlain(QStringLiteral("ROLLBACK"));
}
