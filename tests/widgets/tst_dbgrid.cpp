/*
 * Qt Test cases that drive a TDBGrid bound through a TDataSource to a TGridDataSet, and check its
 * footer totals, filter row, navigator, selection, partial repaints, row styles and replaceable
 * texts. Before each test, init builds a fresh three-line data set, a source and a grid under the
 * pt_BR locale, and cleanup destroys them and resets the shared state afterwards. The tests change
 * the data set directly (Append, InsertAt, RemoveAt, SetValue, Replace, MoveTo). They then read
 * the outcome back through the grid's footer texts, its view and selection model, or pixels
 * grabbed from the screen. TAreaPintada listens to paint events so the repaint tests can measure
 * how much of each widget an update actually redrew.
 */
#include "DBGrid.h"
#include "DataSetModel.h"
#include "GridDataSet.h"
#include "GridFilterHeader.h"
#include "GridFilterModel.h"
#include "GridFooter.h"
#include "GridStyle.h"
#include "TDBNavigator.h"
#include "TextosToolkit.h"

#include "DataSource.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// The field order here must match the kSeq..kCost enum below and the argument order of Line(),
// because all three index the same columns.
const QList<TFieldDef> kFields{
    {QStringLiteral("Sequencia"), TFieldType::ftFloat, 0},
    {QStringLiteral("Descricao do Item"), TFieldType::ftString, 40},
    {QStringLiteral("Quantidade"), TFieldType::ftFloat, 0},
    {QStringLiteral("Custo Unitario"), TFieldType::ftFloat, 0},
};

// These indexes serve both as data set field positions and as grid column positions, which holds
// because LineColumns lists the columns in field order.
enum { kSeq, kDesc, kQty, kCost };

// The sequence is stored as a double because its field is ftFloat. The description is a QVariant
// so a test can pass a null one, which the Count footer then skips.
QVariantList Line(int seq, const QVariant &desc, double qty, double cost)
{
    return {double(seq), desc, qty, cost};
}

// The line list's columns and footers.
QList<TGridColumn> LineColumns()
{
    // The sequence column gets an eight-digit padded format but no footer, so its FooterText stays
    // empty.
    TGridColumn seq(QStringLiteral("Sequencia"), QStringLiteral("Sequência"), 55);
    seq.DisplayFormat = QStringLiteral("00000000");
    TGridColumn desc(QStringLiteral("Descricao do Item"), QStringLiteral("Descrição do Item"), 260);
    // A Count footer counts rows with a description: the null-description line inserted in
    // footerFollowsInsertsRemovesChangesAndResets leaves the count at 4 with five rows present.
    desc.Footer = TFooterKind::Count;
    // A two-section pattern whose text appears only in the positive section; FormatFloat drops the
    // text for negatives.
    desc.FooterFormat = QStringLiteral("Qtd Itens: 0;-0");
    desc.FooterAlignment = Qt::AlignHCenter;
    // This column has an empty title, so texts that need a column name (such as the filter
    // tooltip) fall back to the field name "Quantidade".
    TGridColumn qty(QStringLiteral("Quantidade"), QString(), 90);
    // The chained assignment gives cells and footer the same pattern, so a quantity reads the same
    // in a row and in the total.
    qty.DisplayFormat = qty.FooterFormat = QStringLiteral(",0.000;-,0.000");
    qty.Footer = TFooterKind::Sum;
    TGridColumn cost(QStringLiteral("Custo Unitario"), QStringLiteral("Custo Unitário"), 100);
    cost.DisplayFormat = cost.FooterFormat = QStringLiteral(",0.00000;-,0.00000");
    cost.Footer = TFooterKind::Sum;
    return {seq, desc, qty, cost};
}

// The area each watched widget was painted over, in pixels.
class TAreaPintada : public QObject
{
public:
    // Each widget gets a zero entry up front, so a watched widget that never repaints reports 0.
    explicit TAreaPintada(std::initializer_list<QWidget *> widgets)
    {
        for (QWidget *w : widgets) {
            w->installEventFilter(this);
            m_area[w] = 0;
        }
    }
    // QHash::value returns 0 for a widget that was never registered, as well as for one that never
    // painted.
    qint64 Area(QWidget *w) const { return m_area.value(w); }
    void Zerar()
    {
        for (auto it = m_area.begin(); it != m_area.end(); ++it)
            it.value() = 0;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every rectangle of the paint region is summed rather than its bounding rect, so two
        // separate small updates are not counted as the large area between them. The product is
        // widened to qint64 before multiplying.
        if (event->type() == QEvent::Paint)
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                m_area[static_cast<QWidget *>(watched)] += qint64(r.width()) * r.height();
        // Returning false lets the paint event reach the widget, so counting never suppresses
        // drawing.
        return false;
    }

private:
    QHash<QWidget *, qint64> m_area;
};

