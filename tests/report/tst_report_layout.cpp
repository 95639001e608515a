// Laying designs out on the character grid: cells, overflow, formats, pages.
#include "InventarioFixture.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportFormat.h"

#include <QtTest>

// Each slot is one QtTest case; the _data slots supply the rows their namesakes run.
class TstReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void NumberFormat_data();
    void NumberFormat();
    void DateTimeFormat_data();
    void DateTimeFormat();
    void CellPlacement_data();
    void CellPlacement();
    void GrownCellMovesTheCellsBelowIt();
    void CountPageHeaderAndItemLines();
    void Pagination_data();
    void Pagination();
    void NamesIgnoreCase();
    void MissingDataSetOrColumnNamesTheLine_data();
    void MissingDataSetOrColumnNamesTheLine();
    void EmptyHeaderDataSetPrintsBlanks();
};

namespace {

// A line built by hand: each text at its page column.
QString At(std::initializer_list<std::pair<int, QString>> pieces)
{
    // Pads with spaces up to the column, then splices the text over whatever is there and keeps
    // any tail past it. For example, {{3, "AB"}} gives "   AB". Pieces apply in order, so a later
    // one overwrites an earlier one.
    QString line;
    for (const auto &[column, text] : pieces) {
        if (line.size() < column)
            line = line.leftJustified(column);
        // leftJustified only pads and never truncates, so left(column) always has exactly column
        // characters here.
        line = line.left(column) + text + line.mid(column + text.size());
    }
    return line;
}

// Returns the index of the first page line containing the text, or -1 when no line does.
int LineOf(const TPreparedPage &page, const QString &text)
{
    for (int i = 0; i < page.LineCount(); ++i)
        if (page.Line(i).Text.contains(text))
            return i;
    return -1;
}

} // namespace

// Each row gives a pattern, a value, and the text Number must return with "," as the decimal
// separator.
void TstReportLayout::NumberFormat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // The width before the point is a minimum, so 12 with width 2 is not cut.
    QTest::newRow("two decimals") << QStringLiteral("%2.2f") << 12.0 << QStringLiteral("12,00");
    QTest::newRow("half") << QStringLiteral("%2.2f") << 0.5 << QStringLiteral("0,50");
    // 2.005001 lies just above the halfway point and rounds up to 2,01.
    QTest::newRow("rounds") << QStringLiteral("%2.2f") << 2.005001 << QStringLiteral("2,01");
    QTest::newRow("negative") << QStringLiteral("%2.2f") << -3.25 << QStringLiteral("-3,25");
    // A value that rounds to zero prints without a minus sign.
    QTest::newRow("no minus zero") << QStringLiteral("%2.2f") << -0.001 << QStringLiteral("0,00");
    QTest::newRow("width pads left") << QStringLiteral("%8.3f") << 1.5 << QStringLiteral("   1,500");
    QTest::newRow("left aligned") << QStringLiteral("%-6.1f") << 1.5 << QStringLiteral("1,5   ");
    // With no precision given, two decimals are used.
    QTest::newRow("no precision") << QStringLiteral("%f") << 7.0 << QStringLiteral("7,00");
    // %d rounds to the nearest integer: 41.6 gives 42.
    QTest::newRow("integer") << QStringLiteral("%d") << 41.6 << QStringLiteral("42");
    // "n" adds "." thousands groups when the separator is ","; the result is exactly 12
    // characters, so no padding is added.
    QTest::newRow("thousands") << QStringLiteral("%12.2n") << 1234567.891 << QStringLiteral("1.234.567,89");
}

void TstReportLayout::NumberFormat()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    TNumberFormat format;
    QVERIFY(TReportFormat::ParseNumberFormat(pattern, &format));
    QCOMPARE(TReportFormat::Number(value, format, QLatin1Char(',')), expected);
}

