#pragma once

// uTavoInventario: the count window. Shows one count at a time: its header,
// the item-entry strip and the list of its lines.

#include "ModoForm.h"
#include "Tipos.h"

#include <QMainWindow>

#include <exception>
#include <functional>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBLabel;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;
class TDataSource;
class TImageButton;
class TRibbon;
class TStatusBar;

class TfrmTavoInventario : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmTavoInventario(QWidget *parent = nullptr);
    ~TfrmTavoInventario() override;

    // Runs the window-shown steps (which may throw, for the start-up guard),
    // then shows the window maximised.
    void Exibir();

    void Bloquear_Campos(bool Bloquear);
    void Limpar_Campos();
    bool IsChanged() const;
    TModoForm Modo_Form() const { return FModo_Form; }

    // Count lines.
    int GetMax_Sequencia();
    void Reorder_Sequencia();
    bool Localizar_Item(const QString &CodigoBarra, double Qtd);
    void Excluir_Item(const QString &CodigoBarra, double Qtd);

    // Commands.
    QAction *act_Novo;
    QAction *act_Alterar;
    QAction *act_Excluir;
    QAction *act_Gravar;
    QAction *act_Localizar;
    QAction *act_Sair;
    QAction *act_Desfazer;
    QAction *act_Atualizar;
    QAction *act_Imprimir;
    QAction *act_Excluir_Item;
    QAction *act_Excluir_Item_Cod_Barra;
    QAction *act_Divergencias;
    QAction *act_Importar_Coletor;

    // Ribbon.
    TRibbon *dxRibbon;
    TImageButton *dxlgbtn_Novo;
    TImageButton *dxlgbtn_Alterar;
    TImageButton *dxlgbtn_Gravar;
    TImageButton *dxlgbtn_Desfazer;
    TImageButton *dxlgbtn_Atualizar;
    TImageButton *dxlgbtn_Excluir;
    TImageButton *dxlgbtn_Imprimir;
    TImageButton *dxlgbtn_Localizar;
    TImageButton *dxlgbtn_Divergencias;
    TImageButton *dxlgbtn_Importar_Coletor;
    TImageButton *dxlgbtn_Sair;

    // Header strip.
    QWidget *cxGroupBox_Cabecalho;
    TDBEdit *cxedtNumero_do_Lancamento;
    TDBLookupComboBox *cxdbcb_Codigo_Empresa;
    TDBDateEdit *cxdbdate_Data_Inclusao;
    TDBMemo *cxdbmemo_Obs;
    TDBLabel *cxDBLbl_Situacao;

    // Item strip.
    QWidget *cxGroupBox_Item;
    QLabel *lbl_Item;
    QLabel *cxImgBar;
    QLineEdit *cxedt_Cod_Barras;
    QLabel *cxLbDescriBar;
    TImageButton *cxButton1;
    TImageButton *cxButton2;

    // Line list.
    TDBGrid *gdTab_InvI;
    QMenu *dxPopupMenu;
    TDataSource *ds_Tab_InvI;

    // The collector file to import; empty: the operator gave up. Tests answer here.
    static std::function<QString(QWidget *Pai)> EscolherArquivoColetor;

    // Status bar.
    TStatusBar *dxStatusBar;
    TDBNavigator *cxDBNavigator1;
    QLabel *cxImage1;
    QLabel *cxImage2;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    bool FormCloseQuery();
    void SetModo_Form(TModoForm Value);
    void AplicarModoComandos();
    void ds_Tab_InvIDataChange();
    void DM_EdicaoPerdida(const QString &Mensagem);
    void cxdbdate_Data_InclusaoKeyDown(QKeyEvent *Key);
    void cxdbmemo_ObsKeyDown(QKeyEvent *Key);
    void cxedt_Cod_BarrasKeyDown(QKeyEvent *Key);
    // In Adicao and Edicao the barcode box takes the next scan.
    void Focar_Leitura();
    // The line the list shows selected is the line table's current one.
    bool Linha_Visivel_Selecionada() const;

    void CriarComandos();
    void CriarRibbon();
    void CriarCabecalho(QWidget *pagina);
    void CriarItem(QWidget *pagina);
    void CriarLista(QWidget *pagina);
    void CriarStatus();

    void act_NovoExecute();
    void act_AlterarExecute();
    void act_GravarExecute();
    void act_DesfazerExecute();
    void act_ExcluirExecute();
    void act_AtualizarExecute();
    void act_SairExecute();
    void act_LocalizarExecute();
    void act_ImprimirExecute();
    void act_DivergenciasExecute();
    void act_Importar_ColetorExecute();
    void act_Excluir_ItemExecute();
    void act_Excluir_Item_Cod_BarraExecute();
    void cxDBLookupComboBox1PropertiesChange();
    TResultadoLock GravarNovoInventario();

    bool Criar_Ficha_Estoque(const QString &CodigoEmpresa, const QString &CodigoItem);

    TModoForm FModo_Form = TModoForm::Inicial;
    bool FExibida = false;
    std::exception_ptr FErroExibicao;
};
