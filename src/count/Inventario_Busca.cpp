/*
 * Searches count headers by company and inclusion-date range on the N_ESTOQUE database, so the
 * operator can pick one count or open its comparison with stock. Each search builds a new TDados
 * query shown through dsInventario; Selecionar copies the current row's number, company and date
 * into the dialog's fields and accepts, and Divergências opens TfrmDivergencias for that row's
 * company and date. Liberar_Dados detaches the grid, drops the query and recomputes the commands,
 * and runs before each search, on close and on destruction. Both commands are enabled only while a
 * non-empty result is shown, and each checks that again itself.
 */
#include "Inventario_Busca.h"

#include "BibDados.h"
#include "Bibliot.h"
#include "DBGrid.h"
#include "DM.h"
#include "DataSource.h"
#include "DivergenciasForm.h"
#include "GridColumn.h"
#include "ImagensComandos.h"
#include "Mensagens.h"
#include "Query.h"
#include "TDateCombo.h"
#include "TImageButton.h"
#include "TLookupComboBox.h"
#include "TRibbonBar.h"
#include "TThemeIcons.h"
#include "Table.h"
#include "Tratamento.h"

#include <QAction>
#include <QGuiApplication>
#include <QActionGroup>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QStyle>

namespace {

TDateCombo *Data_Barra(const QString &Hint, QWidget *parent)
{
    auto *data = new TDateCombo(parent);
    data->setToolTip(Hint);
    data->SetShowTodayButton(false);
    return data;
}

// 70 pixels as designed, unless the date would not fit in the bar's font.
void Largura_Data(TDateCombo *data)
{
    data->setFixedWidth(qMax(70, data->sizeHint().width()));
}

} // namespace

