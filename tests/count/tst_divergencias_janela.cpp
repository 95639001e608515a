// The "Divergências" window: opened from the count window and from the
// search, its footers, the switch that hides the uncounted, sorting, and
// printing and exporting what the grid shows.

#include "JanelaTeste.h"

#include "DBGrid.h"
#include "DataSource.h"
#include "DivergenciasDataSet.h"
#include "DivergenciasForm.h"
#include "Impressao.h"
#include "Inventario_Busca.h"
#include "Report.h"
#include "TDateCombo.h"
#include "TImageButton.h"
#include "TavoVerify.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include <optional>

namespace {

// Every line and every count of the fixture uses this day and this company, and the windows are
// opened for the same pair, so each of them falls inside the comparison.
const QDate Dia(2014, 5, 15);
const QString Loja = QStringLiteral("001");

// Adds a count line for the fixed company and day; the description repeats the item's own name, so
// the filter text "ITEM" used when printing matches every row.
void Linha(TUnidadeTeste &u, const QString &numero, int seq, const QString &item, double qtd)
{
    TLinhaTeste l(numero, seq, Loja, Dia, item, qtd);
    l.Descricao = QStringLiteral("ITEM ") + item;
    l.Unidade = QStringLiteral("UN");
    u.AdicionarLinha(l);
}

// Two counts of company 001 on one day: P over by 2 (cost 2,5), Q under by 3
// (cost 2), R in stock and not counted (4 at 7,123), S even.
struct TDivergenciasTeste : TJanelaTeste
{
    // P is read in both counts, 5 + 3 = 8 against a stock of 6, which gives the surplus of 2; Q
    // reads 2 against 5; R has stock but no line at all; S reads 1 against 1.
    TDivergenciasTeste()
    {
        unidade.AdicionarEmpresa(Loja, QStringLiteral("LOJA CENTRO"));
        unidade.AdicionarParametro(Loja);
        for (const char *item : {"P", "Q", "R", "S"})
            unidade.AdicionarItem(QString::fromLatin1(item), QStringLiteral("ITEM ") + QString::fromLatin1(item));
        unidade.AdicionarSaldo(Loja, QStringLiteral("P"), 2014, 5, 6.0, 15.0, 1.0);
        unidade.AdicionarSaldo(Loja, QStringLiteral("Q"), 2014, 5, 5.0, 10.0, 1.0);
        unidade.AdicionarSaldo(Loja, QStringLiteral("R"), 2014, 5, 4.0, 0.0, 7.12345);
        unidade.AdicionarSaldo(Loja, QStringLiteral("S"), 2014, 5, 1.0, 1.0, 1.0);
        unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), Loja, Dia));
        unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000002"), Loja, Dia));
        Linha(unidade, QStringLiteral("000001"), 1, QStringLiteral("P"), 5);
        Linha(unidade, QStringLiteral("000001"), 2, QStringLiteral("Q"), 2);
        Linha(unidade, QStringLiteral("000002"), 1, QStringLiteral("P"), 3);
        Linha(unidade, QStringLiteral("000002"), 2, QStringLiteral("S"), 1);
    }
};

// What the window showed when it was opened.
struct TVista
{
    QString titulo;
    QString empresa;
    QDate data;
    QStringList itens;
    // Footer of the difference value column, read while the window is being shown, since only this
    // copy is kept afterwards.
    double valorLiquido = 0;
};

// Replaces the modal showing of the window for the life of the object.
struct TLeitorJanela
{
    std::optional<TVista> vista;
    // Saved in the member initializer, before the constructor body replaces the hook, so the
    // destructor puts back whatever was installed before.
    decltype(TfrmDivergencias::Mostrar) original = TfrmDivergencias::Mostrar;

