#include "PostgresBackend.h"

#include "EngineError.h"
#include "EngineMessages.h"

#include <QRegularExpression>

#include <libpq-fe.h>

#include <charconv>
#include <functional>

#include <poll.h>

namespace {

// Type oids of pg_type that come back from our tables and aggregates.
constexpr Oid BoolOid = 16;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid TextOid = 25;
constexpr Oid OidOid = 26;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid BpcharOid = 1042;
constexpr Oid VarcharOid = 1043;
constexpr Oid DateOid = 1082;
constexpr Oid NumericOid = 1700;

const QString ClosedSession = QStringLiteral("A sessão do banco de dados não está aberta");

bool IsNumber(Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return true;
    default:
        return false;
    }
}

// The field type of a column read straight from a table.
std::optional<TFieldType> TypeOf(Oid type)
{
    if (IsNumber(type))
        return TFieldType::ftFloat;
    switch (type) {
    case DateOid:
        return TFieldType::ftDate;
    case VarcharOid:
    case BpcharOid:
        return TFieldType::ftString;
    case TextOid:
        return TFieldType::ftMemo;
    default:
        return std::nullopt;
    }
}

// Values come as text: numbers as double, dates as QDate (DateStyle ISO),
// everything else as QString, as on SQLite.
QVariant FromText(Oid type, const char *value, int length)
{
    if (IsNumber(type))
        return QByteArray::fromRawData(value, length).toDouble();
    if (type == DateOid) {
        const QDate date = QDate::fromString(QLatin1StringView(value, length), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    if (type == BoolOid)
        return QVariant(length > 0 && value[0] == 't');
    return QString::fromUtf8(value, length);
}

qint64 Whole(const char *value)
{
    qint64 number = 0;
    std::from_chars(value, value + qstrlen(value), number);
    return number;
}

// A bound value in PostgreSQL's text form; nullopt for null. Every parameter
// goes untyped, so the server takes the type of what it meets, as SQLite's
// column affinity does: '2014' against a text column stays text, 3 against a
// number column is a number.
std::optional<QByteArray> ToText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate).toLatin1();
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QByteArray::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Bool:
        return QByteArray(value.toBool() ? "true" : "false");
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return value.toString().toUtf8();
    }
}

QString Field(const pg_result *result, int code)
{
    const char *text = PQresultErrorField(result, code);
    return text ? QString::fromUtf8(text) : QString();
}

// FNV-1a: the same number for a table on every station and every build.
qint32 TableKey(const QString &alias, const QString &table)
{
    quint32 hash = 2166136261u;
    for (const char c : (alias + QLatin1Char('.') + table).toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return qint32(hash);
}

QString LockName(const QString &alias, const QString &table, qint64 recordId)
{
    return QStringLiteral("%1.%2.%3").arg(alias, table).arg(recordId);
}

// "ALIAS.TABLE.id" back to the two keys of the advisory lock.
QVariantList LockKeys(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype tableDot = name.lastIndexOf(QLatin1Char('.'), dot - 1);
    const QString alias = name.left(tableDot);
    const QString table = name.mid(tableDot + 1, dot - tableDot - 1);
    return {TableKey(alias, table), qint32(name.mid(dot + 1).toLongLong())};
}

const QString LockSql = QStringLiteral("SELECT pg_try_advisory_lock($1::integer, $2::integer)");
const QString UnlockSql = QStringLiteral("SELECT pg_advisory_unlock($1::integer, $2::integer)");

} // namespace

void TPostgresBackend::TConnectionFree::operator()(pg_conn *connection) const
{
    PQfinish(connection);
}

void TPostgresBackend::TResultFree::operator()(pg_result *result) const
{
    PQclear(result);
}

TPostgresBackend::TPostgresBackend(TServerSettings settings) : m_settings(std::move(settings)) {}

TPostgresBackend::~TPostgresBackend()
{
    Close();
}

QString TPostgresBackend::HostPorta() const
{
    const QString host = m_settings.Host.isEmpty() ? QStringLiteral("localhost") : m_settings.Host;
    return QStringLiteral("%1:%2").arg(host).arg(m_settings.Port);
}

// libpq never repeats the password, but a message must not carry it even then.
QString TPostgresBackend::Hidden(QString text) const
{
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("****"));
    return text.trimmed();
}

