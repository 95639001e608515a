// The scripted responder: answers in place of the operator and records
// what every operation asked.

#include "Mensagens.h"
#include "RespondedorRoteirizado.h"

#include <QApplication>
#include <QtTest>

// Registering these two types as metatypes lets QTest::addColumn and QFETCH carry them as columns
// in pedidos_data.
Q_DECLARE_METATYPE(TMsgBotoes)
Q_DECLARE_METATYPE(TTipoMensagem)

namespace {

using R = TResultadoModal;

// Chooses which TMensagens call a row of pedidos makes. It travels through the data table as an
// int because the column is declared int, and pedidos casts it back.
enum class TOperacao { Atencao, Erro, Informacao, Confirma, ConfGeral, ConfSupervisor, Dlg };

} // namespace

class TstRespondedor : public QObject
{
    Q_OBJECT

private slots:
    void pedidos_data();
    void pedidos();
    void respostas_data();
    void respostas();
    void listaDeOpcoes_data();
    void listaDeOpcoes();
    void listaVazia();
    void vigencia();
};

// Each row pairs one operation with the request the responder must record: type, text, buttons and
// help number. For example, MSG_Conf_Geral with help 7 must record MsConfirmacao, Sim/Não and
// Ajuda 7, while MSG_Conf_Supervisor with help 3 records MsInformacao with Ok and Desbloqueio.
void TstRespondedor::pedidos_data()
{
    QTest::addColumn<int>("operacao");
    QTest::addColumn<TTipoMensagem>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<TMsgBotoes>("botoes");
    QTest::addColumn<int>("ajuda");

    const QString texto = QStringLiteral("Operação não permitida");
    QTest::newRow("atencao") << int(TOperacao::Atencao) << MsAtencao << texto << TMsgBotoes{BtOk} << 0;
    QTest::newRow("erro") << int(TOperacao::Erro) << MsErro << texto << TMsgBotoes{BtOk} << 0;
    QTest::newRow("informacao") << int(TOperacao::Informacao) << MsInformacao << texto << TMsgBotoes{BtOk} << 0;
    // MSG_Confirma takes no text, so this row expects the fixed "Confirma ?" instead of the shared
    // text.
    QTest::newRow("confirma") << int(TOperacao::Confirma) << MsConfirmacao << QStringLiteral("Confirma ?")
                              << TMsgBotoes{BtSim, BtNao} << 0;
    QTest::newRow("conf geral") << int(TOperacao::ConfGeral) << MsConfirmacao << texto
                                << TMsgBotoes{BtSim, BtNao} << 7;
    QTest::newRow("supervisor") << int(TOperacao::ConfSupervisor) << MsInformacao << texto
                                << TMsgBotoes{BtOk, BtDesbloqueio} << 3;
    QTest::newRow("dlg") << int(TOperacao::Dlg) << MsSimples << texto
                         << TMsgBotoes{BtAborte, BtIgnorar, BtAjuda} << 5;
}