// Every pattern is applied to 5 March 2024 at 09:07:02.
void TstReportLayout::DateTimeFormat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << QStringLiteral("dd.mm.yyyy") << QStringLiteral("05.03.2024");
    // "mm" right after an hour field means minutes, not the month.
    QTest::newRow("time, mm is minutes") << QStringLiteral("hh:mm:ss") << QStringLiteral("09:07:02");
    QTest::newRow("nn is minutes") << QStringLiteral("h:nn") << QStringLiteral("9:07");
    QTest::newRow("short") << QStringLiteral("d/m/yy") << QStringLiteral("5/3/24");
    // Text in single quotes is copied as it stands.
    QTest::newRow("quoted literal") << QStringLiteral("dd 'de' mm") << QStringLiteral("05 de 03");
}

void TstReportLayout::DateTimeFormat()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(TReportFormat::DateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)), pattern), expected);
}

// Each row places cells in a 2-line page header filled from the one-row data set d and gives the
// expected first two page lines. The expected strings have no trailing blanks, so each prepared
// line ends at its last printed character.
void TstReportLayout::CellPlacement_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("expected"); // page lines 0 and 1

    // Page of 30 columns, margin 1: band column c is page column c + 1.
    QTest::newRow("left") << QStringLiteral("text col=2 line=0 width=6 |AB|") << QVariant()
                          << QStringList{QStringLiteral("   AB"), QString()};
    // Width 6 from band column 2: right-aligned "AB" ends at band column 7, which is page column
    // 8.
    QTest::newRow("right") << QStringLiteral("text col=2 line=0 width=6 align=right |AB|") << QVariant()
                           << QStringList{QStringLiteral("       AB"), QString()};
    // Width 6 leaves 3 spare columns around "ABC"; 1 goes on the left, so the text starts at page
    // column 4.
    QTest::newRow("centre") << QStringLiteral("text col=2 line=0 width=6 align=center |ABC|") << QVariant()
                            << QStringList{QStringLiteral("    ABC"), QString()};
    // Text wider than its cell runs on over blank columns instead of wrapping.
    QTest::newRow("overflow over blanks") << QStringLiteral("text col=2 line=0 width=3 |ABCDEFG|") << QVariant()
                                          << QStringList{QStringLiteral("   ABCDEFG"), QString()};
    // ABCDEFG from band column 2 would reach column 8, where XY starts, so the cell wraps at its
    // width of 3 instead.
    QTest::newRow("overflow that meets the next text wraps instead")
        << QStringLiteral("text col=2 line=0 width=3 |ABCDEFG|\ntext col=8 line=0 width=3 |XY|") << QVariant()
        << QStringList{QStringLiteral("   ABC   XY"), QStringLiteral("   DEF")};
    // ABCDE ends at band column 6, leaving column 7 blank before XY at 8, so it may run on.
    QTest::newRow("overflow keeps a blank before the next text")
        << QStringLiteral("text col=2 line=0 width=3 |ABCDE|\ntext col=8 line=0 width=3 |XY|") << QVariant()
        << QStringList{QStringLiteral("   ABCDE XY"), QString()};
    // An overflowing right-aligned text is shown from the cell's left edge rather than pushed
    // further left.
    QTest::newRow("overlong right-aligned starts at the cell")
        << QStringLiteral("text col=2 line=0 width=3 align=right |ABCDE|") << QVariant()
        << QStringList{QStringLiteral("   ABCDE"), QString()};
    // Band columns are 0 to 27 here, and eight letters from column 20 end exactly at 27.
    QTest::newRow("overflow up to the band edge")
        << QStringLiteral("text col=20 line=0 width=3 |ABCDEFGH|") << QVariant()
        << QStringList{At({{21, QStringLiteral("ABCDEFGH")}}), QString()};
    // A ninth letter would reach band column 28, past the edge, so the text wraps at the cell
    // width of 3.
    QTest::newRow("overflow past the band edge wraps")
        << QStringLiteral("text col=20 line=0 width=3 |ABCDEFGHI|") << QVariant()
        << QStringList{At({{21, QStringLiteral("ABC")}}), At({{21, QStringLiteral("DEF")}})};
    // A two-line cell breaks at blanks, not inside words.
    QTest::newRow("wraps at a blank in a two-line cell")
        << QStringLiteral("text col=0 line=0 width=10 height=2 |[d.\"v\"]|") << QVariant(QStringLiteral("AAAA BBBB CCCC DDDD"))
        << QStringList{QStringLiteral(" AAAA BBBB"), QStringLiteral(" CCCC DDDD")};
    // The cell's last line may overflow over blanks rather than lose the rest of the text.
    QTest::newRow("last line of the cell overflows")
        << QStringLiteral("text col=0 line=0 width=10 height=2 |[d.\"v\"]|")
        << QVariant(QStringLiteral("AAAA BBBB CCCC DDDD EEEE"))
        << QStringList{QStringLiteral(" AAAA BBBB"), QStringLiteral(" CCCC DDDD EEEE")};
    // A word longer than the cell width is cut at the width.
    QTest::newRow("word longer than the cell is broken")
        << QStringLiteral("text col=0 line=0 width=4 height=2 |[d.\"v\"]|") << QVariant(QStringLiteral("ABCDEFG"))
        << QStringList{QStringLiteral(" ABCD"), QStringLiteral(" EFG")};
    // Each "\n" in the content starts a new line, and each line is aligned on its own, here
    // right-aligned in 5 columns from band column 1.
    QTest::newRow("line break in the text")
        << QStringLiteral("text col=1 line=0 width=5 height=2 align=right | UN|\n|----|") << QVariant()
        << QStringList{QStringLiteral("     UN"), QStringLiteral("   ----")};
    QTest::newRow("number format on a number")
        << QStringLiteral("text col=0 line=0 width=9 align=right format=%2.2f |[d.\"v\"]|") << QVariant(12.0)
        << QStringList{QStringLiteral("     12,00"), QString()};
    // decimal= changes the separator for this cell only.
    QTest::newRow("number format with another separator")
        << QStringLiteral("text col=0 line=0 width=9 format=%2.2f decimal=. |[d.\"v\"]|") << QVariant(0.5)
        << QStringList{QStringLiteral(" 0.50"), QString()};
    // The format applies only when the whole content is a number; text around a value leaves the
    // value as written.
    QTest::newRow("number format leaves text alone")
        << QStringLiteral("text col=0 line=0 width=9 format=%2.2f |Qtd [d.\"v\"]|") << QVariant(QStringLiteral("12"))
        << QStringList{QStringLiteral(" Qtd 12"), QString()};
    // A number that does not fit: whole over blanks, else a row of "#".
    QTest::newRow("number grows left over blanks")
        << QStringLiteral("text col=4 line=0 width=4 align=right format=%2.2f |[d.\"v\"]|") << QVariant(12345.5)
        << QStringList{At({{1, QStringLiteral("12345,50")}}), QString()};
    // Right-aligned, the 8-character number would need band columns 2 to 9, but "UN" ends at
    // column 1 with no blank between. So the cell shows "#" across its width of 4 instead.
    QTest::newRow("number keeps a blank from the text before it")
        << QStringLiteral("text col=0 line=0 width=3 |UN|\ntext col=6 line=0 width=4 align=right format=%2.2f |[d.\"v\"]|")
        << QVariant(12345.5) << QStringList{At({{1, QStringLiteral("UN")}, {7, QStringLiteral("####")}}), QString()};
    // Seven characters start at band column 3, which leaves column 2 blank after "UN".
    QTest::newRow("number fits beside the text before it")
        << QStringLiteral("text col=0 line=0 width=3 |UN|\ntext col=6 line=0 width=4 align=right format=%2.2f |[d.\"v\"]|")
        << QVariant(1234.5) << QStringList{At({{1, QStringLiteral("UN")}, {4, QStringLiteral("1234,50")}}), QString()};
    // Left-aligned, nine characters run from band column 4 to 12, leaving column 13 blank before X
    // at 14.
    QTest::newRow("left-aligned number grows right")
        << QStringLiteral("text col=4 line=0 width=4 format=%2.2f |[d.\"v\"]|\ntext col=14 line=0 width=3 |X|")
        << QVariant(-12345.5) << QStringList{At({{5, QStringLiteral("-12345,50")}, {15, QStringLiteral("X")}}), QString()};
    // With X at band column 12 the number would collide with it, and numbers never wrap, so "#"
    // fills the cell.
    QTest::newRow("number never wraps")
        << QStringLiteral("text col=4 line=0 width=4 format=%2.2f |[d.\"v\"]|\ntext col=12 line=0 width=3 |X|")
        << QVariant(-12345.5) << QStringList{At({{5, QStringLiteral("####")}, {13, QStringLiteral("X")}}), QString()};
    // Eight characters from band column 24 would pass the edge at 27.
    QTest::newRow("number past the band edge")
        << QStringLiteral("text col=24 line=0 width=4 format=%2.2f |[d.\"v\"]|") << QVariant(12345.0)
        << QStringList{At({{25, QStringLiteral("####")}}), QString()};
    // Without a format, a number keeps its own decimals and uses a comma.
    QTest::newRow("plain number keeps its decimals")
        << QStringLiteral("text col=0 line=0 width=9 |[d.\"v\"]|") << QVariant(2.5)
        << QStringList{QStringLiteral(" 2,5"), QString()};
    QTest::newRow("date prints dd/MM/yyyy") << QStringLiteral("text col=0 line=0 width=12 |[d.\"v\"]|")
                                            << QVariant(QDate(2024, 1, 2))
                                            << QStringList{QStringLiteral(" 02/01/2024"), QString()};
    // A "#" after the field gives that field its own date pattern.
    QTest::newRow("date with its own format") << QStringLiteral("text col=0 line=0 width=12 |[d.\"v\" #yyyy-mm-dd]|")
                                              << QVariant(QDate(2024, 1, 2))
                                              << QStringList{QStringLiteral(" 2024-01-02"), QString()};
    // A null value prints as nothing, leaving only the literal text around it.
    QTest::newRow("null prints nothing") << QStringLiteral("text col=0 line=0 width=12 |<[d.\"v\"]>|") << QVariant()
                                         << QStringList{QStringLiteral(" <>"), QString()};
    QTest::newRow("accents kept") << QStringLiteral("text col=0 line=0 width=12 |[d.\"v\"]|")
                                  << QVariant(QStringLiteral("Inventário"))
                                  << QStringList{QStringLiteral(" Inventário"), QString()};
}

