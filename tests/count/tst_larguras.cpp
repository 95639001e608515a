// Every value of the count window shows whole in the fonts this run has:
// the line list's columns and footers, the status bar's panels and the
// company list. Screenshots for a look by eye go to TAVO_CAPTURAS when set.

#include "JanelaTeste.h"

#include "DBGrid.h"
#include "DataSetModel.h"
#include "GridFilterHeader.h"
#include "GridStyle.h"
#include "Inventario_Deletar_Item.h"
#include "TDBLookupComboBox.h"
#include "TDBNavigator.h"
#include "TStatusBar.h"
#include "TStatusPanel.h"
#include "TavoVerify.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// The count header and its 20 lines share this date and number, so the lines belong to the one
// count the window opens.
const QDate Dia(2014, 5, 15);
const QString Numero = QStringLiteral("000010");

// A count of 20 lines with the widest values a shop has: ten-character codes,
// four-letter units, 13-, 14- and 25-character barcodes, quantities in the
// thousands.
struct TLargurasTeste : TJanelaTeste
{
    TLargurasTeste()
    {
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("SUPERMERCADO CENTRAL"));
        unidade.AdicionarParametro(QStringLiteral("001"), QStringLiteral("S"));
        // The operator code "0042" and this name are what panel 4 of the status bar must show
        // whole in paineisMostramOTextoInteiro.
        unidade.AdicionarControleDia(QStringLiteral("000123"), QStringLiteral("0042"),
                                     QStringLiteral("MARIA SALETE DOS SANTOS"));
        TContagemTeste contagem(Numero, QStringLiteral("001"), Dia);
        contagem.NomeFantasia = QStringLiteral("SUPERMERCADO CENTRAL");
        unidade.AdicionarContagem(contagem);
        for (int i = 1; i <= 20; ++i) {
            TLinhaTeste linha(Numero, i, QStringLiteral("001"), Dia, QStringLiteral("98765432%1").arg(i % 10, 2, 10, QLatin1Char('0')).right(10),
                              i % 2 ? 9876.543 : 12.5);
            linha.Descricao = QStringLiteral("DESCRICAO DO ITEM DE TESTE %1").arg(i);
            linha.Unidade = i % 2 ? QStringLiteral("PCTE") : QStringLiteral("UN");
            linha.Barras = i % 2 ? QStringLiteral("7891234567895") : QStringLiteral("17891234567892");
            if (i == 20)
                linha.Barras = QStringLiteral("7891234567895123456789012"); // the longest a line holds
            linha.Custo = 98765.12345;
            unidade.AdicionarLinha(linha);
        }
        Abrir(QStringLiteral("001"), QStringLiteral("000123"));
        // showNormal before resize keeps a maximised or minimised state from overriding the 1600 x
        // 860 size, so column widths are measured on the same window width in every row.
        janela->showNormal();
        janela->resize(1600, 860);
        janela->activateWindow();
    }

    // Another font for the whole window, as a machine without the designed
    // ones would give it.
    void Fonte(const QString &familia, int pixels)
    {
        // An empty family keeps the designed fonts; the "como desenhada" row passes 0 pixels,
        // which is never applied because of this return.
        if (familia.isEmpty())
            return;
        QFont fonte(familia);
        fonte.setPixelSize(pixels);
        janela->setFont(fonte);
    }
};

// Formats the failure text as "found < needed", e.g. Medida(80, 95) gives "80 px < 95 px".
QString Medida(int largura, int precisa)
{
    return QStringLiteral("%1 px < %2 px").arg(largura).arg(precisa);
}

} // namespace

