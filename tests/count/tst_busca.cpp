// The count search window and the main window's Localizar.

#include "JanelaTeste.h"

#include "BibDados.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "Inventario_Busca.h"
#include "Query.h"
#include "TDBEdit.h"
#include "TDateCombo.h"
#include "TLookupComboBox.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Counts are stored on these three May dates and also on 30 April and 1 June, so a search from
// Maio1 to Maio31 checks that both ends of the range are included and that the days just outside
// it are left out.
const QDate Maio1(2014, 5, 1);
const QDate Maio10(2014, 5, 10);
const QDate Maio31(2014, 5, 31);
// Both texts are compared whole against what t.Textos() collects, so any change to a word or
// accent in the window's message must be made here too.
const QString NaoEncontrado = QStringLiteral("Inventário(s) não encontrado(s)!");
const QString DatasTrocadas = QStringLiteral("A data final não pode ser menor que a data inicial!");

// Counts of 0001, 001 and 002 around May 2014, stored out of date and
// company order so that only the statement's ordering sorts them.
struct TBuscaTeste : TJanelaTeste
{
    // empresa goes to Abrir as the session company, and an empty string opens the window with
    // none. Every row is added before Abrir, so the window starts with all eight counts stored.
    explicit TBuscaTeste(const QString &empresa = QString())
    {
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
        unidade.AdicionarEmpresa(QStringLiteral("0001"), QStringLiteral("LOJA NORTE"));
        unidade.AdicionarEmpresa(QStringLiteral("002"), QStringLiteral("LOJA SUL"));
        unidade.AdicionarParametro(QStringLiteral("001"));
        // The eight counts, numbered 000001 to 000008, are listed in neither date nor company
        // order. Without an Order By the searches would return them in this list's order, and the
        // expected lists would not match.
        const struct
        {
            const char *numero;
            const char *empresa;
            QDate data;
        } contagens[] = {
            {"000001", "0001", Maio1},           {"000002", "001", Maio1},
            {"000003", "0001", Maio31},          {"000004", "0001", QDate(2014, 4, 30)},
            {"000005", "0001", QDate(2014, 6, 1)}, {"000006", "0001", Maio10},
            {"000007", "002", Maio10},           {"000008", "001", Maio10},
        };
        // NomeFantasia is "LOJA " followed by the company code, for example "LOJA 0001", and not
        // the company's registered name such as "LOJA NORTE". This is how instrucaoDaBusca can
        // tell that the grid shows the value stored in the count.
        for (const auto &c : contagens) {
            TContagemTeste contagem(QString::fromLatin1(c.numero), QString::fromLatin1(c.empresa), c.data);
            contagem.NomeFantasia = QStringLiteral("LOJA ") + QString::fromLatin1(c.empresa);
            unidade.AdicionarContagem(contagem);
        }
        Abrir(empresa);
    }
};

// A search window shown over the main window, as Localizar leaves it.
std::unique_ptr<TfrmInventario_Busca> NovaBusca(const QVariant &chave = QVariant())
{
    // An invalid chave leaves the company box as the window sets it. show() rather than exec()
    // keeps the window non-modal, so the test keeps control and drives it step by step.
    auto busca = std::make_unique<TfrmInventario_Busca>();
    if (chave.isValid())
        busca->dxcb_Empresa->SetKeyValue(chave);
    busca->show();
    return busca;
}

// Both dates are set before the trigger, and their order is never checked here. A reversed range
// therefore reaches the window's own date check, which dataFinalAntesDaInicial relies on.
void Buscar(TfrmInventario_Busca &b, const QDate &de, const QDate &ate)
{
    b.dxdate_Data_Inicial->SetDate(de);
    b.dxdate_Data_Final->SetDate(ate);
    b.act_Buscar->trigger();
}

