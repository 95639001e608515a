#include "Mensagens.h"

#include "Bipe.h"
#include "CentroTela.h"
#include "IconesMensagem.h"
#include "ImagemMensagem.h"
#include "ListaMensagem.h"
#include "PedidoMensagem.h"
#include "RespondedorMensagens.h"
#include "TFontes.h"
#include "TRotuloColunas.h"
#include "TabelaBotoes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <vector>

namespace {

TRespondedorMensagens *gRespondedor = nullptr;

// The form as designed: outer size 365 x 179 (client 357 x 145 with the
// title bar), border width 1.
constexpr int LarguraPadrao = 365;
constexpr int AlturaPadrao = 179;
constexpr int BordaJanela = 1;
constexpr int BordaPainel = 4;
constexpr int AlturaRibbon = 24;
constexpr int LarguraImagem = 71;
constexpr int AlturaPainelBotoes = 41;
constexpr int AlturaStatus = 23;

constexpr int LarguraBotao = 75;
constexpr int AlturaBotao = 25;
constexpr int EspacoBotoes = 4;
constexpr int LarguraAjuda = 30;

// The label's natural size past which the window grows with the text.
constexpr int AlturaTextoMaxima = 81;
constexpr int LarguraTextoMaxima = 284;

const QColor CorCeu(166, 202, 240);
// Ribbon "Blue" colour scheme: caption strip and status bar.
const QColor CorRibbonAzul(191, 219, 255);
const QColor CorTituloAzul(21, 66, 139);

const std::vector<TTom> Bipes{{500, 100}, {1000, 200}};

void Colorir(QWidget *painel, const QColor &cor)
{
    QPalette paleta = painel->palette();
    paleta.setColor(QPalette::Window, cor);
    painel->setPalette(paleta);
    painel->setAutoFillBackground(true);
}

QFrame *Painel(QWidget *pai, const char *nome, const QColor &cor)
{
    auto *painel = new QFrame(pai);
    painel->setObjectName(QString::fromLatin1(nome));
    painel->setFrameShape(QFrame::NoFrame);
    Colorir(painel, cor);
    return painel;
}

bool Somente_Alt(const QKeyEvent *event)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

bool Eh_Enter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Windows line breaks come through from the data layer's texts.
QString Linhas_Do_Texto(const QString &texto)
{
    QString linhas = texto;
    linhas.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    linhas.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return linhas;
}

// Where a line breaks within its first `cabe` characters: after a blank or
// a path's separator in their second half, else at `cabe`.
qsizetype Ponto_De_Quebra(const QString &linha, qsizetype cabe)
{
    for (qsizetype i = cabe; i > cabe / 2; --i) {
        const QChar c = linha.at(i - 1);
        if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return i;
    }
    return cabe;
}

// The text with every line wider than `largura` wrapped, so that a long path
// or an engine's message does not widen the dialog past the screen. A blank
// where a line breaks goes; nothing else is lost.
QString Quebrar_Linhas(const QString &texto, const QFontMetrics &metricas, int largura)
{
    QStringList saida;
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        while (metricas.horizontalAdvance(linha) > largura && linha.size() > 1) {
            // The longest start that fits, at least one character.
            qsizetype cabe = 1;
            for (qsizetype fora = linha.size(); fora - cabe > 1;) {
                const qsizetype meio = (cabe + fora) / 2;
                (metricas.horizontalAdvance(linha.left(meio)) <= largura ? cabe : fora) = meio;
            }
            const qsizetype quebra = Ponto_De_Quebra(linha, cabe);
            QString parte = linha.left(quebra);
            if (parte.endsWith(QLatin1Char(' ')) && parte.size() > 1)
                parte.chop(1);
            saida << parte;
            linha = linha.mid(quebra);
        }
        saida << linha;
    }
    return saida.join(QLatin1Char('\n'));
}

QString Nome_Da_Entrada(const QString &entrada)
{
    const qsizetype igual = entrada.indexOf(QLatin1Char('='));
    return igual < 0 ? QString() : entrada.left(igual);
}

QChar Inicial_Do_Valor(const QStringList &lista, int indice)
{
    if (indice < 0 || indice >= lista.size())
        return QLatin1Char(' ');
    const QString &entrada = lista.at(indice);
    const qsizetype igual = entrada.indexOf(QLatin1Char('='));
    if (igual < 0 || igual + 1 >= entrada.size())
        return QLatin1Char(' ');
    return entrada.at(igual + 1);
}

