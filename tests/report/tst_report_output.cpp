// The dot-matrix bytes, the code page, the text and PDF exports and saved
// prepared pages.
#include "InventarioFixture.h"
#include "Report.h"
#include "ReportCodePage.h"
#include "ReportError.h"
#include "ReportOutput.h"
#include "ReportPreparedFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// QtTest runs each private slot below as its own test, and a slot ending in _data supplies the
// rows that QFETCH reads in the slot of the same name without the suffix.
class TstReportOutput : public QObject
{
    Q_OBJECT

private slots:
    void SmallCountMatchesExpectedBytes();
    void LongValuesMatchExpectedBytes();
    void MillionUnitsAndEuroMatchExpectedBytes();
    void NumbersPrintWholeUpToTheirLimits_data();
    void NumbersPrintWholeUpToTheirLimits();
    void TwoPagesRepeatHeaderAndFooter();
    void CodePage_data();
    void CodePage();
    void UnknownCodePageIsRefused();
    void TextHasNoControlBytes();
    void PdfHasOnePagePerReportPage();
    void PreparedPagesRoundTrip();
    void DamagedPreparedFileIsRefused();
};

namespace {

// The command bytes that every printed page starts with, after three spaces and before the page's
// first CR LF; the page tests require them exactly once per page.
const QByteArray kCommand("\x1b\x78\x30\x0f\x1b\x32");

// The bytes against esperado/<name>; TAVO_REGRAVAR_ESPERADO=1 writes them there.
void CompareWithExpected(const QByteArray &bytes, const char *name)
{
    // TAVO_REPORT_TEST_DIR is joined to the literal next to it at compile time, so it must expand
    // to a string literal.
    const QString expectedPath = QStringLiteral(TAVO_REPORT_TEST_DIR "/esperado/") + QLatin1String(name);
    // With the variable set, the expected file is overwritten before it is read back, so if the
    // write succeeds that run compares the bytes with themselves; leave it unset so a change in
    // output fails the test.
    if (qEnvironmentVariableIsSet("TAVO_REGRAVAR_ESPERADO"))
        TReportOutput::WriteFile(expectedPath, bytes);
    QFile expected(expectedPath);
    // On failure QVERIFY2 returns only from this helper, so the calling test is already marked
    // failed but still runs its own checks.
    QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expectedPath));
    QCOMPARE(bytes, expected.readAll());
}

// The printed line that holds `text`, without its CR LF.
QByteArray LineWith(const QByteArray &bytes, const QByteArray &text)
{
    // Splitting on '\n' leaves the '\r' at the end of each piece, and chopped removes it, so
    // "AB\r" gives "AB"; the first matching line wins, and an empty array comes back when none
    // matches, which then fails the caller's compare.
    for (const QByteArray &line : bytes.split('\n'))
        if (line.contains(text))
            return line.chopped(line.endsWith('\r') ? 1 : 0);
    return {};
}

} // namespace

// The golden file pins every byte; the checks after it state the rules any regenerated file must
// still keep.
void TstReportOutput::SmallCountMatchesExpectedBytes()
{
    TInventarioFixture fixture;
    fixture.AddTwoItems();
    TReport report;
    fixture.Attach(report);
    const QByteArray bytes = report.ToPrinterBytes(QStringLiteral("CP850"));
    CompareWithExpected(bytes, "inventario_pequeno.prn");

    // What the bytes must hold whatever the file says.
    QVERIFY(bytes.startsWith("   " + kCommand + "\r\n"));
    QVERIFY(bytes.endsWith("TAVO INFORMATICA\r\n\f"));
    QCOMPARE(bytes.count('\f'), 1);
    QCOMPARE(bytes.count("\r\n"), 62);
    // Equal counts of "\r\n" and '\n' mean no line feed stands without its carriage return; one
    // form feed means the two items fit on a single page.
    QCOMPARE(bytes.count('\n'), 62);
    // A run of at least 82 dashes, since contains also matches a longer rule.
    QVERIFY(bytes.contains(QByteArray(82, '-')));
    // Quantities are right-aligned with a comma as the decimal separator and two decimals: 2
    // prints as "2,00" and the sum 2 + 5 as "7,00".
    QVERIFY(bytes.contains("     2,00"));
    QVERIFY(bytes.contains("     5,00"));
    QVERIFY(bytes.contains("QTD. TOTAL:         7,00"));
    QVERIFY(bytes.contains("MERCADO S\xc7O JOS\x90"));    // CP850
    QVERIFY(bytes.contains("FEIJ\xc7O CARIOCA 1KG"));
    // The stamp is a fixed literal, so the emission date and time must come from the fixture and
    // not from the clock for this and the golden comparison to hold.
    QVERIFY(bytes.contains("Emissao: 15.03.2024 - 14:05:09 Pag.:1"));
}

