/*
 * Data-driven Qt Test cases for FormatFloat. Each case formats a value with a pattern under a
 * given locale and compares the text exactly. The patterns use semicolon sections for positive,
 * negative and zero values, '0' for required digits and '#' for optional ones, a comma for
 * grouping, and quoted literal text. The locale supplies the grouping and decimal characters.
 * followsDefaultLocale checks that the overload without a locale formats with QLocale's current
 * default.
 */
#include "FormatFloat.h"

#include <QtTest>

class TstFormatFloat : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data();
    void patterns();
    void followsDefaultLocale();
};

void TstFormatFloat::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    const QString qty = QStringLiteral(",0.000;-,0.000");
    const QString cost = QStringLiteral(",0.00000;-,0.00000");
    const QString items = QStringLiteral("Qtd Itens: 0;-0");
    const QString br = QStringLiteral("pt_BR");
    const QString c = QStringLiteral("C");

    // A pattern of eight zeros pads to eight digits but never truncates a wider value.
    QTest::newRow("sequence padded") << "00000000" << 7.0 << br << "00000007";
    QTest::newRow("sequence wider than pattern") << "00000000" << 123456789.0 << br << "123456789";
    // 2.5 rounds up to 3, half away from zero.
    QTest::newRow("sequence rounds") << "00000000" << 2.5 << br << "00000003";

    QTest::newRow("qty grouped pt_BR") << qty << 1234.5 << br << "1.234,500";
    // The same pattern under C uses ',' for grouping and '.' for decimals.
    QTest::newRow("qty grouped C") << qty << 1234.5 << c << "1,234.500";
    QTest::newRow("qty negative section") << qty << -1234.5 << br << "-1.234,500";
    QTest::newRow("qty millions") << qty << 1234567.891 << br << "1.234.567,891";
    QTest::newRow("qty below thousand") << qty << 12.0 << br << "12,000";
    QTest::newRow("qty zero") << qty << 0.0 << br << "0,000";
    // -0.0004 rounds to zero at three places, and the result takes the positive form with no minus
    // sign.
    QTest::newRow("qty negative rounding to zero is unsigned") << qty << -0.0004 << br << "0,000";
    // Rounding to 1000 adds a digit, which then needs a group separator: "1.000,000".
    QTest::newRow("qty rounding carries into a group") << qty << 999.9996 << br << "1.000,000";

    QTest::newRow("cost five places") << cost << 12.345678 << br << "12,34568";
    QTest::newRow("cost negative fraction") << cost << -0.5 << br << "-0,50000";
    QTest::newRow("cost sum of many") << cost << 98765.4321 << br << "98.765,43210";

    QTest::newRow("items text kept") << items << 3.0 << br << "Qtd Itens: 3";
    QTest::newRow("items zero") << items << 0.0 << br << "Qtd Itens: 0";
    QTest::newRow("items no grouping") << items << 1234.0 << br << "Qtd Itens: 1234";
    // A negative value uses the second section, "-0", which carries none of the first section's
    // text.
    QTest::newRow("items negative section has no text") << items << -2.0 << br << "-2";

    QTest::newRow("two places") << "0.00" << 1.5 << br << "1,50";
    QTest::newRow("two places half away from zero") << "0.00" << 0.125 << br << "0,13";
    // 2.675 has no exact binary form yet rounds to 2,68, so rounding is done on the decimal value.
    QTest::newRow("two places decimal rounding") << "0.00" << 2.675 << br << "2,68";
    QTest::newRow("two places one section negative") << "0.00" << -1.5 << br << "-1,50";
    // Without a comma in the pattern there is no grouping, whatever the locale.
    QTest::newRow("two places C locale") << "0.00" << 1234.5 << c << "1234.50";

    // Double-quoted text is copied as is, ahead of the grouped number.
    QTest::newRow("quoted text") << "\"R$ \",0.00" << 1234.5 << br << "R$ 1.234,50";
    QTest::newRow("optional digits dropped") << "#,##0.##" << 1234.5 << br << "1.234,5";
    QTest::newRow("optional digits all zero") << "#,##0.##" << 7.0 << br << "7";
    // A third section is used for exactly zero; single quotes also mark literal text.
    QTest::newRow("zero section") << "0.00;(0.00);'zero'" << 0.0 << br << "zero";
    QTest::newRow("negative in parentheses") << "0.00;(0.00);'zero'" << -3.0 << br << "(3,00)";
    // An empty negative section falls back to the first section with a minus sign: -1.25 becomes
    // "-1,3", half away from zero.
    QTest::newRow("empty negative section uses the first") << "0.0;;Z" << -1.25 << br << "-1,3";
}

void TstFormatFloat::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(pattern, value, QLocale(locale)), expected);
}

void TstFormatFloat::followsDefaultLocale()
{
    // The current default is saved and restored before the comparisons, so a failing QCOMPARE
    // cannot leave the global locale changed.
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    const QString br = FormatFloat(QStringLiteral(",0.000;-,0.000"), 1234.5);
    QLocale::setDefault(QLocale::c());
    const QString c = FormatFloat(QStringLiteral(",0.000;-,0.000"), 1234.5);
    QLocale::setDefault(saved);
    QCOMPARE(br, QStringLiteral("1.234,500"));
    QCOMPARE(c, QStringLiteral("1,234.500"));
}

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstFormatFloat)
#include "tst_formatfloat.moc"
