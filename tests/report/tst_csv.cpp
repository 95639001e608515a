/*
 * Checks how TCsvWriter turns a text into a field and a QVariant into a value, and how it writes a
 * whole line. Also checks how TSheetWriter picks CSV or XLSX from the file name, and that an XLSX,
 * read back through LerXlsx, keeps text, numbers, dates, column formats, widths and the frozen
 * header. Fields are separated by semicolons, decimals use a comma, and dates are written
 * dd/MM/yyyy.
 */
#include "CsvWriter.h"
#include "PlanilhaXlsx.h"
#include "SheetWriter.h"

#include <QBuffer>
#include <QSaveFile>
#include <QtTest>

class TstCsv : public QObject
{
    Q_OBJECT

private slots:
    void field_data();
    void field();
    void value_data();
    void value();
    void lineGoesOutAsUtf8WithCrlf();
    void decimalsOfAColumn();
    void xlsxKeepsTypes();
    void choiceByExtension();
    void xlsxRefusesWhatItCannotHold();
};

// Rows for Field. A field is quoted when it holds a semicolon, a quote, CR, LF or a leading blank,
// and inner quotes are doubled. A leading =, +, - or @ gets an apostrophe first, unless the text
// is a signed number. The apostrophe goes on before the quoting, as the "formula with separator"
// row shows.
void TstCsv::field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "ARROZ 5KG" << "ARROZ 5KG";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("separator") << "A;B" << "\"A;B\"";
    QTest::newRow("quote") << "TUBO 1/2\"" << "\"TUBO 1/2\"\"\"";
    QTest::newRow("line break") << "linha 1\nlinha 2" << "\"linha 1\nlinha 2\"";
    QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
    QTest::newRow("leading blank") << " 001" << "\" 001\"";
    // The comma is not the separator here, so it needs no quotes.
    QTest::newRow("comma stays bare") << "1,5" << "1,5";
    QTest::newRow("formula =") << "=1+2" << "'=1+2";
    // The apostrophe makes a spreadsheet read the cell as text rather than evaluate it.
    QTest::newRow("formula +") << "+cmd|' /C calc'!A0" << "'+cmd|' /C calc'!A0";
    QTest::newRow("formula -") << "-2+3" << "'-2+3";
    QTest::newRow("formula @") << "@SOMA(A1)" << "'@SOMA(A1)";
    QTest::newRow("formula with separator") << "=1;2" << "\"'=1;2\"";
    QTest::newRow("formula with quotes") << "=HYPERLINK(\"x\")" << "\"'=HYPERLINK(\"\"x\"\")\"";
    // Field lets a signed number through without the prefix. Value, by contrast, prefixes a
    // QString "-5", as its "text with a sign" row shows.
    QTest::newRow("negative number stays a number") << "-1,5" << "-1,5";
    QTest::newRow("signed whole stays a number") << "+3" << "+3";
    QTest::newRow("sign inside is text") << "A-1" << "A-1";
}

void TstCsv::field()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TCsvWriter::Field(text), expected);
}

// Rows for Value. Numbers are written with a decimal comma, no thousands separator and no
// exponent. A whole double drops its decimals, and negative zero prints as "0". Dates print
// dd/MM/yyyy, and a date-time at midnight drops its time.
void TstCsv::value_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("decimal comma") << QVariant(2.5) << "2,5";
    QTest::newRow("no thousands") << QVariant(1234567.25) << "1234567,25";
    QTest::newRow("negative") << QVariant(-0.125) << "-0,125";
    QTest::newRow("whole") << QVariant(3.0) << "3";
    QTest::newRow("tiny without exponent") << QVariant(0.00005) << "0,00005";
    // 1e16 is written out in full digits, not as 1e+16.
    QTest::newRow("large without exponent") << QVariant(1e16) << "10000000000000000";
    QTest::newRow("negative zero") << QVariant(-0.0) << "0";
    QTest::newRow("int") << QVariant(42) << "42";
    QTest::newRow("date") << QVariant(QDate(2014, 3, 5)) << "05/03/2014";
    QTest::newRow("midnight date-time") << QVariant(QDateTime(QDate(2014, 3, 5), QTime(0, 0))) << "05/03/2014";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2014, 3, 5), QTime(9, 7, 3))) << "05/03/2014 09:07:03";
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("text") << QVariant(QStringLiteral("AÇÚCAR")) << "AÇÚCAR";
    QTest::newRow("text formula") << QVariant(QStringLiteral("=1+2")) << "'=1+2";
    // A code that looks like a number is still text here.
    QTest::newRow("text with a sign") << QVariant(QStringLiteral("-5")) << "'-5";
    QTest::newRow("negative int stays a number") << QVariant(-5) << "-5";
    QTest::newRow("negative double stays a number") << QVariant(-2.5) << "-2,5";
}