// Values too long for their cells: a 240-character remark, a 25-character
// barcode, quantities of 10 and 11 characters and a total of 11.
void TstReportOutput::LongValuesMatchExpectedBytes()
{
    TInventarioFixture fixture;
    QString remark;
    // Each piece such as "PALAVRA01 " is 10 characters, so the loop stops after 24 pieces at
    // exactly 240; left() caps the length at 240 in any case.
    for (int i = 1; remark.size() < 240; ++i)
        remark += QStringLiteral("PALAVRA%1 ").arg(i, 2, 10, QLatin1Char('0'));
    remark = remark.left(240);
    // Clearing drops the fixture's usual header row so the only row printed is the one carrying
    // the long remark.
    fixture.Header.Clear();
    fixture.Header.AddRow({QStringLiteral("0001"), QDate(2024, 3, 15), QStringLiteral("MERCADO SÃO JOSÉ"),
                           QStringLiteral("ABERTO"), remark});
    // The 25-digit barcode and the quantity 1234567.25, printed as the 10 characters "1234567,25",
    // overflow their cells; the next item's 12345678.9 prints as the 11 characters "12345678,90".
    fixture.AddItem(QStringLiteral("0000000001"), QStringLiteral("CAIXA DE PAPELAO ONDULADO 60X4"), QStringLiteral("UN"),
                    QStringLiteral("7891000100103456789012345"), 1234567.25);
    fixture.AddItem(QStringLiteral("0000000002"), QStringLiteral("FITA ADESIVA"), QStringLiteral("PC"),
                    QStringLiteral("7891000100110"), 12345678.9);
    TReport report;
    fixture.Attach(report);
    const QByteArray bytes = report.ToPrinterBytes(QStringLiteral("CP850"));
    CompareWithExpected(bytes, "inventario_longo.prn");

    // Every character of the remark and the barcode is on paper.
    const QString text = QString::fromLatin1(bytes);
    QString printed = text;
    // Removing all whitespace from the output, and the spaces from the remark, lets the remark
    // match even when it wraps across lines, as long as its characters appear in order.
    printed.remove(QRegularExpression(QStringLiteral("\\s+")));
    QString squeezed = remark;
    squeezed.remove(QLatin1Char(' '));
    QVERIFY(printed.contains(squeezed));
    QVERIFY(printed.contains(QStringLiteral("7891000100103456789012345")));
    // The item line holds only the first 17 barcode digits; with the whitespace-free check above,
    // this shows the rest continues on later lines instead of being dropped.
    QVERIFY(bytes.contains(" UN    1234567,25 78910001001034567"));
    QVERIFY(bytes.contains(" PC   12345678,90 7891000100110"));
    // 1234567.25 + 12345678.9 = 13580246.15, which prints whole.
    QVERIFY(bytes.contains("QTD. TOTAL:  13580246,15"));
    // No '#' anywhere means no number overflowed its cell, since an overflowing number prints as a
    // row of '#'.
    QVERIFY(!bytes.contains('#'));
    QCOMPARE(bytes.count('\f'), 1);
}