// The base template takes the data module's two grid styles, so the data module must exist before
// this window; both new commands are owned by the template's action list.
TfrmInventario_Busca::TfrmInventario_Busca(QWidget *parent)
    : TfrmModeloBusca(DM->cxStyle1, DM->cxStyle2, parent, QSize(700, 423)),
      act_Selecionar(new QAction(QStringLiteral("&Selecionar"), ActionList)),
      act_Divergencias(new QAction(QStringLiteral("&Divergências"), ActionList)),
      dxcb_Empresa(new TLookupComboBox(this)),
      dxdate_Data_Inicial(Data_Barra(QStringLiteral("Data de Inclusão de"), this)),
      dxdate_Data_Final(Data_Barra(QStringLiteral("à"), this)),
      dxPopup(new QMenu(this)),
      dsInventario(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmInventario_Busca"));
    setWindowTitle(QStringLiteral("Busca de Inventários"));

    const QIcon selecionar = TThemeIcons::Icon(QStringLiteral("dialog-ok-apply"),
                                               TThemeIcons::Icon(QStringLiteral("dialog-ok"),
                                                                 style()->standardIcon(QStyle::SP_DialogApplyButton)));
    cxSmallImages << selecionar;
    cxLargeImages << selecionar;
    act_Selecionar->setObjectName(QStringLiteral("act_Selecionar"));
    // at(2) reads by position: it is the picture just appended only while the template's list
    // holds exactly two before it.
    act_Selecionar->setIcon(cxSmallImages.at(2));
    // Its caption's accelerator, from whichever control has the focus, as
    // the template gives Buscar and Fechar.
    act_Selecionar->setShortcut(QKeySequence::mnemonic(act_Selecionar->text()));
    // Added to the window so its Alt+S shortcut, which mnemonic reads from &Selecionar, works
    // wherever the focus is in the window.
    addAction(act_Selecionar);
    connect(act_Selecionar, &QAction::triggered, this, [this] { act_SelecionarExecute(); });
    act_Divergencias->setObjectName(QStringLiteral("act_Divergencias"));
    // Command image 15 is the statistics picture, with its grey, faint disabled form.
    act_Divergencias->setIcon(ImagensComandos::Imagem(15));
    act_Divergencias->setToolTip(QStringLiteral("Compara as contagens da empresa e data escolhidas com o saldo em estoque."));
    addAction(act_Divergencias);
    connect(act_Divergencias, &QAction::triggered, this, [this] { act_DivergenciasExecute(); });

    dxcb_Empresa->setObjectName(QStringLiteral("dxcb_Empresa"));
    dxcb_Empresa->setToolTip(QStringLiteral("Empresa"));
    // 200 pixels as designed, wider for a long trade name.
    dxcb_Empresa->setMinimumWidth(90);
    // The whole trade name shows, whatever the font.
    dxcb_Empresa->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    dxcb_Empresa->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    dxcb_Empresa->SetListSource(DM->ds_Empresas);
    dxcb_Empresa->SetKeyFieldName(QStringLiteral("Codigo da Empresa"));
    // The drop-down lists trade name then code from the data module's companies, and the box's key
    // value is the company code.
    dxcb_Empresa->SetListFieldNames(QStringLiteral("Nome Fantasia Empresa;Codigo da Empresa"));
    dxcb_Empresa->SetDropDownRows(7);
    dxcb_Empresa->SetDropDownWidth(300);
    dxdate_Data_Inicial->setObjectName(QStringLiteral("dxdate_Data_Inicial"));
    dxdate_Data_Final->setObjectName(QStringLiteral("dxdate_Data_Final"));
    // All three search boxes share the Enter handler, so Enter in any of them runs the search.
    connect(dxcb_Empresa, &TLookupComboBox::KeyDown, this, &TfrmInventario_Busca::dxdate_Data_FinalKeyDown);
    connect(dxdate_Data_Inicial, &TDateCombo::KeyDown, this, &TfrmInventario_Busca::dxdate_Data_FinalKeyDown);
    connect(dxdate_Data_Final, &TDateCombo::KeyDown, this, &TfrmInventario_Busca::dxdate_Data_FinalKeyDown);

    // The template's two buttons give way to the search fields before them.
    Limpar_Barra_Opcoes();
    dxBarOpcoes->AddControl(dxcb_Empresa, QStringLiteral("Empresa"));
    dxBarOpcoes->AddSeparator();
    dxBarOpcoes->AddControl(dxdate_Data_Inicial, QStringLiteral("Data de Inclusão de"));
    dxBarOpcoes->AddControl(dxdate_Data_Final, QStringLiteral("à"));
    // Measured after the boxes are in the bar, so the size hint uses the bar's font.
    Largura_Data(dxdate_Data_Inicial);
    Largura_Data(dxdate_Data_Final);
    // The whole trade name shows: the box never narrower than its widest
    // name, and the window as wide as its bar then needs.
    dxcb_Empresa->setMinimumWidth(qMax(90, dxcb_Empresa->sizeHint().width()));
    dxBarOpcoes->AddSeparator();
    dxlgbtn_Buscar = dxBarOpcoes->AddLargeButton(act_Buscar);
    dxlgbtn_Buscar->setObjectName(QStringLiteral("dxlgbtn_Buscar"));
    dxlgbtn_Selecionar = dxBarOpcoes->AddLargeButton(act_Selecionar);
    dxlgbtn_Selecionar->setObjectName(QStringLiteral("dxlgbtn_Selecionar"));
    dxlgbtn_Divergencias = dxBarOpcoes->AddLargeButton(act_Divergencias);
    dxlgbtn_Divergencias->setObjectName(QStringLiteral("dxlgbtn_Divergencias"));
    dxBarOpcoes->AddSeparator();
    dslgbtn_Fechar = dxBarOpcoes->AddLargeButton(act_Fechar);
    dslgbtn_Fechar->setObjectName(QStringLiteral("dslgbtn_Fechar"));
    // The window widens to the layout's minimum width so the whole bar fits.
    if (layout())
        Alargar(layout()->totalMinimumSize().width());
    // Centred again at the width it grew to.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    dxPopup->setObjectName(QStringLiteral("dxPopup"));
    dxPopup->addAction(act_Buscar);
    dxPopup->addSeparator();
    dxPopup->addAction(act_Selecionar);

    dsInventario->setObjectName(QStringLiteral("dsInventario"));
    connect(dsInventario, &TDataSource::DataChange, this, &TfrmInventario_Busca::dsInventarioDataChange);
    // Each column's field name is one of the six the search query selects; the trade name column
    // has no caption.
    cxGrid->SetColumns({
        TGridColumn(QStringLiteral("Numero do Lancamento"), QStringLiteral("Numero"), 72),
        TGridColumn(QStringLiteral("Data_Inclusao"), QStringLiteral("Data de Inclusão"), 90),
        TGridColumn(QStringLiteral("Codigo da Empresa"), QStringLiteral("Cód. Empresa"), 75),
        TGridColumn(QStringLiteral("Nome Fantasia Empresa"), QString(), 200),
        TGridColumn(QStringLiteral("Situacao"), QStringLiteral("Situação"), 100),
        TGridColumn(QStringLiteral("Observacao"), QStringLiteral("Observação"), 200),
    });
    cxGrid->SetDataSource(dsInventario);
    cxGrid->SetPopupMenu(dxPopup);
    // A double click selects through act_SelecionarExecute, which checks for a result itself.
    connect(cxGrid, &TDBGrid::DoubleClicked, this, &TfrmInventario_Busca::cxTableViewDblClick);
}

