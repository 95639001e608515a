// The message dialog, shown for real (offscreen) and driven by keys and
// mouse presses as the operator would.

#include "Bipe.h"
#include "ImagemMensagem.h"
#include "Mensagens.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <vector>

// Registering the metatypes lets TMsgBotoes and TTipoMensagem be used as QTest data columns and
// read back with QFETCH.
Q_DECLARE_METATYPE(TMsgBotoes)
Q_DECLARE_METATYPE(TTipoMensagem)

namespace {

using R = TResultadoModal;

// Runs Acao on the dialog once its modal loop is up. A dialog that Acao
// leaves open (a failed check) is closed with -1 so the test cannot hang.
void Ao_Abrir(std::function<void(TMensagens *)> Acao)
{
    // A zero-delay timer fires once the event loop runs, which is inside the modal loop of the
    // MSG_ call that follows. At that point activeModalWidget() is the dialog. The QPointer turns
    // null if the dialog is destroyed while Acao runs.
    QTimer::singleShot(0, [Acao] {
        QPointer<TMensagens> dialogo = qobject_cast<TMensagens *>(QApplication::activeModalWidget());
        if (dialogo.isNull()) {
            QFAIL("no message dialog is up");
            return;
        }
        // The test waits until the dialog is active so the keys that Acao sends reach it.
        QVERIFY(QTest::qWaitForWindowActive(dialogo));
        Acao(dialogo);
        // Rows that expect −1 are the ones where the action left the dialog open and this done(-1)
        // ended the modal loop.
        if (!dialogo.isNull() && dialogo->isVisible())
            dialogo->done(-1);
    });
}

// Finds a button by its objectName anywhere under the dialog. It returns null if no button has
// that name.
QPushButton *Botao(TMensagens *dialogo, const char *nome)
{
    return dialogo->findChild<QPushButton *>(QString::fromLatin1(nome));
}

// Returns only the direct children of Pnl_Botao, in the panel's child order. The botoes test
// compares that order with the expected names.
QList<QPushButton *> Botoes(TMensagens *dialogo)
{
    auto *painel = dialogo->findChild<QFrame *>(QStringLiteral("Pnl_Botao"));
    return painel->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
}

QLabel *Texto(TMensagens *dialogo)
{
    return dialogo->findChild<QLabel *>(QStringLiteral("lbl_Texto_Mensagem"));
}

// What the operator does: a key (with modifiers) to the window, a mouse
// press or a click on a named button, "semfoco" to take the focus off
// every control, or several of these split by ','.
void Agir(TMensagens *dialogo, const QString &acoes)
{
    // The actions run in the order written, so "Tab,Return" first moves the focus and then presses
    // Enter.
    for (const QString &acao : acoes.split(QLatin1Char(','))) {
        if (acao == QLatin1String("semfoco")) {
            if (QWidget *foco = QApplication::focusWidget())
                foco->clearFocus();
            continue;
        }
        if (acao.startsWith(QLatin1String("press:"))) {
            // "press:" and "click:" are both 6 characters long, so mid(6) leaves the button name.
            // A press sends no release, while a click sends both.
            QTest::mousePress(Botao(dialogo, qPrintable(acao.mid(6))), Qt::LeftButton);
            continue;
        }
        if (acao.startsWith(QLatin1String("click:"))) {
            QTest::mouseClick(Botao(dialogo, qPrintable(acao.mid(6))), Qt::LeftButton);
            continue;
        }
        // Any other text is read as a key sequence. Only its first key combination is used, and it
        // is sent to the window rather than to a widget, so the dialog's own focus decides which
        // control gets it.
        const QKeySequence sequencia(acao);
        const QKeyCombination tecla = sequencia[0];
        QTest::keyClick(dialogo->windowHandle(), tecla.key(), tecla.keyboardModifiers());
    }
}

// Acts, then says whether the dialog closed. Accelerators click after a
// short animation, so an open dialog is given time to close first.
bool Fechou_Apos(TMensagens *dialogo, const QString &acoes)
{
    Agir(dialogo, acoes);
    // Returns false if the dialog is still visible after 1000 ms. Ao_Abrir then closes it with −1.
    return QTest::qWaitFor([dialogo] { return !dialogo->isVisible(); }, 1000);
}

} // namespace

class TstMensagens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void tipos_data();
    void tipos();
    void botoes_data();
    void botoes();
    void resultados_data();
    void resultados();
    void fecharMensagemDeErro_data();
    void fecharMensagemDeErro();
    void confirmacaoGeral_data();
    void confirmacaoGeral();
    void tamanho_data();
    void tamanho();
    void listaDeOpcoes_data();
    void listaDeOpcoes();
    void listaDeOpcoesVazia();
    void bipesAntesDeMostrar();
    void brancosNoFimMantemAsColunas();
    void umSoTituloSobGerenciadorDeJanelas();
    void textoLongoCabeNaTela_data();
    void textoLongoCabeNaTela();
    void centradoNaTela_data();
    void centradoNaTela();
    void clarearCor_data();
    void clarearCor();
};