void TPostgresBackend::Open(const QList<TAlias> &aliases, const QString &, const QString &password)
{
    Close();
    m_aliases = aliases;
    m_password = password;
    const QByteArray host = m_settings.Host.toUtf8();
    const QByteArray port = QByteArray::number(m_settings.Port);
    const QByteArray database = m_settings.Database.toUtf8();
    const QByteArray user = m_settings.User.toUtf8();
    const QByteArray secret = password.toUtf8();
    const QByteArray sslMode = m_settings.SslMode.isEmpty() ? QByteArrayLiteral("prefer") : m_settings.SslMode.toLatin1();
    // Dates in ISO, and a row another station keeps changing is reported as
    // locked after the same 5 seconds that SQLite waits.
    const char *keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", "options",
                          "connect_timeout", "application_name", "sslmode", nullptr};
    const char *values[] = {host.constData(), port.constData(), database.constData(), user.constData(),
                            secret.constData(), "UTF8",
                            "-c DateStyle=ISO -c lock_timeout=5000 -c client_min_messages=warning", "10",
                            "Tavo Inventario", sslMode.constData(), nullptr};
    m_connection.reset(PQconnectdbParams(keys, values, 0));
    if (!m_connection)
        throw EDBEngineError(QStringLiteral("Sem memória para conectar ao servidor %1").arg(HostPorta()), DBIERR_GENERIC);
    if (PQstatus(m_connection.get()) != CONNECTION_OK) {
        const QString reason = Hidden(QString::fromUtf8(PQerrorMessage(m_connection.get())));
        m_connection.reset();
        Refused(reason);
    }
    Listen(m_connection.get());
}

// The server, the database and the user named; libpq's own words only when
// they say something the operator cannot read from the rest.
void TPostgresBackend::Refused(const QString &reason) const
{
    if (reason.contains(QLatin1String("authentication failed")) || reason.contains(QLatin1String("no password supplied")))
        throw EDBEngineError(QStringLiteral("O servidor PostgreSQL %1 recusou o usuário \"%2\" no banco de dados \"%3\": "
                                            "usuário ou senha não aceitos")
                                 .arg(HostPorta(), m_settings.User, m_settings.Database),
                             DBIERR_GENERIC);
    if (reason.contains(QLatin1String("database")) && reason.contains(QLatin1String("does not exist")))
        throw EDBEngineError(QStringLiteral("O banco de dados \"%1\" não existe no servidor PostgreSQL %2").arg(m_settings.Database, HostPorta()),
                             DBIERR_NOTFOUND);
    if (reason.contains(QLatin1String("ssl"), Qt::CaseInsensitive))
        throw EDBEngineError(QStringLiteral("O servidor PostgreSQL %1 não aceitou a conexão com SSL=%2%3")
                                 .arg(HostPorta(), m_settings.SslMode.isEmpty() ? QStringLiteral("prefer") : m_settings.SslMode,
                                      Reason(reason)),
                             DBIERR_GENERIC);
    throw EDBEngineError(QStringLiteral("Não foi possível conectar ao servidor PostgreSQL %1 (banco de dados \"%2\")%3")
                             .arg(HostPorta(), m_settings.Database, Reason(reason)),
                         DBIERR_GENERIC);
}

// ": " and the first line of libpq's words, or nothing when it said nothing.
QString TPostgresBackend::Reason(const QString &text) const
{
    const QString line = Hidden(text).section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isEmpty() ? QString() : QStringLiteral(": ") + line;
}

void TPostgresBackend::Close()
{
    // Ending the connection frees its advisory locks too, but only once the
    // server has noticed; a station editing right after must find them free.
    if (m_connection && !m_locks.isEmpty() && PQstatus(m_connection.get()) == CONNECTION_OK) {
        if (PQtransactionStatus(m_connection.get()) != PQTRANS_IDLE)
            PQclear(PQexec(m_connection.get(), "ROLLBACK"));
        PQclear(PQexec(m_connection.get(), "SELECT pg_advisory_unlock_all()"));
    }
    m_connection.reset();
    m_prepared.Clear();
    m_locks.clear();
    m_unlockLater.clear();
    m_inTransaction = false;
    m_transactionLost = false;
}

bool TPostgresBackend::IsOpen() const
{
    return m_connection != nullptr;
}