TfrmInventario_Busca::~TfrmInventario_Busca()
{
    // Runs while the commands are still alive, as child objects are destroyed only after this
    // body, so the recomputation Liberar_Dados ends with still finds them.
    Liberar_Dados();
}

void TfrmInventario_Busca::FormShow()
{
    TfrmModeloBusca::FormShow();
    // No result is shown yet, so both commands start disabled.
    act_Selecionar->setEnabled(false);
    act_Divergencias->setEnabled(false);
    dxcb_Empresa->setFocus();
    const QDate hoje = QDate::currentDate();
    // The range runs from 15 days before today to 15 after, 31 days counting both ends.
    dxdate_Data_Inicial->SetDate(hoje.addDays(-15));
    dxdate_Data_Final->SetDate(hoje.addDays(15));
    // With a fixed company the company table's current row moves to it when the table is open, and
    // the box is locked.
    const bool fixa = !gCod_Empresa.isEmpty();
    if (fixa && DM->tb_Empresas->Active())
        DM->tb_Empresas->Locate(QStringLiteral("Codigo da Empresa"), QStringList{gCod_Empresa});
    dxcb_Empresa->setEnabled(!fixa);
    dxcb_Empresa->SetReadOnly(fixa);
}

void TfrmInventario_Busca::act_BuscarExecute()
{
    // Alt+B leaves no box: a date just typed is read first.
    dxdate_Data_Inicial->interpretText();
    dxdate_Data_Final->interpretText();
    const QDate inicial = dxdate_Data_Inicial->Date();
    const QDate fim = dxdate_Data_Final->Date();
    // Equal dates pass and search a single day.
    if (fim < inicial) {
        TMensagens::MSG_Erro(QStringLiteral("A data final não pode ser menor que a data inicial!"));
        return;
    }

    // With like, % matches every company code; a fixed company overrides the box, and a null or
    // empty key leaves %.
    QString empresa = QStringLiteral("%");
    if (!gCod_Empresa.isEmpty()) {
        empresa = gCod_Empresa;
    } else {
        const QVariant chave = dxcb_Empresa->KeyValue();
        if (!chave.isNull() && !chave.toString().isEmpty())
            empresa = chave.toString();
    }

    // The old result goes before the new one is built, so the grid never points at a destroyed
    // query, and both commands are off meanwhile.
    Liberar_Dados();

    // Dates go into the query as quoted dd.MM.yyyy text; between includes both ends, and rows come
    // by inclusion date, then company code.
    const QString formato = QStringLiteral("dd.MM.yyyy");
    const QString sql =
        QStringLiteral("select Tab_invc.\"Numero do Lancamento\", Tab_invc.\"Codigo da Empresa\", Tab_invc.\"Data_Inclusao\", "
                       "Tab_invc.\"Nome Fantasia Empresa\", Tab_invc.\"Situacao\", Tab_invc.\"Observacao\" from "
                       "\":N_ESTOQUE:Tab_invc\" Tab_invc where (Tab_invc.\"Codigo da Empresa\" like ")
        + QuotedStr(empresa) + QStringLiteral(") and ") + QStringLiteral("(Tab_invc.\"Data_Inclusao\" between ")
        + QuotedStr(inicial.toString(formato)) + QStringLiteral(" and ") + QuotedStr(fim.toString(formato))
        + QStringLiteral(") ") + QStringLiteral("Order By ") + QStringLiteral("Tab_invc.\"Data_Inclusao\", ")
        + QStringLiteral("Tab_invc.\"Codigo da Empresa\" ");

    Dados = std::make_unique<TDados>(QStringLiteral("N_ESTOQUE"), sql);
    // A search that failed reads as empty, after its own message.
    TTratamento::Executar([this] { Dados->GetDados(); });
    if (Dados->Qry->IsEmpty())
        TMensagens::MSG_Erro(QStringLiteral("Inventário(s) não encontrado(s)!"));
    // The query is attached even when empty, so the grid shows the empty result in place of the
    // old one.
    dsInventario->SetDataSet(Dados->Qry);
}

