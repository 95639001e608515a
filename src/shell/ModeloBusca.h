#pragma once

// uModeloBusca: base of the search windows. Under the tool bar "Opções"
// (Buscar, Fechar) a grid with its filter row fills the window.

#include "FormModelo.h"

#include <QIcon>
#include <QList>

class QAction;
class QActionGroup;
class QLabel;
class TDBGrid;
class TGridStyle;
class TImageButton;

class TfrmModeloBusca : public TformModelo
{
    Q_OBJECT

public:
    // Even and odd rows take `Estilo_Par` and `Estilo_Impar`: the data
    // module's cxStyle1 and cxStyle2, handed over by the descendant because
    // this layer knows nothing of the data module. Null: the grid's own look.
    explicit TfrmModeloBusca(TGridStyle *Estilo_Par = nullptr, TGridStyle *Estilo_Impar = nullptr,
                             QWidget *parent = nullptr, const QSize &Tamanho = QSize(694, 423));
    ~TfrmModeloBusca() override;

    // Empties the tool bar "Opções" for a descendant that lays out its own
    // items: dxBtn_Buscar and dxBtn_Fechar go and become null.
    void Limpar_Barra_Opcoes();

    TDBGrid *cxGrid; // the grid with its single table view
    QActionGroup *ActionList;
    QAction *act_Buscar;
    QAction *act_Fechar;
    // Pictures by index: 0 search, 1 close; descendants append theirs.
    QList<QIcon> cxLargeImages;
    QList<QIcon> cxSmallImages;
    TImageButton *dxBtn_Fechar;
    TImageButton *dxBtn_Buscar;
    QLabel *dxCContIt_Imagem; // holder for a picture, always shown
    TRibbonBar *dxBarOpcoes;

protected:
    // What "&Buscar" does; the template itself does nothing.
    virtual void act_BuscarExecute();
    void act_FecharExecute();
};