void TPostgresBackend::SetLocksLostHandler(std::function<void(const QStringList &)> handler)
{
    m_locksLost = std::move(handler);
}

// Notices are not shown; one that says the server is ending the session
// (57P01 administrator or shutdown, 57P02 crash) marks the connection ended
// even before its socket closes.
void TPostgresBackend::Listen(pg_conn *connection)
{
    m_endedByServer = false;
    PQsetNoticeReceiver(
        connection,
        [](void *ended, const pg_result *notice) {
            const char *state = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
            if (state && qstrncmp(state, "57P", 3) == 0)
                *static_cast<bool *>(ended) = true;
        },
        &m_endedByServer);
}

// True when the server ended an idle connection (a restart, an administrator):
// it says so on the socket before closing it, so the next statement need not
// be sent to find out.
bool TPostgresBackend::DroppedWhileIdle(pg_conn *connection) const
{
    if (PQstatus(connection) != CONNECTION_OK)
        return true;
    if (PQisBusy(connection))
        return false;
    pollfd socket{PQsocket(connection), POLLIN, 0};
    if (socket.fd < 0)
        return true;
    // The server's farewell first, the end of the stream on a later read.
    for (int reads = 0; reads < 8 && PQstatus(connection) == CONNECTION_OK && ::poll(&socket, 1, 0) > 0; ++reads)
        PQconsumeInput(connection);
    return m_endedByServer || PQstatus(connection) != CONNECTION_OK;
}

// The live connection; one the server dropped is made again first.
pg_conn *TPostgresBackend::Connection()
{
    if (!m_connection)
        throw EDBEngineError(ClosedSession, DBIERR_GENERIC);
    if (m_transactionLost)
        throw EDBEngineError(TransactionLostText(), DBIERR_GENERIC);
    if (DroppedWhileIdle(m_connection.get())) {
        const bool inTransaction = m_inTransaction;
        Reconnect();
        if (inTransaction)
            TransactionLost();
    }
    return m_connection.get();
}

// Connects again with the same settings and takes back the record locks the
// old connection held, those still free. A lock another station took in the
// meantime is dropped and reported: the row may have changed under the edit.
void TPostgresBackend::Reconnect()
{
    pg_conn *connection = m_connection.get();
    m_prepared.Clear();
    m_unlockLater.clear(); // gone with the old connection
    PQreset(connection);
    if (PQstatus(connection) != CONNECTION_OK) {
        if (m_inTransaction)
            m_transactionLost = true;
        throw EDBEngineError(
            QStringLiteral("A conexão com o servidor PostgreSQL %1 foi perdida e não pôde ser refeita%2. Verifique se o "
                           "servidor está no ar e se a rede alcança o servidor, e repita a operação: nada foi gravado.")
                .arg(HostPorta(), Reason(QString::fromUtf8(PQerrorMessage(connection)))),
            DBIERR_GENERIC);
    }
    Listen(connection);
    QStringList lost;
    for (const QString &name : std::as_const(m_locks)) {
        const QVariantList keys = LockKeys(name);
        const QByteArray first = QByteArray::number(keys.at(0).toInt());
        const QByteArray second = QByteArray::number(keys.at(1).toInt());
        const char *values[] = {first.constData(), second.constData()};
        const TResult result(PQexecParams(connection, LockSql.toUtf8().constData(), 2, nullptr, values, nullptr, nullptr, 0));
        if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQgetvalue(result.get(), 0, 0)[0] != 't')
            lost << name;
    }
    for (const QString &name : std::as_const(lost))
        m_locks.remove(name);
    if (!lost.isEmpty() && m_locksLost)
        m_locksLost(lost);
}

QString TPostgresBackend::TransactionLostText() const
{
    const bool back = m_connection && PQstatus(m_connection.get()) == CONNECTION_OK;
    return QStringLiteral("A conexão com o servidor PostgreSQL %1 caiu no meio de uma gravação, que o servidor desfez. %2")
        .arg(HostPorta(), back ? QStringLiteral("A conexão foi refeita: repita a operação.")
                           : QStringLiteral("Verifique se o servidor está no ar e se a rede alcança o servidor, e repita a operação."));
}