// Quantities sum to 2+5+1000 = 1007 and unit costs to 0.5+0.25+0.125 = 0.875; these are the footer
// totals the tests start from.
QList<QVariantList> ThreeLines()
{
    return {Line(1, QStringLiteral("PARAFUSO"), 2, 0.5), Line(2, QStringLiteral("PORCA"), 5, 0.25),
            Line(3, QStringLiteral("ARRUELA"), 1000, 0.125)};
}

} // namespace

class TstDBGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void footerFollowsInsertsRemovesChangesAndResets();
    void footerSumsTheRowsTheFilterShows();
    void footerTooNarrowShowsAMarkNotACutNumber();
    void navigatorMovesOverTheRowsShown();
    void aReadOnALargeDataSetReadsOnlyItsRow();
    void aNewRowRepaintsOnlyWhatChanged_data();
    void aNewRowRepaintsOnlyWhatChanged();
    void selectionFollowsTheCurrentRow();
    void selectingARowMovesTheDataSet();
    void removingRowsDoesNotMoveTheDataSet();
    void rowsUseTheirEvenAndOddStyles();
    void replacedTextsShowInTheGrid();
    void operatorMenuRewritesTheColumnFilter();
    void doubleClickIsReportedEvenWithoutRows();

private:
    // Raw pointers owned by the fixture: created in init and deleted in cleanup for every test
    // function.
    TGridDataSet *m_ds = nullptr;
    TDataSource *m_source = nullptr;
    TDBGrid *m_grid = nullptr;
};

void TstDBGrid::init()
{
    // The pt_BR locale groups with '.' and uses ',' for decimals, which gives the expected texts
    // such as "1.007,000".
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    m_ds = new TGridDataSet(kFields);
    m_ds->Fill(ThreeLines());
    m_ds->Open();
    m_source = new TDataSource;
    m_source->SetDataSet(m_ds);
    m_grid = new TDBGrid;
    m_grid->SetColumns(LineColumns());
    m_grid->SetDataSource(m_source);
    // The footer must be visible for the grid to hold a TGridFooter child, which several tests
    // look up with findChild.
    m_grid->SetFooterVisible(true);
    m_grid->resize(640, 300);
}

void TstDBGrid::cleanup()
{
    // The grid is deleted first, then its source, then the data set, so no widget is left pointing
    // at a destroyed source or data set.
    delete m_grid;
    delete m_source;
    delete m_ds;
    // Undoes the Definir replacements so they do not carry into later tests.
    // replacedTextsShowInTheGrid starts by checking that a text is still unreplaced.
    TTextosToolkit::Restaurar();
    // Resets the process-wide default locale that init changed.
    QLocale::setDefault(QLocale::c());
}

void TstDBGrid::footerTooNarrowShowsAMarkNotACutNumber()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
    auto *footer = m_grid->findChild<TGridFooter *>();
    QVERIFY(footer);
    // Shown at full width, the footer draws the same text as FooterText.
    QCOMPARE(footer->ShownText(kQty), QStringLiteral("1.007,000"));
    // The footer image at full width is kept so the narrow rendering can be shown to differ in
    // pixels, not only in ShownText.
    const QImage whole = footer->grab().toImage();

    // At 40 px the column cannot fit "1.007,000", so the footer must draw a row of '#' marks that
    // fits the width, never a truncated number.
    m_grid->FilterHeader()->resizeSection(kQty, 40);
    const QString shown = footer->ShownText(kQty);
    QVERIFY(!shown.isEmpty());
    // A string of the same length made only of '#' proves every shown character is a mark.
    QCOMPARE(shown, QString(shown.size(), QLatin1Char('#')));
    QVERIFY(footer->fontMetrics().horizontalAdvance(shown) <= 40);
    QVERIFY(footer->grab().toImage() != whole);
    // The value itself is unchanged, and shows again with room.
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("1.007,000"));
    // Widening the section again must bring back the full text, so the marks depend on the current
    // width and are recomputed on resize.
    m_grid->FilterHeader()->resizeSection(kQty, 200);
    QCOMPARE(footer->ShownText(kQty), QStringLiteral("1.007,000"));
}