TPedidoMensagem Pedido(TTipoMensagem Tipo, const QString &Texto, TMsgBotoes Botoes, int Ajuda = 0)
{
    TPedidoMensagem pedido;
    pedido.Tipo = Tipo;
    pedido.Texto = Texto;
    pedido.Botoes = Botoes;
    pedido.Ajuda = Ajuda;
    return pedido;
}

// The caption of a kind; empty for MsSimples, which keeps the window's own.
QString Titulo_Do_Tipo(TTipoMensagem Tipo)
{
    switch (Tipo) {
    case MsAtencao:
        return QStringLiteral("Atenção !");
    case MsErro:
        return QStringLiteral("Erro !");
    case MsInformacao:
        return QStringLiteral("Informação !");
    case MsConfirmacao:
    case MsListaOpcoes:
        return QStringLiteral("Confirma !");
    case MsSimples:
        break;
    }
    return {};
}

} // namespace

TMensagens::TMensagens(QWidget *AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::FramelessWindowHint)
{
    Registrar_Fontes();
    setObjectName(QStringLiteral("Mensagens"));
    setWindowTitle(QStringLiteral("Mensagens"));
    setFont(QFont(QStringLiteral("MS Sans Serif")));

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(BordaJanela, BordaJanela, BordaJanela, BordaJanela);
    raiz->setSpacing(0);

    // The ribbon only draws the title here: a strip in the "Blue" scheme.
    dxRibbon1 = new QLabel(windowTitle(), this);
    dxRibbon1->setObjectName(QStringLiteral("dxRibbon1"));
    dxRibbon1->setProperty("esquemaCor", QStringLiteral("Blue"));
    dxRibbon1->setFixedHeight(AlturaRibbon);
    dxRibbon1->setAlignment(Qt::AlignCenter);
    // The strip is the only title bar (the window manager draws none); it
    // moves the window as a title bar does.
    dxRibbon1->installEventFilter(this);
    Colorir(dxRibbon1, CorRibbonAzul);
    {
        QPalette paleta = dxRibbon1->palette();
        paleta.setColor(QPalette::WindowText, CorTituloAzul);
        dxRibbon1->setPalette(paleta);
    }
    raiz->addWidget(dxRibbon1);

    Pnl_Fundo = Painel(this, "Pnl_Fundo", CorCeu);
    auto *fundo = new QHBoxLayout(Pnl_Fundo);
    fundo->setContentsMargins(BordaPainel, BordaPainel, BordaPainel, BordaPainel);
    fundo->setSpacing(0);
    raiz->addWidget(Pnl_Fundo, 1);

    Pnl_Topo = Painel(Pnl_Fundo, "Pnl_Topo", ClarearCor(CorCeu, 5));
    auto *topo = new QVBoxLayout(Pnl_Topo);
    topo->setContentsMargins(0, 0, 0, 0);
    topo->setSpacing(0);
    fundo->addWidget(Pnl_Topo, 1);

    lbl_Texto_Mensagem = new TRotuloColunas;
    lbl_Texto_Mensagem->setObjectName(QStringLiteral("lbl_Texto_Mensagem"));
    lbl_Texto_Mensagem->setTextFormat(Qt::PlainText);
    lbl_Texto_Mensagem->setAlignment(Qt::AlignCenter);
    {
        QFont fonte;
        fonte.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                           QStringLiteral("DejaVu Sans Mono")});
        fonte.setStyleHint(QFont::TypeWriter);
        fonte.setPixelSize(13);
        fonte.setBold(true);
        lbl_Texto_Mensagem->setFont(fonte);
        QPalette paleta = lbl_Texto_Mensagem->palette();
        paleta.setColor(QPalette::WindowText, QColor(0, 0, 128));
        lbl_Texto_Mensagem->setPalette(paleta);
    }
    // A text taller than the screen scrolls; the buttons stay in sight.
    auto *rolagem = new QScrollArea(Pnl_Topo);
    rolagem->setObjectName(QStringLiteral("Rolagem_Texto"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidgetResizable(true);
    rolagem->setAutoFillBackground(false);
    rolagem->viewport()->setAutoFillBackground(false);
    rolagem->setFocusPolicy(Qt::NoFocus);
    rolagem->setWidget(lbl_Texto_Mensagem);
    topo->addWidget(rolagem, 1);

    Pnl_Central = Painel(Pnl_Topo, "Pnl_Central", CorCeu);
    auto *central = new QVBoxLayout(Pnl_Central);
    central->setContentsMargins(BordaPainel, BordaPainel, BordaPainel, BordaPainel);
    central->setSpacing(0);
    topo->addWidget(Pnl_Central);

    Pnl_Imagem = Painel(Pnl_Fundo, "Pnl_Imagem", CorCeu);
    Pnl_Imagem->setFixedWidth(LarguraImagem);
    auto *imagem = new QVBoxLayout(Pnl_Imagem);
    imagem->setContentsMargins(BordaPainel, BordaPainel, BordaPainel, BordaPainel);
    Img_Mensagem = new TImagemMensagem(Pnl_Imagem);
    Img_Mensagem->setObjectName(QStringLiteral("Img_Mensagem"));
    imagem->addWidget(Img_Mensagem);
    fundo->addWidget(Pnl_Imagem);

    // No layout: the buttons are placed by hand for each call.
    Pnl_Botao = Painel(this, "Pnl_Botao", CorCeu);
    Pnl_Botao->setFixedHeight(AlturaPainelBotoes);
    lbl_Etapa = new QLabel(Pnl_Botao);
    lbl_Etapa->setObjectName(QStringLiteral("lbl_Etapa"));
    lbl_Etapa->setGeometry(0, 0, 0, 0);
    raiz->addWidget(Pnl_Botao);

    dxRibbonStatusBar1 = Painel(this, "dxRibbonStatusBar1", CorRibbonAzul);
    dxRibbonStatusBar1->setFixedHeight(AlturaStatus);
    dxRibbonStatusBar1->setFont(QFont(QStringLiteral("Tahoma")));
    raiz->addWidget(dxRibbonStatusBar1);

    Definir_Tamanho(LarguraPadrao, AlturaPadrao);
}

TMensagens::~TMensagens() = default;

// ---- public operations ----------------------------------------------------

void TMensagens::MSG_Atencao(const QString &Texto_Mensagem)
{
    Perguntar(Pedido(MsAtencao, Texto_Mensagem, {BtOk}), false);
}

void TMensagens::MSG_Erro(const QString &Texto_Mensagem)
{
    Perguntar(Pedido(MsErro, Texto_Mensagem, {BtOk}), false);
}

void TMensagens::MSG_Informacao(const QString &Texto_Mensagem)
{
    Perguntar(Pedido(MsInformacao, Texto_Mensagem, {BtOk}), false);
}

bool TMensagens::MSG_Confirma()
{
    return MSG_Conf_Geral(QStringLiteral("Confirma ?"), 0);
}

bool TMensagens::MSG_Conf_Geral(const QString &Texto_Mensagem, int Ajuda)
{
    const TPedidoMensagem pedido = Pedido(MsConfirmacao, Texto_Mensagem, {BtSim, BtNao}, Ajuda);
    return Perguntar(pedido, false) == TResultadoModal::mrYes;
}

bool TMensagens::MSG_Conf_Supervisor(const QString &Texto_Mensagem, bool ConfirmSup, int Ajuda)
{
    const TPedidoMensagem pedido = Pedido(MsInformacao, Texto_Mensagem, {BtOk, BtDesbloqueio}, Ajuda);
    return Perguntar(pedido, ConfirmSup) == TResultadoModal::mrYes;
}

int TMensagens::MSG_DLG(const QString &Texto_Mensagem, TTipoMensagem Tipo_Mensagem,
                        TMsgBotoes Botoes, int Ajuda)
{
    return Perguntar(Pedido(Tipo_Mensagem, Texto_Mensagem, Botoes, Ajuda), false);
}

QChar TMensagens::MSG_ListaOpcoes(const QStringList &aLista, const QString &aMensagem,
                                  int aItemIndex)
{
    if (aLista.isEmpty()) {
        MSG_Erro(QStringLiteral("Lista de Opções sem Itens !"));
        return QLatin1Char(' ');
    }
    if (gRespondedor != nullptr) {
        TPedidoMensagem pedido = Pedido(MsListaOpcoes, aMensagem, {BtOk});
        pedido.Opcoes = aLista;
        pedido.ItemIndex = aItemIndex;
        return Inicial_Do_Valor(aLista, gRespondedor->Responder(pedido));
    }

    TMensagens dialogo;
    dialogo.Definir_Tamanho(dialogo.width(), 500);
    dialogo.Criar_Opcoes(aLista, aItemIndex);
    dialogo.Definir_Tamanho(dialogo.width(), dialogo.Pnl_Central->sizeHint().height() + 260);
    Colorir(dialogo.Pnl_Central, ClarearCor(CorCeu, 5));
    dialogo.ExibirMensagem(aMensagem, MsListaOpcoes, {BtOk}, 0, false);
    // Whatever closed the dialog, the selection is the answer.
    return Inicial_Do_Valor(aLista, dialogo.FOpcoes->checkedId());
}

void TMensagens::MSG_Lista(const QString &Texto_Mensagem, TTipoMensagem Tipo_Mensagem, const QStringList &Colunas,
                           const QList<QStringList> &Linhas)
{
    TPedidoMensagem pedido = Pedido(Tipo_Mensagem, Texto_Mensagem, {BtOk});
    pedido.Colunas = Colunas;
    pedido.Linhas = Linhas;
    if (gRespondedor != nullptr) {
        gRespondedor->Responder(pedido);
        return;
    }
    TListaMensagem dialogo(Titulo_Do_Tipo(Tipo_Mensagem), TIconesMensagem::Recurso(TIconesMensagem::RecursoDoTipo(Tipo_Mensagem)),
                           Linhas_Do_Texto(Texto_Mensagem), Colunas, Linhas);
    CentroTela::Centralizar(&dialogo);
    TBipe::Tocar(Bipes);
    dialogo.exec();
}

QColor TMensagens::ClarearCor(const QColor &Cor, double Fator)
{
    // The step is a double; the sum is kept in extended precision and
    // rounded half to even, so 166 + 5 * 8.9 gives 211 and 202 + 5 * 5.3
    // gives 228 (sky blue lightened by 5 is 211, 228, 248).
    const auto canal = [Fator](int c) {
        const double passo = (255 - c) / 10.0;
        const long double valor = static_cast<long double>(c)
                                  + static_cast<long double>(Fator) * static_cast<long double>(passo);
        return static_cast<int>(std::llrint(valor)) & 0xFF;
    };
    return QColor(canal(Cor.red()), canal(Cor.green()), canal(Cor.blue()));
}

TRespondedorMensagens *TMensagens::SetResponder(TRespondedorMensagens *Respondedor)
{
    TRespondedorMensagens *anterior = gRespondedor;
    gRespondedor = Respondedor;
    return anterior;
}

TRespondedorMensagens *TMensagens::Responder()
{
    return gRespondedor;
}

// ---- showing a dialog -----------------------------------------------------

int TMensagens::Perguntar(const TPedidoMensagem &Pedido, bool ConfirmSup)
{
    if (gRespondedor != nullptr)
        return gRespondedor->Responder(Pedido);
    TMensagens dialogo;
    return dialogo.ExibirMensagem(Pedido.Texto, Pedido.Tipo, Pedido.Botoes, Pedido.Ajuda, ConfirmSup);
}

int TMensagens::ExibirMensagem(const QString &Texto_Mensagem, TTipoMensagem Tipo_Mensagem,
                               TMsgBotoes Botoes, int Ajuda, bool ConfirmSup)
{
    // The window grows by the text's width past 284 over its own width less
    // 260: no line may be wider than the screen then allows.
    const QScreen *tela = CentroTela::Tela();
    const int largura_texto = tela ? tela->availableGeometry().width() - width() + 260 : QWIDGETSIZE_MAX;
    lbl_Texto_Mensagem->setText(
        Quebrar_Linhas(Linhas_Do_Texto(Texto_Mensagem), lbl_Texto_Mensagem->fontMetrics(), largura_texto));
    SetCaracteristicasDaMensagem(Tipo_Mensagem);
    FHelpContext = Ajuda;
    ConfirmarSupervisor = ConfirmSup;

    // The buttons belong to this call only, also when the loop throws.
    struct TLimpeza
    {
        TMensagens *dialogo;
        ~TLimpeza() { dialogo->Destruir_Botoes(); }
    } limpeza{this};

    Criar_Botoes(Botoes);
    // Centred on the desktop, also over another dialog: Qt would place it
    // over the window that opened it, and as if it had a frame.
    CentroTela::Centralizar(this);
    TBipe::Tocar(Bipes);
    exec();
    return result();
}

void TMensagens::SetCaracteristicasDaMensagem(TTipoMensagem Tipo)
{
    FCaracteristicasDaMensagem = Tipo;

    const QString recurso = TIconesMensagem::RecursoDoTipo(Tipo);
    if (recurso.isEmpty()) {
        Img_Mensagem->Limpar();
    } else {
        Img_Mensagem->Carregar(recurso);
        setWindowTitle(Titulo_Do_Tipo(Tipo));
    }

    // The label's natural size is the text's; the window grows with it.
    const QSize texto = lbl_Texto_Mensagem->sizeHint();
    int altura = height();
    if (Tipo != MsListaOpcoes)
        altura = texto.height() > AlturaTextoMaxima ? texto.height() + height() - 35 : AlturaPadrao;
    const int largura = texto.width() > LarguraTextoMaxima ? texto.width() - 260 + width()
                                                           : LarguraPadrao;
    Definir_Tamanho(largura, altura);

    Colorir(Pnl_Topo, ClarearCor(CorCeu, 5));
}

void TMensagens::Criar_Botoes(TMsgBotoes Botoes)
{
    int quantidade = 0;
    for (int b = BtSim; b <= BtDesbloqueio; ++b) {
        if (b != BtAjuda && Botoes.Contem(static_cast<TBotoesMensagem>(b)))
            ++quantidade;
    }
    const int largura_fila = quantidade == 0
                                 ? 0
                                 : LarguraBotao * quantidade + EspacoBotoes * (quantidade - 1);
    // Pnl_Fundo spans the window inside its border.
    const int largura_fundo = width() - 2 * BordaJanela;
    const int topo = (Pnl_Botao->height() - AlturaBotao) / 2;
    int esquerda = (largura_fundo - 2 * BordaJanela - largura_fila) / 2;

    TBotoesMensagem padrao = BtRepetir;
    if (Botoes.Contem(BtOk))
        padrao = BtOk;
    else if (Botoes.Contem(BtSim))
        padrao = BtSim;
    const bool tem_cancelar = Botoes.Contem(BtCancelar) || Botoes.Contem(BtNao);
    const TBotoesMensagem cancelar = Botoes.Contem(BtCancelar) ? BtCancelar : BtNao;

    QPushButton *primeiro = nullptr;
    for (int b = BtSim; b <= BtDesbloqueio; ++b) {
        const auto botao = static_cast<TBotoesMensagem>(b);
        if (!Botoes.Contem(botao))
            continue;
        const TDadosBotao &dados = DadosBotao(botao);
        auto *botao_criado = new QPushButton(QString::fromUtf8(dados.Caption), Pnl_Botao);
        botao_criado->setObjectName(QString::fromLatin1(dados.Nome));
        botao_criado->setIcon(TIconesMensagem::Glifo(dados.Glyph));
        botao_criado->setIconSize(QSize(16, 16));
        botao_criado->setProperty("modalResult", dados.ModalResult);
        // Enter is routed by keyPressEvent: Qt's auto-default would make the
        // first button default in a dialog that has none.
        botao_criado->setAutoDefault(false);
        if (primeiro == nullptr)
            primeiro = botao_criado;

        if (botao == padrao) {
            botao_criado->setDefault(true);
            FBotaoPadrao = botao_criado;
        }
        if (tem_cancelar && botao == cancelar)
            FBotaoCancelar = botao_criado;

        if (botao == BtAjuda) {
            botao_criado->setGeometry(0, topo, LarguraAjuda, AlturaBotao);
            connect(botao_criado, &QPushButton::clicked, this, &TMensagens::AjudaClick);
        } else {
            botao_criado->setGeometry(esquerda, topo, LarguraBotao, AlturaBotao);
            esquerda += LarguraBotao + EspacoBotoes;
            if (botao == BtOk) {
                FBotaoOk = botao_criado;
                botao_criado->installEventFilter(this);
                connect(botao_criado, &QPushButton::clicked, this, &TMensagens::JvImgBtn1Click);
            } else if (dados.ModalResult != TResultadoModal::mrNone) {
                const int resultado = dados.ModalResult;
                connect(botao_criado, &QPushButton::clicked, this, [this, resultado] { done(resultado); });
            }
        }
        botao_criado->show();
    }

    // Focus goes in creation order: the option group, else the first button.
    if (FOpcoes != nullptr && FOpcoes->checkedButton() != nullptr)
        FOpcoes->checkedButton()->setFocus();
    else if (FOpcoes != nullptr && !FOpcoes->buttons().isEmpty())
        FOpcoes->buttons().constFirst()->setFocus();
    else if (primeiro != nullptr)
        primeiro->setFocus();
}

void TMensagens::Destruir_Botoes()
{
    FBotaoOk = nullptr;
    FBotaoPadrao = nullptr;
    FBotaoCancelar = nullptr;
    const QList<QPushButton *> botoes = Pnl_Botao->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    for (auto it = botoes.crbegin(); it != botoes.crend(); ++it)
        delete *it;
}

void TMensagens::Criar_Opcoes(const QStringList &Lista, int ItemIndex)
{
    auto *grupo = new QWidget(Pnl_Central);
    grupo->setObjectName(QStringLiteral("RadioGroup"));
    auto *layout = new QVBoxLayout(grupo);
    layout->setContentsMargins(0, 0, 0, 0);
    FOpcoes = new QButtonGroup(this);
    for (int i = 0; i < Lista.size(); ++i) {
        auto *opcao = new QRadioButton(Nome_Da_Entrada(Lista.at(i)), grupo);
        FOpcoes->addButton(opcao, i);
        layout->addWidget(opcao);
    }
    if (QAbstractButton *selecionada = FOpcoes->button(ItemIndex))
        selecionada->setChecked(true);
    Pnl_Central->layout()->addWidget(grupo);
}

void TMensagens::Definir_Tamanho(int Largura, int Altura)
{
    // Fixed dialog border: the operator cannot resize it. Never larger than
    // the desktop, so the buttons stay in sight.
    const QScreen *tela = CentroTela::Tela();
    const QSize livre = tela ? tela->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(qMin(Largura, livre.width()), qMin(Altura, livre.height()));
}

// ---- closing --------------------------------------------------------------

void TMensagens::Fechar()
{
    done(TResultadoModal::mrCancel);
}

void TMensagens::reject()
{
    Fechar();
}

void TMensagens::AjudaClick()
{
    // No help file ships with the program, and the system always passes
    // help context 0: nothing to open.
}

void TMensagens::JvImgBtn1Click()
{
    // Enter and space on OK leave an ordinary message open on purpose:
    // a scanner's Enter must not dismiss an error unseen.
    if (FCaracteristicasDaMensagem == MsListaOpcoes)
        Fechar();
}

bool TMensagens::JvImgBtn1KeyDown(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_O && Somente_Alt(event)) {
        Fechar();
        return true;
    }
    return false;
}

