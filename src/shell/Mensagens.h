#pragma once

// UMensagensTavo: the one modal message dialog of the system. Every
// message to the operator goes through these static operations; each
// creates a dialog, shows it modally, destroys it and returns the answer.

#include "TiposMensagem.h"

#include <QChar>
#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class TImagemMensagem;
class TRespondedorMensagens;
struct TPedidoMensagem;

class TMensagens : public QDialog
{
    Q_OBJECT

public:
    // CreateMSG. Every operation below creates its dialog without an owner.
    explicit TMensagens(QWidget *AOwner = nullptr);
    ~TMensagens() override;

    static void MSG_Atencao(const QString &Texto_Mensagem);
    static void MSG_Erro(const QString &Texto_Mensagem);
    static void MSG_Informacao(const QString &Texto_Mensagem);
    // "Confirma ?" with Sim/Não; true only for Sim.
    static bool MSG_Confirma();
    static bool MSG_Conf_Geral(const QString &Texto_Mensagem, int Ajuda);
    // True only for mrYes, which neither of its buttons gives.
    static bool MSG_Conf_Supervisor(const QString &Texto_Mensagem, bool ConfirmSup, int Ajuda);
    // The modal result the dialog ended with.
    static int MSG_DLG(const QString &Texto_Mensagem, TTipoMensagem Tipo_Mensagem,
                       TMsgBotoes Botoes, int Ajuda);
    // aLista holds "name=value" entries; the names are the options. Returns
    // the first character of the chosen entry's value, or a space for an
    // empty list, no selection or an empty value.
    static QChar MSG_ListaOpcoes(const QStringList &aLista, const QString &aMensagem,
                                 int aItemIndex);

    // A message with a list under its text, one row per entry in the
    // given columns, and an OK button; for many items at once.
    static void MSG_Lista(const QString &Texto_Mensagem, TTipoMensagem Tipo_Mensagem, const QStringList &Colunas,
                          const QList<QStringList> &Linhas);

    // Each channel moved Fator tenths of the way to 255 (10 gives white).
    static QColor ClarearCor(const QColor &Cor, double Fator);

    // While a responder is set it answers every dialog and nothing is
    // shown. Returns the previous one; nullptr goes back to the dialogs.
    static TRespondedorMensagens *SetResponder(TRespondedorMensagens *Respondedor);
    static TRespondedorMensagens *Responder();

    int HelpContext() const { return FHelpContext; }

public slots:
    // Closing by the window system counts as cancel, not as QDialog's 0.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static int Perguntar(const TPedidoMensagem &Pedido, bool ConfirmSup);

    int ExibirMensagem(const QString &Texto_Mensagem, TTipoMensagem Tipo_Mensagem,
                       TMsgBotoes Botoes, int Ajuda, bool ConfirmSup);
    void SetCaracteristicasDaMensagem(TTipoMensagem Tipo);
    void Criar_Botoes(TMsgBotoes Botoes);
    void Destruir_Botoes();
    void Criar_Opcoes(const QStringList &Lista, int ItemIndex);
    void Definir_Tamanho(int Largura, int Altura);
    void Fechar();
    void AjudaClick();

    // What the OK button does (it carries no modal result of its own).
    void JvImgBtn1Click();
    bool JvImgBtn1KeyDown(const QKeyEvent *event);
    bool JvImgBtn1KeyPress(const QKeyEvent *event);
    void JvImgBtn1MouseDown();

    QLabel *dxRibbon1 = nullptr;
    QFrame *Pnl_Fundo = nullptr;
    QFrame *Pnl_Topo = nullptr;
    QLabel *lbl_Texto_Mensagem = nullptr;
    QFrame *Pnl_Central = nullptr;
    QFrame *Pnl_Imagem = nullptr;
    TImagemMensagem *Img_Mensagem = nullptr;
    QFrame *Pnl_Botao = nullptr;
    QLabel *lbl_Etapa = nullptr;
    QFrame *dxRibbonStatusBar1 = nullptr;
    QButtonGroup *FOpcoes = nullptr;

    QPushButton *FBotaoOk = nullptr;
    QPushButton *FBotaoPadrao = nullptr;
    QPushButton *FBotaoCancelar = nullptr;

    TTipoMensagem FCaracteristicasDaMensagem = MsSimples;
    int FHelpContext = 0;
    bool ConfirmarSupervisor = false;
};
