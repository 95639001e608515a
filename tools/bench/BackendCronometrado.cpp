/*
 * Wraps a real backend and forwards every call to m_real, adding to a call count and a total in
 * milliseconds for the kind of that call. A statement's kind comes from its SQL text. Each
 * distinct text is classified once and then cached. Record locks and transaction steps have fixed
 * kinds. Each public method passes its forwarding call to Medir, which counts the call first and
 * adds the elapsed time when the call ends.
 */
#include "BackendCronometrado.h"

#include <QElapsedTimer>

namespace {

// The kind of a statement, from the tables and words in it.
QString Classificar(const QString &sql)
{
    // Case-insensitive substring tests, checked in order with the first match winning. "INSERT
    // INTO TAB_INVI" is an insertion, not a line reread, and a TAB_INVI select counts as numbering
    // only when it contains DESC LIMIT 1.
    const auto tem = [&sql](const char *texto) { return sql.contains(QLatin1String(texto), Qt::CaseInsensitive); };
    if (tem("pg_advisory"))
        return QStringLiteral("trava da contagem");
    if (tem("tavo_ultimos_ids"))
        return QStringLiteral("id da linha");
    if (tem("INSERT"))
        return QStringLiteral("inserção");
    if (tem("DELETE") || tem("UPDATE"))
        return QStringLiteral("alteração");
    if (tem("SDESTQ"))
        return QStringLiteral("consulta do custo");
    if (tem("ITENS"))
        return QStringLiteral("busca do item");
    if (tem("P_BALWIN") || tem("EMPRESAS"))
        return QStringLiteral("parâmetros");
    if (tem("TAB_INVC"))
        return QStringLiteral("cabeçalho");
    if (tem("TAB_INVI") && tem("DESC LIMIT 1"))
        return QStringLiteral("numeração");
    if (tem("TAB_INVI"))
        return QStringLiteral("releitura da linha");
    return QStringLiteral("outras consultas");
}

} // namespace

// Classified once per text: the timing must not cost what it measures.
QString TBackendCronometrado::Tipo(const QString &sql)
{
    // The cache is keyed by the full text, so statements that differ only in literals get separate
    // entries.
    auto it = m_tipos.constFind(sql);
    if (it == m_tipos.cend())
        it = m_tipos.insert(sql, Classificar(sql));
    return *it;
}

template <typename F>
auto TBackendCronometrado::Medir(const QString &tipo, F &&f)
{
    // Counted before the call, so a call that throws is still counted.
    ++m_vezes[tipo];
    QElapsedTimer t;
    t.start();
    struct TSoma
    {
        double &alvo;
        QElapsedTimer &t;
        // Adds the elapsed milliseconds when soma is destroyed, after f's result is built, so
        // calls that return nothing and calls that return a value are timed alike.
        ~TSoma() { alvo += double(t.nsecsElapsed()) / 1e6; }
    } soma{m_tempos[tipo], t};
    return f();
}

TResultSet TBackendCronometrado::Select(const TBoundStatement &statement)
{
    return Medir(Tipo(statement.Sql), [&] { return m_real->Select(statement); });
}

std::vector<qint64> TBackendCronometrado::SelectIds(const TBoundStatement &statement)
{
    return Medir(Tipo(statement.Sql), [&] { return m_real->SelectIds(statement); });
}

void TBackendCronometrado::SelectEach(const TBoundStatement &statement, const std::function<void(const TRowReader &)> &row)
{
    Medir(Tipo(statement.Sql), [&] { m_real->SelectEach(statement, row); });
}

std::vector<qint64> TBackendCronometrado::SelectWhole(const TBoundStatement &statement, int columns)
{
    return Medir(Tipo(statement.Sql), [&] { return m_real->SelectWhole(statement, columns); });
}

qint64 TBackendCronometrado::Execute(const TBoundStatement &statement)
{
    return Medir(Tipo(statement.Sql), [&] { return m_real->Execute(statement); });
}

qint64 TBackendCronometrado::Insert(const TBoundStatement &statement)
{
    return Medir(Tipo(statement.Sql), [&] { return m_real->Insert(statement); });
}

bool TBackendCronometrado::TryLockRecord(const QString &alias, const QString &table, qint64 recordId)
{
    return Medir(QStringLiteral("trava do registro"), [&] { return m_real->TryLockRecord(alias, table, recordId); });
}

void TBackendCronometrado::UnlockRecord(const QString &alias, const QString &table, qint64 recordId)
{
    Medir(QStringLiteral("trava do registro"), [&] { m_real->UnlockRecord(alias, table, recordId); });
}

void TBackendCronometrado::Begin()
{
    Medir(QStringLiteral("início da transação"), [&] { m_real->Begin(); });
}

void TBackendCronometrado::Commit()
{
    Medir(QStringLiteral("commit"), [&] { m_real->Commit(); });
}

void TBackendCronometrado::Rollback()
{
    Medir(QStringLiteral("rollback"), [&] { m_real->Rollback(); });
}