void TstDBGrid::footerFollowsInsertsRemovesChangesAndResets()
{
    // Initial totals: 3 described rows, quantity 1007, cost 0.875. The sequence column has no
    // footer, so its text is empty.
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 3"));
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("1.007,000"));
    QCOMPARE(m_grid->FooterText(kCost), QStringLiteral("0,87500"));
    QCOMPARE(m_grid->FooterText(kSeq), QString());

    m_ds->Append(Line(4, QStringLiteral("PREGO"), 0.5, 1));
    m_ds->InsertAt(0, Line(0, QVariant(), 3, 0)); // a line without description is not counted
    // Five rows but four descriptions. Quantity is 1007 + 0.5 (PREGO) + 3 (the null line) =
    // 1010.5.
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 4"));
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("1.010,500"));

    // Rows are now null line, PARAFUSO, PORCA, ARRUELA, PREGO, so index 3 is ARRUELA.
    m_ds->RemoveAt(3); // ARRUELA, 1000 units
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("10,500"));
    // Remaining costs are 0 + 0.5 + 0.25 + 1 = 1.75.
    QCOMPARE(m_grid->FooterText(kCost), QStringLiteral("1,75000"));
    // Row 1 is PARAFUSO; its quantity goes from 2 to -2, so the sum drops by 4 to 6.5. FooterValue
    // exposes the unformatted double.
    m_ds->SetValue(1, kQty, -2.0);
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("6,500"));
    QCOMPARE(m_grid->FooterValue(kQty), 6.5);

    m_ds->Replace({Line(1, QStringLiteral("X"), 1.25, 2)});
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 1"));
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("1,250"));
    // Removing the last row leaves an empty data set: Sum shows zero formatted and Count shows 0,
    // not blank texts.
    m_ds->RemoveAt(0);
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("0,000"));
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 0"));
    m_ds->Replace(ThreeLines());
    // After Close the count is 0 even though Replace just loaded three rows, so a closed data set
    // contributes nothing to the footer.
    m_ds->Close();
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 0"));
}

void TstDBGrid::footerSumsTheRowsTheFilterShows()
{
    // Only PORCA contains "POR", so the view model holds one row and the footers total just that
    // row.
    m_grid->SetFilterText(kDesc, QStringLiteral("POR"));
    QCOMPARE(m_grid->View()->model()->rowCount(), 1);
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 1"));
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("5,000"));
    // PREGO fails the filter, so neither count nor sum changes.
    m_ds->Append(Line(4, QStringLiteral("PREGO"), 1, 1)); // hidden by the filter
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 1"));
    m_ds->Append(Line(5, QStringLiteral("PORTA"), 2, 1)); // shown
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 2"));
    // PORCA 5 plus PORTA 2 gives 7.
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("7,000"));
    // Editing a description re-evaluates the filter for that row; with PORCA renamed, only PORTA
    // (2) remains.
    m_ds->SetValue(1, kDesc, QStringLiteral("ROSCA")); // PORCA leaves the filter
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("2,000"));
    // Row 3 is PREGO (quantity 1, cost 1); renamed to PORCA it passes, giving quantity 3 and cost
    // 1 + 1 = 2.
    m_ds->SetValue(3, kDesc, QStringLiteral("PORCA")); // PREGO enters it
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("3,000"));
    QCOMPARE(m_grid->FooterText(kCost), QStringLiteral("2,00000"));
    m_grid->ClearFilter();
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 5"));
    // Without a filter all five rows count: 2 + 5 + 1000 + 1 + 2 = 1010.
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("1.010,000"));
}