void TstReportLayout::CellPlacement()
{
    QFETCH(QString, cells);
    QFETCH(QVariant, value);
    QFETCH(QStringList, expected);

    // One row whose single column takes the row's value, which may be null, text, a number or a
    // date.
    TReportMemoryDataSet data(QStringLiteral("d"), {QStringLiteral("v")});
    data.AddRow({value});
    TReport report;
    report.AddDataSet(&data);
    // The page is 30 columns by 4 lines with a margin of 1 on each side, and the row's cells
    // follow the band line.
    report.LoadFromText(QStringLiteral("tavo-report 1\npage columns=30 lines=4 left=1 right=1\n"
                                       "band pageheader height=2\n")
                        + cells + QLatin1Char('\n'));
    const QList<TPreparedPage> pages = report.Prepare();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().Line(0).Text, expected.at(0));
    QCOMPARE(pages.first().Line(1).Text, expected.at(1));
}

// A text that cannot spill grows its band: the cells below it in its
// columns move down, a cell beside it stays, and the next band follows the
// grown one.
void TstReportLayout::GrownCellMovesTheCellsBelowIt()
{
    TReportMemoryDataSet data(QStringLiteral("d"), {QStringLiteral("v")});
    data.AddRow({QStringLiteral("AAAA BBBB CCCC DDDD EEEE")});
    data.AddRow({QStringLiteral("X")});
    TReport report;
    report.AddDataSet(&data);
    // The 24-character value would reach band column 23 and meet SIDE at 12, so it must wrap
    // within its 10 columns.
    report.LoadFromText(QStringLiteral("tavo-report 1\npage columns=30 lines=12 left=1 right=1\n"
                                       "band masterdata height=2 dataset=d\n"
                                       "text col=0 line=0 width=10 |[d.\"v\"]|\n"
                                       "text col=12 line=0 width=12 |SIDE|\n"
                                       "text col=0 line=1 width=5 |BELOW|\n"
                                       "text col=12 line=1 width=12 |BESIDE|\n"));
    const QList<TPreparedPage> pages = report.Prepare();
    QCOMPARE(pages.size(), 1);
    const TPreparedPage &page = pages.first();
    QCOMPARE(page.Line(0).Text, At({{1, QStringLiteral("AAAA BBBB")}, {13, QStringLiteral("SIDE")}}));
    QCOMPARE(page.Line(1).Text, At({{1, QStringLiteral("CCCC DDDD")}, {13, QStringLiteral("BESIDE")}}));
    // The third wrapped line grows the band by one line.
    QCOMPARE(page.Line(2).Text, At({{1, QStringLiteral("EEEE")}}));
    QCOMPARE(page.Line(3).Text, At({{1, QStringLiteral("BELOW")}}));
    // The second row starts below the grown first one.
    QCOMPARE(page.Line(4).Text, At({{1, QStringLiteral("X")}, {13, QStringLiteral("SIDE")}}));
    QCOMPARE(page.Line(5).Text, At({{1, QStringLiteral("BELOW")}, {13, QStringLiteral("BESIDE")}}));
}