// The transaction died with the old connection: every statement is refused
// until the caller rolls it back, so none of its work is taken for stored.
void TPostgresBackend::TransactionLost()
{
    m_transactionLost = true;
    throw EDBEngineError(TransactionLostText(), DBIERR_GENERIC);
}

QString TPostgresBackend::Explain(const QString &state, const pg_result *result) const
{
    const QString primary = Field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (state == QLatin1String("42P01")) {
        static const QRegularExpression relation(QStringLiteral("^relation \"(?:([^.\"]+)\\.)?([^\"]+)\" does not exist"));
        if (const auto m = relation.match(primary); m.hasMatch()) {
            if (m.captured(1).isEmpty())
                return QStringLiteral("Tabela %1.DB não encontrada").arg(m.captured(2).toUpper());
            return QStringLiteral("Tabela %1.DB não encontrada no alias %2").arg(m.captured(2).toUpper(), m.captured(1).toUpper());
        }
    }
    if (state == QLatin1String("42703")) {
        static const QRegularExpression column(QStringLiteral("^column (?:\"([^\"]+)\"|(\\S+)) (?:of relation \"[^\"]+\" )?does not exist"));
        if (const auto m = column.match(primary); m.hasMatch()) {
            QString message = QStringLiteral("Campo \"%1\" não encontrado").arg(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
            if (const QString table = TEngineMessages::TableOf(m_last.Sql); !table.isEmpty())
                message += QStringLiteral(" na tabela ") + table;
            return message;
        }
    }
    if (state == QLatin1String("23505")) {
        static const QRegularExpression key(QStringLiteral("^Key \\((.+)\\)=\\(.*\\) already exists"));
        QString columns = Field(result, PG_DIAG_CONSTRAINT_NAME);
        if (const auto m = key.match(Field(result, PG_DIAG_MESSAGE_DETAIL)); m.hasMatch())
            columns = m.captured(1).remove(QLatin1Char('"'));
        return QStringLiteral("Violação de chave: %1.%2").arg(Field(result, PG_DIAG_TABLE_NAME), columns);
    }
    if (state == QLatin1String("22001")) {
        static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
        if (const auto m = width.match(primary); m.hasMatch())
            return TEngineMessages::TooWide(m_last, QString(), m.captured(1).toInt(), [this](const QString &field) {
                for (const auto &[alias, table] : TEngineMessages::Tables(m_last.Sql))
                    for (const TFieldDef &f : m_described.value(alias + QLatin1Char('.') + table).Fields)
                        if (f.Name.compare(field, Qt::CaseInsensitive) == 0 && f.DataType == TFieldType::ftString)
                            return f.Size;
                return 0;
            });
        return QStringLiteral("Valor maior que o campo: %1").arg(primary);
    }
    if (state == QLatin1String("55P03") || state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return QStringLiteral("Registro bloqueado por outro usuário: %1").arg(primary);
    const QString message = primary.isEmpty() ? QStringLiteral("Erro do banco de dados") : primary;
    if (const QString table = TEngineMessages::TableOf(m_last.Sql); !table.isEmpty())
        return QStringLiteral("Erro do banco de dados na tabela %1: %2").arg(table, message);
    return message;
}

void TPostgresBackend::Fail(const pg_result *result) const
{
    const pg_conn *connection = m_connection.get();
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        const QString reason = result ? Field(result, PG_DIAG_MESSAGE_PRIMARY)
                                      : (connection ? QString::fromUtf8(PQerrorMessage(connection)) : QString());
        throw EDBEngineError(QStringLiteral("A conexão com o servidor PostgreSQL %1 foi perdida%2").arg(HostPorta(), Reason(reason)),
                             DBIERR_GENERIC);
    }
    if (!result)
        throw EDBEngineError(Hidden(QString::fromUtf8(PQerrorMessage(connection))), DBIERR_GENERIC);
    const QString state = Field(result, PG_DIAG_SQLSTATE);
    quint16 code = DBIERR_GENERIC;
    if (state == QLatin1String("23505"))
        code = DBIERR_KEYVIOL;
    else if (state == QLatin1String("22001"))
        code = DBIERR_FIELDWIDTH;
    else if (state == QLatin1String("55P03") || state == QLatin1String("40001") || state == QLatin1String("40P01"))
        code = DBIERR_LOCKED;
    else if (state == QLatin1String("42P01") || state == QLatin1String("42703") || state == QLatin1String("3F000"))
        code = DBIERR_NOTFOUND;
    else if (state == QLatin1String("42601"))
        code = DBIERR_SYNTAX;
    throw EDBEngineError(Hidden(Explain(state, result)), code);
}

void TPostgresBackend::Check(const TResult &result)
{
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Fail(result.get());
}

// Statements are prepared once per connection; the server infers each
// parameter's type from where it stands.
QByteArray TPostgresBackend::Prepared(pg_conn *connection, const TBoundStatement &statement)
{
    if (const QByteArray *kept = m_prepared.Find(statement.Sql))
        return *kept;
    // The server keeps what was prepared until told otherwise.
    if (m_prepared.Full() && PQtransactionStatus(connection) != PQTRANS_INERROR) {
        Plain(QStringLiteral("DEALLOCATE ALL"));
        m_prepared.Clear();
    }
    const QByteArray name = "tavo_" + QByteArray::number(++m_statements);
    const QByteArray sql = statement.Sql.toUtf8();
    TResult result(PQprepare(connection, name.constData(), sql.constData(), 0, nullptr));
    const char *state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    if (state && qstrcmp(state, "42P18") == 0) {
        // A parameter with nothing to take its type from ("? IS NULL"): text.
        const std::vector<Oid> types(size_t(statement.Binds.size()), TextOid);
        result.reset(PQprepare(connection, name.constData(), sql.constData(), int(types.size()), types.data()));
    }
    Check(result);
    m_prepared.Insert(statement.Sql, name);
    return name;
}

// Sends the statement on the live connection. When the connection breaks under
// it and no transaction was open, it is made again and the statement sent once
// more, if that cannot do the work twice: it only reads or takes locks, it never
// reached the server, or the server said it ended the session (and with it the
// statement) itself.
TPostgresBackend::TResult TPostgresBackend::Resilient(bool repeatable, const std::function<TResult(pg_conn *)> &send)
{
    for (int attempt = 0;; ++attempt) {
        pg_conn *connection = Connection();
        const bool inTransaction = m_inTransaction;
        std::optional<TResult> result;
        bool sent = true;
        try {
            result = send(connection);
        } catch (const EDBEngineError &) {
            if (PQstatus(connection) == CONNECTION_OK)
                throw;
            sent = false; // preparing it failed
        }
        if (PQstatus(connection) == CONNECTION_OK) {
            Check(*result);
            return std::move(*result);
        }
        const pg_result *failed = result ? result->get() : nullptr;
        const bool endedByServer = m_endedByServer || (failed && Field(failed, PG_DIAG_SQLSTATE).startsWith(QLatin1String("57P")));
        if (inTransaction) {
            try {
                Reconnect();
            } catch (const EDBEngineError &) {
                m_transactionLost = true;
                throw;
            }
            TransactionLost();
        }
        if (attempt == 0 && (repeatable || !sent || endedByServer)) {
            Reconnect();
            continue;
        }
        const QString reason = failed ? Field(failed, PG_DIAG_MESSAGE_PRIMARY) : QString::fromUtf8(PQerrorMessage(connection));
        try {
            Reconnect(); // the next statement finds it working
        } catch (const EDBEngineError &) {
        }
        if (repeatable) // fell again right after being made
            throw EDBEngineError(QStringLiteral("A conexão com o servidor PostgreSQL %1 caiu%2. Verifique se o servidor está "
                                                "no ar e se a rede alcança o servidor, e repita a operação.")
                                     .arg(HostPorta(), Reason(reason)),
                                 DBIERR_GENERIC);
        throw EDBEngineError(QStringLiteral("A conexão com o servidor PostgreSQL %1 caiu durante uma gravação%2. "
                                            "Confira se ela foi feita antes de repeti-la.")
                                 .arg(HostPorta(), Reason(reason)),
                             DBIERR_GENERIC);
    }
}

TPostgresBackend::TResult TPostgresBackend::Run(const TBoundStatement &statement)
{
    m_last = statement;
    // Reads and record locks (a lock dies with its connection) may be repeated.
    const bool repeatable = statement.Sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
    return Resilient(repeatable, [&](pg_conn *connection) {
        const QByteArray name = Prepared(connection, statement);
        const qsizetype count = statement.Binds.size();
        std::vector<QByteArray> texts(static_cast<size_t>(count));
        std::vector<const char *> values(size_t(count), nullptr);
        for (qsizetype i = 0; i < count; ++i) {
            if (auto text = ToText(statement.Binds.at(i))) {
                texts[size_t(i)] = std::move(*text);
                values[size_t(i)] = texts[size_t(i)].constData();
            }
        }
        return TResult(PQexecPrepared(connection, name.constData(), int(count), values.data(), nullptr, nullptr, 0));
    });
}

TPostgresBackend::TResult TPostgresBackend::Plain(const QString &sql)
{
    m_last = TBoundStatement{sql, {}};
    // BEGIN does nothing that a second try could repeat.
    const bool repeatable = sql == QLatin1String("BEGIN");
    return Resilient(repeatable, [&](pg_conn *connection) { return TResult(PQexec(connection, sql.toUtf8().constData())); });
}

TResultSet TPostgresBackend::Select(const TBoundStatement &statement)
{
    const TResult result = Run(statement);
    pg_result *r = result.get();
    TResultSet set;
    const int columns = PQnfields(r);
    std::vector<Oid> types(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        types[size_t(i)] = PQftype(r, i);
        const bool fromTable = PQftable(r, i) != InvalidOid;
        set.Columns << TResultColumn{QString::fromUtf8(PQfname(r, i)), fromTable ? TypeOf(types[size_t(i)]) : std::nullopt};
    }
    const int rows = PQntuples(r);
    set.Rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QVariantList values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values << (PQgetisnull(r, row, i) ? QVariant()
                                              : FromText(types[size_t(i)], PQgetvalue(r, row, i), PQgetlength(r, row, i)));
        set.Rows << values;
    }
    return set;
}

