#pragma once

// uDM: the data module. Owns the session, every table, data source and report
// query, positions the parameter row, runs header edits through LockRecord
// and deletes a count's lines with its header.

#include "Tipos.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TDataSource;
class TGridStyle;
class TQuery;
class TQueryReportDataSet;
class TReport;
class TSession;
class TTable;

class TDM : public QObject
{
    Q_OBJECT

public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    TSession &Sessao() { return *m_sessao; }

    // Positions tb_Parametro_Balcao on the row of gCod_Empresa; no row: stays.
    void CarregaParametros();
    // One edit, post or delete of `Tabela`; a record held by another
    // station is tried 7 times, 500 ms apart, any other failure comes back at
    // once. Shows nothing (the window asks and tells, see TTravaRegistro).
    [[nodiscard]] TResultadoLock LockRecord(TTable *Tabela, TTipoNaveg TipoNaveg);

    // Undo's delete: the current header goes only when the database holds no
    // line of it at that moment, asked in the transaction that deletes it.
    // Feito when it was deleted, ComLinhas when it stays.
    [[nodiscard]] TResultadoLock ExcluirContagemSemLinhas();

    // The lines of the current header take its company and date as shown
    // (after Undo put back the stored ones). Throws EDBEngineError.
    void LinhasSeguemCabecalho();

    void tb_Tab_InvcBeforeDelete(TTable &DataSet);
    void tb_Tab_InvcAfterDelete(TTable &DataSet);

    // The 500 ms pause between retries; tests replace it.
    std::function<void()> Pausa;

signals:
    // The header being edited lost its record lock to another station while
    // a dropped server connection was made again: the edit must be given up.
    // `Mensagem` says so to the operator.
    void EdicaoPerdida(const QString &Mensagem);

public:

    TTable *tb_Parametro_Balcao;
    TDataSource *ds_Parametro_Balcao;
    TTable *tb_Empresas;
    TDataSource *ds_Empresas;
    TTable *tb_Itens;
    TDataSource *ds_Itens;
    TTable *tb_Tab_invc;
    TDataSource *ds_Tab_invc;
    TTable *tb_Tab_invi;
    TDataSource *ds_Tab_invi;

    // Even and odd rows of the line list and of the search grid.
    TGridStyle *cxStyle1;
    TGridStyle *cxStyle2;

    // Report queries and their data sources.
    TQuery *qr_Tab_invc;
    TDataSource *dsqr_Tab_invc;
    TQuery *qr_Tab_invi;
    TDataSource *dsqr_Tab_invi;

    // The count report and what it reads of the two queries.
    std::unique_ptr<TQueryReportDataSet> frxds_tab_invc;
    std::unique_ptr<TQueryReportDataSet> frxds_tab_invi;
    std::unique_ptr<TReport> frxReport;

private:
    // A header's post; an edited one takes its lines along (LinhasSeguem).
    void Salvar(TTable *Tabela);
    qint64 LinhasSeguem(TTable *Cabecalho);

    std::unique_ptr<TSession> m_sessao;
    QString Num_Lancto;
    QString Cod_Empresa;
    QString Data_Inclusao;
    bool m_soSemLinhas = false;
};

// The one data module of the program.
extern TDM *DM;