void TstCsv::value()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(TCsvWriter::Value(value), expected);
}

// The expected bytes start with a UTF-8 BOM, written only once at the start of the output. Each
// line ends in CRLF. "Descrição;x" is quoted for its semicolon, and "@SOMA(A1)" gets its
// apostrophe.
void TstCsv::lineGoesOutAsUtf8WithCrlf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TCsvWriter writer(&buffer);
    QVERIFY(writer.WriteLine(QStringList{QStringLiteral("Código do Item"), QStringLiteral("Descrição;x")}));
    QVERIFY(writer.WriteLine(QVariantList{QStringLiteral("001"), 2.5, QDate(2026, 12, 1)}));
    QVERIFY(writer.WriteLine(QVariantList{QStringLiteral("@SOMA(A1)"), -2.5}));
    QCOMPARE(buffer.data(), QByteArray("\xef\xbb\xbf" "C\xc3\xb3" "digo do Item;\"Descri\xc3\xa7\xc3\xa3o;x\"\r\n001;2,5;01/12/2026\r\n"
                                       "'@SOMA(A1);-2,5\r\n"));
}

// The second constructor argument set to false leaves out the BOM, as the expected bytes show.
// Column 1 ("Valor") gets two decimals, so 7.489999999999999 prints as "7,49", while the text
// "1,5" in that column goes out unchanged.
void TstCsv::decimalsOfAColumn()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TCsvWriter writer(&buffer, false);
    writer.SetDecimals(1, 2);
    QVERIFY(writer.WriteLine(QStringList{QStringLiteral("Código"), QStringLiteral("Valor")}));
    QVERIFY(writer.WriteLine(QVariantList{QStringLiteral("007"), 7.489999999999999}));
    QVERIFY(writer.WriteLine(QVariantList{QStringLiteral("008"), QStringLiteral("1,5")}));
    QVERIFY(writer.Finish());
    QCOMPARE(buffer.data(), QByteArray("C\xc3\xb3" "digo;Valor\r\n007;7,49\r\n008;1,5\r\n"));
}

