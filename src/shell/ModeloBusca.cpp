/*
 * Builds the base search window: a tool bar "Opções" holding large buttons bound to the Buscar and
 * Fechar actions, a picture label at the end of the first bar row, and a grid with a filter row
 * filling the client area. The actions take shortcuts from their captions' mnemonics and are added
 * to the window itself, so they fire from any focused control. Buscar dispatches through a virtual
 * method that does nothing here, and Fechar closes the window. Limpar_Barra_Opcoes swaps the bar
 * for an empty one with the same caption and name.
 */
#include "ModeloBusca.h"

#include "DBGrid.h"
#include "TImageButton.h"
#include "TRibbon.h"
#include "TRibbonBar.h"
#include "TThemeIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Passed to dxRibbon->SetRibbonHeight in the constructor.
constexpr int AlturaRibbon = 24;

} // namespace

// The actions are created with ActionList as parent, so ActionList must be declared before them in
// the class (it is); members are initialised in declaration order, not the order written here.
TfrmModeloBusca::TfrmModeloBusca(TGridStyle *Estilo_Par, TGridStyle *Estilo_Impar, QWidget *parent,
                                 const QSize &Tamanho)
    : TformModelo(parent, Tamanho),
      cxGrid(new TDBGrid(Cliente())),
      ActionList(new QActionGroup(this)),
      act_Buscar(new QAction(QStringLiteral("&Buscar"), ActionList)),
      act_Fechar(new QAction(QStringLiteral("&Fechar"), ActionList)),
      dxCContIt_Imagem(new QLabel(dxBarManager)),
      dxBarOpcoes(Adicionar_Barra(QStringLiteral("Opções")))
{
    setObjectName(QStringLiteral("frmModeloBusca"));
    setWindowTitle(QStringLiteral("frmModeloBusca"));
    dxRibbon->SetRibbonHeight(AlturaRibbon);

    // Nested lookups: each inner call's result is the outer call's second argument, ending with
    // the style's standard icon, so some icon is always supplied.
    const QIcon busca = TThemeIcons::Icon(QStringLiteral("edit-find"),
                                          TThemeIcons::Icon(QStringLiteral("system-search"),
                                                            style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    const QIcon fechar = TThemeIcons::Icon(QStringLiteral("window-close"),
                                           TThemeIcons::Icon(QStringLiteral("application-exit"),
                                                             style()->standardIcon(QStyle::SP_DialogCloseButton)));
    // Both lists get the same two icons, in the index order the actions below rely on (0 search, 1
    // close).
    cxSmallImages = {busca, fechar};
    cxLargeImages = {busca, fechar};

    // With no exclusion, checkable actions in the group never uncheck each other; the group serves
    // only to hold and iterate the actions.
    ActionList->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    act_Buscar->setObjectName(QStringLiteral("act_Buscar"));
    act_Buscar->setIcon(cxSmallImages.at(0));
    act_Fechar->setObjectName(QStringLiteral("act_Fechar"));
    act_Fechar->setIcon(cxSmallImages.at(1));
    // The captions' accelerators, from whichever control has the focus.
    for (QAction *acao : ActionList->actions())
        acao->setShortcut(QKeySequence::mnemonic(acao->text()));
    // A QAction shortcut only fires once the action is added to a widget in the window.
    addActions(ActionList->actions());
    // Going through the lambda calls the virtual act_BuscarExecute, so a descendant's override
    // runs.
    connect(act_Buscar, &QAction::triggered, this, [this] { act_BuscarExecute(); });
    connect(act_Fechar, &QAction::triggered, this, [this] { act_FecharExecute(); });

    dxBarOpcoes->setObjectName(QStringLiteral("dxBarOpcoes"));
    dxBtn_Buscar = dxBarOpcoes->AddLargeButton(act_Buscar);
    dxBarOpcoes->AddSeparator();
    dxBtn_Fechar = dxBarOpcoes->AddLargeButton(act_Fechar);
    // Always shown at the end of the bar's row, whatever the bar holds.
    dxCContIt_Imagem->setObjectName(QStringLiteral("dxCContIt_Imagem"));
    // The same first row of Linhas_Barras() in which Limpar_Barra_Opcoes later replaces the bar.
    Linhas_Barras()->itemAt(0)->layout()->addWidget(dxCContIt_Imagem);

    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetFilterRowVisible(true);
    cxGrid->SetRowStyles(Estilo_Par, Estilo_Impar);
    // Zero margins let the grid fill the client area completely.
    auto *layout = new QVBoxLayout(Cliente());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid);
}

TfrmModeloBusca::~TfrmModeloBusca() = default;

void TfrmModeloBusca::Limpar_Barra_Opcoes()
{
    // Same caption, same parent and, below, the same object name as the bar it replaces.
    auto *nova = new TRibbonBar(dxBarOpcoes->Caption(), dxBarManager);
    nova->setObjectName(dxBarOpcoes->objectName());
    // replaceWidget hands back the old widget's layout item, which is deleted here; the old bar
    // widget itself is deleted next.
    delete Linhas_Barras()->itemAt(0)->layout()->replaceWidget(dxBarOpcoes, nova);
    delete dxBarOpcoes;
    dxBarOpcoes = nova;
    // Nulled so that nobody uses the buttons of the bar that was just deleted.
    dxBtn_Buscar = nullptr;
    dxBtn_Fechar = nullptr;
}

// Empty on purpose; descendants override it.
void TfrmModeloBusca::act_BuscarExecute() {}

void TfrmModeloBusca::act_FecharExecute()
{
    close();
}