// "Numero:Empresa:Data" of every row the grid is bound to, in order.
QStringList Linhas(const TfrmInventario_Busca &b)
{
    // The list stays empty when the grid is bound to no dataset, as before the first search, so
    // callers can compare a size of 0 without crashing.
    QStringList linhas;
    TDataSet *d = b.dsInventario->DataSet();
    if (!d)
        return linhas;
    // The loop walks from First to Eof on the bound dataset, so it leaves the cursor past the last
    // row. Call it after IrPara or a selection, never between them.
    for (d->First(); !d->Eof(); d->Next())
        linhas << d->FieldByName(QStringLiteral("Numero do Lancamento"))->AsString() + QLatin1Char(':')
                      + d->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString() + QLatin1Char(':')
                      + d->FieldByName(QStringLiteral("Data_Inclusao"))->AsString();
    return linhas;
}

// The loop leaves the dataset cursor on the row whose number matches. That row is what
// act_Selecionar and cxGrid->SelectedRow() use in selecionar. QVERIFY and QFAIL here only return
// from this helper, so the caller must notice the failure through its own later checks.
void IrPara(TfrmInventario_Busca &b, const QString &numero)
{
    TDataSet *d = b.dsInventario->DataSet();
    QVERIFY(d);
    for (d->First(); !d->Eof(); d->Next())
        if (d->FieldByName(QStringLiteral("Numero do Lancamento"))->AsString() == numero)
            return;
    QFAIL("row not in the result");
}

// Unlike emitting DoubleClicked, this sends a real mouse double click to the centre of column 0 of
// the given row in the viewport, so it goes through the view's own event handling.
void DuploClique(TfrmInventario_Busca &b, int linha)
{
    QTableView *v = b.cxGrid->View();
    const QRect r = v->visualRect(v->model()->index(linha, 0));
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

// Runs `passos` on the search window that Localizar opens, then Localizar.
// The window must be gone once Localizar has returned.
void Localizar(TfrmTavoInventario &j, std::function<void(TfrmInventario_Busca &)> passos)
{
    // act_Localizar blocks inside the search window's modal loop. The zero-delay timer therefore
    // fires inside that loop and finds the window as the active modal widget. The flag and the
    // guarded pointer are shared so that their values outlive the lambda's copy.
    auto aberta = std::make_shared<QPointer<TfrmInventario_Busca>>();
    auto vista = std::make_shared<bool>(false);
    QTimer::singleShot(0, [aberta, vista, passos] {
        auto *b = qobject_cast<TfrmInventario_Busca *>(QApplication::activeModalWidget());
        // If no search window is modal when the timer fires, vista stays false and the check after
        // trigger fails, instead of the test hanging.
        if (!b)
            return;
        *aberta = b;
        *vista = true;
        passos(*b);
        // A step that failed leaves the window open; close it all the same.
        if (b->isVisible())
            b->reject();
    });
    j.act_Localizar->trigger();
    // vista proves the steps actually ran. The null QPointer proves that Localizar deleted the
    // window by the time it returned.
    QVERIFY(*vista);
    QVERIFY(aberta->isNull());
}

} // namespace

