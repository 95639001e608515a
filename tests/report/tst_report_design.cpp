// Reading the hand-editable design format, and what a broken design says.
#include "InventarioFixture.h"
#include "Report.h"
#include "ReportDesignReader.h"
#include "ReportError.h"
#include "ReportMemoryDataSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each private slot is run by QtTest as one test; a slot ending in _data fills the rows that its
// namesake then runs once per row.
class TstReportDesign : public QObject
{
    Q_OBJECT

private slots:
    void InventarioDesignHoldsTheCountReport();
    void HandWrittenDesignWithCommentsAndCrLf();
    void BrokenDesignNamesTheLine_data();
    void BrokenDesignNamesTheLine();
    void LargestPageIsLaidOut();
    void DesignBuiltInCodeIsChecked_data();
    void DesignBuiltInCodeIsChecked();
    void MissingTemplateGivesEmptyDesign();
    void BrokenFileLeavesDesignEmpty();
};

namespace {

const QString kHead = QStringLiteral("tavo-report 1\npage columns=40 lines=10 left=1 right=1 top=0 bottom=0\n");

// Linear search that returns the first cell whose design line and column both match, or nullptr
// when none does.
const TReportCell *CellAt(const TReportBand &band, int line, int column)
{
    for (const TReportCell &cell : band.Cells)
        if (cell.Line == line && cell.Column == column)
            return &cell;
    return nullptr;
}

} // namespace

// Loads the shipped design from the fixture path and checks the page size, the four bands, their
// cell counts and the parsed attributes of a few representative cells.
void TstReportDesign::InventarioDesignHoldsTheCountReport()
{
    TReport report;
    QVERIFY(report.LoadFromFile(TInventarioFixture::DesignPath()));
    const TReportDesign &design = report.Design();
    QCOMPARE(design.Page.Columns, 85);
    QCOMPARE(design.Page.Lines, 62);
    QCOMPARE(design.Page.BandWidth(), 83);
    QCOMPARE(design.Page.Top, 0);
    QCOMPARE(design.Page.Bottom, 0);

    const TReportBand *header = design.Band(TBandKind::PageHeader);
    const TReportBand *master = design.Band(TBandKind::MasterData);
    const TReportBand *footer = design.Band(TBandKind::MasterFooter);
    const TReportBand *pageFooter = design.Band(TBandKind::PageFooter);
    QVERIFY(header && master && footer && pageFooter);
    QCOMPARE(header->Height, 13);
    QCOMPARE(header->Cells.size(), 18);
    QCOMPARE(master->Height, 1);
    QCOMPARE(master->DataSet, QStringLiteral("frxds_tab_invi"));
    QCOMPARE(master->Cells.size(), 5);
    QCOMPARE(footer->Height, 2);
    QCOMPARE(footer->Cells.size(), 7);
    QCOMPARE(pageFooter->Height, 1);
    QCOMPARE(pageFooter->Cells.size(), 1);

    const TReportCell *command = CellAt(*header, 0, 2);
    QVERIFY(command && command->IsCommand);
    // A command cell keeps raw bytes rather than text, so the comparison is byte for byte.
    QCOMPARE(command->Command, QByteArray("\x1b\x78\x30\x0f\x1b\x32"));

    const TReportCell *code = CellAt(*header, 11, 1);
    QVERIFY(code);
    // Continuation lines are joined with "\n", and the cell's height counts them: two content
    // lines give height 2.
    QCOMPARE(code->Text, QStringLiteral(" CDO. ITEM\n-----------"));
    QCOMPARE(code->Height, 2);
    QCOMPARE(code->Style, quint8(csBold));
    const TReportCell *quantityHead = CellAt(*header, 11, 52);
    QVERIFY(quantityHead);
    QCOMPARE(quantityHead->Text, QStringLiteral("         QTD\n------------"));

    const TReportCell *issued = CellAt(*header, 2, 32);
    QVERIFY(issued);
    QCOMPARE(issued->Style, quint8(csCondensed));
    // Right-aligned across 39 columns from band column 32, so the text ends at band column 70.
    QCOMPARE(issued->Align, TCellAlign::Right);
    QCOMPARE(issued->Width, 39);

    const TReportCell *quantity = CellAt(*master, 0, 52);
    QVERIFY(quantity);
    // The format string is kept exactly as written; the decimal separator is a separate attribute
    // used when the number is formatted.
    QCOMPARE(quantity->NumberFormat, QStringLiteral("%2.2f"));
    QCOMPARE(quantity->DecimalSeparator, QLatin1Char(','));
    QCOMPARE(quantity->Align, TCellAlign::Right);
    // Wide enough for 100000000,00 and 999999999,99.
    QCOMPARE(quantity->Width, 12);

    const TReportCell *total = CellAt(*footer, 1, 52);
    QVERIFY(total);
    // The footer total is stored as its unevaluated expression text and is only computed when the
    // report is prepared.
    QCOMPARE(total->Text, QStringLiteral("[sum(<frxds_tab_invi.\"Quantidade\">)]"));
    QCOMPARE(total->Width, 12);
    QVERIFY(CellAt(*master, 0, 65));
    QCOMPARE(CellAt(*pageFooter, 0, 66)->Text, QStringLiteral("TAVO INFORMATICA"));
}

