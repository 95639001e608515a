// The count window: start, modes, the header commands and leaving.

#include "JanelaTeste.h"

#include "DBGrid.h"
#include "TDBDateEdit.h"
#include "TDBLookupComboBox.h"
#include "TStatusBar.h"
#include "TavoVerify.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

namespace {

// Fixed date for seeded counts and lines, so expectations built from it do not depend on the day
// the test runs, unlike QDate::currentDate() used for new counts.
const QDate Dia(2014, 5, 15);

// Seeds the rows the window reads when it opens: two companies whose codes differ only by a
// leading zero ("001" and "0001"), a parameter row for "001", and a daily control entry that ties
// control number "000123" to badge "0042" and name "MARIA". Each test calls it before Abrir, and
// the near-identical codes let the filter tests show that companies are matched by exact text.
void Cadastro(TUnidadeTeste &u)
{
    u.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
    u.AdicionarEmpresa(QStringLiteral("0001"), QStringLiteral("LOJA NORTE"));
    u.AdicionarParametro(QStringLiteral("001"), QStringLiteral("S"));
    u.AdicionarControleDia(QStringLiteral("000123"), QStringLiteral("0042"), QStringLiteral("MARIA"));
}

// Returns the objectName of each enabled action, in the fixed order of this list. Tests compare
// the result to an exact QStringList, so expected lists must follow this order, e.g. Novo,
// Atualizar, Localizar, Sair.
QStringList Ligados(const TfrmTavoInventario &j)
{
    QStringList nomes;
    for (QAction *a : {j.act_Novo, j.act_Alterar, j.act_Gravar, j.act_Desfazer, j.act_Atualizar, j.act_Excluir, j.act_Imprimir,
                       j.act_Localizar, j.act_Excluir_Item, j.act_Excluir_Item_Cod_Barra, j.act_Sair})
        if (a->isEnabled())
            nomes << a->objectName();
    return nomes;
}

} // namespace