void TstMensagens::initTestCase()
{
    TBipe::SetAtivo(false);
}

void TstMensagens::tipos_data()
{
    QTest::addColumn<TTipoMensagem>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("recurso");

    // Each message kind has its own caption and image resource. MsSimples has no resource, so
    // tipos expects no icon for it.
    QTest::newRow("atencao") << MsAtencao << QStringLiteral("Atenção !") << QStringLiteral("ATENCAO");
    QTest::newRow("erro") << MsErro << QStringLiteral("Erro !") << QStringLiteral("ERRO");
    QTest::newRow("informacao") << MsInformacao << QStringLiteral("Informação !") << QStringLiteral("INFORMA");
    QTest::newRow("confirmacao") << MsConfirmacao << QStringLiteral("Confirma !") << QStringLiteral("CONFIRMA");
    QTest::newRow("simples") << MsSimples << QStringLiteral("Mensagens") << QString();
}

void TstMensagens::tipos()
{
    QFETCH(TTipoMensagem, tipo);
    QFETCH(QString, titulo);
    QFETCH(QString, recurso);

    QString titulo_visto;
    QString recurso_visto;
    bool tem_figura = false;
    QString faixa;
    QColor cor_texto;
    Ao_Abrir([&](TMensagens *dialogo) {
        titulo_visto = dialogo->windowTitle();
        auto *imagem = dialogo->findChild<TImagemMensagem *>(QStringLiteral("Img_Mensagem"));
        recurso_visto = imagem->Recurso();
        tem_figura = !imagem->Icone().isNull();
        faixa = dialogo->findChild<QLabel *>(QStringLiteral("dxRibbon1"))->text();
        cor_texto = dialogo->findChild<QFrame *>(QStringLiteral("Pnl_Topo"))->palette().color(QPalette::Window);
        Agir(dialogo, QStringLiteral("Esc"));
    });
    // OK alone: its own press or Esc ends the dialog with cancel.
    QCOMPARE(TMensagens::MSG_DLG(QStringLiteral("Texto"), tipo, {BtOk}, 0), R::mrCancel);

    QCOMPARE(titulo_visto, titulo);
    QCOMPARE(faixa, titulo);
    QCOMPARE(recurso_visto, recurso);
    QCOMPARE(tem_figura, !recurso.isEmpty());
    // This panel colour is what clarearCor's "azul celeste" row gives for 166,202,240 with factor
    // 5.
    QCOMPARE(cor_texto, QColor(211, 228, 248));
}

void TstMensagens::botoes_data()
{
    QTest::addColumn<TMsgBotoes>("botoes");
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("esquerdas");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("cancelar");

    // Window 365 wide: the row starts at (365 - 2 - 2 - W) / 2.
    QTest::newRow("ok") << TMsgBotoes{BtOk} << QStringList{"Ok"} << QStringList{"&Ok"}
                        << QList<int>{143} << "Ok" << "";
    // Worked example: two 75-pixel buttons with a 4-pixel gap make W = 154, so (361 − 154) / 2 =
    // 103 and the second button starts at 103 + 79 = 182. The buttons come out as Sim, Nao even
    // though the set lists BtNao first.
    QTest::newRow("sim nao") << TMsgBotoes{BtNao, BtSim} << QStringList{"Sim", "Nao"}
                             << QStringList{"&Sim", "&Não"} << QList<int>{103, 182} << "Sim" << "Nao";
    QTest::newRow("abortar repetir ignorar")
        << TMsgBotoes{BtAborte, BtRepetir, BtIgnorar} << QStringList{"Abortar", "Repetir", "Ignorar"}
        << QStringList{"&Abortar", "&Repetir", "&Ignorar"} << QList<int>{64, 143, 222} << "Repetir" << "";
    QTest::newRow("sim nao cancelar")
        << TMsgBotoes{BtSim, BtNao, BtCancelar} << QStringList{"Sim", "Nao", "Cancelar"}
        << QStringList{"&Sim", "&Não", "&Cancelar"} << QList<int>{64, 143, 222} << "Sim" << "Cancelar";
    QTest::newRow("todos") << TMsgBotoes{BtTudo, BtTudoNao, BtTudoSim}
                           << QStringList{"Todos", "Tudo_Nao", "Tudo_Sim"}
                           << QStringList{"&Todos", "T&udo Não", "Tu&do Sim"} << QList<int>{64, 143, 222}
                           << "" << "";
    // Help sits at the left edge and takes no place in the row.
    QTest::newRow("ajuda") << TMsgBotoes{BtOk, BtAjuda, BtDesbloqueio}
                           << QStringList{"Ok", "Ajuda", "Desbloquear"}
                           << QStringList{"&Ok", "", "Desbloquear[F2]"} << QList<int>{103, 0, 182} << "Ok" << "";
    // A row wider than the window starts left of it, halved toward zero.
    QTest::newRow("seis") << TMsgBotoes{BtSim, BtNao, BtOk, BtCancelar, BtAborte, BtRepetir}
                          << QStringList{"Sim", "Nao", "Ok", "Cancelar", "Abortar", "Repetir"}
                          << QStringList{"&Sim", "&Não", "&Ok", "&Cancelar", "&Abortar", "&Repetir"}
                          << QList<int>{-54, 25, 104, 183, 262, 341} << "Ok" << "Cancelar";
}

