/*
 * Builds and runs the count window: a ribbon of commands, a header bound to the data module's
 * header table, a scanner box for item reads, and a grid of the count's lines. The mode, set
 * through SetModo_Form, decides which commands are enabled, which fields can be edited and where
 * the focus goes. The line data source turns the two line-delete commands on while an edited count
 * has lines. Command handlers run inside TTratamento::Executar and then hand the keyboard back to
 * the barcode box when the mode is unchanged. Showing the window opens the tables, applies the
 * company filter and loads the operator's name. Closing is refused while the header is in insert
 * or edit.
 */
#include "TavoInventario.h"

#include "AcompanhamentoLinhas.h"
#include "BibDados.h"
#include "ControlesItem.h"
#include "Bibliot.h"
#include "DBGrid.h"
#include "DM.h"
#include "DataSource.h"
#include "FormatFloat.h"
#include "GridColumn.h"
#include "ImagensComandos.h"
#include "Mensagens.h"
#include "Query.h"
#include "ResourcePortugues.h"
#include "TAtalhosJanela.h"
#include "TDBDateEdit.h"
#include "TDBEdit.h"
#include "TDBLabel.h"
#include "TDBLookupComboBox.h"
#include "TDBMemo.h"
#include "TDBNavigator.h"
#include "TFontes.h"
#include "TImageButton.h"
#include "TRibbon.h"
#include "TRibbonBar.h"
#include "TStatusBar.h"
#include "TStatusPanel.h"
#include "TThemeIcons.h"
#include "TUpperCaseValidator.h"
#include "TextosToolkit.h"
#include "Table.h"
#include "Tratamento.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds a command that fires anywhere in the window. Caption and hint are UTF-8 literals, and the
// hint serves as both tooltip and status tip. The image index is used for the icon and is also
// kept in the "imagem" property.
QAction *Comando(QObject *parent, const char *nome, const char *caption, const char *hint, int imagem,
                 const QList<QKeySequence> &atalhos)
{
    auto *action = new QAction(QString::fromUtf8(caption), parent);
    action->setObjectName(QString::fromLatin1(nome));
    action->setToolTip(QString::fromUtf8(hint));
    action->setStatusTip(QString::fromUtf8(hint));
    action->setIcon(ImagensComandos::Imagem(imagem));
    action->setProperty("imagem", imagem);
    action->setShortcuts(atalhos);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

QLabel *Rotulo(const QString &texto, QWidget *parent)
{
    auto *label = new QLabel(texto, parent);
    return label;
}

} // namespace

// All building happens in FormCreate. The lookup tables are opened only on the first show.
TfrmTavoInventario::TfrmTavoInventario(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmTavoInventario"));
    FormCreate();
}

TfrmTavoInventario::~TfrmTavoInventario() = default;

// Builds in a fixed order. The commands come first, because the ribbon buttons, the item buttons
// and the grid's popup menu all take the act_ pointers. The ribbon, page and status bar follow,
// and the data links and the starting mode come last.
void TfrmTavoInventario::FormCreate()
{
    Traduzir_Recursos();
    Registrar_Fontes();
    new TAtalhosJanela(this);
    setWindowTitle(QStringLiteral("Tavo Inventário"));
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(11);
    setFont(fonte);

    CriarComandos();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CriarRibbon();
    layout->addWidget(dxRibbon);

    // A page area without tab headers holding one page.
    auto *paginas = new QStackedWidget(central);
    auto *pagina = new QWidget(paginas);
    auto *layoutPagina = new QVBoxLayout(pagina);
    layoutPagina->setContentsMargins(4, 4, 4, 4);
    CriarCabecalho(pagina);
    layoutPagina->addWidget(cxGroupBox_Cabecalho);
    CriarItem(pagina);
    layoutPagina->addWidget(cxGroupBox_Item);
    CriarLista(pagina);
    layoutPagina->addWidget(gdTab_InvI, 1);
    paginas->addWidget(pagina);
    layout->addWidget(paginas, 1);

    CriarStatus();
    layout->addWidget(dxStatusBar);
    setCentralWidget(central);

    // The window's own data source on the line table drives ds_Tab_InvIDataChange, which keeps the
    // line-delete commands in step with whether the count has lines.
    ds_Tab_InvI = new TDataSource(this);
    ds_Tab_InvI->SetDataSet(DM->tb_Tab_invi);
    connect(ds_Tab_InvI, &TDataSource::DataChange, this, &TfrmTavoInventario::ds_Tab_InvIDataChange);
    // Queued: the lock is found lost in the middle of a statement.
    connect(DM, &TDM::EdicaoPerdida, this, &TfrmTavoInventario::DM_EdicaoPerdida, Qt::QueuedConnection);

    // Inicial runs Limpar_Campos, which closes and reopens both count tables, and it locks the
    // header fields.
    SetModo_Form(TModoForm::Inicial);
}