// Each slot builds its own TJanelaTeste and seeds it, so no window, unit or queued answer carries
// over from one test to the next.
class TstJanela : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test slot, so the requirement expressed by
    // TAVO_EXIGIR_BANCO applies to every test below.
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
    }

    // Checks the caption, hint, "imagem" property and shortcut of each header action against one
    // table, plus the window title.
    void comandosDaLista()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        TfrmTavoInventario &j = t.Abrir();
        // One row per action: expected text, tooltip, image index and key sequence.
        struct Esperado
        {
            QAction *acao;
            const char *caption;
            const char *hint;
            int imagem;
            QKeySequence atalho;
        };
        // Captions and hints are UTF-8 literals with accented characters, which is why the loop
        // converts them with QString::fromUtf8 before comparing.
        const Esperado esperados[] = {
            {j.act_Novo, "Novo", "Incluir um novo inventário.", 1, QKeySequence(Qt::ALT | Qt::Key_N)},
            {j.act_Alterar, "Alterar", "Libera alterações em um inventário.", 2, QKeySequence(Qt::ALT | Qt::Key_A)},
            {j.act_Excluir, "Excluir", "Excluir um inventário.", 3, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
            {j.act_Gravar, "Gravar", "Salvar um novo inventário ou gravar alterações em um inventário.", 5,
             QKeySequence(Qt::ALT | Qt::Key_G)},
            {j.act_Localizar, "Localizar", "Abre a tela de pesquisa de inventário.", 6, QKeySequence(Qt::CTRL | Qt::Key_F)},
            {j.act_Sair, "Sair", "Sair do sistema Tavo Inventário.", 7, QKeySequence(Qt::ALT | Qt::Key_F4)},
            {j.act_Desfazer, "Desfazer", "Desfazer alterações em um inventário.", 8, QKeySequence(Qt::CTRL | Qt::Key_Z)},
            {j.act_Atualizar, "Atualizar", "Atualizar os dados de um inventário na tela.", 9, QKeySequence(Qt::Key_F5)},
            {j.act_Imprimir, "Imprimir", "Imprimir um inventário.", 10, QKeySequence(Qt::CTRL | Qt::Key_P)},
            {j.act_Excluir_Item, "Excluir item selecionado na lista", "Exclui um item selecionado na lista.", 13,
             QKeySequence(Qt::ALT | Qt::Key_D)},
            {j.act_Excluir_Item_Cod_Barra, "Exclui item pelo código de barras", "Exclui um item pelo código de barras.", 14,
             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)},
        };
        for (const Esperado &e : esperados) {
            QCOMPARE(e.acao->text(), QString::fromUtf8(e.caption));
            QCOMPARE(e.acao->toolTip(), QString::fromUtf8(e.hint));
            // An action without the dynamic property yields an invalid QVariant, whose toInt() is
            // 0, so it fails against any of the nonzero indexes listed.
            QCOMPARE(e.acao->property("imagem").toInt(), e.imagem);
            // QCOMPARE stops at the first mismatch, so a failure names one action and leaves the
            // rest of the table unchecked.
            QCOMPARE(e.acao->shortcut(), e.atalho);
        }
        QCOMPARE(j.windowTitle(), QStringLiteral("Tavo Inventário"));
    }

    // Opens on company "001" with control "000123" and checks the status bar, the badge and the
    // company filter. Three counts are seeded, one under "0001" and two under "001", so a filter
    // that compared codes as numbers would let all three through.
    void abreNaEmpresaDoAtalho()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), QStringLiteral("0001"), Dia));
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000002"), QStringLiteral("001"), Dia));
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000003"), QStringLiteral("001"), Dia));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"), QStringLiteral("000123"));
        // Panel 5 joins the directory with the company code and the name taken from the company
        // row.
        QCOMPARE(j.dxStatusBar->PanelText(5), QStringLiteral("Diretorio: X:\\ Empresa: 001 - LOJA CENTRO"));
        // Panel 4 is badge and name from the control entry, "0042 - MARIA"; the same badge lands
        // in the global gChapa.
        QCOMPARE(j.dxStatusBar->PanelText(4), QStringLiteral("0042 - MARIA"));
        QCOMPARE(gChapa, QStringLiteral("0042"));
        // Only checked for being non-empty, because its content is not fixed by the seeded data.
        QVERIFY(!j.dxStatusBar->PanelText(2).isEmpty());
        // Only company 001's counts can be reached.
        QCOMPARE(DM->tb_Tab_invc->RecordCount(), 2);
        QCOMPARE(t.Cab("Codigo da Empresa"), QStringLiteral("001"));
        QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
        // The company combo stays disabled in view mode and still after Novo, while the date edit
        // becomes enabled, so the company given at opening cannot be changed on a new count.
        QVERIFY(!j.cxdbcb_Codigo_Empresa->isEnabled());
        j.act_Novo->trigger();
        QCOMPARE(j.Modo_Form(), TModoForm::Adicao);
        QVERIFY(!j.cxdbcb_Codigo_Empresa->isEnabled());
        QVERIFY(j.cxdbdate_Data_Inclusao->isEnabled());
        // No dialog was requested while opening or while creating the count.
        QVERIFY(t.respostas.Pedidos().empty());
    }

    // The only count belongs to "0001", so filtering on "001" leaves the table empty; the mode is
    // still Visualizacao, unlike tabelaVaziaAbreEmInicial, which opens with no company at all.
    void empresaSemContagensAbreEmVisualizacaoVazia()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), QStringLiteral("0001"), Dia));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
        QVERIFY(DM->tb_Tab_invc->IsEmpty());
    }

    // Company "777" and control "999999" match nothing seeded by Cadastro.
    void empresaDesconhecidaNaoFiltra()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), QStringLiteral("0001"), Dia));
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000002"), QStringLiteral("001"), Dia));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("777"), QStringLiteral("999999"));
        // Unknown company: panel 5 is blank and panel 4 holds only the separator, because badge
        // and name are empty.
        QCOMPARE(j.dxStatusBar->PanelText(5), QString());
        QCOMPARE(j.dxStatusBar->PanelText(4), QStringLiteral(" - "));
        // Both seeded counts stay visible: no filter is applied for an unknown company.
        QCOMPARE(DM->tb_Tab_invc->RecordCount(), 2);
        // A new count takes the company table's current row, and the control number without a badge.
        j.act_Novo->trigger();
        // Only non-emptiness is checked, since which company row is current is not fixed by the
        // test.
        QVERIFY(!t.Cab("Codigo da Empresa").isEmpty());
        // The control number is copied as given even though no control entry exists for it, and
        // the user code stays empty.
        QCOMPARE(t.Cab("Numero_Controle_Dia"), QStringLiteral("999999"));
        QCOMPARE(t.Cab("Codigo_Usuario"), QString());
    }

    // No counts at all and no company given: the window opens in Inicial, only four actions are
    // enabled, and the barcode field is read-only, so no reads are accepted.
    void tabelaVaziaAbreEmInicial()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        TfrmTavoInventario &j = t.Abrir();
        QCOMPARE(j.Modo_Form(), TModoForm::Inicial);
        QCOMPARE(Ligados(j), (QStringList{QStringLiteral("act_Novo"), QStringLiteral("act_Atualizar"),
                                          QStringLiteral("act_Localizar"), QStringLiteral("act_Sair")}));
        QVERIFY(j.cxedt_Cod_Barras->isReadOnly());
    }

    // Next number is the highest stored number plus one, padded to six digits: none gives
    // "000001"; "000041" gives "000042".
    void novoNumeraEGuardaNaHora_data()
    {
        QTest::addColumn<QString>("maior");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("vazia") << QString() << QStringLiteral("000001");
        QTest::newRow("000041") << QStringLiteral("000041") << QStringLiteral("000042");
    }

    // The seeded count belongs to "0001" while the window opens on "001", yet numbering still
    // continues from it, so the search for the highest number spans every company.
    void novoNumeraEGuardaNaHora()
    {
        QFETCH(QString, maior);
        QFETCH(QString, esperado);
        TJanelaTeste t;
        Cadastro(t.unidade);
        if (!maior.isEmpty())
            t.unidade.AdicionarContagem(TContagemTeste(maior, QStringLiteral("0001"), Dia));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"), QStringLiteral("000123"));
        j.act_Novo->trigger();
        // Every header field below comes from Cadastro or from the opening arguments: company name
        // from the company row, badge from the control entry, date from today.
        QCOMPARE(t.Cab("Numero do Lancamento"), esperado);
        QCOMPARE(t.Cab("Situacao"), QStringLiteral("ABERTO"));
        QCOMPARE(t.Cab("Codigo da Empresa"), QStringLiteral("001"));
        QCOMPARE(t.Cab("Nome Fantasia Empresa"), QStringLiteral("LOJA CENTRO"));
        QCOMPARE(t.Cab("Numero_Controle_Dia"), QStringLiteral("000123"));
        QCOMPARE(t.Cab("Codigo_Usuario"), QStringLiteral("0042"));
        QCOMPARE(DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate(), QDate::currentDate());
        // Stored at once, and open again for changes.
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), maior.isEmpty() ? 1 : 2);
        QVERIFY(j.IsChanged());
        QCOMPARE(j.Modo_Form(), TModoForm::Adicao);
        // While adding, only Gravar, Desfazer and Sair are enabled, in Ligados order.
        QCOMPARE(Ligados(j), (QStringList{QStringLiteral("act_Gravar"), QStringLiteral("act_Desfazer"), QStringLiteral("act_Sair")}));
    }

    // Gravar after an edit returns to view mode with nothing pending and no dialog; the Refresh
    // re-reads from the database, so the Observacao check proves the value was stored and is not
    // just held in the buffer.
    void gravarVoltaAVisualizacao()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        j.act_Novo->trigger();
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->SetAsString(QStringLiteral("PRATELEIRA 3"));
        j.act_Gravar->trigger();
        QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
        QVERIFY(!j.IsChanged());
        QVERIFY(t.respostas.Pedidos().empty());
        DM->tb_Tab_invc->Refresh();
        QCOMPARE(t.Cab("Observacao"), QStringLiteral("PRATELEIRA 3"));
    }

    // A cleared inclusion date blocks Gravar with exactly one message, and the window stays in
    // Adicao with its changes kept.
    void gravarSemDataAvisa()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        j.act_Novo->trigger();
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->Clear();
        j.act_Gravar->trigger();
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Informe a data de inclusão!")});
        QCOMPARE(j.Modo_Form(), TModoForm::Adicao);
        QVERIFY(j.IsChanged());
    }

    // Undo after Novo with no reads deletes the header that Novo already inserted. The table may
    // then be empty, which is why either Visualizacao or Inicial is accepted.
    void desfazerNovoSemLeiturasApagaAContagem()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        j.act_Novo->trigger();
        j.act_Desfazer->trigger();
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 0);
        QVERIFY(!j.IsChanged());
        QVERIFY(j.Modo_Form() == TModoForm::Visualizacao || j.Modo_Form() == TModoForm::Inicial);
    }

    // A line is written straight to the database, and the Refresh makes it visible to the window;
    // Undo then keeps header and line and drops only the unsaved Observacao.
    void desfazerComLinhaMantemContagemELinha()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        j.act_Novo->trigger();
        const QString numero = t.Cab("Numero do Lancamento");
        t.unidade.AdicionarLinha(TLinhaTeste(numero, 1, QStringLiteral("001"), QDate::currentDate(), QStringLiteral("12345"), 1));
        DM->tb_Tab_invi->Refresh();
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Observacao"))->SetAsString(QStringLiteral("NAO GRAVAR"));
        j.act_Desfazer->trigger();
        QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 1);
        QCOMPARE(t.Cab("Observacao"), QString());
    }

    // The lines were stored by another station and never read here: the
    // database is asked, so the count and its line stay, and the list shows it.
    void desfazerComLinhaDeOutraEstacao()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        j.act_Novo->trigger();
        j.act_Gravar->trigger();
        j.act_Alterar->trigger();
        // After Novo, Gravar and Alterar, the window's line dataset is empty; the line added next
        // is not refreshed into it.
        QVERIFY(DM->tb_Tab_invi->IsEmpty());
        const QString numero = t.Cab("Numero do Lancamento");
        t.unidade.AdicionarLinha(TLinhaTeste(numero, 1, QStringLiteral("001"), QDate::currentDate(), QStringLiteral("12345"), 1));
        j.act_Desfazer->trigger();
        // No message: Undo decides from the database, not from the window's empty line dataset.
        QCOMPARE(t.Textos(), QStringList());
        QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 1);
        // After Undo the line list has re-read the line stored directly.
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 1);
    }

    // A header that cannot be stored (a daily control number wider than its
    // field) leaves no count open for reading, and says why in one message.
    void novoQueNaoGravaNaoFicaEmAdicao()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"), QStringLiteral("0000951 X"));
        // Clears what was recorded while opening, so the check below sees only the messages from
        // Novo.
        t.respostas.Limpar();
        j.act_Novo->trigger();
        const QStringList textos = t.Textos();
        QCOMPARE(textos.size(), 1);
        // The message is a fixed first line ending in CRLF, followed by detail that has to name
        // the offending field.
        QVERIFY2(textos.at(0).startsWith(QStringLiteral("Não foi possível inserir novo registro !\r\n")), qPrintable(textos.at(0)));
        QVERIFY2(textos.at(0).contains(QStringLiteral("Numero_Controle_Dia")), qPrintable(textos.at(0)));
        // No half-open count is left: not in Adicao, barcode read-only, nothing pending and no
        // header row stored.
        QVERIFY(j.Modo_Form() != TModoForm::Adicao);
        QVERIFY(j.cxedt_Cod_Barras->isReadOnly());
        QVERIFY(!j.IsChanged());
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 0);
    }

    // F5 shows the lines other stations stored since, not only the header.
    void atualizarLeAsLinhasDasOutrasEstacoes()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000007"), QStringLiteral("001"), Dia));
        t.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000007"), 1, QStringLiteral("001"), Dia, QStringLiteral("A"), 1));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 1);
        // Footer column 4 totals the quantities with a comma decimal separator and three decimals:
        // 1 here, then 1 + 2 = 3 after the second line.
        QCOMPARE(j.gdTab_InvI->FooterText(4), QStringLiteral("1,000"));
        t.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000007"), 2, QStringLiteral("001"), Dia, QStringLiteral("B"), 2));
        // The second line is stored behind the window's back; only Atualizar brings it in, and
        // without any message.
        j.act_Atualizar->trigger();
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 2);
        QCOMPARE(j.gdTab_InvI->FooterText(4), QStringLiteral("3,000"));
        QCOMPARE(t.Textos(), QStringList());
    }

    // The status check is case-sensitive: only "CONFIRMADO" in capitals blocks editing.
    void contagemConfirmada_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<bool>("alterarAvisa");
        QTest::newRow("CONFIRMADO") << QStringLiteral("CONFIRMADO") << true;
        QTest::newRow("minúsculas não contam") << QStringLiteral("confirmado") << false;
    }

    void contagemConfirmada()
    {
        QFETCH(QString, situacao);
        QFETCH(bool, alterarAvisa);
        TJanelaTeste t;
        Cadastro(t.unidade);
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000007"), QStringLiteral("001"), Dia, situacao));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        // Alterar on a confirmed count warns and stays in view; otherwise it enters Edicao without
        // a dialog.
        j.act_Alterar->trigger();
        if (alterarAvisa) {
            QCOMPARE(t.Textos(), QStringList{QStringLiteral("Inventário confirmado não pode ser modificado")});
            QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
            // Cleared so that Excluir's refusal is compared on its own; the count is still stored
            // afterwards.
            t.respostas.Limpar();
            j.act_Excluir->trigger();
            QCOMPARE(t.Textos(), QStringList{QStringLiteral("Inventário confirmado não pode ser excluído!")});
            QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
        } else {
            QVERIFY(t.respostas.Pedidos().empty());
            QCOMPARE(j.Modo_Form(), TModoForm::Edicao);
            // hasFocus is only meaningful in the active window, so an inactive window passes
            // without the focus check.
            QVERIFY(j.cxedt_Cod_Barras->hasFocus() || !j.isActiveWindow());
        }
    }

    void excluirPerguntaEApagaComLinhas_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("sim") << true;
        QTest::newRow("não") << false;
    }

    void excluirPerguntaEApagaComLinhas()
    {
        QFETCH(bool, confirma);
        TJanelaTeste t;
        Cadastro(t.unidade);
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000007"), QStringLiteral("001"), Dia));
        t.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000007"), 1, QStringLiteral("001"), Dia, QStringLiteral("1"), 2));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        // Queues the answer for the one confirmation dialog. Yes removes the header and its single
        // line, leaving the table empty (Inicial); No keeps both (Visualizacao).
        t.respostas.Enfileirar(confirma ? TResultadoModal::mrYes : TResultadoModal::mrNo);
        j.act_Excluir->trigger();
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Confirma a exclusão deste registro?")});
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), confirma ? 0 : 1);
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), confirma ? 0 : 1);
        QCOMPARE(j.Modo_Form(), confirma ? TModoForm::Inicial : TModoForm::Visualizacao);
    }

    // The count's lines cannot be deleted: the count stays whole, one
    // message says why, and no other station waits on it while it is open.
    void excluirComLinhasQueNaoSaemNaoApagaNada()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000007"), QStringLiteral("001"), Dia));
        t.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000007"), 1, QStringLiteral("001"), Dia, QStringLiteral("1"), 2));
        t.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000007"), 2, QStringLiteral("001"), Dia, QStringLiteral("2"), 3));
        // Makes deleting rows of TAB_INVI fail, so Excluir fails partway, after the confirmation.
        t.unidade.ImpedirExclusao(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        t.respostas.Enfileirar(TResultadoModal::mrYes);
        j.act_Excluir->trigger();
        const QStringList textos = t.Textos();
        QCOMPARE(textos.size(), 2);
        QCOMPARE(textos.at(0), QStringLiteral("Confirma a exclusão deste registro?"));
        QVERIFY2(textos.at(1).startsWith(QStringLiteral("Não foi possível excluir o registro !\r\n")), qPrintable(textos.at(1)));
        // ComTrava holds one flag per recorded dialog, in order; both dialogs must report false.
        QCOMPARE(t.respostas.ComTrava(), (std::vector<bool>{false, false}));
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 2);
        QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
        // The window stays on the same count and still lists both lines.
        QCOMPARE(t.Cab("Numero do Lancamento"), QStringLiteral("000007"));
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 2);
    }

    // A stored count number that is not a number: the next one cannot be
    // found, so no count is stored, and Novo stops after saying so.
    void novoSemProximoNumeroNaoGrava()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000041"), QStringLiteral("001"), Dia));
        // A stored number with a letter makes the search for the next number fail.
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("A00042"), QStringLiteral("001"), Dia));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        j.act_Novo->trigger();
        // Two messages in this order: the failed search, then the refused insert.
        QCOMPARE(t.Textos(), (QStringList{QStringLiteral("Não foi possível realizar a pesquisa"),
                                          QStringLiteral("Não foi possível inserir novo registro !")}));
        // Only the two seeded headers exist; Novo inserted nothing.
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 2);
        QCOMPARE(j.Modo_Form(), TModoForm::Inicial);
        QVERIFY(!j.IsChanged());
        QVERIFY(j.cxedt_Cod_Barras->isReadOnly());
    }

    // A new count's date and company changed after reads: Gravar takes its
    // lines along, so deleting the count reaches them; Undo takes back those
    // read after the change.
    void linhasSeguemDataEEmpresaDoCabecalho_data()
    {
        QTest::addColumn<bool>("gravar");
        QTest::newRow("gravar") << true;
        QTest::newRow("desfazer") << false;
    }

    void linhasSeguemDataEEmpresaDoCabecalho()
    {
        QFETCH(bool, gravar);
        TJanelaTeste t;
        Cadastro(t.unidade);
        // Opened without a company, so Novo may take either code; the other code is chosen next so
        // the change is always to a different company.
        TfrmTavoInventario &j = t.Abrir();
        j.act_Novo->trigger();
        const QString numero = t.Cab("Numero do Lancamento");
        const QString empresa = t.Cab("Codigo da Empresa");
        const QString outra = empresa == QLatin1String("001") ? QStringLiteral("0001") : QStringLiteral("001");
        const QDate hoje = QDate::currentDate();
        // A read before the change, then the change, then a read after it.
        t.unidade.AdicionarLinha(TLinhaTeste(numero, 1, empresa, hoje, QStringLiteral("A"), 1));
        // The header's date and company are changed in the buffer only, not yet stored.
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->SetAsDate(Dia);
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Codigo da Empresa"))->SetAsString(outra);
        t.unidade.AdicionarLinha(TLinhaTeste(numero, 2, outra, Dia, QStringLiteral("B"), 1));
        DM->tb_Tab_invi->Refresh();
        // Reads company and date of every line straight from the database through the unit's
        // session, bypassing the window's datasets, as "company yyyy-MM-dd" strings.
        const auto chaves = [&t] {
            QStringList vistas;
            const TResultSet linhas = t.unidade.Sessao().Select(
                QStringLiteral("select L.\"Codigo da Empresa\", L.\"Data_Inclusao\" from \":N_ESTOQUE:Tab_invi\" L"),
                QStringLiteral("N_ESTOQUE"));
            for (const QVariantList &l : linhas.Rows)
                vistas << l.value(0).toString() + QLatin1Char(' ') + l.value(1).toDate().toString(Qt::ISODate);
            return vistas;
        };
        if (gravar) {
            j.act_Gravar->trigger();
            QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
            const QString esperada = outra + QLatin1Char(' ') + Dia.toString(Qt::ISODate);
            QCOMPARE(chaves(), (QStringList{esperada, esperada}));
            QCOMPARE(DM->tb_Tab_invi->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate(), Dia);
            t.respostas.Enfileirar(TResultadoModal::mrYes);
            j.act_Excluir->trigger();
            QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 0);
        } else {
            j.act_Desfazer->trigger();
            const QString esperada = empresa + QLatin1Char(' ') + hoje.toString(Qt::ISODate);
            QCOMPARE(chaves(), (QStringList{esperada, esperada}));
            QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC")), 1);
        }
        // Only the delete confirmation from the gravar branch is expected; Undo shows nothing.
        QCOMPARE(t.Textos(), gravar ? QStringList{QStringLiteral("Confirma a exclusão deste registro?")} : QStringList{});
    }

    // Closing with pending changes is refused with one message and leaves the header table open;
    // after Gravar, close succeeds and closes both tables checked.
    void naoFechaComAlteracoes()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        j.act_Novo->trigger();
        QVERIFY(!j.close());
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Você precisa salvar ou desfazer alterações antes de Sair !")});
        QVERIFY(DM->tb_Tab_invc->Active());
        j.act_Gravar->trigger();
        QVERIFY(j.close());
        QVERIFY(!DM->tb_Tab_invc->Active());
        QVERIFY(!DM->tb_Parametro_Balcao->Active());
    }

    // A second session on the same root opens TAB_INVC and puts it in Edit, holding the header
    // while the window tries Alterar.
    void outraEstacaoSegurandoAContagem()
    {
        TJanelaTeste t;
        Cadastro(t.unidade);
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000007"), QStringLiteral("001"), Dia));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        TSession outra;
        TBancoTeste::Configurar(outra, t.unidade.Raiz());
        outra.Open();
        TTable cab(&outra);
        cab.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
        cab.SetTableName(QStringLiteral("TAB_INVC"));
        cab.Open();
        cab.Edit();
        // No to the retry question makes Alterar give up: the retry question, then the failure
        // message, and the window stays in view.
        t.respostas.Enfileirar(TResultadoModal::mrNo);
        j.act_Alterar->trigger();
        QCOMPARE(t.Textos(), (QStringList{QStringLiteral("Registro em uso por:  Deseja tentar novamente?"),
                                          QStringLiteral("Não foi possível alterar o registro !")}));
        QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
        // Ends the other session's edit.
        cab.Cancel();
    }

    // The server dropped the station's connection during an edit. The read
    // that finds out is stored on a new connection; when another station took
    // the count meanwhile, the window gives the edit up with one message.
    void conexaoRefeitaNoMeioDaContagem_data()
    {
        QTest::addColumn<bool>("tomada");
        QTest::newRow("contagem ainda livre") << false;
        QTest::newRow("outra estação a tomou") << true;
    }

    void conexaoRefeitaNoMeioDaContagem()
    {
        // Runs only under the condition expressed by TAVO_SO_SERVIDOR; the steps below use
        // PostgreSQL server functions.
        TAVO_SO_SERVIDOR();
        QFETCH(bool, tomada);
        TJanelaTeste t;
        Cadastro(t.unidade);
        // Item, balance and parameter rows for barcode "12345", so the read below can be stored.
        t.unidade.AdicionarItem(QStringLiteral("12345"), QStringLiteral("CANETA AZUL"));
        t.unidade.AdicionarSaldo(QStringLiteral("001"), QStringLiteral("12345"), Dia.year(), Dia.month(), 4.0, 10.0, 1.0);
        t.unidade.AdicionarEstqPrm(QStringLiteral("001"), QStringLiteral("12345"));
        t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000007"), QStringLiteral("001"), Dia));
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        j.act_Alterar->trigger();
        QCOMPARE(j.Modo_Form(), TModoForm::Edicao);

        TSession outra;
        TBancoTeste::Configurar(outra, t.unidade.Raiz());
        outra.Open();
        // Process id of the window's own server connection, taken from the DM session.
        const QVariant pid = DM->Sessao().Backend().Select({QStringLiteral("SELECT pg_backend_pid()"), {}}).Rows.at(0).at(0);
        // The other session terminates that connection on the server.
        outra.Backend().Select({QStringLiteral("SELECT pg_terminate_backend($1::integer)"), {pid}});
        // QTRY_VERIFY polls until pg_stat_activity no longer lists the pid, so the connection is
        // really gone before the read.
        QTRY_VERIFY(outra.Backend()
                        .Select({QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = $1::integer"), {pid}})
                        .Rows.at(0)
                        .at(0)
                        .toInt()
                    == 0);
        TTable cab(&outra);
        cab.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
        cab.SetTableName(QStringLiteral("TAB_INVC"));
        cab.Open();
        // In the "taken" case the other session holds the header in Edit before the window's read.
        if (tomada)
            cab.Edit();

        // Typing the barcode and pressing Return performs a read; processEvents lets any queued
        // handling finish before the checks.
        j.cxedt_Cod_Barras->setText(QStringLiteral("12345"));
        QTest::keyClick(j.cxedt_Cod_Barras, Qt::Key_Return);
        QCoreApplication::processEvents();

        // Counted through the other session: the read is stored in both cases.
        const TResultSet linhas = outra.Select(QStringLiteral("select count(*) from \":N_ESTOQUE:TAB_INVI\""), QStringLiteral("N_ESTOQUE"));
        QCOMPARE(linhas.Rows.at(0).at(0).toInt(), 1);
        // Count still free: no message, editing continues and Gravar ends it normally.
        if (!tomada) {
            QVERIFY2(t.Textos().isEmpty(), qPrintable(t.Textos().join(QLatin1Char('|'))));
            QCOMPARE(j.Modo_Form(), TModoForm::Edicao);
            j.act_Gravar->trigger();
            QCOMPARE(j.Modo_Form(), TModoForm::Visualizacao);
            return;
        }
        // Taken: waits for the window to drop back to view, with one message naming the other
        // station and the header dataset back in browse.
        QTRY_COMPARE(j.Modo_Form(), TModoForm::Visualizacao);
        QCOMPARE(t.Textos().size(), 1);
        QVERIFY2(t.Textos().at(0).contains(QStringLiteral("outra estação")), qPrintable(t.Textos().at(0)));
        QVERIFY(DM->tb_Tab_invc->State() == TDataSetState::dsBrowse);
        cab.Cancel();
        // Once the other station is done, the count can be taken up again.
        j.act_Alterar->trigger();
        QCOMPARE(j.Modo_Form(), TModoForm::Edicao);
        j.act_Gravar->trigger();
    }
};

// QTEST_MAIN provides main() and runs every slot; the moc include is required because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TstJanela)
#include "tst_janela.moc"
