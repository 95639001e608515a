#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class TSession;
struct TConfiguracaoBanco;

// Sizes and seed of a demonstration drive. The same seed and sizes give the
// same rows, so tests and benchmarks can rely on them.
struct TOpcoesDemo
{
    quint32 Semente = 2024;
    int Itens = 5000;
    int PercentualInativos = 5;  // of the items
    int PercentualSemSaldo = 10; // items without a balance row, per company and month
    int EmpresasComSaldo = 4;    // balances and stock parameters for the first n of the 4 companies
    int ControlesDia = 30;
    int Contagens = 6;
    int LinhasPorContagem = 25;
    QDate Hoje = QDate::currentDate(); // balances of this month and the one before
};

// What a demonstration fill wrote, table by table.
struct TResumoDemo
{
    int Empresas = 0;
    int Itens = 0;
    int ItensInativos = 0;
    int ControlesDia = 0;
    int Saldos = 0;
    int ParametrosEstoque = 0;
    int Contagens = 0;
    int LinhasContagem = 0;
};

// What an update added: tables by name, indexes as "TABELA (Índice)".
struct TAtualizacao
{
    QStringList Tabelas;
    QStringList Indices;
};

// Creates data drives: the eight directories, the empty tables, and the rows
// of a demonstration drive.
namespace CriadorUnidade {

// Creates <raiz>/Sistemas/<dir> for the eight directories and every table of
// the family in its directory. Throws EDBEngineError when any file is there.
void Criar(const QString &raiz);
// The same with the tables where `banco` keeps them: on a server, a schema
// per alias in its database (the drive's directories are still made, as the
// program looks for the drive). Throws EDBEngineError, changing nothing,
// where the tables would go holds data already.
void Criar(const QString &raiz, const TConfiguracaoBanco &banco);

// Adds to an existing drive or server the tables a newer program keeps
// beside the family's, and the indexes it declares on tables already there,
// each where it is missing. Throws EDBEngineError, changing nothing, when the
// count tables are not there (no drive at all).
TAtualizacao Atualizar(const QString &raiz, const TConfiguracaoBanco &banco);

// Fills the empty tables of a created drive in one transaction. Throws
// EDBEngineError when the item master already holds rows.
TResumoDemo PreencherDemo(const QString &raiz, const TOpcoesDemo &opcoes = {});
TResumoDemo PreencherDemo(const QString &raiz, const TConfiguracaoBanco &banco, const TOpcoesDemo &opcoes = {});
TResumoDemo PreencherDemo(TSession &session, const TOpcoesDemo &opcoes = {});

// Inserts one row with the named fields (TTableAppender's values; dates are
// QDate). A loop of rows takes one TTableAppender instead.
void InserirLinha(TSession &session, const QString &alias, const QString &tabela, const QStringList &campos,
                  const QVariantList &valores);

// Digit that completes the first twelve digits of an EAN-13 code.
QChar DigitoEan13(const QString &dozeDigitos);

} // namespace CriadorUnidade