void TstMensagens::botoes()
{
    QFETCH(TMsgBotoes, botoes);
    QFETCH(QStringList, nomes);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, esquerdas);
    QFETCH(QString, padrao);
    QFETCH(QString, cancelar);

    QStringList nomes_vistos, captions_vistos, padroes;
    QList<int> esquerdas_vistas;
    QList<QRect> geometrias;
    QString com_foco;
    bool todos_com_glifo = true;
    QString apos_esc;
    Ao_Abrir([&](TMensagens *dialogo) {
        for (QPushButton *botao : Botoes(dialogo)) {
            nomes_vistos << botao->objectName();
            captions_vistos << botao->text();
            esquerdas_vistas << botao->x();
            geometrias << botao->geometry();
            todos_com_glifo = todos_com_glifo && !botao->icon().isNull();
            if (botao->isDefault())
                padroes << botao->objectName();
        }
        // The focus is read before any action. The test expects it on the first button in the
        // panel.
        if (QWidget *foco = QApplication::focusWidget())
            com_foco = foco->objectName();
        // Esc presses the cancel button, whichever control has the focus.
        const bool fechou = Fechou_Apos(dialogo, QStringLiteral("semfoco,Esc"));
        // Stores the dialog's result as text if Esc closed it, or "aberto" if the dialog was still
        // open.
        apos_esc = fechou ? QString::number(dialogo->result()) : QStringLiteral("aberto");
    });
    TMensagens::MSG_DLG(QStringLiteral("Texto"), MsAtencao, botoes, 0);

    QCOMPARE(nomes_vistos, nomes);
    QCOMPARE(captions_vistos, captions);
    QCOMPARE(esquerdas_vistas, esquerdas);
    for (int i = 0; i < geometrias.size(); ++i) {
        QCOMPARE(geometrias.at(i).top(), 8);
        QCOMPARE(geometrias.at(i).height(), 25);
        // Every button sits 8 pixels from the top of the panel and is 25 pixels high. Help is 30
        // pixels wide and every other button is 75.
        QCOMPARE(geometrias.at(i).width(), nomes.at(i) == QLatin1String("Ajuda") ? 30 : 75);
    }
    QVERIFY(todos_com_glifo);
    QCOMPARE(padroes, padrao.isEmpty() ? QStringList() : QStringList{padrao});
    QCOMPARE(com_foco, nomes.constFirst());

    // The expected Esc outcome comes from the cancel column: "Cancelar" gives mrCancel, "Nao"
    // gives mrNo, and an empty column means the dialog stays open.
    QString esperado = QStringLiteral("aberto");
    if (cancelar == QLatin1String("Cancelar"))
        esperado = QString::number(R::mrCancel);
    else if (cancelar == QLatin1String("Nao"))
        esperado = QString::number(R::mrNo);
    QCOMPARE(apos_esc, esperado);
}

