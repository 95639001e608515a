/*
 * Builds a throw-away drive for tests in a temporary directory, with a TBancoTeste, its tables,
 * and an open session. On SQLite the table files are created before the session opens; on the
 * server, each table of Tabelas::Criadas is created through the open session. The Adicionar
 * helpers insert one row each through CriadorUnidade::InserirLinha, giving alias, table, field
 * names and values in the same order. Contar, RemoverTabelas and ImpedirExclusao take a different
 * path on each backend. The session depends on the database, so it is built after it and released
 * before it.
 */
#include "UnidadeTeste.h"

#include "EngineError.h"
#include "Tabelas.h"
#include "Unidade.h"

#include <QDir>
#include <QFile>

namespace {

// An empty text becomes a null QVariant rather than an empty string.
QVariant TextoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// Turns literal field names, spaces included, into the QStringList that InserirLinha takes.
QStringList Campos(std::initializer_list<const char *> nomes)
{
    QStringList campos;
    for (const char *nome : nomes)
        campos << QString::fromUtf8(nome);
    return campos;
}

} // namespace

TUnidadeTeste::TUnidadeTeste()
{
    // A failed temporary directory is reported as an EDBEngineError, the type the other failures
    // here use.
    if (!m_dir.isValid())
        throw EDBEngineError(QStringLiteral("Pasta temporária: %1").arg(m_dir.errorString()), DBIERR_GENERIC);
    // The database must exist before Configurar points the session at it.
    m_banco = std::make_unique<TBancoTeste>(m_dir.path());
    if (!TBancoTeste::Servidor())
        CriadorUnidade::Criar(m_dir.path());
    m_session = std::make_unique<TSession>();
    TBancoTeste::Configurar(*m_session, m_dir.path());
    m_session->Open();
    // On the server the tables can only be created once the session is connected.
    if (TBancoTeste::Servidor())
        for (const auto &[alias, def] : Tabelas::Criadas())
            m_session->CreateTable(alias, def);
}

TUnidadeTeste::~TUnidadeTeste()
{
    // The files must be closed, or the connection ended, before they go.
    m_session.reset();
    m_banco.reset();
}

// On the server the alias's schema is dropped with everything in it. On SQLite the directory's
// dados.sqlite is deleted, and a failed removal throws.
void TUnidadeTeste::RemoverTabelas(const QString &alias)
{
    if (TBancoTeste::Servidor()) {
        m_session->Backend().Execute(
            {QStringLiteral("DROP SCHEMA %1 CASCADE").arg(TDialect::QuoteIdent(TDialect::NormalizeAlias(alias))), {}});
        return;
    }
    const QString arquivo = QDir(Diretorio(alias)).filePath(QStringLiteral("dados.sqlite"));
    if (!QFile::remove(arquivo))
        throw EDBEngineError(QStringLiteral("%1 não removido").arg(arquivo), DBIERR_GENERIC);
}

// Aliases match case-insensitively and the first match wins; an unknown alias gives an empty
// string.
QString TUnidadeTeste::Diretorio(const QString &alias) const
{
    for (const Tabelas::TDiretorio &d : Tabelas::Diretorios())
        if (d.Alias.compare(alias, Qt::CaseInsensitive) == 0)
            return Unidade::CaminhoDiretorio(m_dir.path(), d.Diretorio);
    return QString();
}

void TUnidadeTeste::AdicionarEmpresa(const QString &codigo, const QString &nomeFantasia)
{
    CriadorUnidade::InserirLinha(*m_session, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"),
                                 Campos({"Codigo da Empresa", "Nome Fantasia Empresa"}), {codigo, nomeFantasia});
}

void TUnidadeTeste::AdicionarItem(const QString &codigo, const QString &descricao, const QString &unidade,
                                  const QString &barras, bool inativo)
{
    // Inativo is stored as "S" or "N", and an empty barcode as null.
    CriadorUnidade::InserirLinha(*m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"),
                                 Campos({"Codigo do Item", "Descricao do Item", "Unidade Fiscal", "Codigo de Barras",
                                         "Inativo"}),
                                 {codigo, descricao, unidade, TextoOuNulo(barras),
                                  inativo ? QStringLiteral("S") : QStringLiteral("N")});
}

void TUnidadeTeste::AdicionarParametro(const QString &empresa, const QString &utilizaCodigoBarras)
{
    CriadorUnidade::InserirLinha(*m_session, QStringLiteral("N_VENDAS"), QStringLiteral("P_BALWIN"),
                                 Campos({"Codigo_Empresa", "Utiliza_Codigo_Barras"}), {empresa, utilizaCodigoBarras});
}

void TUnidadeTeste::AdicionarControleDia(const QString &numero, const QString &chapa, const QString &nome,
                                         const QDate &data, const QString &empresa)
{
    CriadorUnidade::InserirLinha(*m_session, QStringLiteral("N_CADASTRO"), QStringLiteral("CONTRDIA"),
                                 Campos({"Numero_Controle_Dia", "Chapa", "Nome", "Data", "Codigo da Empresa"}),
                                 {numero, chapa, nome, data, TextoOuNulo(empresa)});
}