void TstReportDesign::HandWrittenDesignWithCommentsAndCrLf()
{
    // Checks what the reader tolerates: comment lines before and after the tag (one indented),
    // blank lines, CRLF endings, a text cell continued over two more lines, and a command cell.
    const QString text = QStringLiteral("# a comment\r\n\r\n"
                                        "tavo-report 1\r\n"
                                        "  # indented comment\r\n"
                                        "band pageheader height=3\r\n"
                                        "text col=0 line=0 width=20 height=3 style=bold,condensed align=centre |  A|B  |\r\n"
                                        "     |second|\r\n"
                                        "     ||\r\n"
                                        "command col=0 line=2 width=2 |#27@|\r\n");
    // Read parses the text directly; the second argument is the design name that error messages
    // quote.
    const TReportDesign design = TReportDesignReader::Read(text, QStringLiteral("mao.fr3"));
    QCOMPARE(design.Page.Columns, 85); // defaults when "page" is left out
    // Only a band line opens a band; comments and continuation lines add none.
    QCOMPARE(design.Bands.size(), 1);
    const TReportCell &cell = design.Bands.first().Cells.first();
    // Content runs from the first to the last bar on a line, so an inner "|" and the spaces around
    // it are kept. Each continuation adds "\n" plus its content, and the empty "||" adds a
    // trailing empty line.
    QCOMPARE(cell.Text, QStringLiteral("  A|B  \nsecond\n"));
    // Styles are bit flags, OR-ed together from the comma-separated list.
    QCOMPARE(cell.Style, quint8(csBold | csCondensed));
    // "centre" gives the same alignment as the "center" spelling used elsewhere.
    QCOMPARE(cell.Align, TCellAlign::Center);
    QCOMPARE(cell.SourceLine, 6);
    // "#" followed by decimal digits becomes one byte, so "#27" yields 0x1B, and the "@" after it
    // is kept as its own byte.
    QCOMPARE(design.Bands.first().Cells.at(1).Command, QByteArray("\x1b@"));
}