namespace {

class TPostgresRow final : public TRowReader
{
public:
    explicit TPostgresRow(pg_result *result) : m_result(result) {}

    void SetRow(int row) { m_row = row; }
    bool IsNull(int column) const override { return PQgetisnull(m_result, m_row, column) != 0; }
    QString Text(int column) const override
    {
        return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }
    QByteArrayView Utf8(int column) const override
    {
        return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }
    double Number(int column) const override
    {
        if (IsNull(column))
            return 0;
        return QByteArray::fromRawData(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column))
            .toDouble();
    }

private:
    pg_result *m_result;
    int m_row = 0;
};

} // namespace

void TPostgresBackend::SelectEach(const TBoundStatement &statement, const std::function<void(const TRowReader &)> &row)
{
    const TResult result = Run(statement);
    TPostgresRow reader(result.get());
    const int rows = PQntuples(result.get());
    for (int i = 0; i < rows; ++i) {
        reader.SetRow(i);
        row(reader);
    }
}

std::vector<qint64> TPostgresBackend::SelectIds(const TBoundStatement &statement)
{
    const TResult result = Run(statement);
    const int rows = PQntuples(result.get());
    std::vector<qint64> ids;
    ids.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        ids.push_back(Whole(PQgetvalue(result.get(), row, 0)));
    return ids;
}