void TstRespondedor::pedidos()
{
    QFETCH(int, operacao);
    QFETCH(TTipoMensagem, tipo);
    QFETCH(QString, texto);
    QFETCH(TMsgBotoes, botoes);
    QFETCH(int, ajuda);

    // Creating the responder is enough for the TMensagens calls below to reach it. As vigencia
    // shows, TMensagens::Responder points at the innermost live responder.
    TRespondedorRoteirizado respondedor;
    const QString dado = QStringLiteral("Operação não permitida");
    switch (static_cast<TOperacao>(operacao)) {
    case TOperacao::Atencao:
        TMensagens::MSG_Atencao(dado);
        break;
    case TOperacao::Erro:
        TMensagens::MSG_Erro(dado);
        break;
    case TOperacao::Informacao:
        TMensagens::MSG_Informacao(dado);
        break;
    case TOperacao::Confirma:
        TMensagens::MSG_Confirma();
        break;
    case TOperacao::ConfGeral:
        TMensagens::MSG_Conf_Geral(dado, 7);
        break;
    case TOperacao::ConfSupervisor:
        TMensagens::MSG_Conf_Supervisor(dado, true, 3);
        break;
    case TOperacao::Dlg:
        TMensagens::MSG_DLG(dado, MsSimples, {BtAborte, BtIgnorar, BtAjuda}, 5);
        break;
    }

    // Each call must record exactly one request. The widget check below shows the answer came
    // without any window being created.
    QCOMPARE(respondedor.Pedidos().size(), std::size_t(1));
    const TPedidoMensagem &pedido = respondedor.Pedidos().front();
    QCOMPARE(pedido.Tipo, tipo);
    QCOMPARE(pedido.Texto, texto);
    QVERIFY(pedido.Botoes == botoes);
    QCOMPARE(pedido.Ajuda, ajuda);
    // Only the option-list call fills Opcoes, so every operation in this table leaves it empty.
    QVERIFY(pedido.Opcoes.isEmpty());
    // Nothing was shown.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// fila holds the scripted answers, used in order. padrao, when it is zero or more, answers once
// the queue is empty. confirmacoes is what each successive MSG_Conf_Geral returns. In "fila e
// depois padrao", mrNo gives false; the queue is then empty, so the mrYes default gives true
// twice.
void TstRespondedor::respostas_data()
{
    QTest::addColumn<QList<int>>("fila");
    QTest::addColumn<int>("padrao");
    QTest::addColumn<QList<bool>>("confirmacoes");

    // -1: the default answer left as it is (cancel).
    QTest::newRow("sim e nao") << QList<int>{R::mrYes, R::mrNo} << -1 << QList<bool>{true, false};
    // With nothing queued and no default, every call gets the cancel answer and returns false.
    QTest::newRow("fila vazia cancela") << QList<int>{} << -1 << QList<bool>{false, false};
    QTest::newRow("fila e depois padrao") << QList<int>{R::mrNo} << int(R::mrYes)
                                          << QList<bool>{false, true, true};
    // Only mrYes counts as a confirmation: mrOk and mrYesToAll both return false.
    QTest::newRow("so sim confirma") << QList<int>{R::mrOk, R::mrYesToAll, R::mrYes} << -1
                                     << QList<bool>{false, false, true};
}

void TstRespondedor::respostas()
{
    QFETCH(QList<int>, fila);
    QFETCH(int, padrao);
    QFETCH(QList<bool>, confirmacoes);

    TRespondedorRoteirizado respondedor;
    for (const int resposta : fila)
        respondedor.Enfileirar(resposta);
    // A value of -1 in the table means SetRespostaPadrao is never called.
    if (padrao >= 0)
        respondedor.SetRespostaPadrao(padrao);

    QList<bool> vistas;
    for (int i = 0; i < confirmacoes.size(); ++i)
        vistas << TMensagens::MSG_Conf_Geral(QStringLiteral("Excluir?"), 0);
    QCOMPARE(vistas, confirmacoes);
    // Pendentes at 0 shows each queued answer was used exactly once. The request count shows that
    // calls answered by the default are recorded too.
    QCOMPARE(respondedor.Pendentes(), 0);
    QCOMPARE(int(respondedor.Pedidos().size()), confirmacoes.size());

    // MSG_DLG hands back whatever the answer is.
    respondedor.Enfileirar(R::mrDesbloqueio);
    QCOMPARE(TMensagens::MSG_DLG(QStringLiteral("x"), MsInformacao, {BtOk, BtDesbloqueio}, 0),
             R::mrDesbloqueio);
}

// Options have the form "caption=letter". The queued int is the chosen index, and the result is
// the letter after '='. With no queue, the initial index 1 picks 'D'. Index 2 is past the two
// entries, and an empty value or a missing '=' also gives ' '.
void TstRespondedor::listaDeOpcoes_data()
{
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QList<int>>("fila");
    QTest::addColumn<QChar>("escolha");

    const QStringList lojas{QStringLiteral("Loja=L"), QStringLiteral("Depósito=D")};
    QTest::newRow("escolhe a primeira") << lojas << QList<int>{0} << QChar('L');
    QTest::newRow("fila vazia mantem a inicial") << lojas << QList<int>{} << QChar('D');
    QTest::newRow("fora da lista") << lojas << QList<int>{2} << QChar(' ');
    QTest::newRow("valor vazio") << QStringList{QStringLiteral("Loja="), QStringLiteral("Depósito=D")}
                                 << QList<int>{0} << QChar(' ');
    QTest::newRow("sem igual") << QStringList{QStringLiteral("Loja"), QStringLiteral("Depósito=D")}
                               << QList<int>{0} << QChar(' ');
}

void TstRespondedor::listaDeOpcoes()
{
    QFETCH(QStringList, lista);
    QFETCH(QList<int>, fila);
    QFETCH(QChar, escolha);

    TRespondedorRoteirizado respondedor;
    for (const int resposta : fila)
        respondedor.Enfileirar(resposta);

    // Index 1 is the starting selection. With nothing queued it becomes the answer, which is why
    // the empty-queue row expects 'D'.
    QCOMPARE(TMensagens::MSG_ListaOpcoes(lista, QStringLiteral("Qual?"), 1), escolha);
    QCOMPARE(respondedor.Pedidos().size(), std::size_t(1));
    const TPedidoMensagem &pedido = respondedor.Pedidos().front();
    QCOMPARE(pedido.Tipo, MsListaOpcoes);
    QCOMPARE(pedido.Texto, QStringLiteral("Qual?"));
    QVERIFY(pedido.Botoes == TMsgBotoes{BtOk});
    QCOMPARE(pedido.Opcoes, lista);
    QCOMPARE(pedido.ItemIndex, 1);
}

// An empty list is never offered as a choice. Instead, one MsErro request with a fixed text is
// recorded and ' ' is returned.
void TstRespondedor::listaVazia()
{
    TRespondedorRoteirizado respondedor;
    QCOMPARE(TMensagens::MSG_ListaOpcoes({}, QStringLiteral("Qual?"), 0), QChar(' '));
    QCOMPARE(respondedor.Pedidos().size(), std::size_t(1));
    QCOMPARE(respondedor.Pedidos().front().Tipo, MsErro);
    QCOMPARE(respondedor.Pedidos().front().Texto, QStringLiteral("Lista de Opções sem Itens !"));
}

// Responders nest like a stack. Destroying the inner one restores the outer one rather than none,
// and destroying the last one leaves TMensagens::Responder null again.
void TstRespondedor::vigencia()
{
    QCOMPARE(TMensagens::Responder(), nullptr);
    {
        TRespondedorRoteirizado externo;
        {
            TRespondedorRoteirizado interno;
            TMensagens::MSG_Atencao(QStringLiteral("para o interno"));
            QCOMPARE(interno.Pedidos().size(), std::size_t(1));
        }
        QCOMPARE(TMensagens::Responder(), &externo);
        TMensagens::MSG_Atencao(QStringLiteral("para o externo"));
        QCOMPARE(externo.Pedidos().size(), std::size_t(1));
        QCOMPARE(externo.Pedidos().front().Texto, QStringLiteral("para o externo"));
        // Limpar discards the requests recorded so far.
        externo.Limpar();
        QVERIFY(externo.Pedidos().empty());
    }
    QCOMPARE(TMensagens::Responder(), nullptr);
}

QTEST_MAIN(TstRespondedor)
#include "tst_respondedor.moc"