void TstDBGrid::navigatorMovesOverTheRowsShown()
{
    // The navigator starts hidden and is shown only on request.
    QVERIFY(!m_grid->NavigatorVisible());
    m_grid->SetNavigatorVisible(true);
    QVERIFY(m_grid->NavigatorVisible());
    TDBNavigator *nav = m_grid->Navigator();
    m_ds->Append(Line(4, QStringLiteral("PREGO"), 1, 1));
    // ARRUELA has no 'P', so data set rows 0, 1 and 3 are shown and row 2 is hidden.
    m_grid->SetFilterText(kDesc, QStringLiteral("P")); // PARAFUSO, PORCA, PREGO
    m_ds->MoveTo(0);
    // At the first shown row, Prior is disabled.
    QVERIFY(!nav->Button(TNavigatorButton::Prior)->isEnabled());
    nav->Click(TNavigatorButton::Last);
    QCOMPARE(m_ds->CurrentRow(), 3); // PREGO, not the hidden ARRUELA before it
    QVERIFY(!nav->Button(TNavigatorButton::Next)->isEnabled());
    nav->Click(TNavigatorButton::Prior);
    // Prior from PREGO skips the hidden row 2 and lands on PORCA, row 1; Next goes back over it
    // the same way.
    QCOMPARE(m_ds->CurrentRow(), 1);
    nav->Click(TNavigatorButton::Next);
    QCOMPARE(m_ds->CurrentRow(), 3);
    nav->Click(TNavigatorButton::First);
    QCOMPARE(m_ds->CurrentRow(), 0);
    QVERIFY(nav->Button(TNavigatorButton::Next)->isEnabled());
}

void TstDBGrid::aReadOnALargeDataSetReadsOnlyItsRow()
{
    QList<QVariantList> rows;
    for (int i = 0; i < 50000; ++i)
        rows << Line(i + 1, QStringLiteral("Item %1").arg(i), 1, 0.5);
    m_ds->Replace(rows);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 50000"));

    // Reads is a counter on the data set; zeroing it before each change measures only that change
    // plus the queued events processed after it.
    m_ds->Reads = 0;
    m_ds->Append(Line(50001, QStringLiteral("novo"), 2, 1));
    QCoreApplication::processEvents();
    const int appendReads = m_ds->Reads;
    m_ds->Reads = 0;
    m_ds->RemoveAt(100);
    QCoreApplication::processEvents();
    // the new row's footer values and the visible rows' painting, never the 50,000
    QVERIFY2(appendReads < 500, qPrintable(QString::number(appendReads)));
    QVERIFY2(m_ds->Reads < 500, qPrintable(QString::number(m_ds->Reads)));
    // 50,000 rows of quantity 1, plus the appended 2, minus the removed row's 1, gives 50,001.
    QCOMPARE(m_grid->FooterText(kQty), QStringLiteral("50.001,000"));
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 50000"));
    QCOMPARE(m_grid->SelectedRow(), 100);

    // With the filter row in use the footer is still kept row by row.
    m_grid->SetFilterText(kDesc, QStringLiteral("Item 4"));
    // Descriptions beginning "Item 4" are i = 4, 40–49, 400–499, 4000–4999 and 40000–49999: 1 + 10
    // + 100 + 1000 + 10000 = 11111. The removed "Item 100" is not among them.
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 11111"));
    m_ds->Reads = 0;
    m_ds->Append(Line(50002, QStringLiteral("Item 4 novo"), 2, 1));
    // This row fails the filter; only the "Item 4 novo" row adds to the count, which gives 11112.
    m_ds->Append(Line(50003, QStringLiteral("outro"), 2, 1));
    QCoreApplication::processEvents();
    QVERIFY2(m_ds->Reads < 500, qPrintable(QString::number(m_ds->Reads)));
    QCOMPARE(m_grid->FooterText(kDesc), QStringLiteral("Qtd Itens: 11112"));
}

void TstDBGrid::aNewRowRepaintsOnlyWhatChanged_data()
{
    // linhas is the number of rows loaded; onde picks the insert position.
    QTest::addColumn<int>("linhas");
    // -2 inserts at whichever row sits at the middle of the viewport.
    QTest::addColumn<int>("onde"); // -1: after the last
    // Inserting after the last of 50,000 rows while scrolled to the end.
    QTest::newRow("ao fim de 50000, rolando") << 50000 << -1;
    // With 5 rows everything fits, so nothing scrolls.
    QTest::newRow("ao fim de 5, sem rolar") << 5 << -1;
    QTest::newRow("no meio, à vista") << 50000 << -2;
}