    TLeitorJanela()
    {
        // Instead of showing the window, the hook copies what it would show into vista; the lambda
        // holds this, so the reader must outlive every window opened while it is installed.
        TfrmDivergencias::Mostrar = [this](TfrmDivergencias &j) {
            TVista v;
            v.titulo = j.windowTitle();
            v.empresa = j.Empresa();
            v.data = j.Data();
            for (const TDivergencia &d : j.Linhas_Visiveis())
                v.itens << d.Item;
            v.valorLiquido = j.cxGrid->FooterValue(j.cxGrid->ColumnIndex(QStringLiteral("Valor da Diferenca")));
            vista = v;
        };
    }
    // Restoring on destruction limits the replacement to the scope of the test that created the
    // reader.
    ~TLeitorJanela() { TfrmDivergencias::Mostrar = original; }
};

// Items in the order the grid shows them, so the result reflects the sorting and the rows hidden
// by the switch.
QStringList Itens(const TfrmDivergencias &j)
{
    QStringList itens;
    for (const TDivergencia &d : j.Linhas_Visiveis())
        itens << d.Item;
    return itens;
}

// Footer total of the column with that caption; for "Codigo do Item" it is the number of rows
// shown.
double Rodape(const TfrmDivergencias &j, const char *campo)
{
    return j.cxGrid->FooterValue(j.cxGrid->ColumnIndex(QString::fromLatin1(campo)));
}

} // namespace

