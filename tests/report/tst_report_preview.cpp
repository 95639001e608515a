// The preview window, headless: its commands, navigation, find, zoom, and the
// files it writes; the print dialog's choices and what it remembers of them.
#include "InventarioFixture.h"
#include "PlanilhaXlsx.h"
#include "Report.h"
#include "ReportCodePage.h"
#include "ReportMemoryDataSet.h"
#include "ReportError.h"
#include "ReportPreparedFile.h"
#include "ReportPreview.h"
#include "ReportPrintDialog.h"
#include "SheetWriter.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Each private slot is one QtTest test; init runs before each of them and rebuilds the pages, so
// no test depends on another's changes.
class TstReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void HasItsCommands_data();
    void HasItsCommands();
    void NavigatesPages();
    void FindGoesToThePageHoldingTheText();
    void ZoomResizesThePage();
    void SavesAndOpensPreparedPages();
    void ExportsInEachFormat();
    void ExportsTheReportDataAsCsv();
    void CsvFollowsTheMasterBand();
    void CsvNeedsTheReportData();
    void EmptyReportShowsNoPage();
    void PrintDialogChoices();
    void PrintDialogRemembersWhatWasAccepted();
    void PrintDialogOffers_data();
    void PrintDialogOffers();
    void PrintDialogSaysWhenNoPrinterWasFound();

private:
    QList<TPreparedPage> m_pages; // three pages of the count report
};

void TstReportPreview::initTestCase()
{
    // The print dialog's remembered choices go to a scratch settings file.
    QStandardPaths::setTestModeEnabled(true);
    // Test mode must send the settings to a scratch file before any test clears them; if the path
    // lacks ".qttest", the run stops here instead of letting init erase real settings.
    QVERIFY2(QSettings().fileName().contains(QStringLiteral(".qttest")), qPrintable(QSettings().fileName()));
}

void TstReportPreview::init()
{
    // Clearing before every test keeps the print dialog's remembered choices from leaking between
    // tests.
    QSettings().clear();
    TInventarioFixture fixture;
    fixture.AddItems(100);
    // The accented extra item is added last, so it lands on the third page that the find test
    // expects.
    fixture.AddItem(QStringLiteral("999999"), QStringLiteral("AÇÚCAR CRISTAL"), QStringLiteral("KG"),
                    QStringLiteral("7890000099999"), 3.0);
    TReport report;
    fixture.Attach(report);
    m_pages = report.Prepare();
    QCOMPARE(m_pages.size(), 3);
}