void TstDBGrid::aNewRowRepaintsOnlyWhatChanged()
{
    QFETCH(int, linhas);
    QFETCH(int, onde);
    QList<QVariantList> rows;
    for (int i = 0; i < linhas; ++i)
        rows << Line(i + 1, QStringLiteral("Item %1").arg(i), 1, 0.5);
    m_ds->Replace(rows);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
    QTableView *view = m_grid->View();
    // The count's window stands on its last line.
    m_ds->MoveTo(linhas - 1);
    // Pending layout and paint events are flushed before measuring starts, so only the insert's
    // repaint is counted.
    QCoreApplication::processEvents();
    const int rowHeight = view->rowHeight(0);
    const int width = view->viewport()->width();
    // For -1 the new row goes at index linhas, just past the end. For -2 it goes at the row under
    // the viewport's vertical centre.
    const int at = onde == -1 ? linhas : view->rowAt(view->viewport()->height() / 2);
    auto *rodape = m_grid->findChild<TGridFooter *>();
    QVERIFY(rodape);
    // The header viewport and scroll bar are watched to prove the insert did not repaint them at
    // all.
    TAreaPintada pintura{view->viewport(), view->horizontalHeader()->viewport(), view->verticalScrollBar(), rodape};

    m_ds->InsertAt(at, Line(at + 1, QStringLiteral("novo"), 2, 1));
    QCoreApplication::processEvents();

    // The selection leaves one row and takes another; an insert in view
    // moves the rows below it too.
    const qint64 linhasPintadas = onde == -2 ? view->viewport()->height() / rowHeight + 2 : 3;
    QVERIFY2(pintura.Area(view->viewport()) <= linhasPintadas * rowHeight * width,
             qPrintable(QStringLiteral("%1 px pintados, %2 linhas de %3 px")
                            .arg(pintura.Area(view->viewport()))
                            .arg(linhasPintadas)
                            .arg(rowHeight * width)));
    QCOMPARE(pintura.Area(view->horizontalHeader()->viewport()), 0);
    // With 50,000 rows, one more row at the end does not move the slider by a pixel, so the scroll
    // bar must not repaint.
    if (linhas == 50000 && onde == -1) // one row more at the end does not move the slider by a pixel
        QCOMPARE(pintura.Area(view->verticalScrollBar()), 0);
    // The footer repaints the totals that changed, not the sequence's cell.
    QVERIFY(pintura.Area(rodape) > 0);
    // The footer repaints the changed totals, and its painted area must stay below its full area
    // minus a strip as wide as the sequence column.
    QVERIFY(pintura.Area(rodape) <= qint64(rodape->width() - view->columnWidth(kSeq)) * rodape->height());
    // What is on screen is what a full repaint draws.
    const auto tela = [this](QWidget *w) {
        const QRect area(w->mapTo(m_grid, QPoint(0, 0)), w->size());
        return m_grid->screen()->grabWindow(m_grid->winId()).toImage().copy(area).convertToFormat(QImage::Format_RGB32);
    };
    const QImage mostrada = tela(view->viewport());
    const QImage rodapeMostrado = tela(rodape);
    // A forced full repaint must produce identical pixels, proving the partial updates left
    // nothing stale behind.
    view->viewport()->repaint();
    rodape->repaint();
    QVERIFY(mostrada == tela(view->viewport()));
    QVERIFY(rodapeMostrado == tela(rodape));
    // The inserted row becomes the selected one.
    QCOMPARE(m_grid->SelectedRow(), at);
}

void TstDBGrid::selectionFollowsTheCurrentRow()
{
    QCOMPARE(m_grid->SelectedRow(), 0);
    m_ds->MoveTo(2);
    QCOMPARE(m_grid->SelectedRow(), 2);
    // The grid selects exactly one whole row for the current record.
    QCOMPARE(m_grid->View()->selectionModel()->selectedRows().size(), 1);
    m_ds->Append(Line(4, QStringLiteral("PREGO"), 1, 1));
    // Appending moves the data set to the new row, and the selection follows it.
    QCOMPARE(m_grid->SelectedRow(), 3);

    m_grid->SetFilterText(kDesc, QStringLiteral("P"));  // PARAFUSO, PORCA, PREGO
    // SelectedRow reports the data set's row number (3), while the view's current index is that
    // row's position among the filtered rows (2).
    QCOMPARE(m_grid->SelectedRow(), 3);
    QCOMPARE(m_grid->View()->currentIndex().row(), 2);  // shown as the third row
    m_ds->MoveTo(2);                                    // ARRUELA is filtered out
    // When the current record is filtered out, SelectedRow is -1 and nothing is selected.
    QCOMPARE(m_grid->SelectedRow(), -1);
    QVERIFY(m_grid->View()->selectionModel()->selectedRows().isEmpty());
    m_grid->ClearFilter();
    // Once the filter is cleared, the selection comes back to the current record.
    QCOMPARE(m_grid->SelectedRow(), 2);
}