// Each row is a broken design, the 1-based line the error must name, and a fragment its message
// must contain.
void TstReportDesign::BrokenDesignNamesTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("detail");

    QTest::newRow("no tag") << QStringLiteral("# only\nband pageheader height=1\n") << 2 << QStringLiteral("tavo-report 1");
    QTest::newRow("empty file") << QString() << 1 << QStringLiteral("tavo-report 1");
    QTest::newRow("unknown word") << kHead + QStringLiteral("banda pageheader height=1\n") << 3
                                  << QStringLiteral("palavra desconhecida \"banda\"");
    QTest::newRow("unknown band") << kHead + QStringLiteral("band title height=1\n") << 3
                                  << QStringLiteral("tipo de faixa desconhecido \"title\"");
    // The second band of the same kind is reported, on its own line.
    QTest::newRow("band twice") << kHead + QStringLiteral("band pagefooter height=1\nband pagefooter height=1\n") << 4
                                << QStringLiteral("repetida");
    // A master data band must name its data set.
    QTest::newRow("master without data set") << kHead + QStringLiteral("band masterdata height=1\n") << 3
                                             << QStringLiteral("dataset=");
    QTest::newRow("cell before band") << kHead + QStringLiteral("text col=0 line=0 width=5 |x|\n") << 3
                                      << QStringLiteral("antes de qualquer faixa");
    QTest::newRow("width missing") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 |x|\n") << 4
                                   << QStringLiteral("falta o atributo width=");
    QTest::newRow("width not a number") << kHead + QStringLiteral("band pageheader height=1\n\ntext col=0 line=0 width=x |x|\n")
                                        << 5 << QStringLiteral("valor inválido para width: \"x\"");
    QTest::newRow("no closing bar") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=5 |x\n") << 4
                                    << QStringLiteral("\"|\" de fechamento");
    QTest::newRow("no text") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=5\n") << 4
                             << QStringLiteral("falta o conteúdo");
    QTest::newRow("attribute unknown") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=5 cor=red |x|\n")
                                       << 4 << QStringLiteral("atributo desconhecido \"cor\"");
    QTest::newRow("style unknown") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=5 style=italic |x|\n")
                                   << 4 << QStringLiteral("estilo desconhecido \"italic\"");
    // The band width is 38, so valid columns are 0 to 37; column 30 plus width 9 would end at
    // column 38.
    QTest::newRow("cell past band width") << kHead + QStringLiteral("band pageheader height=1\ntext col=30 line=0 width=9 |x|\n")
                                          << 4 << QStringLiteral("colunas 0 a 37");
    QTest::newRow("cell below band") << kHead + QStringLiteral("band pageheader height=2\ntext col=0 line=1 width=5 height=2 |x|\n")
                                     << 4 << QStringLiteral("linhas 0 a 1");
    QTest::newRow("open bracket") << kHead + QStringLiteral("band pageheader height=1\n\n\ntext col=0 line=0 width=9 |[Page|\n")
                                  << 6 << QStringLiteral("\"[\" sem \"]\"");
    QTest::newRow("unknown expression") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=9 |[Pages]|\n")
                                        << 4 << QStringLiteral("expressão desconhecida [Pages]");
    QTest::newRow("sum without field") << kHead + QStringLiteral("band pagefooter height=1\ntext col=0 line=0 width=9 |[sum(5)]|\n")
                                       << 4 << QStringLiteral("soma sem campo");
    QTest::newRow("number format") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=9 format=2.2f |x|\n")
                                   << 4 << QStringLiteral("formato numérico inválido \"2.2f\"");
    // 300 does not fit in one byte.
    QTest::newRow("command byte") << kHead + QStringLiteral("band pageheader height=1\ncommand col=0 line=0 width=9 |#300|\n")
                                  << 4 << QStringLiteral("byte inválido");
    // Continuation lines only extend text cells; one after a command cell is rejected.
    QTest::newRow("continuation after command") << kHead + QStringLiteral("band pageheader height=1\ncommand col=0 line=0 width=9 |#27|\n |x|\n")
                                                << 5 << QStringLiteral("continuação de texto");
    // The page line must come before the first band.
    QTest::newRow("page after band") << kHead + QStringLiteral("band pageheader height=1\npage columns=80\n") << 4
                                     << QStringLiteral("antes das faixas");
    // Sizes no page has: refused by name and bound, before any sum can
    // overflow or any layout take gigabytes.
    QTest::newRow("page 2,000,000,000 square") << QStringLiteral("tavo-report 1\npage columns=2000000000 lines=2000000000\n")
                                               << 2 << QStringLiteral("valor inválido para columns: \"2000000000\" (de 1 a 1000)");
    // Lines have their own bound of 10000, separate from the 1000 for columns.
    QTest::newRow("page of 50 million lines") << QStringLiteral("tavo-report 1\npage lines=50000000\n") << 2
                                              << QStringLiteral("(de 1 a 10000)");
    // 1000 columns is the widest page accepted; one more is refused.
    QTest::newRow("page 1,001 columns") << QStringLiteral("tavo-report 1\npage columns=1001\n") << 2
                                        << QStringLiteral("(de 1 a 1000)");
    // Each margin is range-checked on its own, so two huge margins are refused before they are
    // ever added together.
    QTest::newRow("margins near int max") << QStringLiteral("tavo-report 1\npage columns=1000 left=2147483647 right=2147483647\n")
                                          << 2 << QStringLiteral("valor inválido para left");
    // Margins of 600 and 400 use all 1000 columns, leaving no band width.
    QTest::newRow("margins past the page") << QStringLiteral("tavo-report 1\npage columns=1000 left=600 right=400\n") << 2
                                           << QStringLiteral("as margens não deixam espaço");
    QTest::newRow("column near int max") << kHead + QStringLiteral("band pageheader height=1\ntext col=2147483640 line=0 width=100 |x|\n")
                                         << 4 << QStringLiteral("valor inválido para col: \"2147483640\" (de 0 a 1000)");
    QTest::newRow("line near int max") << kHead + QStringLiteral("band pageheader height=1\ncommand col=0 line=2147483647 width=5 |#27|\n")
                                       << 4 << QStringLiteral("valor inválido para line");
    QTest::newRow("band heights near int max")
        << kHead + QStringLiteral("band pageheader height=2147483647\nband pagefooter height=2147483647\n") << 3
        << QStringLiteral("valor inválido para height: \"2147483647\" (de 1 a 10000)");
    // Width and precision of a number format are each capped at 100, and the message shows an
    // accepted example.
    QTest::newRow("format width 2,000,000,000") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=9 format=%2000000000.2f |x|\n")
                                                << 4 << QStringLiteral("formato numérico inválido \"%2000000000.2f\" (ex.: %2.2f; largura e decimais até 100)");
    QTest::newRow("format 2,000,000,000 decimals") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=9 format=%.2000000000f |x|\n")
                                                   << 4 << QStringLiteral("formato numérico inválido \"%.2000000000f\"");
    // A width too large for an int must be refused as a bad format rather than wrap around.
    QTest::newRow("format width past int") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=9 format=%99999999999.2f |x|\n")
                                           << 4 << QStringLiteral("formato numérico inválido");
    QTest::newRow("format 101 decimals") << kHead + QStringLiteral("band pageheader height=1\ntext col=0 line=0 width=9 format=%.101f |x|\n")
                                         << 4 << QStringLiteral("formato numérico inválido");
    QTest::newRow("bands taller than page") << kHead + QStringLiteral("band pageheader height=6\nband pagefooter height=3\nband masterdata height=2 dataset=d\n")
                                            << 5 << QStringLiteral("não cabem nas 10 linhas");
}