// A count of 1.500.000 units of a four-letter unit, and a description with a
// character CP850 lacks: every number whole, every column in its place.
void TstReportOutput::MillionUnitsAndEuroMatchExpectedBytes()
{
    TInventarioFixture fixture;
    // The euro sign has no byte in CP850, and the four-letter unit is wider than the two-letter
    // units of the other tests.
    fixture.AddItem(QStringLiteral("0000000001"), QStringLiteral("CIMENTO 50KG € OFERTA"), QStringLiteral("SACO"),
                    QStringLiteral("7891000100103"), 1500000.0);
    TReport report;
    fixture.Attach(report);
    const QByteArray bytes = report.ToPrinterBytes(QStringLiteral("CP850"));
    CompareWithExpected(bytes, "inventario_milhao.prn");

    const QByteArray head = LineWith(bytes, "DESCRICAO DO ITEM");
    const QByteArray line = LineWith(bytes, "CIMENTO");
    // The euro sign becomes a single '?', so the description keeps its width and every column
    // after it stays aligned.
    QCOMPARE(line, QByteArray("  0000000001  CIMENTO 50KG ? OFERTA             SACO   1500000,00 7891000100103"));
    // The unit, the quantity and the barcode stand under their headings.
    QCOMPARE(line.indexOf("SACO"), head.indexOf(" UN"));
    // Adding 3 to both sides compares right edges: the quantity ends in the same column as the
    // letters "QTD".
    QCOMPARE(line.indexOf(",00") + 3, head.indexOf("QTD") + 3);
    QCOMPARE(line.indexOf("7891"), head.indexOf("COD. BARRAS"));
    QCOMPARE(LineWith(bytes, "QTD. TOTAL:"), QByteArray("                                         QTD. TOTAL:   1500000,00"));
}

void TstReportOutput::NumbersPrintWholeUpToTheirLimits_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("printedLine"); // what the item line shows
    QTest::addColumn<QByteArray>("printedTotal");

    // Rounding to two decimals carries 99999999.999 up to "100000000,00", twelve characters, which
    // still prints whole after a two-letter unit.
    QTest::newRow("largest line quantity, two-letter unit")
        << QStringLiteral("UN") << 99999999.999 << 1 << QByteArray("UN  100000000,00 789") << QByteArray("TOTAL: 100000000,00");
    QTest::newRow("largest line quantity, four-letter unit")
        << QStringLiteral("SACO") << 99999999.99 << 1 << QByteArray("SACO  99999999,99 789")
        << QByteArray("TOTAL:  99999999,99");
    // Ten lines of 99999999.999 add up to 999999999.99, the twelve characters "999999999,99", the
    // widest total that still prints.
    QTest::newRow("largest total") << QStringLiteral("UN") << 99999999.999 << 10 << QByteArray("UN  100000000,00 789")
                                   << QByteArray("TOTAL: 999999999,99");
    // Beyond that no number is cut: its cell is a row of "#".
    QTest::newRow("total past its limit") << QStringLiteral("SACO") << 99999999.99 << 11
                                          << QByteArray("SACO  99999999,99 789") << QByteArray("TOTAL: ############");
    // 1e11 would print as "100000000000,00", fifteen characters, so both the line cell and the
    // total become '#'.
    QTest::newRow("quantity past its limit") << QStringLiteral("SACO") << 1e11 << 1
                                             << QByteArray("SACO ############ 789") << QByteArray("TOTAL: ############");
}

void TstReportOutput::NumbersPrintWholeUpToTheirLimits()
{
    QFETCH(QString, unit);
    QFETCH(double, quantity);
    QFETCH(int, lines);
    QFETCH(QByteArray, printedLine);
    QFETCH(QByteArray, printedTotal);

    TInventarioFixture fixture;
    // Codes are zero-padded to ten digits, so i = 0 gives "0000000001".
    for (int i = 0; i < lines; ++i)
        fixture.AddItem(QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')), QStringLiteral("ITEM"), unit,
                        QStringLiteral("7891000100103"), quantity);
    TReport report;
    fixture.Attach(report);
    const QByteArray bytes = report.ToPrinterBytes(QStringLiteral("CP850"));
    // The message dumps the whole output on failure to show where the expected text went.
    QVERIFY2(bytes.contains(printedLine), bytes.constData());
    QVERIFY2(bytes.contains(printedTotal), bytes.constData());
    // The preview shows the same text.
    const QString text = report.ToText();
    // fromLatin1 is enough here because every expected string is plain ASCII.
    QVERIFY(text.contains(QString::fromLatin1(printedLine)));
    QVERIFY(text.contains(QString::fromLatin1(printedTotal)));
}