void TstDBGrid::selectingARowMovesTheDataSet()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
    QTableView *view = m_grid->View();
    const QRect cell = view->visualRect(view->model()->index(1, kDesc));
    // A click in the view moves the data set; a key press does the same through the view's current
    // index.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_ds->CurrentRow(), 1);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(m_ds->CurrentRow(), 2);

    // Only PORCA (5) and ARRUELA (1000) have a quantity of at least 5.
    m_grid->SetFilterText(kQty, QStringLiteral(">=5")); // PORCA, ARRUELA
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Selecting view row 0 maps through the filter to data set row 1.
    QCOMPARE(m_ds->CurrentRow(), 1); // the grid's first row is the data set's second
}

void TstDBGrid::removingRowsDoesNotMoveTheDataSet()
{
    QCOMPARE(m_grid->SelectedRow(), 0);
    // Scrolled is counted to prove the grid does not move the data set on its own while Qt
    // relocates the view's current index.
    QSignalSpy scrolled(m_ds, &TDataSet::Scrolled);
    // Qt moves the view's current index off the removed row; only the data
    // set's own move (the row that took its place) may follow
    m_ds->RemoveAt(0);
    // Exactly one Scrolled signal comes from the data set's own move; none comes from the view.
    QCOMPARE(scrolled.count(), 1);
    QCOMPARE(m_ds->CurrentRow(), 0);
    QCOMPARE(m_grid->SelectedRow(), 0);
    // Replace keeps the current record at the first row.
    m_ds->Replace(ThreeLines());
    QCOMPARE(m_ds->CurrentRow(), 0);
    QCOMPARE(m_grid->SelectedRow(), 0);
}

void TstDBGrid::rowsUseTheirEvenAndOddStyles()
{
    TGridStyle even;
    even.SetColor(QColor(217, 236, 255));
    even.SetTextColor(Qt::black);
    // The odd style sets only a text colour, so odd rows keep the palette's Base background.
    TGridStyle odd;
    odd.SetTextColor(Qt::white);
    // The grid keeps using these style objects after this call, as the later SetColor on even
    // shows.
    m_grid->SetRowStyles(&even, &odd);
    m_ds->MoveTo(2); // keep the selection highlight off rows 0 and 1
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));

    QTableView *view = m_grid->View();
    // a point of the description cell well right of its short text
    const auto background = [view](int row) {
        const QRect cell = view->visualRect(view->model()->index(row, kDesc));
        const QImage image = view->viewport()->grab().toImage();
        return QColor(image.pixel(cell.right() - 5, cell.center().y()));
    };
    QCOMPARE(background(0), QColor(217, 236, 255));
    QCOMPARE(background(1), view->palette().color(QPalette::Base));

    // Changing the style object after SetRowStyles shows on the next render without registering
    // the styles again.
    even.SetColor(QColor(255, 0, 0)); // a style changed later repaints the rows
    QCOMPARE(background(0), QColor(255, 0, 0));
}