// Each command gets a fixed image index and one shortcut. Excluir and Desfazer get a second
// shortcut on their ribbon buttons in CriarRibbon.
void TfrmTavoInventario::CriarComandos()
{
    act_Novo = Comando(this, "act_Novo", "Novo", "Incluir um novo inventário.", 1, {QKeySequence(Qt::ALT | Qt::Key_N)});
    act_Alterar = Comando(this, "act_Alterar", "Alterar", "Libera alterações em um inventário.", 2,
                          {QKeySequence(Qt::ALT | Qt::Key_A)});
    act_Excluir = Comando(this, "act_Excluir", "Excluir", "Excluir um inventário.", 3,
                          {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    act_Gravar = Comando(this, "act_Gravar", "Gravar", "Salvar um novo inventário ou gravar alterações em um inventário.", 5,
                         {QKeySequence(Qt::ALT | Qt::Key_G)});
    act_Localizar = Comando(this, "act_Localizar", "Localizar", "Abre a tela de pesquisa de inventário.", 6,
                            {QKeySequence(Qt::CTRL | Qt::Key_F)});
    act_Sair = Comando(this, "act_Sair", "Sair", "Sair do sistema Tavo Inventário.", 7, {QKeySequence(Qt::ALT | Qt::Key_F4)});
    act_Desfazer = Comando(this, "act_Desfazer", "Desfazer", "Desfazer alterações em um inventário.", 8,
                           {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    act_Atualizar = Comando(this, "act_Atualizar", "Atualizar", "Atualizar os dados de um inventário na tela.", 9,
                            {QKeySequence(Qt::Key_F5)});
    act_Imprimir = Comando(this, "act_Imprimir", "Imprimir", "Imprimir um inventário.", 10, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    act_Excluir_Item = Comando(this, "act_Excluir_Item", "Excluir item selecionado na lista",
                               "Exclui um item selecionado na lista.", 13, {QKeySequence(Qt::ALT | Qt::Key_D)});
    act_Excluir_Item_Cod_Barra = Comando(this, "act_Excluir_Item_Cod_Barra", "Exclui item pelo código de barras",
                                         "Exclui um item pelo código de barras.", 14,
                                         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)});
    act_Divergencias = Comando(this, "act_Divergencias", "Divergências",
                               "Compara as contagens da empresa e data com o saldo em estoque.", 15,
                               {QKeySequence(Qt::Key_F7)});
    act_Importar_Coletor = Comando(this, "act_Importar_Coletor", "Importar coletor",
                                   "Lê no inventário aberto o arquivo de leituras de um coletor de dados.", 16,
                                   {QKeySequence(Qt::CTRL | Qt::Key_I)});
    const QList<QAction *> todos = {act_Novo,     act_Alterar,   act_Excluir,      act_Gravar,
                                    act_Localizar, act_Sair,     act_Desfazer,     act_Atualizar,
                                    act_Imprimir, act_Excluir_Item, act_Excluir_Item_Cod_Barra,
                                    act_Divergencias, act_Importar_Coletor};
    // The actions are added to the window itself, so their shortcuts work wherever the focus is
    // inside it, not only while a button or menu that holds them is visible.
    addActions(todos);

    // Handlers run to their end; an engine error that escapes one is reported
    // and the window stays as it was.
    const auto ligar = [this](QAction *action, void (TfrmTavoInventario::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] {
            // The mode is read before the handler runs. This tells a handler that switched mode,
            // and so placed the focus itself, apart from one that left the mode alone.
            const TModoForm antes = FModo_Form;
            TTratamento::Executar([this, handler] { (this->*handler)(); });
            // A command that kept the count open for reading hands the
            // keyboard back to the scanner; a mode switch placed it itself,
            // and so did Gravar when it asks for the company or the date.
            const bool pedeCampo = cxdbcb_Codigo_Empresa->hasFocus() || cxdbdate_Data_Inclusao->hasFocus();
            // Example: a handler that stays in Edicao and leaves the focus on the grid sends it
            // back to cxedt_Cod_Barras. One that stays in Adicao with the focus on the company box
            // leaves it there. Outside Adicao and Edicao, Focar_Leitura does nothing.
            if (FModo_Form == antes && !pedeCampo)
                Focar_Leitura();
        });
    };
    ligar(act_Novo, &TfrmTavoInventario::act_NovoExecute);
    ligar(act_Alterar, &TfrmTavoInventario::act_AlterarExecute);
    ligar(act_Excluir, &TfrmTavoInventario::act_ExcluirExecute);
    ligar(act_Gravar, &TfrmTavoInventario::act_GravarExecute);
    ligar(act_Localizar, &TfrmTavoInventario::act_LocalizarExecute);
    ligar(act_Sair, &TfrmTavoInventario::act_SairExecute);
    ligar(act_Desfazer, &TfrmTavoInventario::act_DesfazerExecute);
    ligar(act_Atualizar, &TfrmTavoInventario::act_AtualizarExecute);
    ligar(act_Imprimir, &TfrmTavoInventario::act_ImprimirExecute);
    ligar(act_Divergencias, &TfrmTavoInventario::act_DivergenciasExecute);
    ligar(act_Importar_Coletor, &TfrmTavoInventario::act_Importar_ColetorExecute);
    ligar(act_Excluir_Item, &TfrmTavoInventario::act_Excluir_ItemExecute);
    ligar(act_Excluir_Item_Cod_Barra, &TfrmTavoInventario::act_Excluir_Item_Cod_BarraExecute);
}

// Builds one ribbon tab, with its header hidden, holding one bar. Separators split the buttons
// into groups: new/change/save, undo/refresh/delete, print/search/divergences, import, and exit.
void TfrmTavoInventario::CriarRibbon()
{
    dxRibbon = new TRibbon(this);
    dxRibbon->setObjectName(QStringLiteral("dxRibbon"));
    dxRibbon->SetRibbonHeight(101);
    dxRibbon->SetColorScheme(QStringLiteral("Blue"));
    dxRibbon->SetShowTabHeaders(false);
    const int tab = dxRibbon->AddTab(QStringLiteral("Inventário"));
    TRibbonBar *bar = dxRibbon->AddBar(tab, QStringLiteral("Cadastro"));
    bar->setObjectName(QStringLiteral("dxBar_Cadastro"));
    const auto botao = [bar](QAction *action, const char *nome) {
        TImageButton *b = bar->AddLargeButton(action);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    dxlgbtn_Novo = botao(act_Novo, "dxlgbtn_Novo");
    dxlgbtn_Alterar = botao(act_Alterar, "dxlgbtn_Alterar");
    dxlgbtn_Gravar = botao(act_Gravar, "dxlgbtn_Gravar");
    bar->AddSeparator();
    dxlgbtn_Desfazer = botao(act_Desfazer, "dxlgbtn_Desfazer");
    dxlgbtn_Atualizar = botao(act_Atualizar, "dxlgbtn_Atualizar");
    dxlgbtn_Excluir = botao(act_Excluir, "dxlgbtn_Excluir");
    bar->AddSeparator();
    dxlgbtn_Imprimir = botao(act_Imprimir, "dxlgbtn_Imprimir");
    dxlgbtn_Localizar = botao(act_Localizar, "dxlgbtn_Localizar");
    dxlgbtn_Divergencias = botao(act_Divergencias, "dxlgbtn_Divergencias");
    bar->AddSeparator();
    dxlgbtn_Importar_Coletor = botao(act_Importar_Coletor, "dxlgbtn_Importar_Coletor");
    bar->AddSeparator();
    dxlgbtn_Sair = botao(act_Sair, "dxlgbtn_Sair");
    // These extra shortcuts sit on the buttons rather than on the actions: Ctrl+D for Excluir next
    // to its Ctrl+Delete, and Alt+Z for Desfazer next to its Ctrl+Z.
    dxlgbtn_Excluir->AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    dxlgbtn_Desfazer->AddShortcut(QKeySequence(Qt::ALT | Qt::Key_Z));
}

// Builds the header fields, all bound to DM->ds_Tab_invc: number, company, date, state and notes.
// The number is never editable here. Company and date are turned on by Bloquear_Campos according
// to the mode.
void TfrmTavoInventario::CriarCabecalho(QWidget *pagina)
{
    cxGroupBox_Cabecalho = new QWidget(pagina);
    cxGroupBox_Cabecalho->setObjectName(QStringLiteral("cxGroupBox_Cabecalho"));
    cxGroupBox_Cabecalho->setFixedHeight(80);
    auto *grade = new QGridLayout(cxGroupBox_Cabecalho);
    grade->setContentsMargins(4, 2, 4, 2);

    cxedtNumero_do_Lancamento = new TDBEdit(cxGroupBox_Cabecalho);
    cxedtNumero_do_Lancamento->setObjectName(QStringLiteral("cxedtNumero_do_Lancamento"));
    cxedtNumero_do_Lancamento->SetDataSource(DM->ds_Tab_invc);
    cxedtNumero_do_Lancamento->SetDataField(QStringLiteral("Numero do Lancamento"));
    cxedtNumero_do_Lancamento->setFixedWidth(48);
    cxedtNumero_do_Lancamento->setEnabled(false);

    // The lookup stores Codigo da Empresa, while its drop-down lists the code and the trade name.
    // List field index 1 is the second column added, the trade name.
    cxdbcb_Codigo_Empresa = new TDBLookupComboBox(cxGroupBox_Cabecalho);
    cxdbcb_Codigo_Empresa->setObjectName(QStringLiteral("cxdbcb_Codigo_Empresa"));
    cxdbcb_Codigo_Empresa->SetDataSource(DM->ds_Tab_invc);
    cxdbcb_Codigo_Empresa->SetDataField(QStringLiteral("Codigo da Empresa"));
    cxdbcb_Codigo_Empresa->SetListSource(DM->ds_Empresas);
    cxdbcb_Codigo_Empresa->SetKeyFieldName(QStringLiteral("Codigo da Empresa"));
    cxdbcb_Codigo_Empresa->AddListColumn(QStringLiteral("Codigo da Empresa"), QStringLiteral("Código"), 40);
    cxdbcb_Codigo_Empresa->AddListColumn(QStringLiteral("Nome Fantasia Empresa"), QStringLiteral("Nome Fantasia"), 260);
    cxdbcb_Codigo_Empresa->SetListFieldIndex(1);
    cxdbcb_Codigo_Empresa->SetDropDownWidth(300);
    cxdbcb_Codigo_Empresa->setFixedWidth(231);
    cxdbcb_Codigo_Empresa->setEnabled(false);
    // A change of company runs under TTratamento::Executar, so an engine error raised there is
    // reported instead of escaping through the signal.
    connect(cxdbcb_Codigo_Empresa, &TLookupComboBox::Changed, this,
            [this] { TTratamento::Executar([this] { cxDBLookupComboBox1PropertiesChange(); }); });

    cxdbdate_Data_Inclusao = new TDBDateEdit(cxGroupBox_Cabecalho);
    cxdbdate_Data_Inclusao->setObjectName(QStringLiteral("cxdbdate_Data_Inclusao"));
    cxdbdate_Data_Inclusao->SetDataSource(DM->ds_Tab_invc);
    cxdbdate_Data_Inclusao->SetDataField(QStringLiteral("Data_Inclusao"));
    cxdbdate_Data_Inclusao->setFixedWidth(92);
    connect(cxdbdate_Data_Inclusao, &TDateCombo::KeyDown, this, &TfrmTavoInventario::cxdbdate_Data_InclusaoKeyDown);
    // Queued: the box tells it while the focus is moving.
    connect(cxdbdate_Data_Inclusao, &TDateCombo::DataInvalida, this,
            [] { TMensagens::MSG_Atencao(TTextosToolkit::Texto(QStringLiteral("Invalid Date"))); }, Qt::QueuedConnection);

    cxDBLbl_Situacao = new TDBLabel(cxGroupBox_Cabecalho);
    cxDBLbl_Situacao->setObjectName(QStringLiteral("cxDBLbl_Situacao"));
    cxDBLbl_Situacao->SetDataSource(DM->ds_Tab_invc);
    cxDBLbl_Situacao->SetDataField(QStringLiteral("Situacao"));
    cxDBLbl_Situacao->setFixedSize(110, 21);
    QFont negrito = cxDBLbl_Situacao->font();
    negrito.setBold(true);
    cxDBLbl_Situacao->setFont(negrito);

    // Notes are upper-cased as typed, and Return adds no line. That lets Enter move on to the
    // barcode box through cxdbmemo_ObsKeyDown.
    cxdbmemo_Obs = new TDBMemo(cxGroupBox_Cabecalho);
    cxdbmemo_Obs->setObjectName(QStringLiteral("cxdbmemo_Obs"));
    cxdbmemo_Obs->SetDataSource(DM->ds_Tab_invc);
    cxdbmemo_Obs->SetDataField(QStringLiteral("Observacao"));
    cxdbmemo_Obs->SetUpperCase(true);
    cxdbmemo_Obs->SetWantReturns(false);
    cxdbmemo_Obs->setFixedSize(654, 35);
    connect(cxdbmemo_Obs, &TDBMemo::KeyDown, this, &TfrmTavoInventario::cxdbmemo_ObsKeyDown);

    auto *linha = new QHBoxLayout;
    linha->addWidget(Rotulo(QStringLiteral("Lançto"), cxGroupBox_Cabecalho));
    linha->addWidget(cxedtNumero_do_Lancamento);
    linha->addWidget(Rotulo(QStringLiteral("Empresa"), cxGroupBox_Cabecalho));
    linha->addWidget(cxdbcb_Codigo_Empresa);
    linha->addWidget(Rotulo(QStringLiteral("Data Inclusão"), cxGroupBox_Cabecalho));
    linha->addWidget(cxdbdate_Data_Inclusao);
    linha->addWidget(Rotulo(QStringLiteral("Situação:"), cxGroupBox_Cabecalho));
    linha->addWidget(cxDBLbl_Situacao);
    linha->addStretch(1);
    grade->addLayout(linha, 0, 0);
    auto *linha2 = new QHBoxLayout;
    linha2->addWidget(Rotulo(QStringLiteral("Obs."), cxGroupBox_Cabecalho));
    linha2->addWidget(cxdbmemo_Obs);
    linha2->addStretch(1);
    grade->addLayout(linha2, 1, 0);

    // Tab runs through number, company, date and notes. Enter follows the same path from the date,
    // through the KeyDown handlers, and ends in the barcode box.
    setTabOrder(cxedtNumero_do_Lancamento, cxdbcb_Codigo_Empresa);
    setTabOrder(cxdbcb_Codigo_Empresa, cxdbdate_Data_Inclusao);
    setTabOrder(cxdbdate_Data_Inclusao, cxdbmemo_Obs);
}

void TfrmTavoInventario::CriarItem(QWidget *pagina)
{
    cxGroupBox_Item = new QWidget(pagina);
    cxGroupBox_Item->setObjectName(QStringLiteral("cxGroupBox_Item"));
    cxGroupBox_Item->setFixedHeight(58);
    auto *linha = new QHBoxLayout(cxGroupBox_Item);
    linha->setContentsMargins(4, 2, 4, 2);

    // The label, picture, barcode box and description come ready-made from TControlesItem. The
    // window only sizes and styles the description and adds the two line-delete buttons.
    const TControlesItem controles = TControlesItem::Criar(cxGroupBox_Item);
    lbl_Item = controles.lbl_Item;
    cxImgBar = controles.cxImgBar;
    cxedt_Cod_Barras = controles.cxedt_Cod_Barras;
    cxLbDescriBar = controles.cxLbDescriBar;
    // The window filters the barcode box's keys so that Enter runs the read and Escape is
    // swallowed; see eventFilter.
    cxedt_Cod_Barras->installEventFilter(this);
    cxLbDescriBar->setFixedSize(196, 34);
    QFont fonteDescricao(QStringLiteral("Times New Roman"));
    fonteDescricao.setPixelSize(13);
    fonteDescricao.setBold(true);
    cxLbDescriBar->setFont(fonteDescricao);

    // These caption-less buttons are driven by the line-delete actions. The actions are enabled
    // only while a count in Adicao or Edicao has lines.
    cxButton1 = new TImageButton(act_Excluir_Item, cxGroupBox_Item);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->SetCaptionShown(false);
    cxButton1->setFixedSize(32, 32);
    cxButton2 = new TImageButton(act_Excluir_Item_Cod_Barra, cxGroupBox_Item);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->SetCaptionShown(false);
    cxButton2->setFixedSize(32, 32);

    linha->addWidget(lbl_Item);
    linha->addWidget(cxImgBar);
    linha->addWidget(cxedt_Cod_Barras);
    linha->addWidget(cxLbDescriBar);
    linha->addWidget(cxButton1);
    linha->addWidget(cxButton2);
    linha->addStretch(1);
}

// The grid shows DM->ds_Tab_invi with a count footer on the description and sum footers on
// quantity and cost. It also has a filter row and a navigator. The popup menu repeats the two
// line-delete commands.
void TfrmTavoInventario::CriarLista(QWidget *pagina)
{
    gdTab_InvI = new TDBGrid(pagina);
    gdTab_InvI->setObjectName(QStringLiteral("gdTab_InvI"));
    QList<TGridColumn> colunas;
    // Returns a pointer into colunas so the caller can set more properties. Use it before the next
    // coluna call, because appending to the QList may move its elements. Each use below finishes
    // before the next column is added.
    const auto coluna = [&colunas](const char *campo, const char *titulo, int largura, const char *formato = "",
                                   Qt::Alignment alinhamento = {}) {
        TGridColumn c;
        c.FieldName = QString::fromUtf8(campo);
        c.Caption = QString::fromUtf8(titulo);
        c.Width = largura;
        c.DisplayFormat = QString::fromUtf8(formato);
        c.Alignment = alinhamento;
        colunas << c;
        return &colunas.last();
    };
    // Widest texts each column must show whole: eight-digit sequences,
    // ten-character codes, four-letter units, barcodes of up to 25
    // characters and the footers of a count of 50,000 lines.
    coluna("Sequencia", "Sequência", 55, "00000000")->WidestText = QStringLiteral("00000000");
    coluna("Codigo do Item", "Código do Item", 80, "", Qt::AlignCenter)->WidestText = QStringLiteral("0000000000");
    TGridColumn *descricao = coluna("Descricao do Item", "Descrição do Item", 260);
    descricao->Footer = TFooterKind::Count;
    descricao->FooterFormat = QStringLiteral("Qtd Itens: 0;-0");
    descricao->FooterAlignment = Qt::AlignCenter;
    // The widest footer formats 50,000 with the footer's own format, so the "Qtd Itens:" text is
    // counted in the width too.
    descricao->WidestFooter = FormatFloat(descricao->FooterFormat, 50000);
    descricao->Stretch = true;
    coluna("Unidade", "Un", 20)->WidestText = QStringLiteral("MMMM");
    TGridColumn *quantidade = coluna("Quantidade", "", 90, ",0.000;-,0.000");
    quantidade->Footer = TFooterKind::Sum;
    quantidade->FooterFormat = QStringLiteral(",0.000;-,0.000");
    // The widest values are the most negative ones expected. -999999.999 in ",0.000" gives six
    // integer digits with a thousands separator, a sign and three decimals. The sum footer allows
    // two more integer digits for totals.
    quantidade->WidestText = FormatFloat(quantidade->DisplayFormat, -999999.999);
    quantidade->WidestFooter = FormatFloat(quantidade->FooterFormat, -99999999.999);
    // Barcodes are sized for 25 characters.
    coluna("Codigo de Barras", "", 100)->WidestText = QString(25, QLatin1Char('0'));
    TGridColumn *custo = coluna("Custo Unitario", "Custo Unitário", 100, ",0.00000;-,0.00000");
    custo->Footer = TFooterKind::Sum;
    custo->FooterFormat = QStringLiteral(",0.00000;-,0.00000");
    custo->WidestText = FormatFloat(custo->DisplayFormat, -999999.99999);
    custo->WidestFooter = FormatFloat(custo->FooterFormat, -99999999.99999);
    gdTab_InvI->SetColumns(colunas);
    gdTab_InvI->SetDataSource(DM->ds_Tab_invi);
    gdTab_InvI->SetRowStyles(DM->cxStyle1, DM->cxStyle2);
    gdTab_InvI->SetFilterRowVisible(true);
    gdTab_InvI->SetFooterVisible(true);
    gdTab_InvI->SetNavigatorVisible(true);

    dxPopupMenu = new QMenu(this);
    dxPopupMenu->setObjectName(QStringLiteral("dxPopupMenu"));
    dxPopupMenu->addAction(act_Excluir_Item);
    dxPopupMenu->addSeparator();
    dxPopupMenu->addAction(act_Excluir_Item_Cod_Barra);
    gdTab_InvI->SetPopupMenu(dxPopupMenu);
}

// Sets up six panels: 0 holds the header navigator, 1 the logo, 2 the program version, 3 the user
// picture, 4 the operator's badge and name, and 5 the directory and company. FormShow fills in the
// texts and pictures.
void TfrmTavoInventario::CriarStatus()
{
    dxStatusBar = new TStatusBar(this);
    dxStatusBar->setObjectName(QStringLiteral("dxStatusBar"));
    dxStatusBar->setFixedHeight(31);
    dxStatusBar->AddPanel(TStatusPanelKind::Container, 100);
    dxStatusBar->AddPanel(TStatusPanelKind::Container, 47, 47);
    dxStatusBar->AddPanel(TStatusPanelKind::Text, 100);
    dxStatusBar->AddPanel(TStatusPanelKind::Container, 30, 30);
    dxStatusBar->AddPanel(TStatusPanelKind::Text, 100);
    dxStatusBar->AddPanel(TStatusPanelKind::Text, 200);

    cxDBNavigator1 = new TDBNavigator(dxStatusBar);
    cxDBNavigator1->setObjectName(QStringLiteral("cxDBNavigator1"));
    // The navigator moves between count headers. Bloquear_Campos enables it only while the fields
    // are locked, so it is off in Adicao and Edicao.
    cxDBNavigator1->SetDataSource(DM->ds_Tab_invc);
    dxStatusBar->SetPanelWidget(0, cxDBNavigator1);

    cxImage1 = new QLabel(dxStatusBar);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setFixedSize(45, 27);
    cxImage1->setScaledContents(true);
    // Takes no clicks, but a disabled label would grey the picture out.
    cxImage1->setAttribute(Qt::WA_TransparentForMouseEvents);
    dxStatusBar->SetPanelWidget(1, cxImage1);

    cxImage2 = new QLabel(dxStatusBar);
    cxImage2->setObjectName(QStringLiteral("cxImage2"));
    cxImage2->setFixedSize(28, 28);
    cxImage2->setScaledContents(true);
    cxImage2->setAttribute(Qt::WA_TransparentForMouseEvents);
    dxStatusBar->SetPanelWidget(3, cxImage2);
}

// Inicial and Visualizacao allow new, refresh and search. Visualizacao also allows change, delete,
// print and divergences. Adicao and Edicao allow save, undo and collector import. The line-delete
// commands start off here. ds_Tab_InvIDataChange, which SetModo_Form calls last, turns them on.
void TfrmTavoInventario::AplicarModoComandos()
{
    const TModoForm m = FModo_Form;
    const bool navegando = m == TModoForm::Inicial || m == TModoForm::Visualizacao;
    const bool editando = m == TModoForm::Adicao || m == TModoForm::Edicao;
    act_Novo->setEnabled(navegando);
    act_Alterar->setEnabled(m == TModoForm::Visualizacao);
    act_Gravar->setEnabled(editando);
    act_Desfazer->setEnabled(editando);
    act_Atualizar->setEnabled(navegando);
    act_Excluir->setEnabled(m == TModoForm::Visualizacao);
    act_Imprimir->setEnabled(m == TModoForm::Visualizacao);
    act_Divergencias->setEnabled(m == TModoForm::Visualizacao);
    act_Importar_Coletor->setEnabled(editando);
    act_Localizar->setEnabled(navegando);
    act_Excluir_Item->setEnabled(false);
    act_Excluir_Item_Cod_Barra->setEnabled(false);
    act_Sair->setEnabled(true);
}

void TfrmTavoInventario::SetModo_Form(TModoForm Value)
{
    // The field is set first, because AplicarModoComandos, Bloquear_Campos and Focar_Leitura all
    // read FModo_Form.
    FModo_Form = Value;
    AplicarModoComandos();
    switch (Value) {
    case TModoForm::Inicial:
        Limpar_Campos();
        Bloquear_Campos(true);
        break;
    case TModoForm::Adicao:
        Limpar_Campos();
        Bloquear_Campos(false);
        // The company box is disabled when gCod_Empresa fixes the company, so the focus then goes
        // to the date.
        if (cxdbcb_Codigo_Empresa->isEnabled())
            cxdbcb_Codigo_Empresa->setFocus();
        else
            cxdbdate_Data_Inclusao->setFocus();
        break;
    case TModoForm::Visualizacao: {
        Bloquear_Campos(true);
        const bool ativa = DM->tb_Tab_invc->Active();
        // Visualizacao without an open header table, or with no company on the current header,
        // falls back to Inicial, which clears the tables. The recursive call also redoes the
        // commands, and ds_Tab_InvIDataChange runs once more after the break.
        if (!ativa || DM->tb_Tab_invc->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString().isEmpty())
            SetModo_Form(TModoForm::Inicial);
        break;
    }
    case TModoForm::Edicao:
        Bloquear_Campos(false);
        cxedt_Cod_Barras->setFocus();
        break;
    }
    // Runs last, so the line-delete commands match the final mode and the lines present after any
    // clearing.
    ds_Tab_InvIDataChange();
}

// In Edicao, company and date stay disabled whatever Bloquear says, so a count keeps the company
// and date that RetiradaItem uses to find its lines. In the other modes the date follows Bloquear,
// and the company also needs gCod_Empresa to be empty. Example: Adicao with gCod_Empresa set
// enables the date and disables the company.
void TfrmTavoInventario::Bloquear_Campos(bool Bloquear)
{
    if (FModo_Form == TModoForm::Edicao) {
        cxdbcb_Codigo_Empresa->setEnabled(false);
        cxdbdate_Data_Inclusao->setEnabled(false);
    } else {
        cxdbdate_Data_Inclusao->setEnabled(!Bloquear);
        cxdbcb_Codigo_Empresa->setEnabled(!Bloquear && gCod_Empresa.isEmpty());
    }
    cxdbmemo_Obs->setReadOnly(Bloquear);
    cxedt_Cod_Barras->setReadOnly(Bloquear);
    cxDBNavigator1->setEnabled(Bloquear);
}

// Clears what the window shows by closing and reopening both count tables, lines first.
void TfrmTavoInventario::Limpar_Campos()
{
    DM->tb_Tab_invi->Close();
    DM->tb_Tab_invc->Close();
    DM->tb_Tab_invi->Open();
    DM->tb_Tab_invc->Open();
}

// Only the header's state is checked: a pending header insert or edit counts as changed, and the
// line table is not looked at.
bool TfrmTavoInventario::IsChanged() const
{
    const TDataSetState state = DM->tb_Tab_invc->State();
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

// FExibida makes FormShow run once, whether the window is shown through Exibir or by a plain show.
// Here FormShow runs before showMaximized, so its exceptions reach the caller.
void TfrmTavoInventario::Exibir()
{
    if (!FExibida) {
        FExibida = true;
        FormShow();
    }
    showMaximized();
}

void TfrmTavoInventario::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (FExibida)
        return;
    FExibida = true;
    try {
        FormShow();
    } catch (...) {
        // The exception is kept in FErroExibicao rather than propagated out of the Qt event
        // handler.
        FErroExibicao = std::current_exception();
    }
}

// Opens each lookup and count table only if it is closed, then switches to Visualizacao. That
// falls back to Inicial when the first header has no company. Limpar_Campos then reopens the count
// tables.
void TfrmTavoInventario::FormShow()
{
    cxedt_Cod_Barras->setFocus();
    if (!DM->tb_Itens->Active())
        DM->tb_Itens->Open();
    if (!DM->tb_Empresas->Active())
        DM->tb_Empresas->Open();
    if (!DM->tb_Tab_invi->Active())
        DM->tb_Tab_invi->Open();
    if (!DM->tb_Tab_invc->Active())
        DM->tb_Tab_invc->Open();

    SetModo_Form(TModoForm::Visualizacao);
    Limpar_Campos();
    // Lines the handhelds and other stations store show without F5.
    new TAcompanhamentoLinhas(*DM, gdTab_InvI->View(), this);

    dxStatusBar->SetPanelText(2, Versao_Programa());

    // The Debian package installs the logo without the blank in its name.
    QString logo = Diretorio_Aplicacao() + QStringLiteral("Imagens/TAVO_ Logo.png");
    if (!QFileInfo::exists(logo))
        logo = Diretorio_Aplicacao() + QStringLiteral("Imagens/TAVO_Logo.png");
    if (QFileInfo::exists(logo))
        cxImage1->setPixmap(QPixmap(logo));
    const QString usuario = Diretorio_Aplicacao() + QStringLiteral("Imagens/User.png");
    if (QFileInfo::exists(usuario))
        cxImage2->setPixmap(QPixmap(usuario));

    // With a fixed company, the header table is filtered to that company's counts and the status
    // bar names it. If the code is not found among the companies, neither happens.
    if (!gCod_Empresa.isEmpty()) {
        if (DM->tb_Empresas->Locate(QStringLiteral("Codigo da Empresa"), QStringList{gCod_Empresa})) {
            dxStatusBar->SetPanelText(5, gDiretorio + QStringLiteral(" Empresa: ") + gCod_Empresa + QStringLiteral(" - ")
                                             + DM->tb_Empresas->FieldByName(QStringLiteral("Nome Fantasia Empresa"))->AsString());
            // Quotes doubled so that a code holding one still reads as one value.
            QString codigo = gCod_Empresa;
            codigo.replace(QLatin1Char('\''), QLatin1String("''"));
            // Example: a code O'B gives the filter [Codigo da Empresa] = 'O''B'.
            DM->tb_Tab_invc->SetFilter(QStringLiteral("[Codigo da Empresa] = '") + codigo + QStringLiteral("'"));
            DM->tb_Tab_invc->SetFiltered(true);
        }
    } else {
        // Without a fixed company, any earlier filter is removed, so the counts of every company
        // show.
        DM->tb_Tab_invc->SetFilter(QString());
        DM->tb_Tab_invc->SetFiltered(false);
    }

    // Looks up the operator's badge and name by the daily control number. If the query returns no
    // row, gChapa and gNome_Operador keep their earlier values, and those are what panel 4 shows.
    if (!gNumero_Controle_Dia.isEmpty()) {
        TDados Dados(QStringLiteral("N_CADASTRO"),
                     QStringLiteral("SELECT Contrdia.\"Numero_Controle_Dia\", Contrdia.\"Chapa\", Contrdia.\"Nome\" from "
                                    "\":N_CADASTRO:Contrdia\" Contrdia where (Contrdia.\"Numero_Controle_Dia\" = ")
                         + QuotedStr(gNumero_Controle_Dia) + QStringLiteral(")"));
        TTratamento::Executar([&Dados] { Dados.GetDados(); });
        TQuery *Qry = Dados.Qry;
        if (!Qry->IsEmpty()) {
            gChapa = Qry->FieldByName(QStringLiteral("Chapa"))->AsString();
            gNome_Operador = Qry->FieldByName(QStringLiteral("Nome"))->AsString();
        }
        dxStatusBar->SetPanelText(4, gChapa + QStringLiteral(" - ") + gNome_Operador);
    }
}

// Refuses to close while the header is in insert or edit, and tells the user to save or undo
// first.
bool TfrmTavoInventario::FormCloseQuery()
{
    if (IsChanged()) {
        TMensagens::MSG_Atencao(QStringLiteral("Você precisa salvar ou desfazer alterações antes de Sair !"));
        return false;
    }
    return true;
}

void TfrmTavoInventario::FormClose()
{
    // Closes only the tables that are open, including tb_Parametro_Balcao, which FormShow does not
    // open.
    for (TTable *tabela : {DM->tb_Tab_invc, DM->tb_Tab_invi, DM->tb_Empresas, DM->tb_Itens, DM->tb_Parametro_Balcao})
        if (tabela->Active())
            tabela->Close();
}

void TfrmTavoInventario::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfrmTavoInventario::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == static_cast<QWidget *>(gdTab_InvI->View())) {
        // The next control after the rows is the filter row, where a scan
        // would become a filter; while reading, Enter goes back to the box.
        Focar_Leitura();
        event->accept();
        return;
    }
    // Other Enter and Escape presses go to Tratar_Enter_Esc as character 13 or 27. The barcode box
    // never sends these keys here, because eventFilter consumes them first.
    if (enter || event->key() == Qt::Key_Escape) {
        QChar tecla = event->key() == Qt::Key_Escape ? QChar(27) : QChar(13);
        Tratar_Enter_Esc(this, tecla);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// The barcode box is writable only in Adicao and Edicao, so only then does the focus go to it.
void TfrmTavoInventario::Focar_Leitura()
{
    if (FModo_Form == TModoForm::Adicao || FModo_Form == TModoForm::Edicao)
        cxedt_Cod_Barras->setFocus();
}

// True only when the grid has a selected row, the line table is open, and the selected row is the
// line table's current row. A grid value of -1 means no selection and gives false.
bool TfrmTavoInventario::Linha_Visivel_Selecionada() const
{
    const int selecionada = gdTab_InvI->SelectedRow();
    return selecionada >= 0 && DM->tb_Tab_invi->Active() && selecionada == DM->tb_Tab_invi->CurrentRow();
}


bool TfrmTavoInventario::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the barcode box runs the read and is consumed, so keyPressEvent never turns it into
    // focus movement. Other keys reach the box as usual.
    if (watched == cxedt_Cod_Barras && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape)
            return true; // the box keeps the focus for the next scan
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The key event is passed by pointer. Executar runs the lambda before eventFilter
            // returns, so the pointer is still valid when cxedt_Cod_BarrasKeyDown uses it.
            TTratamento::Executar([this, key] { cxedt_Cod_BarrasKeyDown(key); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmTavoInventario::cxdbdate_Data_InclusaoKeyDown(QKeyEvent *Key)
{
    // Handled here: the window's own Enter must not move the focus on again.
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
        cxdbmemo_Obs->setFocus();
        Key->accept();
    }
}

void TfrmTavoInventario::cxdbmemo_ObsKeyDown(QKeyEvent *Key)
{
    // Enter in the notes sends the focus to the barcode box. With WantReturns off, Return would
    // not add a line anyway.
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
        cxedt_Cod_Barras->setFocus();
        Key->accept();
    }
}

void TfrmTavoInventario::ds_Tab_InvIDataChange()
{
    // Outside Adicao and Edicao it returns at once, leaving both line-delete commands off as
    // AplicarModoComandos set them.
    if (FModo_Form != TModoForm::Adicao && FModo_Form != TModoForm::Edicao)
        return;
    // In the edit modes, both commands follow whether the open line table has any row.
    const bool temLinhas = DM->tb_Tab_invi->Active() && !DM->tb_Tab_invi->IsEmpty();
    act_Excluir_Item->setEnabled(temLinhas);
    act_Excluir_Item_Cod_Barra->setEnabled(temLinhas);
}

// Another station holds the header now: give the edit up, keep what is stored.
void TfrmTavoInventario::DM_EdicaoPerdida(const QString &Mensagem)
{
    // The signal is queued, so the mode may have changed since it was emitted. A lost lock outside
    // the edit modes needs no action.
    if (FModo_Form != TModoForm::Adicao && FModo_Form != TModoForm::Edicao)
        return;
    // Cancel drops the header's pending changes, and the unprocessed scan in the box is cleared.
    // Visualizacao then locks the fields and may fall back to Inicial before the message is shown.
    DM->tb_Tab_invc->Cancel();
    cxedt_Cod_Barras->clear();
    SetModo_Form(TModoForm::Visualizacao);
    TMensagens::MSG_Atencao(Mensagem);
}