class TstLarguras : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
    }

    void colunasMostramTituloEValores_data()
    {
        QTest::addColumn<QString>("familia"); // empty: the fonts the window was drawn for
        QTest::addColumn<int>("pixels");
        QTest::newRow("como desenhada") << QString() << 0;
        QTest::newRow("DejaVu Sans 13") << QStringLiteral("DejaVu Sans") << 13;
        QTest::newRow("Liberation Serif 16") << QStringLiteral("Liberation Serif") << 16;
    }

    void colunasMostramTituloEValores()
    {
        QFETCH(QString, familia);
        QFETCH(int, pixels);
        TLargurasTeste t;
        t.Fonte(familia, pixels);
        QVERIFY(QTest::qWaitForWindowExposed(t.janela.get()));
        // Lets pending layout and resize events run so the header's section sizes reflect the new
        // font before they are read.
        QCoreApplication::processEvents();
        TDBGrid *grade = t.janela->gdTab_InvI;
        QTableView *vista = grade->View();
        QHeaderView *cabecalho = vista->horizontalHeader();
        const QAbstractItemModel *modelo = vista->model();
        QCOMPARE(modelo->rowCount(), 20);
        // The focus frame's horizontal margin plus one pixel is kept on each side of a cell: with
        // a 1 px margin, margem is 2 and a 60 px text needs 60 + 4 + 1 = 65 px.
        const int margem = vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
        // A cell may be drawn in the view's font or in either grid style's font, so every value is
        // measured in each of them and must fit in the widest.
        QList<QFont> fontes{vista->font()};
        for (const TGridStyle *estilo : {DM->cxStyle1, DM->cxStyle2})
            if (estilo->Font())
                fontes << *estilo->Font();

        for (int c = 0; c < modelo->columnCount(); ++c) {
            const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
            const int largura = cabecalho->sectionSize(c);
            // The title must fit too: a section narrower than its header hint would cut the column
            // title.
            QVERIFY2(largura >= cabecalho->sectionSizeHint(c), qPrintable(titulo + QStringLiteral(": título ")
                                                                          + Medida(largura, cabecalho->sectionSizeHint(c))));
            for (int linha = 0; linha < modelo->rowCount(); ++linha) {
                const QString texto = modelo->index(linha, c).data().toString();
                for (const QFont &fonte : std::as_const(fontes)) {
                    const int precisa = QFontMetrics(fonte).horizontalAdvance(texto) + 2 * margem + 1;
                    QVERIFY2(largura >= precisa, qPrintable(titulo + QStringLiteral(" \"") + texto + QStringLiteral("\": ")
                                                            + Medida(largura, precisa)));
                }
            }
            const QString rodape = grade->FooterText(c);
            // Footers are measured in the view's font with a flat 8 px of padding, unlike the
            // cells' margin from the style.
            const int precisaRodape = vista->fontMetrics().horizontalAdvance(rodape) + 8;
            QVERIFY2(largura >= precisaRodape, qPrintable(titulo + QStringLiteral(" rodapé \"") + rodape + QStringLiteral("\": ")
                                                          + Medida(largura, precisaRodape)));
        }
        // The description column's footer carries the line count, here 20 for the 20 lines built
        // by TLargurasTeste.
        QCOMPARE(grade->FooterText(grade->ColumnIndex(QStringLiteral("Descricao do Item"))), QStringLiteral("Qtd Itens: 20"));

        // The description takes what the others leave: no gap at the right.
        int soma = 0;
        // The sum of all sections must match the viewport within 1 px of rounding, and the
        // description column must still keep at least 260 px after the others take what their
        // values need.
        for (int c = 0; c < modelo->columnCount(); ++c)
            soma += cabecalho->sectionSize(c);
        QVERIFY2(qAbs(soma - vista->viewport()->width()) <= 1, qPrintable(Medida(soma, vista->viewport()->width())));
        QVERIFY(cabecalho->sectionSize(grade->ColumnIndex(QStringLiteral("Descricao do Item"))) >= 260);

        // Its navigator: the four moving buttons.
        QVERIFY(grade->NavigatorVisible());
        // Only the four moving buttons are expected; editing buttons such as insert or delete must
        // not be shown.
        QVERIFY(grade->Navigator()->isVisible());
        QCOMPARE(grade->Navigator()->findChildren<QToolButton *>().size(), 4);
        // The list starts on the first line, so Prior is disabled; clicking Last must move the
        // lines table itself to Sequencia 20, proving the navigator drives the dataset and not
        // only the view.
        QVERIFY(!grade->Navigator()->Button(TNavigatorButton::Prior)->isEnabled());
        grade->Navigator()->Click(TNavigatorButton::Last);
        QCOMPARE(DM->tb_Tab_invi->FieldByName(QStringLiteral("Sequencia"))->AsInteger(), 20);
        // Screenshots are taken only with the designed fonts, so one image per window is produced.
        if (familia.isEmpty())
            Capturar(t.janela.get(), "janela-20-linhas");
    }

    void paineisMostramOTextoInteiro_data()
    {
        // The panels are checked under the same three font rows as the columns.
        colunasMostramTituloEValores_data();
    }

    void paineisMostramOTextoInteiro()
    {
        QFETCH(QString, familia);
        QFETCH(int, pixels);
        TLargurasTeste t;
        t.Fonte(familia, pixels);
        QVERIFY(QTest::qWaitForWindowExposed(t.janela.get()));
        QCoreApplication::processEvents();
        TStatusBar *barra = t.janela->dxStatusBar;
        // Panel 4 joins the operator code and name from the control-day record added in
        // TLargurasTeste.
        QCOMPARE(barra->PanelText(4), QStringLiteral("0042 - MARIA SALETE DOS SANTOS"));
        for (int i = 0; i < barra->PanelCount(); ++i) {
            TStatusPanel *painel = barra->Panel(i);
            // Each panel must be at least the width it declares; the index alone identifies a
            // failing panel.
            QVERIFY2(painel->width() >= painel->PanelWidth(), qPrintable(QString::number(i)));
            // Text panels need their label's content area to hold the whole text; other panels
            // need their embedded widget to sit inside the panel and to be no narrower than its
            // minimum size hint.
            if (painel->Kind() == TStatusPanelKind::Text) {
                const QLabel *rotulo = painel->findChild<QLabel *>();
                const int precisa = rotulo->fontMetrics().horizontalAdvance(rotulo->text());
                QVERIFY2(rotulo->contentsRect().width() >= precisa,
                         qPrintable(rotulo->text() + QStringLiteral(": ") + Medida(rotulo->contentsRect().width(), precisa)));
            } else if (QWidget *dentro = painel->Widget()) {
                QVERIFY2(painel->contentsRect().contains(dentro->geometry()), qPrintable(dentro->objectName()));
                QVERIFY2(dentro->width() >= dentro->minimumSizeHint().width(), qPrintable(dentro->objectName()));
            }
        }
        // The pictures take no clicks yet keep their colours.
        for (QLabel *imagem : {t.janela->cxImage1, t.janela->cxImage2}) {
            QVERIFY(imagem->isEnabled());
            // Being transparent for mouse events lets clicks pass through while the label stays
            // enabled, so it is not drawn greyed out.
            QVERIFY(imagem->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
    }

    void listaDeEmpresasMostraOTitulo()
    {
        TLargurasTeste t;
        TDBLookupComboBox *caixa = t.janela->cxdbcb_Codigo_Empresa;
        // The popup is shown first so its tree view exists and has been laid out before the header
        // widths are read.
        caixa->showPopup();
        auto *lista = qobject_cast<QAbstractItemView *>(caixa->view());
        QVERIFY(lista);
        const auto *arvore = qobject_cast<const QTreeView *>(lista);
        QVERIFY(arvore);
        QHeaderView *cabecalho = arvore->header();
        // For each of the two columns the width needed is the larger of the title's hint and the
        // widest entry, e.g. a 90 px title over 140 px names needs 140 px.
        for (int c = 0; c < 2; ++c) {
            const int precisa = qMax(cabecalho->sectionSizeHint(c), lista->sizeHintForColumn(c));
            QVERIFY2(cabecalho->sectionSize(c) >= precisa,
                     qPrintable(cabecalho->model()->headerData(c, Qt::Horizontal).toString() + QStringLiteral(": ")
                                + Medida(cabecalho->sectionSize(c), precisa)));
        }
        // Closing the popup before the window is destroyed leaves no popup open when the next test
        // starts.
        caixa->hidePopup();
    }

    void dicaDoDialogoDeExclusaoNaoCobreACaixa()
    {
        TLargurasTeste t;
        TfrmInventario_Deletar_Item dialogo(t.janela.get());
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // A short wait lets the dialog finish laying out, including the hint label's
        // height-for-width wrapping, before positions are read.
        QTest::qWait(100);
        // Maps each widget's top-left corner into the dialog's coordinates, so both rectangles are
        // compared in one system whatever containers they sit in.
        const auto area = [&dialogo](const QWidget *w) { return QRect(w->mapTo(&dialogo, QPoint(0, 0)), w->size()); };
        const QRect caixa = area(dialogo.cxedt_Cod_Barras);
        const QRect dica = area(dialogo.cxLbDescriBar);
        QVERIFY2(!caixa.intersects(dica), qPrintable(QStringLiteral("caixa %1,%2 %3x%4; dica %5,%6 %7x%8")
                                                         .arg(caixa.x()).arg(caixa.y()).arg(caixa.width()).arg(caixa.height())
                                                         .arg(dica.x()).arg(dica.y()).arg(dica.width()).arg(dica.height())));
        // The whole hint shows, inside the window.
        QVERIFY(dica.height() >= dialogo.cxLbDescriBar->heightForWidth(dica.width()));
        // Both the hint and the box must lie wholly inside the dialog's own rectangle, not clipped
        // at its edges.
        QVERIFY(dialogo.rect().contains(dica));
        QVERIFY(dialogo.rect().contains(caixa));
        Capturar(&dialogo, "dialogo-exclusao");
    }
};

QTEST_MAIN(TstLarguras)
#include "tst_larguras.moc"
