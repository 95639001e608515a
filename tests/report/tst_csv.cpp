#include "CsvWriter.h"

#include <QBuffer>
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
};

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
    QTest::newRow("comma stays bare") << "1,5" << "1,5";
    QTest::newRow("formula =") << "=1+2" << "'=1+2";
    QTest::newRow("formula +") << "+cmd|' /C calc'!A0" << "'+cmd|' /C calc'!A0";
    QTest::newRow("formula -") << "-2+3" << "'-2+3";
    QTest::newRow("formula @") << "@SOMA(A1)" << "'@SOMA(A1)";
    QTest::newRow("formula with separator") << "=1;2" << "\"'=1;2\"";
    QTest::newRow("formula with quotes") << "=HYPERLINK(\"x\")" << "\"'=HYPERLINK(\"\"x\"\")\"";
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

void TstCsv::value_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("decimal comma") << QVariant(2.5) << "2,5";
    QTest::newRow("no thousands") << QVariant(1234567.25) << "1234567,25";
    QTest::newRow("negative") << QVariant(-0.125) << "-0,125";
    QTest::newRow("whole") << QVariant(3.0) << "3";
    QTest::newRow("tiny without exponent") << QVariant(0.00005) << "0,00005";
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

void TstCsv::lineGoesOutAsUtf8WithCrlf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TCsvWriter writer(&buffer);
    QVERIFY(writer.WriteLine(QStringList{QStringLiteral("Código do Item"), QStringLiteral("Descrição;x")}));
    QVERIFY(writer.WriteLine(QVariantList{QStringLiteral("001"), 2.5, QDate(2026, 12, 1)}));
    QVERIFY(writer.WriteLine(QVariantList{QStringLiteral("@SOMA(A1)"), -2.5}));
    QCOMPARE(buffer.data(), QByteArray("C\xc3\xb3" "digo do Item;\"Descri\xc3\xa7\xc3\xa3o;x\"\r\n001;2,5;01/12/2026\r\n"
                                       "'@SOMA(A1);-2,5\r\n"));
}

QTEST_GUILESS_MAIN(TstCsv)
#include "tst_csv.moc"
