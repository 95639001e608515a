/*
 * Creates the directories and empty tables of a data drive, adds missing tables and indexes to an
 * existing one, and fills a created drive with demonstration rows. Each routine that takes a root
 * folder opens its own session through AbrirSessao, which registers the drive's aliases, applies
 * the configuration and password, and opens the session. The demonstration fill first checks that
 * every table exists and is empty. It then writes all rows inside one transaction that is
 * committed only after PreencherTabelasDemo returns.
 */
#include "CriadorUnidade.h"

#include "ConfiguracaoBanco.h"
#include "EngineError.h"
#include "PreenchimentoDemo.h"
#include "Session.h"
#include "Table.h"
#include "TableAppender.h"
#include "Tabelas.h"
#include "Unidade.h"

#include <QDir>

#include <algorithm>

namespace CriadorUnidade {

namespace {

// The drive's aliases on `session`, pointed where `banco` keeps the tables.
void AbrirSessao(TSession &session, const QString &raiz, const TConfiguracaoBanco &banco)
{
    Unidade::RegistrarAliases(session, raiz);
    banco.Aplicar(session);
    session.AddPassword(banco.Senha);
    session.Open();
}

// Stops the fill before any row is written: a table missing from its alias raises a not-found
// error, and a table holding any row raises a generic error.
void ExigirTabelasVazias(TSession &session)
{
    for (const auto &[alias, def] : Tabelas::Todas()) {
        if (!session.TableDef(alias, def.Name))
            throw EDBEngineError(QStringLiteral("Tabela %1.DB não encontrada no alias %2: crie a unidade antes")
                                     .arg(def.Name, alias),
                                 DBIERR_NOTFOUND);
        TTable tabela(&session);
        tabela.SetDatabaseName(alias);
        tabela.SetTableName(def.Name);
        // Opened read-only, as only emptiness is checked here.
        tabela.SetReadOnly(true);
        tabela.Open();
        if (!tabela.IsEmpty())
            throw EDBEngineError(QStringLiteral("A tabela %1.DB já tem dados: nada foi alterado").arg(def.Name),
                                 DBIERR_GENERIC);
    }
}

} // namespace

// EAN-13 check digit: digits at even positions weigh 1 and odd ones 3, and the digit brings the
// sum up to a multiple of ten. For 789000000001 the sum is 7+24+9+3 = 43, giving (10 - 3) % 10 =
// 7. Text shorter than twelve characters is summed as far as it goes.
QChar DigitoEan13(const QString &dozeDigitos)
{
    int soma = 0;
    for (int i = 0; i < 12 && i < dozeDigitos.size(); ++i)
        soma += dozeDigitos.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a sum that is already a multiple of ten into 0 rather than 10.
    return QChar(u'0' + (10 - soma % 10) % 10);
}

void Criar(const QString &raiz)
{
    Criar(raiz, TConfiguracaoBanco{});
}

void Criar(const QString &raiz, const TConfiguracaoBanco &banco)
{
    TSession session;
    AbrirSessao(session, raiz, banco);
    const auto tabelas = Tabelas::Criadas();
    // The storage check on the tables to be created comes before any directory or table is made.
    session.RequireEmptyStorage(tabelas);
    // The program looks for the drive's directories wherever the tables are.
    for (const Tabelas::TDiretorio &d : Tabelas::Diretorios()) {
        const QString caminho = Unidade::CaminhoDiretorio(raiz, d.Diretorio);
        // mkpath also returns true when the directory already exists, so only a real failure
        // throws.
        if (!QDir().mkpath(caminho))
            throw EDBEngineError(QStringLiteral("Não foi possível criar o diretório %1").arg(QDir::toNativeSeparators(caminho)),
                                 DBIERR_GENERIC);
    }
    session.CreateTables(tabelas);
    session.Close();
}

TAtualizacao Atualizar(const QString &raiz, const TConfiguracaoBanco &banco)
{
    TSession session;
    AbrirSessao(session, raiz, banco);
    const QString estoque = QStringLiteral("N_ESTOQUE");
    // TAB_INVC under N_ESTOQUE stands as the sign that a drive exists at all; without it nothing
    // is created.
    if (!session.TableDef(estoque, Tabelas::Tab_Invc().Name))
        throw EDBEngineError(QStringLiteral("Tabela TAB_INVC.DB não encontrada no alias N_ESTOQUE: crie a unidade antes"),
                             DBIERR_NOTFOUND);
    TAtualizacao feito;
    for (const auto &[alias, def] : Tabelas::Criadas()) {
        const std::optional<TTableDef> gravada = session.TableDef(alias, def.Name);
        // A table absent from storage is created whole with all its indexes, and its index loop is
        // skipped.
        if (!gravada) {
            session.CreateTable(alias, def);
            feito.Tabelas << def.Name;
            continue;
        }
        // Found by name: an index of the same name is left as it is.
        for (const TIndexDef &indice : def.Indexes) {
            const bool tem = std::any_of(gravada->Indexes.cbegin(), gravada->Indexes.cend(), [&](const TIndexDef &i) {
                // A declared primary index matches any stored primary index whatever its name;
                // other indexes match by name, ignoring case.
                return indice.Primary ? i.Primary : i.Name.compare(indice.Name, Qt::CaseInsensitive) == 0;
            });
            // Primary indexes are never added to a table that already exists, even when its stored
            // definition has none; only missing secondary indexes are created.
            if (tem || indice.Primary)
                continue;
            session.CreateIndex(alias, def.Name, indice);
            feito.Indices << QStringLiteral("%1 (%2)").arg(def.Name, indice.Name);
        }
    }
    session.Close();
    return feito;
}

TResumoDemo PreencherDemo(TSession &session, const TOpcoesDemo &opcoes)
{
    ExigirTabelasVazias(session);
    // Commit comes only after every table is filled, so an exception from PreencherTabelasDemo
    // leaves the transaction uncommitted.
    TTransactionGuard transacao(session);
    const TResumoDemo resumo = PreencherTabelasDemo(session, opcoes);
    transacao.Commit();
    return resumo;
}

TResumoDemo PreencherDemo(const QString &raiz, const TOpcoesDemo &opcoes)
{
    return PreencherDemo(raiz, TConfiguracaoBanco{}, opcoes);
}

TResumoDemo PreencherDemo(const QString &raiz, const TConfiguracaoBanco &banco, const TOpcoesDemo &opcoes)
{
    TSession session;
    AbrirSessao(session, raiz, banco);
    return PreencherDemo(session, opcoes);
}

// Opens an appender for a single row and commits it at once, so each call repeats that setup.
void InserirLinha(TSession &session, const QString &alias, const QString &tabela, const QStringList &campos,
                  const QVariantList &valores)
{
    TTableAppender linha(session, alias, tabela, campos);
    linha.Append(valores);
    linha.Commit();
}

} // namespace CriadorUnidade
