#pragma once

#include "BancoTeste.h"
#include "CriadorUnidade.h"
#include "Session.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// A count header row; texts left empty are stored as nulls.
struct TContagemTeste
{
    TContagemTeste(QString numero, QString empresa, QDate data, QString situacao = QStringLiteral("ABERTO"))
        : Numero(std::move(numero)), Empresa(std::move(empresa)), Data(data), Situacao(std::move(situacao))
    {
    }

    QString Numero;  // "Numero do Lancamento"
    QString Empresa; // "Codigo da Empresa"
    QDate Data;      // "Data_Inclusao"
    QString Situacao;
    QString NomeFantasia;
    QString Observacao;
    QString CodigoUsuario;
    QString ControleDia;
    QString Hora = QStringLiteral("08:00");
};

// A count line row; texts left empty are stored as nulls.
struct TLinhaTeste
{
    TLinhaTeste(QString numero, int sequencia, QString empresa, QDate data, QString item, double quantidade)
        : Numero(std::move(numero)), Sequencia(sequencia), Empresa(std::move(empresa)), Data(data),
          Item(std::move(item)), Quantidade(quantidade)
    {
    }

    QString Numero;
    double Sequencia;
    QString Empresa;
    QDate Data;
    QString Item;
    double Quantidade;
    QString Descricao;
    QString Unidade;
    QString Barras;
    double Custo = 0;
};

// A data drive in a temporary folder with every table created and empty, and
// an open session on it with the eight aliases registered. Removed at the end.
// Its tables live on the backend TBancoTeste chose for the run.
// The helpers write one row each and throw EDBEngineError on failure.
class TUnidadeTeste
{
public:
    TUnidadeTeste();
    ~TUnidadeTeste();
    TUnidadeTeste(const TUnidadeTeste &) = delete;
    TUnidadeTeste &operator=(const TUnidadeTeste &) = delete;

    QString Raiz() const { return m_dir.path(); }
    QString Diretorio(const QString &alias) const; // <raiz>/Sistemas/<dir> of an alias
    TSession &Sessao() { return *m_session; }
    // Where the drive's tables live; its settings file points a tool there.
    const TBancoTeste &Banco() const { return *m_banco; }

    void AdicionarEmpresa(const QString &codigo, const QString &nomeFantasia);
    void AdicionarItem(const QString &codigo, const QString &descricao, const QString &unidade = QStringLiteral("UN"),
                       const QString &barras = QString(), bool inativo = false);
    void AdicionarParametro(const QString &empresa, const QString &utilizaCodigoBarras = QStringLiteral("S"));
    void AdicionarControleDia(const QString &numero, const QString &chapa, const QString &nome,
                              const QDate &data = QDate::currentDate(), const QString &empresa = QString());
    // Pass QVariant() for a value left empty, as in a freshly created stock card.
    void AdicionarSaldo(const QString &empresa, const QString &item, int ano, int mes, const QVariant &saldo,
                        const QVariant &custoTotal, const QVariant &ultimoCusto);
    void AdicionarEstqPrm(const QString &empresa, const QString &item);
    void AdicionarContagem(const TContagemTeste &contagem);
    void AdicionarLinha(const TLinhaTeste &linha);

    TResumoDemo PreencherDemo(const TOpcoesDemo &opcoes = {});

    // Every table of an alias goes, as when its directory loses its files.
    void RemoverTabelas(const QString &alias);

    // Rows of a table, read straight from the backend.
    int Contar(const QString &alias, const QString &tabela);

    // From now on every delete of a row of the table fails in the database
    // with an error that is not a lock (a trigger refuses it).
    void ImpedirExclusao(const QString &alias, const QString &tabela);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TBancoTeste> m_banco;
    std::unique_ptr<TSession> m_session;
};