void TstMensagens::resultados_data()
{
    QTest::addColumn<TMsgBotoes>("botoes");
    QTest::addColumn<QString>("acoes");
    QTest::addColumn<int>("resultado");

    QTest::newRow("ok pressionado") << TMsgBotoes{BtOk} << "press:Ok" << R::mrCancel;
    // With Return the focused first button, Sim, is pressed. With "Tab,Return" the Tab first moves
    // the focus to Nao.
    QTest::newRow("enter no foco") << TMsgBotoes{BtSim, BtNao} << "Return" << R::mrYes;
    QTest::newRow("tab enter") << TMsgBotoes{BtSim, BtNao} << "Tab,Return" << R::mrNo;
    QTest::newRow("espaco") << TMsgBotoes{BtSim, BtNao} << "Space" << R::mrYes;
    QTest::newRow("alt s") << TMsgBotoes{BtSim, BtNao} << "Alt+S" << R::mrYes;
    QTest::newRow("alt n") << TMsgBotoes{BtSim, BtNao} << "Alt+N" << R::mrNo;
    QTest::newRow("clique nao") << TMsgBotoes{BtSim, BtNao} << "click:Nao" << R::mrNo;
    QTest::newRow("abortar") << TMsgBotoes{BtAborte, BtRepetir, BtIgnorar} << "Return" << R::mrAbort;
    // Enter with no button focused presses the default button.
    QTest::newRow("padrao repetir") << TMsgBotoes{BtAborte, BtRepetir, BtIgnorar} << "semfoco,Return" << R::mrRetry;
    QTest::newRow("padrao sim") << TMsgBotoes{BtNao, BtCancelar, BtSim} << "semfoco,Return" << R::mrYes;
    // With no default button and no focused button, Return does nothing, so Ao_Abrir's −1 is the
    // result.
    QTest::newRow("sem padrao") << TMsgBotoes{BtTudo, BtTudoSim} << "semfoco,Return" << -1;
    // The default OK is pressed, and a click on OK does nothing.
    QTest::newRow("padrao ok") << TMsgBotoes{BtOk, BtDesbloqueio} << "Tab,semfoco,Return" << -1;
    // Without a Cancel or No button, Esc leaves the dialog open.
    QTest::newRow("esc sem cancelar") << TMsgBotoes{BtAborte, BtRepetir, BtIgnorar} << "Esc" << -1;
    QTest::newRow("repetir") << TMsgBotoes{BtAborte, BtRepetir, BtIgnorar} << "Alt+R" << R::mrRetry;
    QTest::newRow("ignorar") << TMsgBotoes{BtAborte, BtRepetir, BtIgnorar} << "click:Ignorar" << R::mrIgnore;
    QTest::newRow("todos") << TMsgBotoes{BtTudo, BtTudoNao, BtTudoSim} << "Alt+T" << R::mrAll;
    QTest::newRow("tudo nao") << TMsgBotoes{BtTudo, BtTudoNao, BtTudoSim} << "Alt+U" << R::mrNoToAll;
    QTest::newRow("tudo sim") << TMsgBotoes{BtTudo, BtTudoNao, BtTudoSim} << "Alt+D" << R::mrYesToAll;
    QTest::newRow("desbloquear") << TMsgBotoes{BtOk, BtDesbloqueio} << "click:Desbloquear" << R::mrDesbloqueio;
    // The help button opens help only; the dialog stays.
    QTest::newRow("ajuda") << TMsgBotoes{BtOk, BtAjuda} << "click:Ajuda,press:Ok" << R::mrCancel;
    // Alt+O away from OK is only its accelerator: a click, which does nothing.
    QTest::newRow("alt o longe do ok") << TMsgBotoes{BtOk, BtDesbloqueio} << "Tab,Alt+O" << -1;
}

void TstMensagens::resultados()
{
    QFETCH(TMsgBotoes, botoes);
    QFETCH(QString, acoes);
    QFETCH(int, resultado);

    // The value that MSG_DLG returns is the one compared, and this includes the −1 that Ao_Abrir
    // forces.
    Ao_Abrir([acoes](TMensagens *dialogo) { Fechou_Apos(dialogo, acoes); });
    QCOMPARE(TMensagens::MSG_DLG(QStringLiteral("Texto"), MsConfirmacao, botoes, 0), resultado);
}

void TstMensagens::fecharMensagemDeErro_data()
{
    QTest::addColumn<QString>("acoes");
    QTest::addColumn<bool>("fecha");

    // An error message ignores Return, keypad Enter, Space and Ctrl+O. Only Esc, Alt+O or a mouse
    // press on OK closes it.
    QTest::newRow("enter") << "Return" << false;
    QTest::newRow("enter numerico") << "Enter" << false;
    QTest::newRow("espaco") << "Space" << false;
    QTest::newRow("esc") << "Esc" << true;
    QTest::newRow("alt o") << "Alt+O" << true;
    QTest::newRow("ctrl o") << "Ctrl+O" << false;
    QTest::newRow("mouse") << "press:Ok" << true;
}

void TstMensagens::fecharMensagemDeErro()
{
    QFETCH(QString, acoes);
    QFETCH(bool, fecha);

    bool fechou = false;
    QString titulo;
    Ao_Abrir([&](TMensagens *dialogo) {
        titulo = dialogo->windowTitle();
        fechou = Fechou_Apos(dialogo, acoes);
    });
    TMensagens::MSG_Erro(QStringLiteral("Falha ao gravar"));
    QCOMPARE(titulo, QStringLiteral("Erro !"));
    QCOMPARE(fechou, fecha);
}