class TstBusca : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
    }

    // The search uses company 0001 and 1 to 31 May. The expected statement filters with like on
    // the company code and between on dates written as dd.MM.yyyy, and orders by date then
    // company. Counts 000004 (30 April) and 000005 (1 June) fall outside the range. 000002 and
    // 000008 belong to 001.
    void instrucaoDaBusca()
    {
        TBuscaTeste t;
        auto b = NovaBusca(QStringLiteral("0001"));
        Buscar(*b, Maio1, Maio31);
        QCOMPARE(b->Resultado()->Qry->SQLText(),
                 QStringLiteral("select Tab_invc.\"Numero do Lancamento\", Tab_invc.\"Codigo da Empresa\", "
                                "Tab_invc.\"Data_Inclusao\", Tab_invc.\"Nome Fantasia Empresa\", Tab_invc.\"Situacao\", "
                                "Tab_invc.\"Observacao\" from \":N_ESTOQUE:Tab_invc\" Tab_invc where "
                                "(Tab_invc.\"Codigo da Empresa\" like '0001') and (Tab_invc.\"Data_Inclusao\" between "
                                "'01.05.2014' and '31.05.2014') Order By Tab_invc.\"Data_Inclusao\", "
                                "Tab_invc.\"Codigo da Empresa\" "));
        // Both ends of the range, 001 kept apart from 0001, by date.
        QCOMPARE(Linhas(*b), (QStringList{QStringLiteral("000001:0001:01/05/2014"), QStringLiteral("000006:0001:10/05/2014"),
                                          QStringLiteral("000003:0001:31/05/2014")}));
        // An empty Pedidos() means the search raised no message box at all, not even an
        // informational one.
        QVERIFY(t.respostas.Pedidos().empty());
        QVERIFY(b->act_Selecionar->isEnabled());
        // The grid shows the result in its six columns.
        QCOMPARE(b->cxGrid->View()->model()->rowCount(), 3);
        QCOMPARE(b->cxGrid->Columns().size(), 6);
        QCOMPARE(b->cxGrid->Columns().at(3).FieldName, QStringLiteral("Nome Fantasia Empresa"));
        // Column 3 is bound to "Nome Fantasia Empresa", so row 0 (count 000001) shows the stored
        // "LOJA 0001".
        QCOMPARE(b->cxGrid->View()->model()->data(b->cxGrid->View()->model()->index(0, 3)).toString(), QStringLiteral("LOJA 0001"));
    }

    // sessao is the session company given to TBuscaTeste. combo is the key set in the company box
    // before the window shows. numeros lists the expected counts in grid order.
    void empresaEPeriodo_data()
    {
        QTest::addColumn<QString>("sessao");
        QTest::addColumn<QVariant>("combo");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QStringList>("numeros");
        const QVariant vazio;
        QTest::newRow("combo 001") << QString() << QVariant(QStringLiteral("001")) << Maio1 << Maio31
                                   << QStringList{QStringLiteral("000002"), QStringLiteral("000008")};
        // With no company, ordering by date and then by company code as text gives this sequence.
        // On 1 May, 0001 (000001) comes before 001 (000002). On 10 May the order is 0001 (000006),
        // 001 (000008), 002 (000007). On 31 May there is 000003.
        QTest::newRow("combo vazio: todas as empresas, por data e empresa")
            << QString() << vazio << Maio1 << Maio31
            << QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000006"),
                           QStringLiteral("000008"), QStringLiteral("000007"), QStringLiteral("000003")};
        // A QVariant holding an empty string is valid, so NovaBusca does set it. The window must
        // still treat it as no company and list all three 10 May counts.
        QTest::newRow("combo com texto vazio também") << QString() << QVariant(QString()) << Maio10 << Maio10
                                                     << QStringList{QStringLiteral("000006"), QStringLiteral("000008"),
                                                                    QStringLiteral("000007")};
        QTest::newRow("mesmo dia nas duas datas") << QString() << QVariant(QStringLiteral("0001")) << Maio10 << Maio10
                                                  << QStringList{QStringLiteral("000006")};
        // The session company 001 wins over the 0001 key in the box, so the result is 001's two
        // counts.
        QTest::newRow("a empresa da sessão vale sobre o combo")
            << QStringLiteral("001") << QVariant(QStringLiteral("0001")) << Maio1 << Maio31
            << QStringList{QStringLiteral("000002"), QStringLiteral("000008")};
    }

    void empresaEPeriodo()
    {
        QFETCH(QString, sessao);
        QFETCH(QVariant, combo);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        QFETCH(QStringList, numeros);
        TBuscaTeste t(sessao);
        auto b = NovaBusca(combo);
        Buscar(*b, de, ate);
        QStringList achados;
        // Only the numbers are compared. Company and date order are already shown by the expected
        // sequence itself.
        for (const QString &linha : Linhas(*b))
            achados << linha.section(QLatin1Char(':'), 0, 0);
        QCOMPARE(achados, numeros);
        QVERIFY(t.respostas.Pedidos().empty());
    }

    void nadaEncontrado_data()
    {
        QTest::addColumn<QVariant>("combo");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::newRow("período sem contagens") << QVariant() << QDate(2013, 1, 1) << QDate(2013, 12, 31);
        // Company 003 has no counts in this fixture, although the company exists in
        // empresaMostraONomeInteiro.
        QTest::newRow("empresa sem contagens") << QVariant(QStringLiteral("003")) << Maio1 << Maio31;
        // The quote travels as part of the value: no statement error shows.
        QTest::newRow("aspa no código") << QVariant(QStringLiteral("0'01")) << Maio1 << Maio31;
    }

    // The first search finds rows and enables Selecionar. The second search, with the row's
    // company and dates, must then replace the grid with an empty result and turn Selecionar off,
    // not leave the earlier rows showing.
    void nadaEncontrado()
    {
        QFETCH(QVariant, combo);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        TBuscaTeste t;
        auto b = NovaBusca();
        Buscar(*b, Maio1, Maio31);
        QVERIFY(b->act_Selecionar->isEnabled());
        b->dxcb_Empresa->SetKeyValue(combo);
        Buscar(*b, de, ate);
        QCOMPARE(t.Textos(), QStringList{NaoEncontrado});
        // Exactly one message is expected, so index 0 is the "not found" error.
        QCOMPARE(t.respostas.Pedidos()[0].Tipo, MsErro);
        // Bound to the empty result: nothing to select.
        QVERIFY(b->dsInventario->DataSet());
        QVERIFY(b->dsInventario->DataSet()->IsEmpty());
        QCOMPARE(b->cxGrid->View()->model()->rowCount(), 0);
        QVERIFY(!b->act_Selecionar->isEnabled());
    }

    // A reversed range shows one error and leaves the earlier helper and its rows untouched. The
    // second window has never searched, so the same reversed range must leave it with no helper
    // and no bound dataset.
    void dataFinalAntesDaInicial()
    {
        TBuscaTeste t;
        auto b = NovaBusca();
        Buscar(*b, Maio1, Maio31);
        const TDados *anterior = b->Resultado();
        const QStringList linhas = Linhas(*b);
        Buscar(*b, Maio31, Maio10);
        QCOMPARE(t.Textos(), QStringList{DatasTrocadas});
        QCOMPARE(t.respostas.Pedidos()[0].Tipo, MsErro);
        // No search ran: the earlier result stays in the grid.
        QCOMPARE(b->Resultado(), anterior);
        QCOMPARE(Linhas(*b), linhas);

        auto nova = NovaBusca();
        Buscar(*nova, Maio10, Maio1);
        QVERIFY(!nova->Resultado());
        QVERIFY(!nova->dsInventario->DataSet());
    }

    // Each search replaces the result helper. A QPointer to its query turns null when the query is
    // deleted, which proves the old one is freed. The search on 10 May with no company finds
    // 000006, 000008 and 000007, hence 3 rows.
    void umSoAjudanteVivo()
    {
        TBuscaTeste t;
        auto b = NovaBusca();
        Buscar(*b, Maio1, Maio31);
        QPointer<TQuery> primeira = b->Resultado()->Qry;
        QVERIFY(primeira);
        Buscar(*b, Maio10, Maio10);
        // The first helper and its query are gone; the grid shows the second.
        QVERIFY(primeira.isNull());
        QCOMPARE(b->dsInventario->DataSet(), b->Resultado()->Qry);
        QCOMPARE(b->cxGrid->View()->model()->rowCount(), 3);
        QPointer<TQuery> segunda = b->Resultado()->Qry;
        // Closing the window must free the second helper as well, clear Resultado() and end the
        // dialog as Rejected.
        b->act_Fechar->trigger();
        QVERIFY(!b->isVisible());
        QVERIFY(segunda.isNull());
        QVERIFY(!b->Resultado());
        QCOMPARE(b->result(), int(QDialog::Rejected));
    }

    void aoMostrar_data()
    {
        QTest::addColumn<QString>("sessao");
        QTest::newRow("sem empresa da sessão") << QString();
        QTest::newRow("com empresa da sessão") << QStringLiteral("001");
    }

    // On showing, the window sets the range to 15 days before today up to 15 days after it and
    // starts with nothing selectable. A session company disables the box, makes it read-only and
    // shows that company's name, "LOJA CENTRO" for 001.
    void aoMostrar()
    {
        QFETCH(QString, sessao);
        TBuscaTeste t(sessao);
        auto b = NovaBusca(sessao.isEmpty() ? QVariant() : QVariant(sessao));
        const QDate hoje = QDate::currentDate();
        QCOMPARE(b->dxdate_Data_Inicial->Date(), hoje.addDays(-15));
        QCOMPARE(b->dxdate_Data_Final->Date(), hoje.addDays(15));
        QVERIFY(!b->dxdate_Data_Inicial->ShowTodayButton());
        QVERIFY(!b->act_Selecionar->isEnabled());
        QVERIFY(!b->Resultado());
        QCOMPARE(b->cxGrid->View()->model()->rowCount(), 0);
        QCOMPARE(b->dxcb_Empresa->isEnabled(), sessao.isEmpty());
        QCOMPARE(b->dxcb_Empresa->ReadOnly(), !sessao.isEmpty());
        if (!sessao.isEmpty())
            QCOMPARE(b->dxcb_Empresa->currentText(), QStringLiteral("LOJA CENTRO"));
        QCOMPARE(b->windowTitle(), QStringLiteral("Busca de Inventários"));
        QVERIFY(t.respostas.Pedidos().empty());
    }

    // Each of the three input fields is tested with Return and with the keypad's Enter, which must
    // search, and with F2 as a control key that must not.
    void enterBusca_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("busca");
        for (const char *campo : {"dxcb_Empresa", "dxdate_Data_Inicial", "dxdate_Data_Final"}) {
            QTest::addRow("%s Return", campo) << QString::fromLatin1(campo) << int(Qt::Key_Return) << true;
            QTest::addRow("%s Enter", campo) << QString::fromLatin1(campo) << int(Qt::Key_Enter) << true;
            QTest::addRow("%s F2", campo) << QString::fromLatin1(campo) << int(Qt::Key_F2) << false;
        }
    }

    // With 1 to 31 May and no company, 6 counts match, which is all of them except 000004 and
    // 000005. The window must stay open, so Enter searches instead of accepting the dialog.
    void enterBusca()
    {
        QFETCH(QString, campo);
        QFETCH(int, tecla);
        QFETCH(bool, busca);
        TBuscaTeste t;
        auto b = NovaBusca();
        b->dxdate_Data_Inicial->SetDate(Maio1);
        b->dxdate_Data_Final->SetDate(Maio31);
        auto *w = b->findChild<QWidget *>(campo);
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key(tecla));
        QCOMPARE(b->Resultado() != nullptr, busca);
        if (busca)
            QCOMPARE(Linhas(*b).size(), 6);
        QVERIFY(b->isVisible());
    }

    // The first double click, real and then emitted, comes before any search, when no dataset is
    // bound. The next ones come on an empty result. In both cases nothing is chosen and the window
    // stays open.
    void duploCliqueSemEscolha()
    {
        TBuscaTeste t;
        auto b = NovaBusca();
        DuploClique(*b, 0);
        emit b->cxGrid->DoubleClicked();
        QVERIFY(b->isVisible());
        QVERIFY(b->Num_lancto().isEmpty());

        Buscar(*b, QDate(2013, 1, 1), QDate(2013, 1, 2));
        emit b->cxGrid->DoubleClicked();
        QVERIFY(b->isVisible());
        QVERIFY(b->Num_lancto().isEmpty());
        QCOMPARE(t.Textos(), QStringList{NaoEncontrado});
    }

    // textoData is what Data_Inclusao() returns for 10 May 2014 under each default locale. It is
    // always four-digit years with two-digit day and month, in the locale's field order and
    // separator.
    void selecionar_data()
    {
        QTest::addColumn<QString>("sessao");
        QTest::addColumn<bool>("duploClique");
        QTest::addColumn<QString>("regiao");
        QTest::addColumn<QString>("textoData");
        const QString brasil = QStringLiteral("pt_BR");
        QTest::newRow("Selecionar") << QString() << false << brasil << "10/05/2014";
        QTest::newRow("duplo clique") << QString() << true << brasil << "10/05/2014";
        QTest::newRow("empresa da sessão") << QStringLiteral("001") << false << brasil << "10/05/2014";
        // Short dates with two-digit years there: the text keeps four, and
        // two digits for day and month, as the date boxes show it.
        QTest::newRow("pt_PT") << QString() << false << "pt_PT" << "10/05/2014";
        QTest::newRow("en_US") << QString() << false << "en_US" << "05/10/2014";
        QTest::newRow("de_DE") << QStringLiteral("001") << false << "de_DE" << "10.05.2014";
    }

    void selecionar()
    {
        QFETCH(QString, sessao);
        QFETCH(bool, duploClique);
        QFETCH(QString, regiao);
        QFETCH(QString, textoData);
        TBuscaTeste t(sessao);
        // The default locale is set before Localizar creates the search window, so that window
        // formats its dates with it.
        QLocale::setDefault(QLocale(regiao));
        TfrmTavoInventario &j = *t.janela;
        QString num, empresa, data;
        bool aceita = false;
        // The lambda captures the locals by reference. This is sound only because Localizar runs
        // it before it returns. A failed check inside returns from the lambda alone, and Localizar
        // then rejects the window.
        Localizar(j, [&](TfrmInventario_Busca &b) {
            if (!sessao.isEmpty()) {
                QCOMPARE(b.dxcb_Empresa->KeyValue().toString(), sessao);
                QVERIFY(!b.dxcb_Empresa->isEnabled());
            }
            Buscar(b, Maio1, Maio31);
            IrPara(b, QStringLiteral("000008"));
            if (duploClique)
                DuploClique(b, b.cxGrid->SelectedRow());
            else
                b.act_Selecionar->trigger();
            // The result and the three values are read while the window still exists, because
            // Localizar deletes it once the dialog ends.
            aceita = b.result() == QDialog::Accepted;
            num = b.Num_lancto();
            empresa = b.Cod_Empresa();
            data = b.Data_Inclusao();
        });
        QVERIFY(aceita);
        QCOMPARE(num, QStringLiteral("000008"));
        QCOMPARE(empresa, QStringLiteral("001"));
        QCOMPARE(data, textoData);
        // The main window's header moved to the chosen count.
        QCOMPARE(t.Cab("Numero do Lancamento"), QStringLiteral("000008"));
        QCOMPARE(t.Cab("Codigo da Empresa"), QStringLiteral("001"));
        QCOMPARE(DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate(), Maio10);
        QCOMPARE(j.cxedtNumero_do_Lancamento->text(), QStringLiteral("000008"));
        QVERIFY(t.respostas.Pedidos().empty());
    }

    // The header is first put on 000003 of 0001. Moving the search cursor to 000008 and then
    // closing must leave both the header and the form's mode as they were.
    void fecharDeixaOCabecalho()
    {
        TBuscaTeste t;
        TfrmTavoInventario &j = *t.janela;
        DM->tb_Tab_invc->Locate(QStringLiteral("Numero do Lancamento;Codigo da Empresa"),
                                QStringList{QStringLiteral("000003"), QStringLiteral("0001")});
        const TModoForm modo = j.Modo_Form();
        Localizar(j, [](TfrmInventario_Busca &b) {
            Buscar(b, Maio1, Maio31);
            IrPara(b, QStringLiteral("000008"));
            b.act_Fechar->trigger();
            QCOMPARE(b.result(), int(QDialog::Rejected));
        });
        QCOMPARE(t.Cab("Numero do Lancamento"), QStringLiteral("000003"));
        QCOMPARE(t.Cab("Codigo da Empresa"), QStringLiteral("0001"));
        QCOMPARE(j.Modo_Form(), modo);
    }

    // A count another station created after this window read the counts:
    // Localizar finds it with its stored lines, and Alterar takes it at once,
    // with the lines stored meanwhile.
    void contagemDeOutraEstacaoLocalizadaEAlterada()
    {
        TBuscaTeste t;
        TfrmTavoInventario &j = *t.janela;
        // Count 000009 and its first line are added after Abrir has read the counts, as another
        // station would add them. The search still finds it because each search reads the table
        // afresh.
        TContagemTeste nova(QStringLiteral("000009"), QStringLiteral("001"), Maio10);
        nova.NomeFantasia = QStringLiteral("LOJA 001");
        t.unidade.AdicionarContagem(nova);
        t.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000009"), 1, QStringLiteral("001"), Maio10, QStringLiteral("A"), 2));
        Localizar(j, [](TfrmInventario_Busca &b) {
            Buscar(b, Maio1, Maio31);
            IrPara(b, QStringLiteral("000009"));
            b.act_Selecionar->trigger();
        });
        QCOMPARE(t.Cab("Numero do Lancamento"), QStringLiteral("000009"));
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 1);
        // A second line is stored after selection. Alterar must raise no message and reload the
        // lines, so the item table then holds 2 rows.
        t.unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000009"), 2, QStringLiteral("001"), Maio10, QStringLiteral("B"), 1));
        j.act_Alterar->trigger();
        QCOMPARE(t.Textos(), QStringList());
        QCOMPARE(j.Modo_Form(), TModoForm::Edicao);
        QCOMPARE(t.Cab("Numero do Lancamento"), QStringLiteral("000009"));
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 2);
    }

    // Company 0001 in May has 3 counts, so Alt+B shows 3 rows. Alt+S after a search accepts with
    // the cursor on the first row, 000001. Alt+S with no search does nothing, and Linhas stays
    // empty.
    void aceleradoresDosBotoes_data()
    {
        QTest::addColumn<bool>("buscada"); // a search ran before the key
        QTest::addColumn<Qt::Key>("tecla");
        QTest::addColumn<int>("linhas");    // counts found; -1: the window closed
        QTest::addColumn<int>("resultado"); // of a closed window
        QTest::newRow("Alt+B busca") << false << Qt::Key_B << 3 << 0;
        QTest::newRow("Alt+F fecha") << false << Qt::Key_F << -1 << int(QDialog::Rejected);
        QTest::newRow("Alt+S seleciona") << true << Qt::Key_S << -1 << int(QDialog::Accepted);
        QTest::newRow("Alt+S sem busca não seleciona") << false << Qt::Key_S << 0 << 0;
    }

    void aceleradoresDosBotoes()
    {
        QFETCH(bool, buscada);
        QFETCH(Qt::Key, tecla);
        QFETCH(int, linhas);
        QFETCH(int, resultado);
        TBuscaTeste t;
        auto b = NovaBusca(QStringLiteral("0001"));
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        // Its accelerators work in the active window only.
        b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b.get()));
        b->dxdate_Data_Inicial->SetDate(Maio1);
        b->dxdate_Data_Final->SetDate(Maio31);
        if (buscada)
            b->act_Buscar->trigger();
        // from a date box, as the operator leaves it after typing a date
        b->dxdate_Data_Final->setFocus();
        // The key is sent to the date box that has focus, not to the buttons, so the accelerators
        // must reach the window from a child field.
        QTest::keyClick(b->dxdate_Data_Final, tecla, Qt::AltModifier);
        if (linhas < 0) {
            QVERIFY(!b->isVisible());
            QCOMPARE(b->result(), resultado);
            if (resultado == QDialog::Accepted)
                QCOMPARE(b->Num_lancto(), QStringLiteral("000001"));
        } else {
            QVERIFY(b->isVisible());
            QCOMPARE(Linhas(*b).size(), linhas);
        }
    }

    // The grid shows a date as the two date boxes do, whatever the locale.
    void datasDaGradeComoAsCaixas_data()
    {
        QTest::addColumn<QString>("regiao");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("pt_BR") << QStringLiteral("pt_BR") << QStringLiteral("10/05/2014");
        QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("05/10/2014");
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("10.05.2014");
    }

    // With company 0001 and 10 May only, the one row is 000006. Its date cell must read exactly
    // like both date boxes under the given default locale.
    void datasDaGradeComoAsCaixas()
    {
        QFETCH(QString, regiao);
        QFETCH(QString, mostrada);
        TBuscaTeste t;
        QLocale::setDefault(QLocale(regiao));
        auto b = NovaBusca(QStringLiteral("0001"));
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        Buscar(*b, Maio10, Maio10);
        QTableView *v = b->cxGrid->View();
        QCOMPARE(v->model()->rowCount(), 1);
        // The column is looked up by field name, so the check does not depend on column order.
        const int coluna = b->cxGrid->ColumnIndex(QStringLiteral("Data_Inclusao"));
        QCOMPARE(v->model()->index(0, coluna).data().toString(), mostrada);
        QCOMPARE(b->dxdate_Data_Inicial->text(), mostrada);
        QCOMPARE(b->dxdate_Data_Final->text(), mostrada);
    }

    void empresaMostraONomeInteiro()
    {
        TBuscaTeste t;
        // A company with a long name is added after the window opened. Refreshing tb_Empresas lets
        // the company box list it when the search opens.
        t.unidade.AdicionarEmpresa(QStringLiteral("003"), QStringLiteral("MAGAZINE WM MODAS MW"));
        DM->tb_Empresas->Refresh();
        auto b = NovaBusca(QStringLiteral("003"));
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        TLookupComboBox *caixa = b->dxcb_Empresa;
        QCOMPARE(caixa->currentText(), QStringLiteral("MAGAZINE WM MODAS MW"));
        Capturar(b.get(), "busca");
        // The edit field's width is taken from the style for a non-editable combo box. The check
        // passes when that width is at least the pixel width of the shown name, and the message
        // gives both numbers when it fails.
        QStyleOptionComboBox opcao;
        opcao.initFrom(caixa);
        opcao.editable = false;
        const QRect campo = caixa->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, caixa);
        QVERIFY2(campo.width() >= caixa->fontMetrics().horizontalAdvance(caixa->currentText()),
                 qPrintable(QStringLiteral("%1 < %2").arg(campo.width()).arg(caixa->fontMetrics().horizontalAdvance(caixa->currentText()))));
        // Grown to show the name whole, the window stands in the desktop's
        // middle; the window manager's frame may add a title bar above it.
        const QPoint meio = b->screen()->availableGeometry().center();
        const QPoint centro = b->frameGeometry().center();
        // The window's centre may be 8 pixels off horizontally and 20 vertically, which leaves
        // room for a title bar that the frame may add on top.
        QVERIFY2(qAbs(centro.x() - meio.x()) <= 8 && qAbs(centro.y() - meio.y()) <= 20,
                 qPrintable(QStringLiteral("%1,%2 / %3,%4").arg(centro.x()).arg(centro.y()).arg(meio.x()).arg(meio.y())));
    }
};

QTEST_MAIN(TstBusca)
#include "tst_busca.moc"