std::vector<qint64> TPostgresBackend::SelectWhole(const TBoundStatement &statement, int columns)
{
    const TResult result = Run(statement);
    const int rows = PQntuples(result.get());
    std::vector<qint64> values;
    values.reserve(size_t(rows) * size_t(columns));
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < columns; ++i)
            values.push_back(Whole(PQgetvalue(result.get(), row, i)));
    return values;
}

qint64 TPostgresBackend::Execute(const TBoundStatement &statement)
{
    const TResult result = Run(statement);
    return Whole(PQcmdTuples(result.get()));
}

qint64 TPostgresBackend::Insert(const TBoundStatement &statement)
{
    const TResult result = Run({statement.Sql + QStringLiteral(" RETURNING ") + m_dialect.RecordIdColumn(), statement.Binds});
    if (PQntuples(result.get()) != 1)
        throw EDBEngineError(QStringLiteral("O servidor não devolveu o registro incluído"), DBIERR_GENERIC);
    return Whole(PQgetvalue(result.get(), 0, 0));
}

std::optional<TTableDef> TPostgresBackend::Describe(const QString &alias, const QString &table)
{
    const TResultSet columns = Select(
        {QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_catalog.pg_attribute a "
                        "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                        "WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind IN ('r', 'p') "
                        "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
         {alias, table}});
    if (columns.Rows.isEmpty())
        return std::nullopt;
    const QString id = m_dialect.RecordIdColumn();
    TTableDef def;
    def.Name = table;
    for (const QVariantList &row : columns.Rows) {
        const QString name = row.at(0).toString();
        if (name == id)
            continue;
        def.Fields << TPostgresDialect::FieldFromFormatted(name, row.at(1).toString())
                          .value_or(TFieldDef{name, TFieldType::ftString, 0});
    }
    // One row per key column, the primary key first, then in creation order.
    const TResultSet keys = Select(
        {QStringLiteral("SELECT i.relname, x.indisprimary, x.indisunique, a.attname FROM pg_catalog.pg_index x "
                        "JOIN pg_catalog.pg_class c ON c.oid = x.indrelid "
                        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                        "JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
                        "CROSS JOIN LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
                        "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum "
                        "WHERE n.nspname = $1 AND c.relname = $2 ORDER BY x.indisprimary DESC, i.oid, k.ord"),
         {alias, table}});
    const QString prefix = table + QLatin1Char('$');
    QString current;
    TIndexDef index;
    bool onId = false;
    const auto flush = [&] {
        if (!current.isEmpty() && !onId)
            def.Indexes << index;
    };
    for (const QVariantList &row : keys.Rows) {
        const QString name = row.at(0).toString();
        if (name != current) {
            flush();
            current = name;
            onId = false;
            index = TIndexDef();
            index.Primary = row.at(1).toBool();
            index.Unique = row.at(2).toBool();
            if (!index.Primary)
                index.Name = name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size()) : name;
        }
        const QString column = row.at(3).toString();
        // The id that ends every other index is the tables' order, not a key of its own.
        if (column == id)
            onId = index.Fields.isEmpty();
        else
            index.Fields << column;
    }
    flush();
    m_described.insert(alias.toUpper() + QLatin1Char('.') + table.toUpper(), def);
    return def;
}

