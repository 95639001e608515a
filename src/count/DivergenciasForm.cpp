/*
 * Loads the comparison of a company's counts on a date with its stock into a data set, shows it in
 * a grid with a filter row and footers, and prints or exports just the rows the grid shows. Abrir
 * builds the window on the data module's session, runs Carregar and hands the window to Mostrar
 * only when loading worked. Header clicks and the hide-uncounted box reorder or trim the data set
 * itself, while the filter row works in the grid's own model, whose rows Linhas_Visiveis maps back
 * to the data set.
 */
#include "DivergenciasForm.h"

#include "CursorAmpulheta.h"
#include "DBGrid.h"
#include "DM.h"
#include "DataSource.h"
#include "Divergencias.h"
#include "DivergenciasDataSet.h"
#include "EngineError.h"
#include "GridFilterModel.h"
#include "Impressao.h"
#include "Mensagens.h"
#include "RelatorioDivergencias.h"
#include "ReportError.h"
#include "TImageButton.h"
#include "TRibbon.h"
#include "TRibbonBar.h"
#include "TStatusBar.h"
#include "TThemeIcons.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

// The default asks through the save dialog with CSV and Excel filters; the dialog answers empty on
// cancel, which act_ExportarExecute takes as giving up.
std::function<QString(QWidget *, const QString &)> TfrmDivergencias::EscolherArquivoCsv =
    [](QWidget *Pai, const QString &Sugestao) {
        return QFileDialog::getSaveFileName(Pai, QStringLiteral("Exportar divergências"), Sugestao,
                                            QStringLiteral("Planilha CSV (*.csv);;Planilha do Excel (*.xlsx)"));
    };

std::function<void(TfrmDivergencias &)> TfrmDivergencias::Mostrar = [](TfrmDivergencias &Janela) { Janela.exec(); };

void TfrmDivergencias::Abrir(const QString &Empresa, const QDate &Data, QWidget *Pai)
{
    // The window lives on the stack and goes when Abrir returns, after Mostrar is done with it;
    // the data module must exist here.
    TfrmDivergencias Janela(DM->Sessao(), Empresa, Data, Pai);
    // On failure Carregar has already shown the error, so the window is dropped unseen.
    if (Janela.Carregar())
        Mostrar(Janela);
}

namespace {

QAction *Comando(QWidget *parent, const char *nome, const QString &caption, const QString &hint, const QIcon &icone)
{
    auto *action = new QAction(icone, caption, parent);
    action->setObjectName(QString::fromLatin1(nome));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    parent->addAction(action);
    return action;
}

QIcon Icone(QWidget *w, const char *tema, QStyle::StandardPixmap reserva)
{
    return TThemeIcons::Icon(QString::fromLatin1(tema), w->style()->standardIcon(reserva));
}

} // namespace