void TstMensagens::confirmacaoGeral_data()
{
    QTest::addColumn<QString>("acoes");
    QTest::addColumn<bool>("sim");

    QTest::newRow("enter") << "Return" << true;
    QTest::newRow("alt s") << "Alt+S" << true;
    QTest::newRow("esc") << "Esc" << false;
    QTest::newRow("alt n") << "Alt+N" << false;
    QTest::newRow("clique sim") << "click:Sim" << true;
    QTest::newRow("fechar janela") << "Alt+F4" << false;
}

void TstMensagens::confirmacaoGeral()
{
    QFETCH(QString, acoes);
    QFETCH(bool, sim);

    Ao_Abrir([acoes](TMensagens *dialogo) {
        // The "fechar janela" row closes the window through QWidget::close instead of sending a
        // key. Closing the window counts as no.
        if (acoes == QLatin1String("Alt+F4"))
            dialogo->close();
        else
            Fechou_Apos(dialogo, acoes);
    });
    QCOMPARE(TMensagens::MSG_Conf_Geral(QStringLiteral("Excluir o item?"), 0), sim);
}

void TstMensagens::tamanho_data()
{
    QTest::addColumn<QString>("texto");

    // The rows fit the designed size (curto), need more width (largo), need more height (alto), or
    // need both.
    QTest::newRow("curto") << QStringLiteral("Gravado.");
    QTest::newRow("largo") << QStringLiteral("Registro em uso por outro terminal da loja");
    QTest::newRow("alto") << QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    QTest::newRow("largo e alto") << QStringLiteral("Registro em uso por outro terminal da loja\n\n\n\n\n\n\n!");
}

void TstMensagens::tamanho()
{
    QFETCH(QString, texto);

    QSize janela, rotulo;
    int esquerda_ok = 0;
    Ao_Abrir([&](TMensagens *dialogo) {
        // The window system's frame is outside; the strip drawn as title
        // bar and the border are inside the widget.
        janela = dialogo->size();
        // The label's size hint is what decides whether the window grows beyond its designed size.
        rotulo = Texto(dialogo)->sizeHint();
        esquerda_ok = Botao(dialogo, "Ok")->x();
        Agir(dialogo, QStringLiteral("Esc"));
    });
    TMensagens::MSG_Atencao(texto);

    // The designed window is 365 x 179; a label past 284 x 81 grows it.
    const int largura = rotulo.width() > 284 ? rotulo.width() - 260 + 365 : 365;
    const int altura = rotulo.height() > 81 ? rotulo.height() + 179 - 35 : 179;
    QCOMPARE(janela, QSize(largura, altura));
    // The single OK button is centred in the width left after the 4-pixel border. At width 365
    // this gives (365 − 4 − 75) / 2 = 143, the same as the "ok" row in botoes.
    QCOMPARE(esquerda_ok, (largura - 4 - 75) / 2);
    if (QTest::currentDataTag() == QLatin1String("curto"))
        QCOMPARE(janela, QSize(365, 179));
    else if (QTest::currentDataTag() == QLatin1String("largo"))
        QVERIFY(janela.width() > 365);
    else if (QTest::currentDataTag() == QLatin1String("alto"))
        QVERIFY(janela.height() > 179);
}

void TstMensagens::listaDeOpcoes_data()
{
    QTest::addColumn<int>("inicial");
    QTest::addColumn<QString>("acoes");
    QTest::addColumn<QChar>("escolha");

    // With inicial 1, Depósito is checked and Return gives 'D'. Up moves the check to Loja, which
    // gives 'L'. A mouse press on OK returns the option that is checked.
    QTest::newRow("enter") << 1 << "Return" << QChar('D');
    QTest::newRow("seta acima") << 1 << "Up,Return" << QChar('L');
    QTest::newRow("alt o") << 0 << "Alt+O" << QChar('L');
    QTest::newRow("mouse no ok") << 1 << "press:Ok" << QChar('D');
    QTest::newRow("espaco no ok") << 0 << "Tab,Space" << QChar('L');
}