// Year and month go in as zero-padded text: ano 987 gives "0987" and mes 3 gives "03". The three
// amounts pass through as given, nulls included.
void TUnidadeTeste::AdicionarSaldo(const QString &empresa, const QString &item, int ano, int mes,
                                   const QVariant &saldo, const QVariant &custoTotal, const QVariant &ultimoCusto)
{
    CriadorUnidade::InserirLinha(*m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"),
                                 Campos({"Codigo da Empresa", "Codigo do Item", "Ano Referencia", "Mes Referencia",
                                         "Saldo Atual", "Custo Total Atual", "Ultimo Custo Atual"}),
                                 {empresa, item, QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')), saldo, custoTotal,
                                  ultimoCusto});
}

void TUnidadeTeste::AdicionarEstqPrm(const QString &empresa, const QString &item)
{
    CriadorUnidade::InserirLinha(*m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("ESTQPRM"),
                                 Campos({"Codigo da Empresa", "Codigo do Item"}), {empresa, item});
}

void TUnidadeTeste::AdicionarContagem(const TContagemTeste &c)
{
    // Empty optional texts become nulls; Data, Empresa and Numero are passed as given.
    CriadorUnidade::InserirLinha(*m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"),
                                 Campos({"Nome Fantasia Empresa", "Situacao", "Observacao", "Codigo_Usuario",
                                         "Hora_Inclusao", "Numero_Controle_Dia", "Data_Inclusao", "Codigo da Empresa",
                                         "Numero do Lancamento"}),
                                 {TextoOuNulo(c.NomeFantasia), TextoOuNulo(c.Situacao), TextoOuNulo(c.Observacao),
                                  TextoOuNulo(c.CodigoUsuario), TextoOuNulo(c.Hora), TextoOuNulo(c.ControleDia), c.Data,
                                  c.Empresa, c.Numero});
}

void TUnidadeTeste::AdicionarLinha(const TLinhaTeste &l)
{
    // Descricao, Unidade and Barras become null when empty; the other fields are passed as given.
    CriadorUnidade::InserirLinha(*m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"),
                                 Campos({"Numero do Lancamento", "Sequencia", "Codigo da Empresa", "Data_Inclusao",
                                         "Codigo do Item", "Descricao do Item", "Unidade", "Quantidade",
                                         "Codigo de Barras", "Custo Unitario"}),
                                 {l.Numero, l.Sequencia, l.Empresa, l.Data, l.Item, TextoOuNulo(l.Descricao),
                                  TextoOuNulo(l.Unidade), l.Quantidade, TextoOuNulo(l.Barras), l.Custo});
}

// Fills the drive through the same session that the Adicionar helpers use.
TResumoDemo TUnidadeTeste::PreencherDemo(const TOpcoesDemo &opcoes)
{
    return CriadorUnidade::PreencherDemo(*m_session, opcoes);
}

// The table reference comes from the session's dialect, so one query serves both backends.
// COUNT(*) always returns exactly one row with one column.
int TUnidadeTeste::Contar(const QString &alias, const QString &tabela)
{
    const TDialect &dialect = m_session->Backend().Dialect();
    const QString ref = dialect.TableRef(TDialect::NormalizeAlias(alias), TDialect::NormalizeTable(tabela));
    return m_session->Backend().Select({QStringLiteral("SELECT COUNT(*) FROM %1").arg(ref), {}}).Rows.at(0).at(0).toInt();
}

// On the server a plpgsql function in the alias's schema raises an exception, and a per-row BEFORE
// DELETE trigger calls it. A second call for the same alias fails, because CREATE FUNCTION finds
// the function already there.
void TUnidadeTeste::ImpedirExclusao(const QString &alias, const QString &tabela)
{
    TBackend &banco = m_session->Backend();
    const QString esquema = TDialect::QuoteIdent(TDialect::NormalizeAlias(alias));
    const QString nome = TDialect::NormalizeTable(tabela);
    if (TBancoTeste::Servidor()) {
        banco.Execute({QStringLiteral("CREATE FUNCTION %1.tavo_recusa() RETURNS trigger LANGUAGE plpgsql AS "
                                      "$$BEGIN RAISE EXCEPTION 'exclusão recusada pelo teste'; END$$")
                           .arg(esquema),
                       {}});
        banco.Execute({QStringLiteral("CREATE TRIGGER tavo_recusa BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION %2.tavo_recusa()")
                           .arg(banco.Dialect().TableRef(TDialect::NormalizeAlias(alias), nome), esquema),
                       {}});
        return;
    }
    // On SQLite the trigger is named in the alias's schema and the table is left unqualified,
    // since a trigger's table must live in the trigger's own database. RAISE(ABORT) cancels the
    // whole DELETE statement.
    banco.Execute({QStringLiteral("CREATE TRIGGER %1.tavo_recusa BEFORE DELETE ON %2 BEGIN "
                                  "SELECT RAISE(ABORT, 'exclusão recusada pelo teste'); END")
                       .arg(esquema, TDialect::QuoteIdent(nome)),
                   {}});
}