// Lays out the shipped design with two fixture items and checks each line of the single page
// against hand-built text.
void TstReportLayout::CountPageHeaderAndItemLines()
{
    TInventarioFixture fixture;
    fixture.AddTwoItems();
    TReport report;
    fixture.Attach(report);
    const QList<TPreparedPage> pages = report.Prepare();
    QCOMPARE(pages.size(), 1);
    const TPreparedPage &page = pages.first();
    // A rule of 82 dashes starting at page column 1.
    const QString rule = QString(82, QLatin1Char('-'));

    QCOMPARE(page.Line(0).Text, QString());
    QCOMPARE(page.Line(0).Commands.size(), 1);
    // The command cell is at band column 2 and appears at page column 3, so page columns here are
    // band columns plus one.
    QCOMPARE(page.Line(0).Commands.first().Column, 3);
    QCOMPARE(page.Line(0).Commands.first().Bytes, QByteArray("\x1b\x78\x30\x0f\x1b\x32"));
    QCOMPARE(page.Line(1).Text, At({{1, rule}}));
    // The issue cell spans band columns 32 to 70, which are page columns 33 to 71. Right-aligned,
    // its 30-character text therefore starts at page column 42.
    QCOMPARE(page.Line(2).Text, At({{42, QStringLiteral("Emissao: 15.03.2024 - 14:05:09")}, {73, QStringLiteral("Pag.:1")}}));
    QCOMPARE(page.Line(4).Text, At({{37, QStringLiteral("INVENTARIO")}}));
    QCOMPARE(page.Line(6).Text, At({{3, QStringLiteral("EMPRESA: 001")}, {19, QStringLiteral("MERCADO SÃO JOSÉ")}}));
    QCOMPARE(page.Line(7).Text,
             At({{3, QStringLiteral("DATA DE INCLUSAO: 15/03/2024")}, {42, QStringLiteral("SITUACAO: ABERTO")}}));
    QCOMPARE(page.Line(8).Text, At({{3, QStringLiteral("OBSERVACAO: Contagem de fim de mês")}}));
    QCOMPARE(page.Line(9).Text, QString());
    QCOMPARE(page.Line(10).Text, At({{1, rule}}));
    QCOMPARE(page.Line(11).Text, At({{2, QStringLiteral(" CDO. ITEM")}, {14, QStringLiteral("DESCRICAO DO ITEM")},
                                     {48, QStringLiteral(" UN")}, {53, QStringLiteral("         QTD")},
                                     {66, QStringLiteral("COD. BARRAS")}}));
    const QString columnRules = At({{2, QString(11, QLatin1Char('-'))}, {14, QString(33, QLatin1Char('-'))},
                                    {48, QString(4, QLatin1Char('-'))}, {53, QString(12, QLatin1Char('-'))},
                                    {66, QString(17, QLatin1Char('-'))}});
    QCOMPARE(page.Line(12).Text, columnRules);
    // The quantity cell covers page columns 53 to 64, right-aligned, so the 4-character "2,00"
    // starts at 61.
    QCOMPARE(page.Line(13).Text, At({{4, QStringLiteral("000123")}, {14, QStringLiteral("ARROZ TIPO 1 5KG")},
                                     {49, QStringLiteral("UN")}, {61, QStringLiteral("2,00")},
                                     {66, QStringLiteral("7891234567890")}}));
    QCOMPARE(page.Line(14).Text, At({{4, QStringLiteral("000456")}, {14, QStringLiteral("FEIJÃO CARIOCA 1KG")},
                                     {49, QStringLiteral("PC")}, {61, QStringLiteral("5,00")},
                                     {66, QStringLiteral("7899876543210")}}));
    QCOMPARE(page.Line(15).Text, columnRules);
    // The total sums both quantities: 2 + 5 = 7.
    QCOMPARE(page.Line(16).Text, At({{41, QStringLiteral("QTD. TOTAL:")}, {61, QStringLiteral("7,00")}}));
    for (int i = 17; i < 61; ++i)
        QVERIFY(page.Line(i).IsBlank());
    QCOMPARE(page.Line(61).Text, At({{67, QStringLiteral("TAVO INFORMATICA")}}));

    // Styles: bold headings, condensed issue line, plain items.
    QCOMPARE(page.Line(4).StyleAt(37), quint8(csBold));
    QCOMPARE(page.Line(11).StyleAt(14), quint8(csBold));
    QCOMPARE(page.Line(2).StyleAt(42), quint8(csCondensed));
    QCOMPARE(page.Line(61).StyleAt(67), quint8(csCondensed));
    QCOMPARE(page.Line(13).StyleAt(14), quint8(csPlain));
    QCOMPARE(page.Line(1).StyleAt(1), quint8(csPlain));
}

