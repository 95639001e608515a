/*
 * Provides the session backend for an import into a drive kept in SQLite files, passing reads,
 * executed statements and transactions to a TTrocaSqlite that Open creates and Close destroys.
 * Table shapes are served from a map handed over at construction and never change. Row-by-row
 * reads, inserts that return their id, and every schema operation throw through SoNaUnidade. Calls
 * other than Describe need Open first; otherwise Troca throws.
 */
#include "BackendTroca.h"

#include "EngineError.h"

TBackendTroca::TBackendTroca(const QString &principal, const QList<TTrocaSqlite::TArquivo> &arquivos,
                             QHash<QString, TTableDef> tabelas)
    : m_principal(principal), m_arquivos(arquivos), m_tabelas(std::move(tabelas))
{
}

// The caller must build the `tabelas` keys with this same function, or Describe will not find
// them.
QString TBackendTroca::Chave(const QString &alias, const QString &tabela)
{
    return TDialect::NormalizeAlias(alias) + QLatin1Char(':') + TDialect::NormalizeTable(tabela);
}

// The aliases, directory and password are ignored: the files come from the constructor. A second
// Open replaces the earlier connection.
void TBackendTroca::Open(const QList<TAlias> &, const QString &, const QString &)
{
    m_troca = std::make_unique<TTrocaSqlite>(m_principal, m_arquivos);
}

void TBackendTroca::Close()
{
    m_troca.reset();
}

TTrocaSqlite &TBackendTroca::Troca()
{
    if (!m_troca)
        throw EDBEngineError(QStringLiteral("A troca dos arquivos da unidade não está aberta"), DBIERR_GENERIC);
    return *m_troca;
}

// Refuses, in one message, every operation this import backend does not do, naming the operation.
void TBackendTroca::SoNaUnidade(const char *o_que)
{
    throw EDBEngineError(QStringLiteral("%1 não é feito durante a importação").arg(QString::fromUtf8(o_que)), DBIERR_GENERIC);
}

TResultSet TBackendTroca::Select(const TBoundStatement &statement)
{
    // Only the rows are filled in; every other field of the result set stays at its default.
    TResultSet r;
    r.Rows = Troca().Linhas(statement.Sql, statement.Binds);
    return r;
}

void TBackendTroca::SelectEach(const TBoundStatement &, const std::function<void(const TRowReader &)> &)
{
    SoNaUnidade("Ler linha a linha");
}

qint64 TBackendTroca::Execute(const TBoundStatement &statement)
{
    return Troca().Executar(statement.Sql, statement.Binds);
}

qint64 TBackendTroca::Insert(const TBoundStatement &)
{
    SoNaUnidade("Incluir um registro com o seu número");
}

// Returns nullopt for a table that was not in the map given at construction.
std::optional<TTableDef> TBackendTroca::Describe(const QString &alias, const QString &table)
{
    const auto it = m_tabelas.constFind(Chave(alias, table));
    if (it == m_tabelas.cend())
        return std::nullopt;
    return it.value();
}

void TBackendTroca::CreateTable(const QString &, const TTableDef &)
{
    SoNaUnidade("Criar uma tabela");
}

void TBackendTroca::CreateIndex(const QString &, const QString &, const TIndexDef &)
{
    SoNaUnidade("Criar um índice");
}

void TBackendTroca::RequireEmptyStorage(const QList<QPair<QString, TTableDef>> &)
{
    SoNaUnidade("Criar uma unidade");
}

// Begin, Commit and Rollback act on the one connection, so a transaction spans every file of the
// drive.
void TBackendTroca::Begin()
{
    Troca().Iniciar();
}

void TBackendTroca::Commit()
{
    Troca().Gravar();
}

void TBackendTroca::Rollback()
{
    Troca().Desfazer();
}