TfrmDivergencias::TfrmDivergencias(TSession &Sessao, const QString &Empresa, const QDate &Data, QWidget *parent)
    : TformModelo(parent, QSize(900, 520)),
      dxBarOpcoes(Adicionar_Barra(QStringLiteral("Opções"))),
      cxchk_Ocultar_Nao_Contados(new QCheckBox(QStringLiteral("Ocultar não contados"), this)),
      act_Imprimir(Comando(this, "act_Imprimir", QStringLiteral("&Imprimir"),
                           QStringLiteral("Visualiza e imprime as divergências."),
                           Icone(this, "document-print", QStyle::SP_FileIcon))),
      act_Exportar(Comando(this, "act_Exportar", QStringLiteral("&Exportar"),
                           QStringLiteral("Grava as divergências numa planilha CSV."),
                           Icone(this, "document-save-as", QStyle::SP_DialogSaveButton))),
      act_Fechar(Comando(this, "act_Fechar", QStringLiteral("&Fechar"), QStringLiteral("Fecha a janela."),
                         Icone(this, "window-close", QStyle::SP_DialogCloseButton))),
      cxGrid(new TDBGrid(Cliente())),
      tb_Divergencias(new TDivergenciasDataSet(this)),
      dsDivergencias(new TDataSource(this)),
      FSessao(Sessao),
      FEmpresa(Empresa),
      FData(Data)
{
    setObjectName(QStringLiteral("frmDivergencias"));
    setWindowTitle(QStringLiteral("Divergências"));
    dxRibbon->SetRibbonHeight(24);

    dxBarOpcoes->setObjectName(QStringLiteral("dxBarOpcoes"));
    cxchk_Ocultar_Nao_Contados->setObjectName(QStringLiteral("cxchk_Ocultar_Nao_Contados"));
    cxchk_Ocultar_Nao_Contados->setToolTip(QStringLiteral("Mostra só os itens contados."));
    dxBarOpcoes->AddControl(cxchk_Ocultar_Nao_Contados);
    dxBarOpcoes->AddSeparator();
    dxlgbtn_Imprimir = dxBarOpcoes->AddLargeButton(act_Imprimir);
    dxlgbtn_Imprimir->setObjectName(QStringLiteral("dxlgbtn_Imprimir"));
    dxlgbtn_Exportar = dxBarOpcoes->AddLargeButton(act_Exportar);
    dxlgbtn_Exportar->setObjectName(QStringLiteral("dxlgbtn_Exportar"));
    dxBarOpcoes->AddSeparator();
    dxlgbtn_Fechar = dxBarOpcoes->AddLargeButton(act_Fechar);
    dxlgbtn_Fechar->setObjectName(QStringLiteral("dxlgbtn_Fechar"));

    dsDivergencias->setObjectName(QStringLiteral("dsDivergencias"));
    dsDivergencias->SetDataSet(tb_Divergencias);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    QList<TGridColumn> colunas;
    // The returned pointer points into colunas and must be used before the next call, since the
    // next append may move the list's storage.
    const auto coluna = [&colunas](const char *campo, const char *titulo, int largura, const char *formato = "") {
        TGridColumn c(QString::fromUtf8(campo), QString::fromUtf8(titulo), largura);
        c.DisplayFormat = QString::fromUtf8(formato);
        colunas << c;
        return &colunas.last();
    };
    // Quantities and unit cost use the three-decimal pattern with its own negative section; money
    // uses the two-decimal one.
    const char *quantidade = ",0.000;-,0.000";
    const char *dinheiro = ",0.00;-,0.00";
    TGridColumn *item = coluna("Codigo do Item", "Código do Item", 80);
    // The code column's footer counts rows, e.g. "Itens: 42" for 42 rows.
    item->Footer = TFooterKind::Count;
    item->FooterFormat = QStringLiteral("Itens: 0;-0");
    coluna("Descricao do Item", "Descrição do Item", 200);
    coluna("Unidade", "Un", 30);
    coluna("Contado", "Contado", 70, quantidade);
    coluna("Saldo", "Saldo", 70, quantidade);
    coluna("Diferenca", "Diferença", 70, quantidade);
    coluna("Custo Unitario", "Custo Unitário", 80, ",0.000;-,0.000");
    for (const auto &[campo, titulo] : {std::pair{"Valor da Diferenca", "Valor da Diferença"},
                                        std::pair{"Sobra", "Sobra"}, std::pair{"Falta", "Falta"}}) {
        // Each of the three money columns sums in its footer, in the same two-decimal pattern as
        // its cells.
        TGridColumn *c = coluna(campo, titulo, 90, dinheiro);
        c->Footer = TFooterKind::Sum;
        c->FooterFormat = QString::fromUtf8(dinheiro);
    }
    cxGrid->SetColumns(colunas);
    cxGrid->SetFilterRowVisible(true);
    cxGrid->SetFooterVisible(true);
    cxGrid->SetRowStyles(DM ? DM->cxStyle1 : nullptr, DM ? DM->cxStyle2 : nullptr);
    cxGrid->SetDataSource(dsDivergencias);
    QHeaderView *cabecalho = cxGrid->View()->horizontalHeader();
    cabecalho->setSectionsClickable(true);
    cabecalho->setSortIndicatorShown(true);
    // The indicator starts on the first column, ascending; after that Cabecalho_Clicado sets it to
    // match the order it gives the data set.
    cabecalho->setSortIndicator(0, Qt::AscendingOrder);
    // The clicked section's index goes unchanged to the data set as the column to order by.
    connect(cabecalho, &QHeaderView::sectionClicked, this, &TfrmDivergencias::Cabecalho_Clicado);

    auto *layout = new QVBoxLayout(Cliente());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid);

    dxStatusBar->AddPanel(TStatusPanelKind::Text, 400);

    // Hiding uncounted rows is done in the data set, not in the grid's filter row.
    connect(cxchk_Ocultar_Nao_Contados, &QCheckBox::toggled, this,
            [this](bool ocultar) { tb_Divergencias->SetOcultarNaoContados(ocultar); });
    connect(act_Imprimir, &QAction::triggered, this, [this] { act_ImprimirExecute(); });
    connect(act_Exportar, &QAction::triggered, this, [this] { act_ExportarExecute(); });
    connect(act_Fechar, &QAction::triggered, this, &QWidget::close);
}