// Each row must throw EReportError. Its Line must match, its message must start with the design
// name and that line, and the message must contain the row's detail.
void TstReportDesign::BrokenDesignNamesTheLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, detail);
    try {
        TReportDesignReader::Read(text, QStringLiteral("Relatorios/Teste.fr3"));
        // Reached only if Read returned instead of throwing.
        QFAIL("the design was accepted");
    } catch (const EReportError &e) {
        QCOMPARE(e.Line(), line);
        const QString where = QStringLiteral("Desenho do relatório \"Relatorios/Teste.fr3\", linha %1: ").arg(line);
        QVERIFY2(e.Message().startsWith(where), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(detail), qPrintable(e.Message()));
    }
}

// The bounds themselves are pages the engine lays out.
void TstReportDesign::LargestPageIsLaidOut()
{
    // A one-column data set with a single row, so the master band prints once.
    TReportMemoryDataSet data(QStringLiteral("d"), {QStringLiteral("n")});
    data.AddRow({1.5});
    TReport report;
    report.AddDataSet(&data);
    // Uses the upper bounds together: 1000 columns with no margins, 10000 lines, a cell as wide as
    // the page, and a format with width and precision 100.
    report.LoadFromText(QStringLiteral("tavo-report 1\npage columns=1000 lines=10000 left=0 right=0\n"
                                       "band masterdata height=1 dataset=d\n"
                                       "text col=0 line=0 width=1000 format=%100.100f |[d.\"n\"]|\n"));
    const QList<TPreparedPage> pages = report.Prepare();
    QCOMPARE(pages.size(), 1);
    // A single master row still yields a page with all 10000 lines.
    QCOMPARE(pages.first().LineCount(), 10000);
    // 1.5 with 100 decimals is "1,5" plus 99 zeros, 102 characters. That is wider than the format
    // width of 100, so no padding is added, and with no left margin the text starts at page column
    // 0.
    const QString number = QStringLiteral("1,5") + QString(99, QLatin1Char('0'));
    QCOMPARE(pages.first().Line(0).Text, number);
}