void TstReportPreview::HasItsCommands_data()
{
    QTest::addColumn<QString>("name");
    // One data row per command, named after the objectName the preview must give that action.
    for (const char *name : {"act_Imprimir", "act_Abrir", "act_Salvar", "act_Exportar", "act_ExportarTexto",
                             "act_ExportarPdf", "act_ExportarPrn", "act_ExportarCsv", "act_ZoomMais", "act_ZoomMenos", "act_Localizar",
                             "act_Primeira", "act_Anterior", "act_Proxima", "act_Ultima", "act_Configurar",
                             "act_Fechar"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TstReportPreview::HasItsCommands()
{
    QFETCH(QString, name);
    TReportPreview preview(m_pages);
    // findChild looks actions up by objectName, so renaming one in the preview fails the matching
    // row.
    QAction *action = preview.findChild<QAction *>(name);
    QVERIFY(action);
    QVERIFY(!action->text().isEmpty());
}

void TstReportPreview::NavigatesPages()
{
    TReportPreview preview(m_pages);
    preview.show();
    auto *number = preview.findChild<QSpinBox *>(QStringLiteral("spn_Pagina"));
    auto *total = preview.findChild<QLabel *>(QStringLiteral("lbl_Paginas"));
    auto *first = preview.findChild<QAction *>(QStringLiteral("act_Primeira"));
    auto *previous = preview.findChild<QAction *>(QStringLiteral("act_Anterior"));
    auto *next = preview.findChild<QAction *>(QStringLiteral("act_Proxima"));
    auto *last = preview.findChild<QAction *>(QStringLiteral("act_Ultima"));
    QVERIFY(number && total && first && previous && next && last);

    QCOMPARE(preview.CurrentPage(), 0);
    // The page spinbox counts from 1 while CurrentPage counts from 0.
    QCOMPARE(number->value(), 1);
    QVERIFY(total->text().contains(QLatin1Char('3')));
    // On the first page, the first and previous commands are disabled.
    QVERIFY(!previous->isEnabled());
    QVERIFY(!first->isEnabled());

    next->trigger();
    QCOMPARE(preview.CurrentPage(), 1);
    QCOMPARE(number->value(), 2);
    last->trigger();
    QCOMPARE(preview.CurrentPage(), 2);
    QVERIFY(!next->isEnabled());
    QVERIFY(!last->isEnabled());
    next->trigger(); // disabled: stays
    QCOMPARE(preview.CurrentPage(), 2);
    previous->trigger();
    QCOMPARE(preview.CurrentPage(), 1);
    first->trigger();
    QCOMPARE(preview.CurrentPage(), 0);

    // Setting the spinbox to 3 moves the view to page index 2.
    number->setValue(3);
    QCOMPARE(preview.CurrentPage(), 2);
    preview.activateWindow();
    // Key clicks go to the active window, so the window must be active before PageUp moves back
    // one page.
    QVERIFY(QTest::qWaitForWindowActive(&preview));
    QTest::keyClick(&preview, Qt::Key_PageUp);
    QCOMPARE(preview.CurrentPage(), 1);
}

void TstReportPreview::FindGoesToThePageHoldingTheText()
{
    TReportPreview preview(m_pages);
    preview.show();
    auto *find = preview.findChild<QLineEdit *>(QStringLiteral("edt_Localizar"));
    QVERIFY(find);

    // The lowercase search "açúcar" finds the uppercase "AÇÚCAR CRISTAL", so matching ignores
    // case, accented letters included.
    find->setText(QStringLiteral("açúcar"));
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(preview.CurrentPage(), 2);

    // "item 5" matches ITEM 5 on the first page, then ITEM 50 to ITEM 59 on the second.
    preview.GoToPage(0);
    // The first search starts on the current page; each further call moves on to the next match.
    QVERIFY(preview.FindNext(QStringLiteral("item 5")));
    QCOMPARE(preview.CurrentPage(), 0);
    QVERIFY(preview.FindNext(QStringLiteral("item 5")));
    QCOMPARE(preview.CurrentPage(), 1);
    // The status gives the match's page and line counted from 1.
    QVERIFY(preview.StatusText().contains(QStringLiteral("página 2, linha 15")));
    QVERIFY(preview.FindNext(QStringLiteral("item 5")));
    QVERIFY(preview.StatusText().contains(QStringLiteral("página 2, linha 16")));

    // When nothing matches, FindNext returns false, the view stays on its page and the status says
    // so.
    QVERIFY(!preview.FindNext(QStringLiteral("não existe")));
    QCOMPARE(preview.CurrentPage(), 1);
    QVERIFY(preview.StatusText().contains(QStringLiteral("não encontrado")));
}

void TstReportPreview::ZoomResizesThePage()
{
    TReportPreview preview(m_pages);
    preview.show();
    QWidget *page = preview.findChild<QWidget *>(QStringLiteral("wgt_Pagina"));
    QVERIFY(page);
    QCOMPARE(preview.Zoom(), 1.0);
    const int width = page->width();
    // Zooming in widens the page widget, and a zoom set directly below 1.0 narrows it.
    preview.findChild<QAction *>(QStringLiteral("act_ZoomMais"))->trigger();
    QVERIFY(preview.Zoom() > 1.0);
    QVERIFY(page->width() > width);
    preview.SetZoom(0.5);
    QCOMPARE(preview.Zoom(), 0.5);
    QVERIFY(page->width() < width);
    // The zoom box shows the current zoom as a percentage, here 0.5 as "50%".
    QCOMPARE(preview.findChild<QComboBox *>(QStringLiteral("cmb_Zoom"))->currentText(), QStringLiteral("50%"));

    // Grabbing renders the page widget, so a non-null image shows it paints.
    const QImage image = page->grab().toImage();
    QVERIFY(!image.isNull());
}

void TstReportPreview::SavesAndOpensPreparedPages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inventario.tvp"));
    {
        // The first preview is destroyed at the end of this block, before another preview opens
        // the file it wrote.
        TReportPreview preview(m_pages);
        QVERIFY(preview.SavePrepared(path));
    }
    TReportPreview other(m_pages.mid(0, 1));
    QCOMPARE(other.PageCount(), 1);
    // Opening replaces the one page this preview started with by the three saved pages and returns
    // to the first.
    QVERIFY(other.OpenPrepared(path));
    QCOMPARE(other.PageCount(), 3);
    QVERIFY(other.Pages() == m_pages);
    QCOMPARE(other.CurrentPage(), 0);

    // A failed open keeps the pages already shown and names the file in the status text.
    QVERIFY(!other.OpenPrepared(dir.filePath(QStringLiteral("none.tvp"))));
    QCOMPARE(other.PageCount(), 3);
    QVERIFY(other.StatusText().contains(QStringLiteral("none.tvp")));
}

void TstReportPreview::ExportsInEachFormat()
{
    QTemporaryDir dir;
    TReportPreview preview(m_pages);
    preview.SetCodePage(QStringLiteral("CP860"));

    const QString prn = dir.filePath(QStringLiteral("x.prn"));
    QVERIFY(preview.Export(TReportExport::Printer, prn));
    QFile prnFile(prn);
    QVERIFY(prnFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = prnFile.readAll();
    // Three pages give three form feeds, one after each page.
    QCOMPARE(bytes.count('\f'), 3);
    QVERIFY(bytes.contains("MERCADO S\x8eO")); // Ã in CP860

    const QString txt = dir.filePath(QStringLiteral("x.txt"));
    QVERIFY(preview.Export(TReportExport::Text, txt));
    QFile txtFile(txt);
    QVERIFY(txtFile.open(QIODevice::ReadOnly));
    // The text export is written as UTF-8.
    QVERIFY(QString::fromUtf8(txtFile.readAll()).contains(QStringLiteral("AÇÚCAR CRISTAL")));

    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    QVERIFY(preview.Export(TReportExport::Pdf, pdf));
    QFile pdfFile(pdf);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    QVERIFY(pdfFile.read(5) == "%PDF-");

    // A path that cannot be written makes Export return false with a status message instead of
    // throwing.
    QVERIFY(!preview.Export(TReportExport::Text, dir.filePath(QStringLiteral("no/dir/x.txt"))));
    QVERIFY(preview.StatusText().contains(QStringLiteral("Não foi possível gravar")));
}

namespace {

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // An empty array when the file cannot be opened, so a missing file fails the comparison that
    // follows.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The count report's lines under the headings it prints; a caller's own
// spreadsheet of the same rows replaces them.
void TstReportPreview::ExportsTheReportDataAsCsv()
{
    QTemporaryDir dir;
    TInventarioFixture fixture;
    fixture.AddTwoItems();
    TReport report;
    fixture.Attach(report);
    const QString path = dir.filePath(QStringLiteral("x.csv"));
    {
        // A preview made from the report keeps access to its data; the block destroys it before
        // the file is read.
        const auto preview = report.CreatePreview(nullptr);
        QVERIFY2(preview->Export(TReportExport::Csv, path), qPrintable(preview->StatusText()));
    }
    // UTF-8 with a byte-order mark, fields separated by semicolons, CR LF line ends, headings as
    // printed, and quantities raw: 2, not "2,00".
    QCOMPARE(ReadFile(path), QStringLiteral("\uFEFFCDO. ITEM;DESCRICAO DO ITEM;UN;QTD;COD. BARRAS\r\n"
                                            "000123;ARROZ TIPO 1 5KG;UN;2;7891234567890\r\n"
                                            "000456;FEIJÃO CARIOCA 1KG;PC;5;7899876543210\r\n")
                                 .toUtf8());
    // The same as a workbook: codes and barcodes as text, quantities as numbers.
    const QString xlsx = dir.filePath(QStringLiteral("x.xlsx"));
    {
        const auto preview = report.CreatePreview(nullptr);
        // The same export kind given an .xlsx path writes a workbook, so the file's suffix picks
        // the format.
        QVERIFY2(preview->Export(TReportExport::Csv, xlsx), qPrintable(preview->StatusText()));
    }
    // Row 0 holds the headings; each cell object carries its value under "v" and its type under
    // "t", "n" for a number and "s" for text.
    const QJsonArray rows = LerXlsx(xlsx).value(QStringLiteral("linhas")).toArray();
    QCOMPARE(rows.size(), 3);
    const QJsonArray feijao = rows.at(2).toArray();
    // The code keeps its leading zeros because it is written as text.
    QCOMPARE(feijao.at(0).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("000456"));
    QCOMPARE(feijao.at(1).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("FEIJÃO CARIOCA 1KG"));
    QCOMPARE(feijao.at(3).toObject().value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    QCOMPARE(feijao.at(3).toObject().value(QStringLiteral("v")).toDouble(), 5.0);
    QCOMPARE(feijao.at(4).toObject().value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    QCOMPARE(feijao.at(4).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("7899876543210"));

    // A sheet source replaces the report's own columns: it writes each row itself, as strings or
    // as mixed values.
    report.SetSheetSource([](TSheetWriter &sheet) {
        sheet.WriteLine(QStringList{QStringLiteral("Código"), QStringLiteral("Qtd")});
        sheet.WriteLine(QVariantList{QStringLiteral("000123"), 2});
    });
    const auto preview = report.CreatePreview(nullptr);
    QVERIFY(preview->Export(TReportExport::Csv, path));
    // The integer 2 is written as "2", and the accented heading stays UTF-8 after the mark.
    QCOMPARE(ReadFile(path), QByteArrayLiteral("\xEF\xBB\xBF" "Código;Qtd\r\n000123;2\r\n"));
}

// Columns left to right whatever order the cells are written in; headings
// from the header's lowest line of labels (not the title above), else the
// field's name; fixed text of the band left out; values raw, not formatted.
void TstReportPreview::CsvFollowsTheMasterBand()
{
    // The columns are declared in the order Codigo, Preco, Data, while the band below writes its
    // cells from right to left.
    TReportMemoryDataSet data(QStringLiteral("ds"), {QStringLiteral("Codigo"), QStringLiteral("Preco"),
                                                     QStringLiteral("Data")});
    // A value holding the separator is quoted, and a null date gives an empty cell.
    data.AddRow({QStringLiteral("A;1"), 1.5, QDate(2024, 3, 5)});
    // A quote inside a value is doubled.
    data.AddRow({QStringLiteral("B\""), 2.0, QVariant()});
    TReport report;
    // One cell naming two fields yields two columns; the cell's format does not apply, so 1.5
    // exports as "1,5", and "un." is fixed text, so it gets no column.
    report.LoadFromText(QStringLiteral("tavo-report 1\npage columns=40 lines=20 left=0 right=0\n"
                                       "band pageheader height=3\n"
                                       "text col=0 line=0 width=40 |LISTA DE PREÇOS|\n"
                                       "text col=0 line=1 width=8 height=2 |CÓDIGO|\n"
                                       "     |------|\n"
                                       "text col=20 line=1 width=10 |[Page]|\n"
                                       "band masterdata height=1 dataset=ds\n"
                                       "text col=20 line=0 width=20 format=%2.2f |[ds.\"preco\"] [ds.\"Data\"]|\n"
                                       "text col=10 line=0 width=8 |un.|\n"
                                       "text col=0 line=0 width=8 |[ds.\"Codigo\"]|\n"));
    report.AddDataSet(&data);
    QCOMPARE(report.ToCsv(), QByteArrayLiteral("\xEF\xBB\xBF" "CÓDIGO;Preco;Data\r\n"
                                               "\"A;1\";1,5;05/03/2024\r\n"
                                               "\"B\"\"\";2;\r\n"));

    // Once the dataset is removed, the CSV export throws instead of writing headings alone.
    report.RemoveDataSet(QStringLiteral("ds"));
    QVERIFY_THROWS_EXCEPTION(EReportError, report.ToCsv());
}

// Pages alone, or pages opened from a file, carry no data to export.
void TstReportPreview::CsvNeedsTheReportData()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.csv"));
    TReportPreview bare(m_pages);
    // Pages without their report cannot export a sheet: Export returns false with this status text
    // and creates no file.
    QVERIFY(!bare.Export(TReportExport::Csv, path));
    QCOMPARE(bare.StatusText(), QStringLiteral("Este relatório não tem dados para exportar em planilha."));
    QVERIFY(!QFile::exists(path));

    TInventarioFixture fixture;
    fixture.AddTwoItems();
    TReport report;
    fixture.Attach(report);
    const auto preview = report.CreatePreview(nullptr);
    const QString prepared = dir.filePath(QStringLiteral("x.") + TReportPreparedFile::Suffix());
    QVERIFY(preview->SavePrepared(prepared));
    // After pages are opened from a file, the preview no longer has the report's data, so the CSV
    // export fails even though the preview was made from a report.
    QVERIFY(preview->OpenPrepared(prepared));
    QVERIFY(!preview->Export(TReportExport::Csv, path));
    QVERIFY(!QFile::exists(path));
}

void TstReportPreview::EmptyReportShowsNoPage()
{
    // An empty page list gives page index -1; the page commands and find do nothing, and the page
    // spinbox is disabled.
    TReportPreview preview({});
    preview.show();
    QCOMPARE(preview.PageCount(), 0);
    QCOMPARE(preview.CurrentPage(), -1);
    preview.findChild<QAction *>(QStringLiteral("act_Proxima"))->trigger();
    QCOMPARE(preview.CurrentPage(), -1);
    QVERIFY(!preview.FindNext(QStringLiteral("x")));
    QVERIFY(!preview.findChild<QSpinBox *>(QStringLiteral("spn_Pagina"))->isEnabled());
}

void TstReportPreview::PrintDialogChoices()
{
    // The queues to offer, the default queue and the report's page count, which sets the page
    // range 1 to 3.
    TReportPrintDialog dialog({QStringLiteral("epson"), QStringLiteral("laser")}, QStringLiteral("laser"), 3);
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("cmb_Impressora"));
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("edt_Arquivo"));
    QVERIFY(printers && file);
    QCOMPARE(printers->count(), 3); // two queues and the file
    QCOMPARE(dialog.Destination(), QStringLiteral("laser"));
    QVERIFY(!dialog.ToFile());
    QVERIFY(!file->isEnabled());
    QCOMPARE(dialog.FirstPage(), 1);
    QCOMPARE(dialog.LastPage(), 3);

    // Index 2 is the file entry after the two queues, which enables the path field.
    printers->setCurrentIndex(2);
    QVERIFY(dialog.ToFile());
    QVERIFY(file->isEnabled());
    dialog.accept(); // no file named yet: stays open
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The refusal writes a message in the warning label.
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("lbl_Aviso"))->text().isEmpty());
    file->setText(QStringLiteral("/tmp/x.prn"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.FilePath(), QStringLiteral("/tmp/x.prn"));

    dialog.findChild<QSpinBox *>(QStringLiteral("spn_De"))->setValue(3);
    dialog.findChild<QSpinBox *>(QStringLiteral("spn_Ate"))->setValue(2);
    // With From set above To, FirstPage and LastPage return the two values in ascending order, 2
    // and 3.
    QCOMPARE(dialog.FirstPage(), 2);
    QCOMPARE(dialog.LastPage(), 3);
}

void TstReportPreview::PrintDialogRemembersWhatWasAccepted()
{
    const QStringList queues{QStringLiteral("epson"), QStringLiteral("laser")};
    {
        // The fourth argument is the code page the preview is using; the dialog starts with it.
        TReportPrintDialog dialog(queues, QStringLiteral("laser"), 3, QStringLiteral("CP850"));
        QCOMPARE(dialog.CodePage(), QStringLiteral("CP850"));
        dialog.findChild<QComboBox *>(QStringLiteral("cmb_Impressora"))->setCurrentIndex(0);
        dialog.findChild<QSpinBox *>(QStringLiteral("spn_Copias"))->setValue(2);
        dialog.findChild<QComboBox *>(QStringLiteral("cmb_PaginaCodigo"))->setCurrentText(QStringLiteral("CP860"));
        dialog.reject(); // a cancelled dialog leaves nothing behind
    }
    {
        TReportPrintDialog dialog(queues, QStringLiteral("laser"), 3, QStringLiteral("CP850"));
        // The rejected dialog saved nothing, so the default queue and one copy are back.
        QCOMPARE(dialog.Destination(), QStringLiteral("laser"));
        QCOMPARE(dialog.Copies(), 1);
        dialog.findChild<QComboBox *>(QStringLiteral("cmb_Impressora"))->setCurrentIndex(0);
        dialog.findChild<QSpinBox *>(QStringLiteral("spn_Copias"))->setValue(2);
        dialog.findChild<QComboBox *>(QStringLiteral("cmb_PaginaCodigo"))->setCurrentText(QStringLiteral("CP860"));
        // Accepting saves the chosen queue, copy count and code page for the next dialog.
        dialog.accept();
    }
    // Next time, even with another default and another code page in the preview.
    TReportPrintDialog dialog(queues, QStringLiteral("laser"), 3, QStringLiteral("CP437"));
    // The saved choices win over both the new default queue and the preview's CP437.
    QCOMPARE(dialog.Destination(), QStringLiteral("epson"));
    QCOMPARE(dialog.Copies(), 2);
    QCOMPARE(dialog.CodePage(), QStringLiteral("CP860"));
    // The remembered queue still exists, so no warning is shown.
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lbl_Aviso"))->text().isEmpty());
}

void TstReportPreview::PrintDialogOffers_data()
{
    QTest::addColumn<QStringList>("queues");
    QTest::addColumn<QVariant>("remembered"); // invalid: nothing remembered
    QTest::addColumn<QString>("destination"); // empty: the file
    QTest::addColumn<QString>("warning");     // a part of it; empty: none

    const QStringList both{QStringLiteral("epson"), QStringLiteral("laser")};
    QTest::newRow("nothing remembered: system default") << both << QVariant() << QStringLiteral("laser") << QString();
    QTest::newRow("remembered printer over the default")
        << both << QVariant(QStringLiteral("epson")) << QStringLiteral("epson") << QString();
    // An empty remembered string means the file was chosen last time.
    QTest::newRow("remembered file") << both << QVariant(QString()) << QString() << QString();
    // When the remembered queue is gone, the dialog chooses the file, not the system default, and
    // warns that the queue was not found.
    QTest::newRow("remembered printer gone: never the default")
        << QStringList{QStringLiteral("laser")} << QVariant(QStringLiteral("epson")) << QString()
        << QStringLiteral("A impressora epson, usada da última vez, não foi encontrada.");
}

void TstReportPreview::PrintDialogOffers()
{
    QFETCH(QStringList, queues);
    QFETCH(QVariant, remembered);
    QFETCH(QString, destination);
    QFETCH(QString, warning);

    // init cleared the settings, so rows with nothing remembered start with no stored destination
    // at all.
    if (remembered.isValid()) {
        QSettings settings;
        settings.setValue(QStringLiteral("Impressao/Impressora"), remembered);
        settings.setValue(QStringLiteral("Impressao/Arquivo"), QStringLiteral("/tmp/inventario.prn"));
    }
    // The default queue is always "laser", so in the last row it is available but still not
    // chosen.
    TReportPrintDialog dialog(queues, QStringLiteral("laser"), 1);
    QCOMPARE(dialog.Destination(), destination);
    QCOMPARE(dialog.ToFile(), destination.isEmpty());
    if (dialog.ToFile())
        QCOMPARE(dialog.FilePath(), QStringLiteral("/tmp/inventario.prn"));
    const QString shown = dialog.findChild<QLabel *>(QStringLiteral("lbl_Aviso"))->text();
    QVERIFY2(warning.isEmpty() ? shown.isEmpty() : shown.contains(warning), qPrintable(shown));
}

void TstReportPreview::PrintDialogSaysWhenNoPrinterWasFound()
{
    const QString problem =
        QStringLiteral("O serviço de impressão (CUPS) não está em execução em /run/cups/cups.sock.");
    TReportPrintDialog none({}, QString(), 1);
    // With no queue offered, the problem text is added to the note that no printer was found, and
    // the file becomes the destination.
    none.SetDestinationsProblem(problem);
    auto *note = none.findChild<QLabel *>(QStringLiteral("lbl_SemImpressora"));
    QVERIFY(note);
    // isVisibleTo works without showing the dialog.
    QVERIFY(note->isVisibleTo(&none));
    QVERIFY2(note->text().startsWith(QStringLiteral("Nenhuma impressora foi encontrada")), qPrintable(note->text()));
    QVERIFY2(note->text().contains(problem), qPrintable(note->text()));
    QVERIFY(none.ToFile());

    TReportPrintDialog some({QStringLiteral("epson")}, QString(), 1);
    some.SetDestinationsProblem(problem);
    // With at least one queue, the note stays hidden even when a problem is reported.
    QVERIFY(!some.findChild<QLabel *>(QStringLiteral("lbl_SemImpressora"))->isVisibleTo(&some));
}

// QTEST_MAIN builds a QApplication when the widgets module is linked, which the preview and dialog
// need.
QTEST_MAIN(TstReportPreview)
#include "tst_report_preview.moc"
