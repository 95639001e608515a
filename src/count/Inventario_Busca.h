#pragma once

// uInventario_Busca: lists the saved counts of a company in a range of
// inclusion dates and lets the operator pick one. Closes with OK once a
// count is chosen; its key is then in Num_lancto, Cod_Empresa and
// Data_Inclusao.

#include "ModeloBusca.h"

#include <QString>

#include <memory>

class QKeyEvent;
class QMenu;
class TDados;
class TDataSource;
class TDateCombo;
class TLookupComboBox;

class TfrmInventario_Busca : public TfrmModeloBusca
{
    Q_OBJECT

public:
    explicit TfrmInventario_Busca(QWidget *parent = nullptr);
    ~TfrmInventario_Busca() override;

    const QString &Cod_Empresa() const { return fCod_Empresa; }
    void SetCod_Empresa(const QString &Value) { fCod_Empresa = Value; }
    const QString &Data_Inclusao() const { return fData_Inclusao; }
    void SetData_Inclusao(const QString &Value) { fData_Inclusao = Value; }
    const QString &Num_lancto() const { return fNum_lancto; }
    void SetNum_lancto(const QString &Value) { fNum_lancto = Value; }

    // The helper holding the current result; null before the first search
    // and after the window has closed.
    const TDados *Resultado() const { return Dados.get(); }

    QString fCod_Empresa;
    QString fData_Inclusao; // the date column's text (regional short date)
    QString fNum_lancto;

    QAction *act_Selecionar;
    // The chosen row's company and date against the books, without leaving the search.
    QAction *act_Divergencias;
    TLookupComboBox *dxcb_Empresa;
    TDateCombo *dxdate_Data_Inicial;
    TDateCombo *dxdate_Data_Final;
    TImageButton *dxlgbtn_Buscar;
    TImageButton *dxlgbtn_Selecionar;
    TImageButton *dxlgbtn_Divergencias;
    TImageButton *dslgbtn_Fechar;
    QMenu *dxPopup;
    TDataSource *dsInventario;

public slots:
    // Every way of closing passes here: the result goes with the window.
    void done(int r) override;

protected:
    void FormShow() override;
    void act_BuscarExecute() override;

private:
    void FormClose();
    void dxdate_Data_FinalKeyDown(QKeyEvent *Key);
    void dsInventarioDataChange();
    void act_SelecionarExecute();
    void act_DivergenciasExecute();
    void cxTableViewDblClick();
    void Liberar_Dados();

    std::unique_ptr<TDados> Dados;
};
