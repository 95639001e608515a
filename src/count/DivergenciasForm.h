#pragma once

// The counts of a company and date against its book stock: one row per
// counted item and per item in stock nobody counted, with the footers the
// manager reads first (items, over, under, net value).

#include "Divergencias.h"
#include "FormModelo.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class TDBGrid;
class TDataSource;
class TDivergenciasDataSet;
class TImageButton;
class TRibbonBar;
class TSession;

class TfrmDivergencias : public TformModelo
{
    Q_OBJECT

public:
    TfrmDivergencias(TSession &Sessao, const QString &Empresa, const QDate &Data, QWidget *parent = nullptr);
    ~TfrmDivergencias() override;

    // Runs the comparison; false, with the error shown, when it failed.
    bool Carregar();

    // The window for a company and date on the data module's session, shown
    // through Mostrar (modal) once the comparison has run.
    static void Abrir(const QString &Empresa, const QDate &Data, QWidget *Pai);
    // Tests put a reader of the window here so that no modal loop runs.
    static std::function<void(TfrmDivergencias &Janela)> Mostrar;

    // The rows in the grid's order, without those the filter row hides: what prints and exports.
    std::vector<TDivergencia> Linhas_Visiveis() const;

    // Where the CSV goes; empty: the operator gave up. Tests answer here.
    static std::function<QString(QWidget *Pai, const QString &Sugestao)> EscolherArquivoCsv;

    const QString &Empresa() const { return FEmpresa; }
    const QDate &Data() const { return FData; }

    TRibbonBar *dxBarOpcoes;
    QCheckBox *cxchk_Ocultar_Nao_Contados;
    QAction *act_Imprimir;
    QAction *act_Exportar;
    QAction *act_Fechar;
    TImageButton *dxlgbtn_Imprimir;
    TImageButton *dxlgbtn_Exportar;
    TImageButton *dxlgbtn_Fechar;
    TDBGrid *cxGrid;
    TDivergenciasDataSet *tb_Divergencias;
    TDataSource *dsDivergencias;

private:
    void act_ImprimirExecute();
    void act_ExportarExecute();
    void Cabecalho_Clicado(int Coluna);

    TSession &FSessao;
    QString FEmpresa;
    QString FNome_Empresa;
    QDate FData;
};