// rowsPerPage gives the master rows printed on each page, and its size is the expected page count.
void TstReportLayout::Pagination_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("rowsPerPage");
    // 48 lines between the 13-line header and the page footer; the total needs 2.
    QTest::newRow("no rows") << 0 << QList<int>{0};
    // 46 rows plus the 2-line total fill the 48 lines exactly.
    QTest::newRow("one page, room for the total") << 46 << QList<int>{46};
    // 47 + 2 = 49 exceeds 48, so the total moves alone to a new page with no rows.
    QTest::newRow("total alone on the next page") << 47 << QList<int>{47, 0};
    QTest::newRow("full first page") << 48 << QList<int>{48, 0};
    // A 49th row goes to page two together with the total.
    QTest::newRow("one row over") << 49 << QList<int>{48, 1};
    // 100 rows split as 48 + 48 + 4.
    QTest::newRow("three pages") << 100 << QList<int>{48, 48, 4};
}

void TstReportLayout::Pagination()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerPage);
    TInventarioFixture fixture;
    fixture.AddItems(rows);
    TReport report;
    fixture.Attach(report);
    const QList<TPreparedPage> pages = report.Prepare();
    QCOMPARE(pages.size(), rowsPerPage.size());

    int item = 0;
    // Every page repeats the header (command, title, page number) and the page footer, and keeps
    // all 62 lines.
    for (int p = 0; p < pages.size(); ++p) {
        const TPreparedPage &page = pages.at(p);
        QCOMPARE(page.LineCount(), 62);
        QCOMPARE(page.Line(0).Commands.size(), 1);
        QCOMPARE(page.Line(4).Text.trimmed(), QStringLiteral("INVENTARIO"));
        QVERIFY(page.Line(2).Text.endsWith(QStringLiteral("Pag.:%1").arg(p + 1)));
        QCOMPARE(page.Line(61).Text.trimmed(), QStringLiteral("TAVO INFORMATICA"));
        // Rows are numbered from 1 and checked in order across the pages, starting right below the
        // 13-line header.
        for (int r = 0; r < rowsPerPage.at(p); ++r) {
            ++item;
            QVERIFY2(page.Line(13 + r).Text.contains(QStringLiteral("ITEM %1").arg(item)), qPrintable(page.Line(13 + r).Text));
        }
        const bool last = p == pages.size() - 1;
        const int total = LineOf(page, QStringLiteral("QTD. TOTAL:"));
        // The total appears on the last page only.
        QCOMPARE(total >= 0, last);
        if (last) {
            // The total is on the footer's second line: one line after the footer's first line,
            // which follows the last row.
            QCOMPARE(total, 13 + rowsPerPage.at(p) + 1);
            // The expected total equals the row count, written with two decimals.
            QVERIFY(page.Line(total).Text.endsWith(QStringLiteral("%1,00").arg(rows)));
        }
    }
    QCOMPARE(item, rows);
}