void TstDBGrid::replacedTextsShowInTheGrid()
{
    // Texto returns the key itself when no replacement is defined.
    QCOMPARE(TTextosToolkit::Texto(QStringLiteral("Today")), QStringLiteral("Today"));
    TTextosToolkit::Definir(QStringLiteral("Today"), QStringLiteral("Hoje"));
    // Defining the same key twice keeps the last value.
    TTextosToolkit::Definir(QStringLiteral("Today"), QStringLiteral("hoje"));
    QCOMPARE(TTextosToolkit::Texto(QStringLiteral("Today")), QStringLiteral("hoje"));

    const QLabel *hint = m_grid->FilterHeader()->Hint();
    const QLineEdit *edit = m_grid->FilterHeader()->FilterEdit(kQty);
    QCOMPARE(hint->text(), QStringLiteral("Click here to define a filter"));
    QCOMPARE(edit->toolTip(), QStringLiteral("<Filter is Empty>"));

    // grids already on screen take the new texts
    TTextosToolkit::Definir(QStringLiteral("Click here to define a filter"), QStringLiteral("Clique aqui para definir um filtro"));
    TTextosToolkit::Definir(QStringLiteral("<Filter is Empty>"), QStringLiteral("<Filtro vazio>"));
    TTextosToolkit::Definir(QStringLiteral("is greater than"), QStringLiteral("é maior que"));
    TTextosToolkit::Definir(QStringLiteral("contains"), QStringLiteral("contem"));
    TTextosToolkit::Definir(QStringLiteral("and"), QStringLiteral("e"));
    TTextosToolkit::Definir(QStringLiteral("(All)"), QStringLiteral("(Todos)"));
    QCOMPARE(hint->text(), QStringLiteral("Clique aqui para definir um filtro"));
    QCOMPARE(edit->toolTip(), QStringLiteral("<Filtro vazio>"));

    m_grid->SetFilterText(kQty, QStringLiteral(">5"));
    m_grid->SetFilterText(kDesc, QStringLiteral("POR"));
    // The tooltip lists the conditions in column order, not typing order, and joins them with the
    // replaced "and". It uses the column title, or the field name where the title is empty. Only
    // the replaced operator words change.
    QCOMPARE(edit->toolTip(), QStringLiteral("Descrição do Item contem POR e Quantidade é maior que 5"));
    // Once any filter is set, the hint hides.
    QVERIFY(hint->isHidden()); // the hint only shows over an empty filter row

    // The caller owns the returned menu; unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(m_grid->CreateOperatorMenu(kQty));
    QStringList shown;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            shown << action->text();
    // A number column's menu lists "(All)" and the comparison operators, with no text operators
    // such as "contains". Operators whose texts were not replaced keep their default wording.
    QCOMPARE(shown, (QStringList{"(Todos)", "equals", "does not equal", "is less than", "is less than or equal to",
                                 "é maior que", "is greater than or equal to"}));
}

void TstDBGrid::operatorMenuRewritesTheColumnFilter()
{
    m_grid->SetFilterText(kQty, QStringLiteral("5"));
    std::unique_ptr<QMenu> menu(m_grid->CreateOperatorMenu(kQty));
    // Triggers the menu action whose text matches exactly.
    const auto pick = [&menu](const QString &text) {
        for (QAction *action : menu->actions())
            if (action->text() == text)
                return action->trigger();
        QFAIL(qPrintable(text));
    };
    pick(QStringLiteral("is greater than"));
    // The operator is rewritten in front of the existing operand "5". Only ARRUELA (1000) is above
    // 5.
    QCOMPARE(m_grid->FilterText(kQty), QStringLiteral(">5"));
    QCOMPARE(m_grid->View()->model()->rowCount(), 1);
    pick(QStringLiteral("is less than or equal to"));
    QCOMPARE(m_grid->FilterText(kQty), QStringLiteral("<=5"));
    // PARAFUSO (2) and PORCA (5) are at most 5.
    QCOMPARE(m_grid->View()->model()->rowCount(), 2);
    pick(QStringLiteral("(All)"));
    // "(All)" empties the column's text, and with no conditions left the filter model stops
    // filtering.
    QCOMPARE(m_grid->FilterText(kQty), QString());
    QVERIFY(!m_grid->FilterModel()->Filtering());

    m_grid->SetFilterText(kDesc, QStringLiteral("RR"));
    // The menu is built per column; a text column's menu offers text operators.
    menu.reset(m_grid->CreateOperatorMenu(kDesc));
    pick(QStringLiteral("begins with"));
    // "begins with" is written as a trailing '*'. No description begins with "RR", so no rows
    // remain.
    QCOMPARE(m_grid->FilterText(kDesc), QStringLiteral("RR*"));
    QCOMPARE(m_grid->View()->model()->rowCount(), 0);
    pick(QStringLiteral("contains"));
    // "contains" is the bare operand, so this grid's text columns match by contains by default.
    // ARRUELA contains "RR".
    QCOMPARE(m_grid->FilterText(kDesc), QStringLiteral("RR"));
    QCOMPARE(m_grid->View()->model()->rowCount(), 1);
}

void TstDBGrid::doubleClickIsReportedEvenWithoutRows()
{
    // Replacing with an empty list leaves the data set open but without rows.
    m_ds->Replace({});
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
    QSignalSpy clicks(m_grid, &TDBGrid::DoubleClicked);
    QTest::mouseDClick(m_grid->View()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // The double click lands on empty viewport with no cell under it, yet the signal is still
    // emitted once.
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(m_grid->SelectedRow(), -1);
}

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TstDBGrid)
#include "tst_dbgrid.moc"
