#pragma once

// uFormModelo: base of the secondary windows. A ribbon strip in the colour
// scheme of the settings file, tool bars the operator cannot customise, a
// status bar, a size fixed at creation and Enter/Esc moving between controls.

#include <QDialog>
#include <QSize>

class QChar;
class QEvent;
class QKeyEvent;
class QShowEvent;
class QVBoxLayout;
class TRibbon;
class TRibbonBar;
class TStatusBar;

class TformModelo : public QDialog
{
    Q_OBJECT

public:
    // `Tamanho` is the window's designed size (the system's frame aside); the
    // window keeps it for good.
    explicit TformModelo(QWidget *parent = nullptr, const QSize &Tamanho = QSize(694, 423));
    ~TformModelo() override;

    // Where the descendant lays out its controls: between the tool bars and
    // the status bar. It has no layout of its own yet.
    QWidget *Cliente() const { return m_cliente; }

    // A new tool bar docked at the top, alone on its row; the window owns it.
    TRibbonBar *Adicionar_Barra(const QString &Caption);

    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }

    TRibbon *dxRibbon;
    QWidget *dxBarManager; // holds the tool bars, one per row
    TStatusBar *dxStatusBar;

protected:
    void FormCreate();
    // The colour scheme of the settings file, read anew at every showing.
    // Descendants that add steps call this first.
    virtual void FormShow();
    void FormKeyPress(QChar &Key);
    void FormConstrainedResize(int &MinWidth, int &MinHeight, int &MaxWidth, int &MaxHeight);
    // Where the machine's fonts need more room than the design gave, the
    // designed width grows before the window is shown; it is kept as ever.
    void Alargar(int Largura);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The tool bar area's row layout, for descendants that rearrange a row.
    QVBoxLayout *Linhas_Barras() const { return m_linhas; }

private:
    int FMinWidth = 0;
    int FMinHeight = 0;
    int FMaxWidth = 0;
    int FMaxHeight = 0;

    QWidget *m_cliente;
    QVBoxLayout *m_linhas;
};