// Data set names, column names and the DataSet lookup all match regardless of case.
void TstReportLayout::NamesIgnoreCase()
{
    TReportMemoryDataSet data(QStringLiteral("FRXDS_Itens"), {QStringLiteral("codigo_item")});
    data.AddRow({QStringLiteral("42")});
    TReport report;
    report.AddDataSet(&data);
    // With no page line, the default page applies, so " 42" starts after a one-column margin.
    report.LoadFromText(QStringLiteral("tavo-report 1\nband masterdata height=1 dataset=frxds_itens\n"
                                       "text col=0 line=0 width=9 |[frxds_itens.\"Codigo_Item\"]|\n"));
    QCOMPARE(report.Prepare().first().Line(0).Text, QStringLiteral(" 42"));
    QCOMPARE(report.DataSet(QStringLiteral("frxds_ITENS")), &data);
}

void TstReportLayout::MissingDataSetOrColumnNamesTheLine_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("detail");
    // Missing data sets and columns are found when preparing, not when loading, and the error
    // still names the design line.
    QTest::newRow("master data set") << QStringLiteral("tavo-report 1\nband masterdata height=1 dataset=outro\n") << 2
                                     << QStringLiteral("conjunto de dados \"outro\" não foi fornecido");
    QTest::newRow("data set in a cell")
        << QStringLiteral("tavo-report 1\nband pageheader height=1\ntext col=0 line=0 width=5 |[outro.\"v\"]|\n") << 3
        << QStringLiteral("conjunto de dados \"outro\" não foi fornecido");
    // Data set d exists but has no column w.
    QTest::newRow("column") << QStringLiteral("tavo-report 1\nband pageheader height=1\n"
                                              "text col=0 line=0 width=5 |[sum(<d.\"w\">)]|\n")
                            << 3 << QStringLiteral("não tem a coluna \"w\"");
}