// Writes through QSaveFile and commits it before reading back. Columns 2 and 3 get 3 and 2
// decimals, so "Qtd" is formatted "0.000" and "Valor" "0.00". In "Valor", the text "7,49" is
// stored as the number 7.49. The last row has five values for seven columns.
void TstCsv::xlsxKeepsTypes()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("p.xlsx"));
    {
        QSaveFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        auto writer = TSheetWriter::ForFile(arquivo, &f);
        writer->SetDecimals(2, 3);
        writer->SetDecimals(3, 2);
        QVERIFY(writer->WriteLine(QStringList{QStringLiteral("Código do Item"), QStringLiteral("Descrição"),
                                              QStringLiteral("Qtd"), QStringLiteral("Valor"), QStringLiteral("Data"),
                                              QStringLiteral("Momento"), QStringLiteral("Vazio")}));
        QVERIFY(writer->WriteLine(QVariantList{QStringLiteral("000123"), QStringLiteral("=AÇÚCAR ÑANDÚ"), 2.5,
                                               QStringLiteral("7,49"), QDate(2026, 12, 1),
                                               QDateTime(QDate(2014, 2, 3), QTime(8, 0, 5)), QVariant()}));
        QVERIFY(writer->WriteLine(QVariantList{QStringLiteral("0789"), QString(), -1, 12, QDate(2014, 2, 28)}));
        QVERIFY(writer->Finish());
        QVERIFY(f.commit());
    }
    const QJsonObject planilha = LerXlsx(arquivo);
    const QJsonArray linhas = planilha.value(QStringLiteral("linhas")).toArray();
    // A header and two data rows.
    QCOMPARE(linhas.size(), 3);
    const auto celula = [&](int linha, int coluna) { return linhas.at(linha).toArray().at(coluna).toObject(); };
    const auto tipo = [&](int linha, int coluna) { return celula(linha, coluna).value(QStringLiteral("t")).toString(); };
    const auto valor = [&](int linha, int coluna) { return celula(linha, coluna).value(QStringLiteral("v")); };
    const auto formato = [&](int linha, int coluna) { return celula(linha, coluna).value(QStringLiteral("f")).toString(); };

    QCOMPARE(valor(0, 0).toString(), QStringLiteral("Código do Item"));
    // Freezing at A2 keeps the header row in view.
    QCOMPARE(planilha.value(QStringLiteral("congelado")).toString(), QStringLiteral("A2"));
    // Codes stay text with their zeros; a text that looks like a formula stays text.
    QCOMPARE(tipo(1, 0), QStringLiteral("s"));
    QCOMPARE(valor(1, 0).toString(), QStringLiteral("000123"));
    QCOMPARE(valor(2, 0).toString(), QStringLiteral("0789"));
    QCOMPARE(tipo(1, 1), QStringLiteral("s"));
    QCOMPARE(valor(1, 1).toString(), QStringLiteral("=AÇÚCAR ÑANDÚ"));
    QVERIFY(valor(2, 1).isNull());
    // Numbers, with the column's decimals; text of a number in a money column too.
    QCOMPARE(tipo(1, 2), QStringLiteral("n"));
    QCOMPARE(valor(1, 2).toDouble(), 2.5);
    QCOMPARE(formato(1, 2), QStringLiteral("0.000"));
    QCOMPARE(valor(2, 2).toDouble(), -1.0);
    QCOMPARE(tipo(1, 3), QStringLiteral("n"));
    QCOMPARE(valor(1, 3).toDouble(), 7.49);
    QCOMPARE(formato(1, 3), QStringLiteral("0.00"));
    QCOMPARE(valor(2, 3).toDouble(), 12.0);
    // Dates as dates.
    QCOMPARE(tipo(1, 4), QStringLiteral("d"));
    // openpyxl returns dates as datetimes, so a plain date comes back with a midnight time.
    QCOMPARE(valor(1, 4).toString(), QStringLiteral("2026-12-01T00:00:00"));
    QCOMPARE(formato(1, 4), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(valor(2, 4).toString(), QStringLiteral("2014-02-28T00:00:00"));
    QCOMPARE(tipo(1, 5), QStringLiteral("d"));
    QCOMPARE(valor(1, 5).toString(), QStringLiteral("2014-02-03T08:00:05"));
    QVERIFY(valor(1, 6).isNull());
    // Each column as wide as its widest cell.
    const QJsonObject larguras = planilha.value(QStringLiteral("larguras")).toObject();
    // "Código do Item" is 14 characters, which sets the lower bound. The other checks are loose
    // bounds, not exact widths.
    QVERIFY(larguras.value(QStringLiteral("A")).toDouble() >= 14);
    QVERIFY(larguras.value(QStringLiteral("B")).toDouble() >= 14);
    QVERIFY(larguras.value(QStringLiteral("A")).toDouble() < larguras.value(QStringLiteral("B")).toDouble() + 2);
    QVERIFY(larguras.value(QStringLiteral("E")).toDouble() >= 10);
}

// ".csv" and ".txt" both give CSV with a BOM. "A.XLSX" shows that the extension is matched
// regardless of case, and its output starts with "PK", the signature of a zip archive.
void TstCsv::choiceByExtension()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    for (const QString &nome : {QStringLiteral("a.csv"), QStringLiteral("a.txt")}) {
        // Empties and rewinds the same buffer, so each pass compares only its own output.
        buffer.buffer().clear();
        buffer.seek(0);
        auto writer = TSheetWriter::ForFile(nome, &buffer);
        QVERIFY(writer->WriteLine(QStringList{QStringLiteral("Preço")}));
        QVERIFY(writer->Finish());
        QCOMPARE(buffer.data(), QByteArray("\xef\xbb\xbf" "Pre\xc3\xa7o\r\n"));
    }
    buffer.buffer().clear();
    buffer.seek(0);
    auto writer = TSheetWriter::ForFile(QStringLiteral("A.XLSX"), &buffer);
    QVERIFY(writer->WriteLine(QStringList{QStringLiteral("Preço")}));
    QVERIFY(writer->Finish());
    QVERIFY(buffer.data().startsWith("PK"));
}

// A memo longer than a cell holds: refused with words that say so, never cut.
void TstCsv::xlsxRefusesWhatItCannotHold()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto writer = TSheetWriter::ForFile(QStringLiteral("a.xlsx"), &buffer);
    QVERIFY(writer->WriteLine(QStringList{QStringLiteral("Obs")}));
    // 40000 characters is over the 32767 limit, so WriteLine returns false. Error counts the
    // header as row 2's predecessor: the message names "linha 2, coluna 1", so rows and columns
    // are numbered from 1.
    QVERIFY(!writer->WriteLine(QStringList{QString(40000, QLatin1Char('x'))}));
    QCOMPARE(writer->Error(),
             QStringLiteral("linha 2, coluna 1: mais de 32767 caracteres não cabem numa célula do Excel; grave em CSV"));
}

QTEST_GUILESS_MAIN(TstCsv)
#include "tst_csv.moc"