TfrmDivergencias::~TfrmDivergencias()
{
    // The grid lets go of the data set before it goes.
    cxGrid->SetDataSource(nullptr);
}

// The hourglass stays until Carregar returns. Only engine errors are caught and answered with
// false; if the name is read but the calculation throws, the new name stays and the rows are left
// as they were.
bool TfrmDivergencias::Carregar()
{
    TCursorAmpulheta cursor;
    try {
        FNome_Empresa = TRelatorioDivergencias::NomeEmpresa(FSessao, FEmpresa);
        tb_Divergencias->SetLinhas(Divergencias::Calcular(FSessao, FEmpresa, FData));
    } catch (const EDBEngineError &e) {
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível comparar as contagens com o estoque!\r\n") + e.Message());
        return false;
    }
    dxStatusBar->SetPanelText(0, QStringLiteral("Empresa: %1 %2   Data: %3")
                                     .arg(FEmpresa, FNome_Empresa, FData.toString(QStringLiteral("dd/MM/yyyy"))));
    return true;
}

// Walks the grid's filter model in display order and maps each row back to its data set row, so
// filtered-out rows are skipped and the data set's own sort decides the order.
std::vector<TDivergencia> TfrmDivergencias::Linhas_Visiveis() const
{
    std::vector<TDivergencia> linhas;
    const TGridFilterModel *filtro = cxGrid->FilterModel();
    const int n = filtro->rowCount();
    linhas.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        linhas.push_back(tb_Divergencias->Linha(filtro->SourceRow(i)));
    return linhas;
}

// Example: ordered by column 3 ascending, a click on column 3 gives descending; a click on column
// 4, or on column 3 while it is descending, gives ascending.
void TfrmDivergencias::Cabecalho_Clicado(int Coluna)
{
    // A second click on the same column turns the order round.
    const Qt::SortOrder ordem = tb_Divergencias->CampoOrdem() == Coluna && tb_Divergencias->Ordem() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    tb_Divergencias->Ordenar(Coluna, ordem);
    cxGrid->View()->horizontalHeader()->setSortIndicator(Coluna, ordem);
}

void TfrmDivergencias::act_ImprimirExecute()
{
    TRelatorioDivergencias relatorio(FEmpresa, FNome_Empresa, FData, Linhas_Visiveis());
    try {
        // A missing layout file is a warning naming its path, and nothing is shown; only report
        // errors are caught, as an error message.
        if (!relatorio.CarregarDesenho()) {
            TMensagens::MSG_Atencao(QStringLiteral("Modelo do relatório não encontrado:\r\n")
                                    + QDir::toNativeSeparators(TRelatorioDivergencias::CaminhoDesenho()));
            return;
        }
        Impressao::Mostrar(relatorio.Relatorio(), this);
    } catch (const EReportError &e) {
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível imprimir as divergências!\r\n") + e.Message());
    }
}

void TfrmDivergencias::act_ExportarExecute()
{
    // Each character outside ASCII letters and digits in the company code becomes an underscore,
    // on a copy so FEmpresa stays as it is: code 01/A gives Divergencias_01_A_, then the date as
    // yyyyMMdd and .csv.
    const QString sugestao = QStringLiteral("Divergencias_%1_%2.csv")
                                 .arg(QString(FEmpresa).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                                                QStringLiteral("_")),
                                      FData.toString(QStringLiteral("yyyyMMdd")));
    const QString arquivo = EscolherArquivoCsv(this, sugestao);
    if (arquivo.isEmpty())
        return;
    // QSaveFile replaces the target only on commit; when opening, writing or committing fails the
    // chain stops, an existing file is left as it was, and the message names the file with the
    // device's error text.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) || !TRelatorioDivergencias::GravarArquivo(&saida, arquivo, Linhas_Visiveis())
        || !saida.commit()) {
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo)
                             + QStringLiteral("!\r\n") + saida.errorString());
    }
}