void TfrmInventario_Busca::dxdate_Data_FinalKeyDown(QKeyEvent *Key)
{
    // Left unaccepted: the window's Enter handling still moves the focus on.
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
        act_BuscarExecute();
}

void TfrmInventario_Busca::dsInventarioDataChange()
{
    const TDataSet *resultado = dsInventario->DataSet();
    act_Selecionar->setEnabled(resultado && resultado->Active() && !resultado->IsEmpty());
    act_Divergencias->setEnabled(act_Selecionar->isEnabled());
}

void TfrmInventario_Busca::act_SelecionarExecute()
{
    // A double click reaches here without the command's enabled state: with
    // no result or an empty one there is nothing to choose.
    if (!Dados || !Dados->Qry || !Dados->Qry->Active() || Dados->Qry->IsEmpty())
        return;
    const TQuery *Qry = Dados->Qry;
    // The three values are copied before accept because closing runs Liberar_Dados through done
    // and FormClose, which destroys the query.
    fNum_lancto = Qry->FieldByName(QStringLiteral("Numero do Lancamento"))->AsString();
    fCod_Empresa = Qry->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString();
    fData_Inclusao = Qry->FieldByName(QStringLiteral("Data_Inclusao"))->AsString();
    accept();
}

void TfrmInventario_Busca::act_DivergenciasExecute()
{
    if (!Dados || !Dados->Qry || !Dados->Qry->Active() || Dados->Qry->IsEmpty())
        return;
    const TQuery *Qry = Dados->Qry;
    // The date goes as a date here, while Selecionar keeps it as text; the comparison window opens
    // through its Mostrar hook, modal by default.
    TfrmDivergencias::Abrir(Qry->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString(),
                            Qry->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate(), this);
}

void TfrmInventario_Busca::cxTableViewDblClick()
{
    act_SelecionarExecute();
}

void TfrmInventario_Busca::done(int r)
{
    // Every way of closing, accept or reject, comes through done, so the query is released before
    // the base closes the dialog.
    FormClose();
    TfrmModeloBusca::done(r);
}

void TfrmInventario_Busca::FormClose()
{
    Liberar_Dados();
}

void TfrmInventario_Busca::Liberar_Dados()
{
    // The grid lets go of the query before the query goes.
    dsInventario->SetDataSet(nullptr);
    Dados.reset();
    // With no data set attached this disables both commands.
    dsInventarioDataChange();
}