void TstReportOutput::TwoPagesRepeatHeaderAndFooter()
{
    TInventarioFixture fixture;
    // 47 items fill the first page; the checks below show the total line alone moves to a second
    // page.
    fixture.AddItems(47);
    TReport report;
    fixture.Attach(report);
    const QByteArray bytes = report.ToPrinterBytes();
    // Each page ends with a form feed, so splitting gives the pages plus an empty piece after the
    // last one.
    const QList<QByteArray> pages = bytes.split('\f');
    QCOMPARE(pages.size(), 3); // two pages, nothing after the last form feed
    QVERIFY(pages.last().isEmpty());
    for (int p = 0; p < 2; ++p) {
        const QByteArray &page = pages.at(p);
        QVERIFY(page.startsWith("   " + kCommand + "\r\n"));
        QCOMPARE(page.count(kCommand), 1);
        QVERIFY(page.contains("INVENTARIO"));
        QVERIFY(page.contains(QByteArrayLiteral("Pag.:") + QByteArray::number(p + 1)));
        QVERIFY(page.endsWith("TAVO INFORMATICA\r\n"));
        QCOMPARE(page.count("\r\n"), 62); // the page footer stands on the last line
    }
    QVERIFY(!pages.at(0).contains("QTD. TOTAL:"));
    QVERIFY(pages.at(1).contains("QTD. TOTAL:        47,00"));
    QVERIFY(pages.at(0).contains("ITEM 47"));
    static const QRegularExpression item(QStringLiteral("ITEM \\d"));
    // No "ITEM" followed by a digit on the second page: it carries headers, the total and the
    // footer but no item line.
    QVERIFY(!QString::fromLatin1(pages.at(1)).contains(item));
}

void TstReportOutput::CodePage_data()
{
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("accent in CP850") << QStringLiteral("CP850") << QStringLiteral("Inventário") << QByteArray("Invent\xa0rio");
    QTest::newRow("cedilla and tilde") << QStringLiteral("CP850") << QStringLiteral("AÇÃO") << QByteArray("A\x80\xc7O");
    // A letter whose accented form is not in the code page keeps its base letter.
    QTest::newRow("letter outside CP850 loses its accent") << QStringLiteral("CP850") << QStringLiteral("Ővő")
                                                           << QByteArray("Ovo");
    // A letter followed by a combining accent is composed first, so it encodes as the single
    // accented byte.
    QTest::newRow("accent only in composed form") << QStringLiteral("CP850") << QStringLiteral("a\u0301")
                                                   << QByteArray("\xa0");
    // One character, one byte: the columns after it stay in place.
    QTest::newRow("ligature") << QStringLiteral("CP850") << QStringLiteral("\uFB01m") << QByteArray("?m");
    // A character with no byte and no plain form becomes one '?'.
    QTest::newRow("euro sign") << QStringLiteral("CP850") << QStringLiteral("5 €") << QByteArray("5 ?");
    // Curly quotes become straight quotes.
    QTest::newRow("curly quote") << QStringLiteral("CP850") << QStringLiteral("\u201Cx\u201D") << QByteArray("\"x\"");
    // The accent has no composed form with this letter in the code page, so it is dropped and the
    // letter stays.
    QTest::newRow("accent the code page cannot compose") << QStringLiteral("CP850") << QStringLiteral("q\u0301")
                                                         << QByteArray("q");
    QTest::newRow("no plain form") << QStringLiteral("CP850") << QStringLiteral("a中b") << QByteArray("a?b");
    QTest::newRow("other code page") << QStringLiteral("CP860") << QStringLiteral("Ã") << QByteArray("\x8e");
    // Unlike CP850, CP858 has a byte for the euro sign.
    QTest::newRow("euro in CP858") << QStringLiteral("CP858") << QStringLiteral("€") << QByteArray("\xd5");
}