// Designs built in code skip the reader, so SetDesign must apply the same limits. Each row starts
// from one band holding one 5-column cell at SourceLine 7.
void TstReportDesign::DesignBuiltInCodeIsChecked_data()
{
    QTest::addColumn<TReportDesign>("design");
    QTest::addColumn<QString>("detail");

    TReportCell cell;
    cell.Width = 5;
    cell.SourceLine = 7;
    TReportBand band;
    band.Cells.append(cell);
    // Left at its defaults, this page is 85 columns by 62 lines, which the messages below quote.
    TReportDesign design;
    design.Bands.append(band);

    TReportDesign wide = design;
    wide.Page.Columns = 2000000000;
    QTest::newRow("2,000,000,000 columns") << wide << QStringLiteral("a página tem 2000000000 colunas (de 1 a 1000)");
    TReportDesign margins = design;
    margins.Page.Left = 2147483647;
    margins.Page.Right = 2147483647;
    QTest::newRow("margins near int max") << margins << QStringLiteral("as margens não deixam espaço");
    TReportDesign column = design;
    column.Bands.first().Cells.first().Column = 2147483640;
    column.Bands.first().Cells.first().Width = 100;
    // The default page leaves band columns 0 to 82, and the message quotes that range.
    QTest::newRow("column near int max") << column << QStringLiteral("a célula sai da faixa (colunas 0 a 82)");
    TReportDesign line = design;
    line.Bands.first().Cells.first().Line = 2147483647;
    QTest::newRow("line near int max") << line << QStringLiteral("a célula sai da faixa (linhas 0 a 0)");
    TReportDesign heights = design;
    heights.Bands.first().Height = 2147483647;
    // A second band of the same extreme height; the check must report the page overflow rather
    // than overflow an int sum.
    heights.Bands.append(TReportBand{TBandKind::PageFooter, 2147483647, {}, {}, 9});
    QTest::newRow("band heights near int max") << heights << QStringLiteral("as faixas não cabem nas 62 linhas");
}

void TstReportDesign::DesignBuiltInCodeIsChecked()
{
    QFETCH(TReportDesign, design);
    QFETCH(QString, detail);
    TReport report;
    try {
        report.SetDesign(design);
        QFAIL("the design was accepted");
    } catch (const EReportError &e) {
        QVERIFY2(e.Message().contains(detail), qPrintable(e.Message()));
    }
    // A rejected design is not kept: the report's design stays empty.
    QVERIFY(report.Design().IsEmpty());
}

void TstReportDesign::MissingTemplateGivesEmptyDesign()
{
    TReport report;
    // The return value is ignored; the load only ensures a non-empty design exists before the
    // failing load.
    report.LoadFromFile(TInventarioFixture::DesignPath());
    QVERIFY(!report.Design().IsEmpty());
    QTemporaryDir dir;
    // The temporary directory is fresh and the subfolder is never created, so the file cannot
    // exist; LoadFromFile returns false instead of throwing.
    QVERIFY(!report.LoadFromFile(dir.filePath(QStringLiteral("Relatorios/Inventario.fr3"))));
    // A failed load clears the design that was loaded before rather than keeping it.
    QVERIFY(report.Design().IsEmpty());
    // With an empty design, every output is empty rather than an error.
    QVERIFY(report.Prepare().isEmpty());
    QVERIFY(report.ToPrinterBytes().isEmpty());
    QVERIFY(report.ToText().isEmpty());
}

void TstReportDesign::BrokenFileLeavesDesignEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inventario.fr3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The cell's expression has no closing "]", so loading this file must fail after a good design
    // was already loaded.
    file.write(kHead.toUtf8() + "band pageheader height=1\ntext col=0 line=0 width=5 |[frxds.\"x\"|\n");
    file.close();

    TReport report;
    report.LoadFromFile(TInventarioFixture::DesignPath());
    // A file that exists but does not parse throws, unlike a missing file, which returns false.
    QVERIFY_THROWS_EXCEPTION(EReportError, report.LoadFromFile(path));
    QVERIFY(report.Design().IsEmpty());
}

// Builds a main() that runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstReportDesign)
#include "tst_report_design.moc"