class TstDivergenciasJanela : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
        // Every test of the class runs with the program's directory set to the source tree,
        // trailing slash included.
        qputenv("TAVO_DIR_APLICACAO", QByteArrayLiteral(TAVO_FONTES_DIR "/"));
    }

    void abreDaJanelaDeContagem()
    {
        TDivergenciasTeste t;
        TLeitorJanela leitor;
        TfrmTavoInventario &j = t.Abrir(Loja);
        QVERIFY(j.act_Divergencias->isEnabled());
        QVERIFY(j.dxlgbtn_Divergencias->isVisible());
        j.act_Divergencias->trigger();
        // vista is set only when the hook ran, so this proves the command reached the showing of
        // the window.
        QVERIFY(leitor.vista);
        QCOMPARE(leitor.vista->titulo, QStringLiteral("Divergências"));
        QCOMPARE(leitor.vista->empresa, Loja);
        QCOMPARE(leitor.vista->data, Dia);
        QCOMPARE(leitor.vista->itens, (QStringList{"P", "Q", "R", "S"}));
        // P gives +2 × 2,5 = 5, Q gives −3 × 2 = −6, R gives −4 × 7,123 = −28,492 with the cost
        // taken at three decimals, and S adds nothing.
        QCOMPARE(leitor.vista->valorLiquido, 5.0 - 6.0 - 28.492);
        // No message was asked of the operator along the way.
        QVERIFY(t.respostas.Pedidos().empty());

        // A count being edited has no settled company and date to compare.
        j.act_Alterar->trigger();
        QVERIFY(!j.act_Divergencias->isEnabled());
    }

    // Its key is taken by no other command or button of the count window.
    void atalhoSemConflito()
    {
        TDivergenciasTeste t;
        TfrmTavoInventario &j = t.Abrir(Loja);
        // An empty key would let the loops below pass without checking anything, so its presence
        // is required first.
        const QKeySequence atalho = j.act_Divergencias->shortcut();
        QVERIFY(!atalho.isEmpty());
        // findChildren searches the whole tree of children, so actions nested in any child widget
        // are checked too.
        for (QAction *a : j.findChildren<QAction *>()) {
            if (a == j.act_Divergencias)
                continue;
            QVERIFY2(!a->shortcuts().contains(atalho), qPrintable(a->objectName()));
        }
        // Checked again per image button so that a clash names the button rather than its inner
        // action.
        for (TImageButton *b : j.findChildren<TImageButton *>())
            for (QAction *a : b->findChildren<QAction *>())
                QVERIFY2(!a->shortcuts().contains(atalho), qPrintable(b->objectName()));
    }

    void abreDaBusca()
    {
        TDivergenciasTeste t;
        TLeitorJanela leitor;
        t.Abrir(Loja);
        TfrmInventario_Busca busca;
        busca.show();
        // Before any search there is no chosen company and date, so the command starts disabled.
        QVERIFY(!busca.act_Divergencias->isEnabled());
        busca.dxdate_Data_Inicial->SetDate(Dia);
        busca.dxdate_Data_Final->SetDate(Dia);
        // After a search over the fixture's day the command becomes enabled.
        busca.act_Buscar->trigger();
        QVERIFY(busca.act_Divergencias->isEnabled());
        busca.act_Divergencias->trigger();
        QVERIFY(leitor.vista);
        QCOMPARE(leitor.vista->empresa, Loja);
        QCOMPARE(leitor.vista->data, Dia);
        QVERIFY(busca.isVisible()); // the search stays open for the next choice
    }

    void rodapesEOcultarNaoContados()
    {
        TDivergenciasTeste t;
        // Built directly on the program's session instead of through the hook, so the grid can be
        // inspected after loading.
        TfrmDivergencias j(DM->Sessao(), Loja, Dia);
        QVERIFY(j.Carregar());
        // Four rows, one per item P to S.
        QCOMPARE(Rodape(j, "Codigo do Item"), 4.0);
        QCOMPARE(Rodape(j, "Sobra"), 5.0);
        // Sobra holds only P's value 5; Falta adds Q's −6 and R's −28,492.
        QCOMPARE(Rodape(j, "Falta"), -6.0 - 28.492);
        QCOMPARE(Rodape(j, "Valor da Diferenca"), 5.0 - 6.0 - 28.492);

        // Hiding R, the only item without a line, removes it from the rows and from every footer:
        // 3 rows, Falta −6, net 5 − 6 = −1.
        j.cxchk_Ocultar_Nao_Contados->setChecked(true);
        QCOMPARE(Itens(j), (QStringList{"P", "Q", "S"}));
        QCOMPARE(Rodape(j, "Codigo do Item"), 3.0);
        QCOMPARE(Rodape(j, "Falta"), -6.0);
        QCOMPARE(Rodape(j, "Valor da Diferenca"), -1.0);

        // Unchecking brings R back in its place by code.
        j.cxchk_Ocultar_Nao_Contados->setChecked(false);
        QCOMPARE(Itens(j), (QStringList{"P", "Q", "R", "S"}));
    }

    void ordenaPorColuna_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("cliques");
        QTest::addColumn<QStringList>("itens");
        // Values are R −28,49, Q −6, S 0, P 5; one click sorts them ascending, a second click on
        // the same column reverses the order.
        QTest::newRow("valor crescente") << "Valor da Diferenca" << 1 << QStringList{"R", "Q", "S", "P"};
        QTest::newRow("valor decrescente") << "Valor da Diferenca" << 2 << QStringList{"P", "S", "Q", "R"};
        // Counted quantities are R 0, S 1, Q 2, P 8.
        QTest::newRow("contado, empates pelo codigo") << "Contado" << 1 << QStringList{"R", "S", "Q", "P"};
        // The grid starts ordered by code ascending, so a single click on that column already
        // gives the descending order.
        QTest::newRow("codigo decrescente") << "Codigo do Item" << 1 << QStringList{"S", "R", "Q", "P"};
    }
    void ordenaPorColuna()
    {
        QFETCH(QString, campo);
        QFETCH(int, cliques);
        QFETCH(QStringList, itens);
        TDivergenciasTeste t;
        TfrmDivergencias j(DM->Sessao(), Loja, Dia);
        QVERIFY(j.Carregar());
        j.show();
        QHeaderView *cabecalho = j.cxGrid->View()->horizontalHeader();
        for (int i = 0; i < cliques; ++i)
            emit cabecalho->sectionClicked(j.cxGrid->ColumnIndex(campo));
        QCOMPARE(Itens(j), itens);
        // Sorting moves rows, never totals.
        QCOMPARE(Rodape(j, "Valor da Diferenca"), 5.0 - 6.0 - 28.492);
    }

    // What prints is what the grid shows: sorted, without the hidden rows
    // and without those the filter row leaves out.
    void imprimeOQueAGradeMostra()
    {
        TDivergenciasTeste t;
        TfrmDivergencias j(DM->Sessao(), Loja, Dia);
        QVERIFY(j.Carregar());
        // R is hidden, then one click on the code column turns the initial ascending order into S,
        // Q, P.
        j.cxchk_Ocultar_Nao_Contados->setChecked(true);
        emit j.cxGrid->View()->horizontalHeader()->sectionClicked(j.cxGrid->ColumnIndex(QStringLiteral("Codigo do Item")));
        j.cxGrid->SetFilterText(j.cxGrid->ColumnIndex(QStringLiteral("Descricao do Item")), QStringLiteral("ITEM"));
        QString texto;
        const auto original = Impressao::Mostrar;
        // The preview is replaced by a capture of the report as text; the original goes back right
        // after the single print.
        Impressao::Mostrar = [&texto](TReport &r, QWidget *) { texto = r.ToText(); };
        j.act_Imprimir->trigger();
        Impressao::Mostrar = original;
        QVERIFY(texto.contains(QStringLiteral("DIVERGENCIAS DO INVENTARIO")));
        QVERIFY(texto.contains(QStringLiteral("LOJA CENTRO")));
        const qsizetype s = texto.indexOf(QStringLiteral("\n S "));
        const qsizetype q = texto.indexOf(QStringLiteral("\n Q "));
        const qsizetype p = texto.indexOf(QStringLiteral("\n P "));
        // s > 0 proves S was found, since indexOf gives −1 when absent, and the chain then makes Q
        // and P found and in that order.
        QVERIFY(s > 0 && s < q && q < p);
        QVERIFY(!texto.contains(QStringLiteral("\n R ")));
        QVERIFY(t.respostas.Pedidos().empty());
    }

    void exportaCsv()
    {
        TDivergenciasTeste t;
        TfrmDivergencias j(DM->Sessao(), Loja, Dia);
        QVERIFY(j.Carregar());
        QTemporaryDir pasta;
        QString destino = pasta.filePath(QStringLiteral("d.csv"));
        const auto original = TfrmDivergencias::EscolherArquivoCsv;
        // The lambda holds destino by reference, so changing it below changes where the next
        // export writes.
        TfrmDivergencias::EscolherArquivoCsv = [&destino](QWidget *, const QString &) { return destino; };
        j.act_Exportar->trigger();
        QFile csv(destino);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Splitting on '\n' leaves the '\r' of each line end in place, hence the trailing '\r' in
        // the expected lines; value() yields an empty array for a missing line, so a short file
        // fails the comparison.
        const QList<QByteArray> linhas = csv.readAll().split('\n');
        QCOMPARE(linhas.value(0), QByteArray("\xEF\xBB\xBF" "C\xc3\xb3" "digo do Item;Descri\xc3\xa7\xc3\xa3o do Item;Un;Contado;Saldo;"
                                             "Diferen\xc3\xa7" "a;Custo Unit\xc3\xa1rio;Valor da Diferen\xc3\xa7" "a\r"));
        QCOMPARE(linhas.value(3), QByteArray("R;ITEM R;UN;0,000;4,000;-4,000;7,123;-28,49\r"));

        // A folder that does not exist: a clear message, and the window stays.
        destino = pasta.filePath(QStringLiteral("nao/existe/d.csv"));
        j.act_Exportar->trigger();
        TfrmDivergencias::EscolherArquivoCsv = original;
        // Exactly one message was asked, for the failed export only.
        QCOMPARE(t.respostas.Pedidos().size(), size_t(1));
        QVERIFY(t.Textos().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo ")));
    }

    // The database out of reach: the error is shown and no window opens.
    void falhaAoComparar()
    {
        TDivergenciasTeste t;
        TLeitorJanela leitor;
        // Closing the session before opening makes the comparison with the stock fail.
        DM->Sessao().Close();
        // With the loading failed the hook is never reached, which is what the empty vista below
        // shows.
        TfrmDivergencias::Abrir(Loja, Dia, nullptr);
        QVERIFY(!leitor.vista);
        QCOMPARE(t.respostas.Pedidos().size(), size_t(1));
        QVERIFY(t.Textos().first().startsWith(QStringLiteral("Não foi possível comparar as contagens com o estoque!")));
    }
};

QTEST_MAIN(TstDivergenciasJanela)
#include "tst_divergencias_janela.moc"