void TstReportOutput::CodePage()
{
    QFETCH(QString, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    // Building an encoder from a name it does not know throws EReportError, as the next test
    // shows.
    TReportCodePage encoder(codePage);
    QCOMPARE(encoder.Encode(text), expected);
    // Also right when the character sits between plain text, as in a page line.
    QCOMPARE(encoder.Encode(QStringLiteral("[") + text + QStringLiteral("]")), "[" + expected + "]");
}

void TstReportOutput::UnknownCodePageIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(EReportError, TReportCodePage(QStringLiteral("CP-NENHUMA")));
    TInventarioFixture fixture;
    fixture.AddTwoItems();
    TReport report;
    fixture.Attach(report);
    // The printer output throws on an unknown code page as well.
    QVERIFY_THROWS_EXCEPTION(EReportError, report.ToPrinterBytes(QStringLiteral("CP-NENHUMA")));
}

void TstReportOutput::TextHasNoControlBytes()
{
    TInventarioFixture fixture;
    fixture.AddItems(50);
    TReport report;
    fixture.Attach(report);
    const QString text = report.ToText();
    for (QChar c : text)
        QVERIFY2(c.unicode() >= 0x20 || c == QLatin1Char('\n') || c == QLatin1Char('\f'),
                 qPrintable(QString::number(c.unicode())));
    const QStringList pages = text.split(QLatin1Char('\f'));
    // Two pieces for two pages: unlike the printer bytes, the text has no form feed after its last
    // page.
    QCOMPARE(pages.size(), 2);
    // The first line, which in the printer output holds the spaces and the command, is empty here.
    QVERIFY(pages.at(0).startsWith(QStringLiteral("\n -----")));
    QVERIFY(pages.at(1).endsWith(QStringLiteral("TAVO INFORMATICA\n")));
    // The text keeps the accented letters as Unicode instead of code-page bytes.
    QVERIFY(text.contains(QStringLiteral("MERCADO SÃO JOSÉ")));
}

void TstReportOutput::PdfHasOnePagePerReportPage()
{
    TInventarioFixture fixture;
    fixture.AddItems(100);
    TReport report;
    fixture.Attach(report);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inventario.pdf"));
    report.ToPdf(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
    // The pattern matches page objects but not the page-tree objects named "/Pages"; 100 items
    // make three report pages.
    QCOMPARE(QString::fromLatin1(pdf).count(pageObject), 3);

    // ignoreMessage also fails the test if this warning is never emitted, so the failed write must
    // go through a QPainter that fails to start.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    // A path under a folder that does not exist throws EReportError.
    QVERIFY_THROWS_EXCEPTION(EReportError, report.ToPdf(dir.filePath(QStringLiteral("no/such/dir/x.pdf"))));
}

void TstReportOutput::PreparedPagesRoundTrip()
{
    TInventarioFixture fixture;
    fixture.AddItems(60);
    TReport report;
    fixture.Attach(report);
    const QList<TPreparedPage> pages = report.Prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inventario.tvp"));
    TReportPreparedFile::Save(pages, path);
    const QList<TPreparedPage> loaded = TReportPreparedFile::Load(path);
    // 60 items make two pages.
    QCOMPARE(loaded.size(), 2);
    QVERIFY(loaded == pages);
    // The saved pages alone reproduce the report's printer bytes, which also needs
    // ToPrinterBytes() without an argument to encode these pages the same way as CP850.
    QCOMPARE(TReportOutput::PrinterBytes(loaded, QStringLiteral("CP850")), report.ToPrinterBytes());
}

void TstReportOutput::DamagedPreparedFileIsRefused()
{
    TInventarioFixture fixture;
    fixture.AddItems(3);
    TReport report;
    fixture.Attach(report);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.tvp"));
    TReportPreparedFile::Save(report.Prepare(), path);
    QFile file(path);
    // ReadWrite lets the same handle read the file and then shrink it.
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    file.resize(whole.size() / 2); // cut in the middle of a page
    file.close();
    QVERIFY_THROWS_EXCEPTION(EReportError, TReportPreparedFile::Load(path));

    QFile other(dir.filePath(QStringLiteral("y.tvp")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // A file holding only this single line is refused too, as is a path with no file at all.
    other.write("tavo-report 1\n");
    other.close();
    QVERIFY_THROWS_EXCEPTION(EReportError, TReportPreparedFile::Load(other.fileName()));
    QVERIFY_THROWS_EXCEPTION(EReportError, TReportPreparedFile::Load(dir.filePath(QStringLiteral("none.tvp"))));
}

// QTEST_MAIN provides main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TstReportOutput)
#include "tst_report_output.moc"