bool TMensagens::JvImgBtn1KeyPress(const QKeyEvent *event)
{
    const bool fecha = FCaracteristicasDaMensagem == MsListaOpcoes ? Eh_Enter(event)
                                                                   : event->key() == Qt::Key_Escape;
    if (fecha)
        Fechar();
    return fecha;
}

void TMensagens::JvImgBtn1MouseDown()
{
    Fechar();
}

bool TMensagens::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dxRibbon1 && event->type() == QEvent::MouseButtonPress && windowHandle() != nullptr
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        windowHandle()->startSystemMove();
        return true;
    }
    if (watched == FBotaoOk && FBotaoOk != nullptr) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            JvImgBtn1MouseDown();
            return true;
        case QEvent::ShortcutOverride: {
            // Alt+O is also the button's own accelerator; take it as a key
            // so that it closes instead of clicking.
            const auto *tecla = static_cast<QKeyEvent *>(event);
            if (tecla->key() == Qt::Key_O && Somente_Alt(tecla)) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            const auto *tecla = static_cast<QKeyEvent *>(event);
            if (JvImgBtn1KeyDown(tecla) || JvImgBtn1KeyPress(tecla))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMensagens::keyPressEvent(QKeyEvent *event)
{
    // Keys that no control took: Enter presses the focused button, else
    // the default one; Esc the cancel button. Without one nothing happens.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        QPushButton *alvo = nullptr;
        if (Eh_Enter(event)) {
            auto *focado = qobject_cast<QPushButton *>(focusWidget());
            alvo = focado != nullptr && focado->parentWidget() == Pnl_Botao ? focado : FBotaoPadrao;
        } else if (event->key() == Qt::Key_Escape) {
            alvo = FBotaoCancelar;
        }
        if (Eh_Enter(event) || event->key() == Qt::Key_Escape) {
            if (alvo != nullptr && alvo->isVisible() && alvo->isEnabled())
                alvo->click();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TMensagens::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange && dxRibbon1 != nullptr)
        dxRibbon1->setText(windowTitle());
    QDialog::changeEvent(event);
}