void TstMensagens::listaDeOpcoes()
{
    QFETCH(int, inicial);
    QFETCH(QString, acoes);
    QFETCH(QChar, escolha);

    QString titulo, texto;
    QStringList opcoes;
    int marcada = -1;
    bool foco_na_opcao = false;
    int altura = 0;
    bool fechou = false;
    Ao_Abrir([&](TMensagens *dialogo) {
        titulo = dialogo->windowTitle();
        texto = Texto(dialogo)->text();
        // The radio buttons are read in child order, so marcada is the index of the checked one.
        const QList<QRadioButton *> radios = dialogo->findChildren<QRadioButton *>();
        for (int i = 0; i < radios.size(); ++i) {
            opcoes << radios.at(i)->text();
            if (radios.at(i)->isChecked())
                marcada = i;
        }
        // When the dialog opens, the focus is on an option and not on the OK button.
        foco_na_opcao = qobject_cast<QRadioButton *>(QApplication::focusWidget()) != nullptr;
        altura = dialogo->height();
        fechou = Fechou_Apos(dialogo, acoes);
    });
    // Each entry is text=letter. The part before '=' becomes the radio caption and the letter
    // after it is what MSG_ListaOpcoes returns.
    const QStringList lista{QStringLiteral("Loja=L"), QStringLiteral("Depósito=D")};
    const QChar resposta = TMensagens::MSG_ListaOpcoes(lista, QStringLiteral("Imprimir qual estoque?"), inicial);

    QCOMPARE(titulo, QStringLiteral("Confirma !"));
    QCOMPARE(texto, QStringLiteral("Imprimir qual estoque?"));
    QCOMPARE(opcoes, (QStringList{QStringLiteral("Loja"), QStringLiteral("Depósito")}));
    QCOMPARE(marcada, inicial);
    QVERIFY(foco_na_opcao);
    // The height follows the options (+ 260), not the text or the designed 500.
    QVERIFY2(altura > 260 && altura < 500, qPrintable(QString::number(altura)));
    QVERIFY(fechou);
    QCOMPARE(resposta, escolha);
}

void TstMensagens::listaDeOpcoesVazia()
{
    QString titulo, texto;
    Ao_Abrir([&](TMensagens *dialogo) {
        titulo = dialogo->windowTitle();
        texto = Texto(dialogo)->text();
        Agir(dialogo, QStringLiteral("Esc"));
    });
    // An empty list shows an error dialog with a fixed text in place of the options, and the call
    // returns a blank.
    QCOMPARE(TMensagens::MSG_ListaOpcoes({}, QStringLiteral("Escolha"), 0), QChar(' '));
    QCOMPARE(titulo, QStringLiteral("Erro !"));
    QCOMPARE(texto, QStringLiteral("Lista de Opções sem Itens !"));
}

void TstMensagens::bipesAntesDeMostrar()
{
    struct TBipeVisto
    {
        std::vector<int> tons;
        bool dialogo_visivel;
    };
    std::vector<TBipeVisto> bipes;
    // The player records every sequence it is asked to play, as frequency and duration pairs,
    // together with whether a modal dialog was up at that moment.
    TBipe::SetTocador([&bipes](const std::vector<TTom> &tons) {
        TBipeVisto visto{{}, QApplication::activeModalWidget() != nullptr};
        for (const TTom &tom : tons)
            visto.tons.insert(visto.tons.end(), {tom.Frequencia, tom.Duracao});
        bipes.push_back(visto);
    });
    // Beeps are on for the first message only. The second message runs with beeps off, so exactly
    // one sequence is expected.
    TBipe::SetAtivo(true);

    Ao_Abrir([](TMensagens *dialogo) { Agir(dialogo, QStringLiteral("Esc")); });
    TMensagens::MSG_Informacao(QStringLiteral("Contagem gravada"));
    TBipe::SetAtivo(false);
    Ao_Abrir([](TMensagens *dialogo) { Agir(dialogo, QStringLiteral("Esc")); });
    TMensagens::MSG_Informacao(QStringLiteral("Sem som"));
    // Passing nullptr drops the recording player.
    TBipe::SetTocador(nullptr);

    QCOMPARE(bipes.size(), std::size_t(1));
    QCOMPARE(bipes.front().tons, (std::vector<int>{500, 100, 1000, 200}));
    // No modal was up when the beep played, so the beep comes before the dialog is shown.
    QVERIFY(!bipes.front().dialogo_visivel);
}

void TstMensagens::clarearCor_data()
{
    QTest::addColumn<QColor>("cor");
    QTest::addColumn<double>("fator");
    QTest::addColumn<QColor>("clara");

    QTest::newRow("azul celeste") << QColor(166, 202, 240) << 5.0 << QColor(211, 228, 248);
    // Factor 10 turns any colour into white, and factor 0 leaves it unchanged.
    QTest::newRow("dez e branco") << QColor(166, 202, 240) << 10.0 << QColor(255, 255, 255);
    QTest::newRow("zero mantem") << QColor(166, 202, 240) << 0.0 << QColor(166, 202, 240);
    QTest::newRow("preto") << QColor(0, 0, 0) << 5.0 << QColor(128, 128, 128);
    QTest::newRow("meio exato") << QColor(100, 10, 255) << 5.0 << QColor(178, 132, 255);
    QTest::newRow("fracao") << QColor(0, 100, 200) << 2.5 << QColor(64, 139, 214);
}