void TstReportLayout::MissingDataSetOrColumnNamesTheLine()
{
    QFETCH(QString, design);
    QFETCH(int, line);
    QFETCH(QString, detail);
    TReportMemoryDataSet data(QStringLiteral("d"), {QStringLiteral("v")});
    TReport report;
    report.AddDataSet(&data);
    // Loading succeeds; the data checks run in Prepare.
    report.LoadFromText(design, QStringLiteral("x.fr3"));
    try {
        report.Prepare();
        QFAIL("prepared without the data");
    } catch (const EReportError &e) {
        QCOMPARE(e.Line(), line);
        QVERIFY2(e.Message().contains(detail), qPrintable(e.Message()));
    }
}

void TstReportLayout::EmptyHeaderDataSetPrintsBlanks()
{
    TInventarioFixture fixture;
    // With the header data set emptied, its fields print nothing while their labels stay.
    fixture.Header.Clear();
    fixture.AddItems(1);
    TReport report;
    fixture.Attach(report);
    const TPreparedPage page = report.Prepare().first();
    // The expected lines end at the labels, so the empty values add no trailing blanks.
    QCOMPARE(page.Line(6).Text, At({{3, QStringLiteral("EMPRESA:")}}));
    QCOMPARE(page.Line(7).Text, At({{3, QStringLiteral("DATA DE INCLUSAO:")}, {42, QStringLiteral("SITUACAO:")}}));
}

// Builds a main() that runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstReportLayout)
#include "tst_report_layout.moc"