void TPostgresBackend::RequireEmptyStorage(const QList<QPair<QString, TTableDef>> &tables)
{
    for (const auto &[alias, def] : tables)
        if (Describe(TDialect::NormalizeAlias(alias), TDialect::NormalizeTable(def.Name)))
            throw EDBEngineError(QStringLiteral("Já existem tabelas em %1/%2 (%3.%4): nada foi alterado.")
                                     .arg(HostPorta(), m_settings.Database, alias, def.Name),
                                 DBIERR_GENERIC);
}

void TPostgresBackend::CreateTable(const QString &alias, const TTableDef &def)
{
    if (std::none_of(m_aliases.cbegin(), m_aliases.cend(), [&](const TAlias &a) { return a.Name == alias; }))
        throw EDBEngineError(QStringLiteral("Alias %1 não registrado").arg(alias), DBIERR_NOTFOUND);
    const QString table = TDialect::NormalizeTable(def.Name);
    const QString ref = m_dialect.TableRef(alias, table);
    QStringList columns;
    for (const TFieldDef &field : def.Fields)
        columns << TDialect::QuoteIdent(field.Name) + QLatin1Char(' ') + m_dialect.ColumnType(field);
    const QString id = m_dialect.RecordIdColumn();
    columns << id + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY");
    QStringList statements{QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + TDialect::QuoteIdent(alias)};
    for (const TIndexDef &index : def.Indexes) {
        if (!index.Primary) {
            statements << IndexStatement(alias, table, index);
            continue;
        }
        QStringList keys;
        for (const QString &f : index.Fields)
            keys << TDialect::QuoteIdent(f);
        columns << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    QString storage;
    if (def.FillFactor > 0)
        storage = QStringLiteral(" WITH (fillfactor = %1)").arg(def.FillFactor);
    statements.insert(1, QStringLiteral("CREATE TABLE %1 (%2)%3").arg(ref, columns.join(QStringLiteral(", ")), storage));
    // Rows are found by their id: the same direct access as SQLite's rowid.
    statements.insert(2, QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                             .arg(TDialect::QuoteIdent(table + QLatin1Char('$') + id), ref, id));
    // All or nothing: a half-made table would pass for an existing one.
    const bool own = !m_inTransaction;
    if (own)
        Begin();
    try {
        for (const QString &sql : statements)
            Plain(sql);
        if (own)
            Commit();
    } catch (...) {
        if (own) {
            try {
                Rollback();
            } catch (...) {
                // the failure of the statement is the one to report
            }
        }
        throw;
    }
}

QString TPostgresBackend::IndexStatement(const QString &alias, const QString &table, const TIndexDef &index) const
{
    // Nulls first and the id last, as the tables read them, so the index
    // serves their order (SQLite's indexes end in the rowid the same way).
    QStringList keys;
    for (const QString &f : index.Fields)
        keys << m_dialect.OrderKey(TDialect::QuoteIdent(f), QString());
    if (!index.Unique)
        keys << m_dialect.RecordIdColumn();
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.Unique ? QStringLiteral("UNIQUE ") : QString(),
             TDialect::QuoteIdent(table + QLatin1Char('$') + index.Name), m_dialect.TableRef(alias, table),
             keys.join(QStringLiteral(", ")));
}