void TstMensagens::clarearCor()
{
    QFETCH(QColor, cor);
    QFETCH(double, fator);
    QFETCH(QColor, clara);

    QCOMPARE(TMensagens::ClarearCor(cor, fator), clara);
}


namespace {

// Left edge of the text of each line of the label as drawn: the runs of rows
// holding text, top to bottom, and the first column of text in each.
QList<int> Margens_Esquerdas(QLabel *rotulo)
{
    // The label is rendered to an image. A pixel with grey below 128 counts as text, so dark text
    // on a light background is assumed.
    const QImage imagem = rotulo->grab().toImage();
    QList<int> margens;
    int esquerda = -1;
    for (int y = 0; y < imagem.height(); ++y) {
        int primeira = -1;
        for (int x = 0; x < imagem.width() && primeira < 0; ++x)
            if (qGray(imagem.pixel(x, y)) < 128)
                primeira = x;
        if (primeira >= 0) {
            // Within a run of rows that hold text, the smallest first-text column is kept. The run
            // is recorded at the first blank row after it, so a run that reaches the bottom edge
            // of the image is not recorded.
            esquerda = esquerda < 0 ? primeira : qMin(esquerda, primeira);
        } else if (esquerda >= 0) {
            margens << esquerda;
            esquerda = -1;
        }
    }
    return margens;
}

} // namespace

void TstMensagens::brancosNoFimMantemAsColunas()
{
    // A table padded with blanks, as the stock-card warning draws one; the
    // blank line keeps the two rows apart in the picture.
    const QString texto = QStringLiteral("Empresa | Item       \r\n\r\nE001    | 12345      \r\n\r\nObservacoes:");
    QList<int> margens;
    Ao_Abrir([&](TMensagens *dialogo) {
        margens = Margens_Esquerdas(Texto(dialogo));
        Agir(dialogo, QStringLiteral("Esc"));
    });
    TMensagens::MSG_Atencao(texto);
    // The three runs are the header row, the data row and "Observacoes:", kept apart by the blank
    // lines.
    QCOMPARE(margens.size(), 3);
    // The two padded rows have the same length, so when centred they start at the same column.
    QCOMPARE(margens.at(1), margens.at(0));
    QVERIFY(margens.at(2) > margens.at(0)); // a shorter line stays centred
}

void TstMensagens::umSoTituloSobGerenciadorDeJanelas()
{
    // Any platform other than xcb skips this test.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (the _x11 run)");
    QRect moldura;
    QRect cliente;
    QString faixa;
    QString titulo;
    Ao_Abrir([&](TMensagens *dialogo) {
        QTest::qWait(300); // the window manager reparents the window
        moldura = dialogo->frameGeometry();
        cliente = dialogo->geometry();
        titulo = dialogo->windowTitle();
        faixa = dialogo->findChild<QLabel *>(QStringLiteral("dxRibbon1"))->text();
        // If TAVO_CAPTURAS names a folder, a picture of the window with 20 pixels around its frame
        // is saved there.
        const QString pasta = qEnvironmentVariable("TAVO_CAPTURAS");
        if (!pasta.isEmpty())
            dialogo->screen()->grabWindow(0, moldura.x() - 20, moldura.y() - 20, moldura.width() + 40, moldura.height() + 40)
                .save(pasta + QStringLiteral("/mensagem-ficha-estoque.png"));
        Agir(dialogo, QStringLiteral("Esc"));
    });
    TMensagens::MSG_Atencao(QStringLiteral("Não foi encontrada a ficha de estoque referente a 05/2014 !\r\n\r\n"
                                           "Empresa | Item       \r\n001     | 12345      \r\nObservacoes:\r\n"
                                           "1. Talvez não foi executada a transferência de saldos do mês anterior\r\n"
                                           "2. A ficha do item será criada com o saldo inicial igual a 0.\r\n"));
    // No frame of the window manager: no second title, no close, minimise
    // or maximise box; the strip inside is the title.
    QCOMPARE(moldura, cliente);
    QCOMPARE(titulo, QStringLiteral("Atenção !"));
    QCOMPARE(faixa, titulo);
}

void TstMensagens::textoLongoCabeNaTela_data()
{
    QTest::addColumn<QString>("texto");
    // The path repeats a segment 12 times and has no blanks, so wrapping has to break inside a
    // word.
    const QString pasta = QStringLiteral("/media/estoque/") + QStringLiteral("subpasta-da-loja-centro/").repeated(12);
    QTest::newRow("caminho sem brancos") << QStringLiteral("Não foi encontrado o diretório ") + pasta + QStringLiteral("Sistemas");
    QTest::newRow("frase longa") << QStringLiteral("Não foi possível gravar na unidade de dados: ").repeated(10);
    QTest::newRow("muitas linhas") << QStringLiteral("linha\n").repeated(120) + QStringLiteral("fim");
}

// A start-up or engine message with a long path, or a very long list, keeps
// the dialog on the screen: long lines wrap, nothing of the text is lost,
// and the OK button stays where the operator can press it.
void TstMensagens::textoLongoCabeNaTela()
{
    QFETCH(QString, texto);
    QRect livre;
    QRect janela;
    QRect ok;
    QString mostrado;
    int larguraTexto = 0;
    bool fechou = false;
    Ao_Abrir([&](TMensagens *dialogo) {
        // The short wait lets the window be placed before its position is read.
        QTest::qWait(100);
        livre = dialogo->screen()->availableGeometry();
        janela = dialogo->frameGeometry();
        QPushButton *botao = Botao(dialogo, "Ok");
        // The OK button is mapped to global coordinates, the same space as frameGeometry, so the
        // two can be compared.
        ok = QRect(botao->mapToGlobal(QPoint(0, 0)), botao->size());
        QVERIFY(botao->isVisible());
        mostrado = Texto(dialogo)->text();
        // The widest shown line is measured with the label's own font, and must fit within the
        // window.
        for (const QString &linha : mostrado.split(QLatin1Char('\n')))
            larguraTexto = qMax(larguraTexto, Texto(dialogo)->fontMetrics().horizontalAdvance(linha));
        fechou = Fechou_Apos(dialogo, QStringLiteral("press:Ok"));
    });
    TMensagens::MSG_Erro(texto);
    QVERIFY2(livre.contains(janela), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(janela.x()).arg(janela.y()).arg(janela.width()).arg(janela.height())));
    QVERIFY(janela.contains(ok));
    QVERIFY(larguraTexto <= janela.width());
    QVERIFY(fechou);
    // Only line breaks were added, and blanks where a line broke.
    QString semQuebras = mostrado;
    semQuebras.remove(QLatin1Char('\n'));
    QString original = texto;
    original.remove(QLatin1Char('\n'));
    // For "frase longa", blanks are removed from both texts, since a line break may take the place
    // of a blank. The other rows keep their blanks, so every character must survive.
    if (QTest::currentDataTag() == QLatin1String("frase longa")) {
        semQuebras.remove(QLatin1Char(' '));
        original.remove(QLatin1Char(' '));
    }
    QCOMPARE(semQuebras, original);
}

void TstMensagens::centradoNaTela_data()
{
    QTest::addColumn<bool>("sobreOutro");
    QTest::newRow("sozinho") << false;
    QTest::newRow("sobre outro diálogo") << true;
}

// The dialog sits in the middle of the desktop's free area, with its frame
// (it has none: the strip inside is its title), also when it opens over
// another window away from the middle.
void TstMensagens::centradoNaTela()
{
    QFETCH(bool, sobreOutro);
    // The other dialog lives for the whole test but is shown only in the second row. It sits 20
    // pixels in from the top left of the free area, away from the middle.
    QDialog outro;
    if (sobreOutro) {
        outro.setWindowTitle(QStringLiteral("Outra"));
        outro.resize(300, 200);
        outro.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(20, 20));
        outro.show();
        QVERIFY(QTest::qWaitForWindowActive(&outro));
    }
    QRect livre;
    QRect moldura;
    QRect cliente;
    Ao_Abrir([&](TMensagens *dialogo) {
        QTest::qWait(300); // the window manager places the window
        livre = dialogo->screen()->availableGeometry();
        moldura = dialogo->frameGeometry();
        cliente = dialogo->geometry();
        Agir(dialogo, QStringLiteral("Esc"));
    });
    TMensagens::MSG_Atencao(QStringLiteral("Registro em uso por outro terminal da loja"));
    // A deviation of up to 1 pixel is allowed on each axis.
    const QPoint desvio = moldura.center() - livre.center();
    QVERIFY2(qAbs(desvio.x()) <= 1 && qAbs(desvio.y()) <= 1,
             qPrintable(QStringLiteral("moldura %1,%2 %3x%4 na área %5,%6 %7x%8")
                            .arg(moldura.x()).arg(moldura.y()).arg(moldura.width()).arg(moldura.height())
                            .arg(livre.x()).arg(livre.y()).arg(livre.width()).arg(livre.height())));
    QCOMPARE(moldura, cliente);
}

QTEST_MAIN(TstMensagens)
#include "tst_mensagens.moc"