void TPostgresBackend::CreateIndex(const QString &alias, const QString &table, const TIndexDef &index)
{
    Plain(IndexStatement(alias, table, index));
}

bool TPostgresBackend::TryLockRecord(const QString &alias, const QString &table, qint64 recordId)
{
    const QString name = LockName(alias, table, recordId);
    // Advisory locks nest within a connection: another table of this session
    // must still be refused.
    if (m_locks.contains(name))
        return false;
    if (m_unlockLater.remove(name)) {
        m_locks.insert(name); // still held on the server
        return true;
    }
    const TResult result = Run({LockSql, LockKeys(name)});
    if (PQgetvalue(result.get(), 0, 0)[0] != 't')
        return false;
    m_locks.insert(name);
    return true;
}

bool TPostgresBackend::ReleaseOnServer(const QString &name)
{
    pg_conn *connection = m_connection.get();
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return true; // gone with the connection
    if (PQtransactionStatus(connection) == PQTRANS_INERROR)
        return false;
    try {
        Run({UnlockSql, LockKeys(name)});
        return true;
    } catch (const EDBEngineError &) {
        return PQstatus(connection) != CONNECTION_OK;
    }
}

// Never throws: tables release their locks from destructors too.
void TPostgresBackend::UnlockRecord(const QString &alias, const QString &table, qint64 recordId)
{
    const QString name = LockName(alias, table, recordId);
    if (!m_locks.remove(name))
        return;
    // A failed transaction refuses every call until it ends.
    if (!ReleaseOnServer(name))
        m_unlockLater.insert(name);
}

void TPostgresBackend::ReleaseDeferred()
{
    const QSet<QString> pending = std::exchange(m_unlockLater, {});
    for (const QString &name : pending)
        if (!ReleaseOnServer(name))
            m_unlockLater.insert(name);
}

void TPostgresBackend::Begin()
{
    Plain(QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void TPostgresBackend::Commit()
{
    if (m_transactionLost)
        throw EDBEngineError(TransactionLostText(), DBIERR_GENERIC);
    pg_conn *connection = Connection();
    // The server would answer COMMIT with a silent ROLLBACK: say so, and leave
    // the transaction open for the caller to roll back.
    if (PQtransactionStatus(connection) == PQTRANS_INERROR)
        throw EDBEngineError(QStringLiteral("A transação foi interrompida por um erro e não pode ser gravada"), DBIERR_GENERIC);
    const TResult result = Plain(QStringLiteral("COMMIT"));
    m_inTransaction = false;
    ReleaseDeferred();
    if (qstrcmp(PQcmdStatus(result.get()), "COMMIT") != 0)
        throw EDBEngineError(QStringLiteral("A transação foi desfeita pelo servidor"), DBIERR_GENERIC);
}

void TPostgresBackend::Rollback()
{
    pg_conn *connection = m_connection.get();
    if (!connection || PQstatus(connection) != CONNECTION_OK || m_transactionLost) {
        // The server dropped it with the connection; locks given back in the
        // meantime are still held on the new one.
        const bool remade = m_transactionLost && connection && PQstatus(connection) == CONNECTION_OK;
        m_transactionLost = false;
        m_inTransaction = false;
        if (remade)
            ReleaseDeferred();
        return;
    }
    Plain(QStringLiteral("ROLLBACK"));
    m_inTransaction = false;
    ReleaseDeferred();
}
