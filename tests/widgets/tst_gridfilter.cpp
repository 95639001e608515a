/*
 * Qt Test cases for the grid's filtering. They check how TFilterCondition::Parse reads typed text
 * per field type and how the result matches a raw value and its shown text. They also check dates
 * typed in the locale's order, text typed into a TDBGrid's filter row, and a TGridFilterModel that
 * tracks data set changes. init creates a four-line data set and a source under pt_BR for each
 * test, and cleanup deletes them and resets the locale. Grids and models are built inside each
 * test on top of that source. filteredRowsFollowTheDataSet runs QAbstractItemModelTester and
 * checks that inserts, removals and edits reach the view as row signals rather than resets.
 */
#include "DBGrid.h"
#include "DataSetModel.h"
#include "Field.h"
#include "FilterCondition.h"
#include "GridDataSet.h"
#include "GridFilterHeader.h"
#include "GridFilterModel.h"

#include "DataSource.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

const QList<TFieldDef> kFields{
    {QStringLiteral("Codigo do Item"), TFieldType::ftString, 10},
    {QStringLiteral("Descricao do Item"), TFieldType::ftString, 40},
    {QStringLiteral("Quantidade"), TFieldType::ftFloat, 0},
    {QStringLiteral("Data_Inclusao"), TFieldType::ftDate, 0},
};

// Rows default to 15/05/2014, so PORCA and ARRUELA share that date and an equality filter on it
// returns both.
QVariantList Row(const QString &code, const QString &desc, double qty, const QDate &date = QDate(2014, 5, 15))
{
    return {code, desc, qty, date};
}

// Only the quantity column has a display format, which makes its shown text "5,000"-style; the
// other columns show their values' default text.
QList<TGridColumn> Columns()
{
    TGridColumn qty(QStringLiteral("Quantidade"));
    qty.DisplayFormat = QStringLiteral(",0.000;-,0.000");
    return {TGridColumn(QStringLiteral("Codigo do Item")), TGridColumn(QStringLiteral("Descricao do Item")), qty,
            TGridColumn(QStringLiteral("Data_Inclusao"))};
}

QList<QVariantList> Lines()
{
    return {
        Row(QStringLiteral("12345"), QStringLiteral("PARAFUSO SEXTAVADO"), 2, QDate(2014, 5, 14)),
        Row(QStringLiteral("22222"), QStringLiteral("PORCA SEXTAVADA"), 5),
        Row(QStringLiteral("33333"), QStringLiteral("ARRUELA LISA"), 12.5),
        Row(QStringLiteral("12399"), QStringLiteral("PREGO"), 1000, QDate(2014, 6, 1)),
    };
}

// The code column's texts, in the model's row order, are compared against expected lists.
QStringList Codes(const QAbstractItemModel &model)
{
    return ColumnTexts(model, 0);
}

} // namespace

class TstGridFilter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void conditions_data();
    void conditions();
    void datesInTheLocalesOrder_data();
    void datesInTheLocalesOrder();
    void blankOrBareOperatorSetsNoCondition();
    void filterRowFiltersTheGrid_data();
    void filterRowFiltersTheGrid();
    void filteredRowsFollowTheDataSet();
    void emptyFilterRowPassesThrough();

private:
    TGridDataSet *m_ds = nullptr;
    TDataSource *m_source = nullptr;
};

void TstGridFilter::init()
{
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    m_ds = new TGridDataSet(kFields, this);
    m_ds->Fill(Lines());
    m_ds->Open();
    m_source = new TDataSource(this);
    m_source->SetDataSet(m_ds);
}

void TstGridFilter::cleanup()
{
    delete m_source;
    delete m_ds;
    QLocale::setDefault(QLocale::c());
}

void TstGridFilter::conditions_data()
{
    QTest::addColumn<int>("type");
    // beginsWith chooses the match used for plain text typed without '*' or an operator.
    QTest::addColumn<bool>("beginsWith"); // the column's default for plain text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("matches");

    const int text = int(TFieldType::ftString);
    const int number = int(TFieldType::ftFloat);
    const int date = int(TFieldType::ftDate);
    const QVariant banana(QStringLiteral("Banana"));
    const QString b = QStringLiteral("Banana");

    QTest::newRow("text contains") << text << false << "nan" << banana << b << true;
    QTest::newRow("text contains ignores case") << text << false << "NAN" << banana << b << true;
    QTest::newRow("text contains misses") << text << false << "xyz" << banana << b << false;
    QTest::newRow("text begins with column") << text << true << "ban" << banana << b << true;
    // Under begins-with, "nan" inside "Banana" does not match.
    QTest::newRow("text begins with misses inside") << text << true << "nan" << banana << b << false;
    // A trailing '*' means begins-with even when the default is contains.
    QTest::newRow("text trailing star begins") << text << false << "ana*" << banana << b << false;
    // A leading '*' means contains even when the default is begins-with.
    QTest::newRow("text leading star contains") << text << true << "*nan" << banana << b << true;
    // '=' compares the whole text without regard to case; a prefix does not count.
    QTest::newRow("text equals whole") << text << false << "=banana" << banana << b << true;
    QTest::newRow("text equals not part") << text << false << "=ban" << banana << b << false;
    QTest::newRow("text not equal") << text << false << "<>banana" << banana << b << false;

    QTest::newRow("number greater") << number << false << ">5" << QVariant(5.5) << "5,500" << true;
    QTest::newRow("number greater excludes equal") << number << false << ">5" << QVariant(5.0) << "5,000" << false;
    QTest::newRow("number greater or equal") << number << false << ">= 5" << QVariant(5.0) << "5,000" << true;
    // Operands are read with the locale's decimal comma, and grouped numbers such as "1.234,5"
    // also parse.
    QTest::newRow("number less regional decimal") << number << false << "<2,5" << QVariant(2.0) << "2,000" << true;
    QTest::newRow("number equals grouped") << number << false << "=1.234,5" << QVariant(1234.5) << "1.234,500" << true;
    QTest::newRow("number plain equals") << number << false << "5" << QVariant(5.0) << "5,000" << true;
    // A plain number without an operator means equality, not a search in the shown text "50,000".
    QTest::newRow("number plain not contains") << number << false << "5" << QVariant(50.0) << "50,000" << false;
    QTest::newRow("number not equal") << number << false << "<>3" << QVariant(4.0) << "4,000" << true;
    // A null value fails even "<>", so empty cells never pass a comparison.
    QTest::newRow("number null fails") << number << false << "<>3" << QVariant() << "" << false;
    // An operand that cannot be read still yields a condition, but one that matches nothing.
    QTest::newRow("number bad operand matches nothing") << number << false << ">abc" << QVariant(4.0) << "4,000" << false;
    // 0.1 + 0.2 is not exactly 0.3 in binary yet counts as equal, so equality tolerates that
    // drift.
    QTest::newRow("number sums drift still equal") << number << false << "=0,3" << QVariant(0.1 + 0.2) << "0,300" << true;

    QTest::newRow("date equals") << date << false << "=15/05/2014" << QVariant(QDate(2014, 5, 15)) << "15/05/2014" << true;
    // A timestamp value is compared by its day only.
    QTest::newRow("date equals a timestamp's day") << date << false << "=15/05/2014"
                                                   << QVariant(QDateTime(QDate(2014, 5, 15), QTime(10, 30))) << "15/05/2014" << true;
    QTest::newRow("date equals other day") << date << false << "=15/05/2014" << QVariant(QDate(2014, 5, 16)) << "16/05/2014" << false;
    QTest::newRow("date before") << date << false << "<15/05/2014" << QVariant(QDate(2014, 5, 14)) << "14/05/2014" << true;
    QTest::newRow("date on or after") << date << false << ">=01/06/2014" << QVariant(QDate(2014, 5, 31)) << "31/05/2014" << false;
    QTest::newRow("date plain") << date << false << "15/05/2014" << QVariant(QDate(2014, 5, 15)) << "15/05/2014" << true;
    // Date text that cannot be read as a full date is matched as contains against the shown text.
    QTest::newRow("date partial text contains") << date << false << "05/2014" << QVariant(QDate(2014, 5, 3)) << "03/05/2014" << true;
}

void TstGridFilter::conditions()
{
    QFETCH(int, type);
    QFETCH(bool, beginsWith);
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(bool, matches);
    const auto condition = TFilterCondition::Parse(typed, TFieldType(type), beginsWith ? TTextMatch::BeginsWith : TTextMatch::Contains);
    QVERIFY(condition.has_value());
    QCOMPARE(condition->Matches(value, shown), matches);
}

// A date typed as the grid shows it, in the locale's order with a four-digit
// year, is that date.
void TstGridFilter::datesInTheLocalesOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("value");
    QTest::addColumn<bool>("matches");
    QTest::newRow("en_US month first") << "en_US" << "=5/10/2014" << QDate(2014, 5, 10) << true;
    QTest::newRow("en_US not day first") << "en_US" << "=5/10/2014" << QDate(2014, 10, 5) << false;
    QTest::newRow("en_US as the grid shows it") << "en_US" << "=05/10/2014" << QDate(2014, 5, 10) << true;
    QTest::newRow("de_DE") << "de_DE" << "=10.05.2014" << QDate(2014, 5, 10) << true;
    QTest::newRow("pt_PT") << "pt_PT" << "<11/05/2014" << QDate(2014, 5, 10) << true;
}

void TstGridFilter::datesInTheLocalesOrder()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QDate, value);
    QFETCH(bool, matches);
    QLocale::setDefault(QLocale(locale));
    // Without a third argument, Parse uses its default text match.
    const auto condition = TFilterCondition::Parse(typed, TFieldType::ftDate);
    QVERIFY(condition.has_value());
    // The shown text comes from TField::FormatValue under the locale just set, as the grid would
    // show it.
    QCOMPARE(condition->Matches(value, TField::FormatValue(TFieldType::ftDate, value)), matches);
}

void TstGridFilter::blankOrBareOperatorSetsNoCondition()
{
    // Blank text, spaces only, a bare operator, or an operator followed by a space yields no
    // condition at all rather than one that rejects every row.
    for (const QString &typed : {QString(), QStringLiteral("   "), QStringLiteral(">="), QStringLiteral("< ")})
        QVERIFY2(!TFilterCondition::Parse(typed, TFieldType::ftFloat).has_value(), qPrintable(typed));
}

void TstGridFilter::filterRowFiltersTheGrid_data()
{
    QTest::addColumn<QStringList>("typed"); // one per column
    QTest::addColumn<QStringList>("codes");

    // "sextava" matches SEXTAVADO and SEXTAVADA.
    QTest::newRow("description contains") << QStringList{"", "sextava", "", ""} << QStringList{"12345", "22222"};
    QTest::newRow("code contains") << QStringList{"123", "", "", ""} << QStringList{"12345", "12399"};
    // Only 12.5 and 1000 exceed 5; PORCA's 5 is excluded.
    QTest::newRow("quantity greater") << QStringList{"", "", ">5", ""} << QStringList{"33333", "12399"};
    QTest::newRow("date equals") << QStringList{"", "", "", "=15/05/2014"} << QStringList{"22222", "33333"};
    // Conditions on different columns are combined with AND: PARAFUSO fails the quantity test.
    QTest::newRow("two columns and") << QStringList{"", "sextava", ">=5", ""} << QStringList{"22222"};
    QTest::newRow("nothing matches") << QStringList{"", "", "<0", ""} << QStringList{};
}

void TstGridFilter::filterRowFiltersTheGrid()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, codes);
    TDBGrid grid;
    grid.SetColumns(Columns());
    grid.SetDataSource(m_source);
    // Each column's edit receives keystrokes; an empty string types nothing, which leaves that
    // column unfiltered.
    for (int column = 0; column < typed.size(); ++column)
        QTest::keyClicks(grid.FilterHeader()->FilterEdit(column), typed.at(column));
    QCOMPARE(Codes(*grid.View()->model()), codes);

    grid.ClearFilter();
    // ClearFilter brings back all four rows.
    QCOMPARE(grid.View()->model()->rowCount(), Lines().size());
}

void TstGridFilter::filteredRowsFollowTheDataSet()
{
    TDataSetModel model;
    model.SetColumns(Columns());
    model.SetDataSource(m_source);
    TGridFilterModel filter;
    filter.SetModel(&model);
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // One slot per column; only the quantity column receives a condition. ">4" passes 5, 12.5 and
    // 1000.
    TGridFilterModel::Conditions conditions(4);
    conditions[2] = TFilterCondition::Parse(QStringLiteral(">4"), TFieldType::ftFloat);
    filter.SetConditions(conditions);
    QCOMPARE(Codes(filter), (QStringList{"22222", "33333", "12399"}));
    QSignalSpy resets(&filter, &QAbstractItemModel::modelReset);

    m_ds->Append(Row(QStringLiteral("44444"), QStringLiteral("BUCHA"), 10));       // passes
    m_ds->Append(Row(QStringLiteral("55555"), QStringLiteral("ARAME"), 1));        // hidden
    // Source order is now 12345, 66666, 22222, 33333, 12399, 44444, 55555, and the filter must
    // keep that order.
    m_ds->InsertAt(1, Row(QStringLiteral("66666"), QStringLiteral("CHAPA"), 8));   // passes, in the middle
    QCOMPARE(Codes(filter), (QStringList{"66666", "22222", "33333", "12399", "44444"}));
    m_ds->RemoveAt(0);                                                              // a hidden row
    // After the first removal, rows 1 and 2 of the source are 22222 and 33333.
    m_ds->RemoveAt(1, 2);                                                           // 22222 and 33333
    QCOMPARE(Codes(filter), (QStringList{"66666", "12399", "44444"}));
    // The source is now 66666, 12399, 44444, 55555. Row 3 (55555) rises to 9 and passes; row 0
    // (66666) drops to 1 and leaves.
    m_ds->SetValue(3, 2, 9.0);   // 55555 now passes
    m_ds->SetValue(0, 2, 1.0);   // 66666 no longer does
    // Row 1 is 12399, which stays shown; editing a column without a condition must still reach the
    // filtered data.
    m_ds->SetValue(1, 1, QStringLiteral("PREGO 18x27")); // shown row, unfiltered column
    QCOMPARE(Codes(filter), (QStringList{"12399", "44444", "55555"}));
    QCOMPARE(filter.index(0, 1).data().toString(), QStringLiteral("PREGO 18x27"));
    // Every change above arrived as row signals; no model reset was emitted.
    QCOMPARE(resets.count(), 0);
    // Each filtered row maps back to the source row with the same code.
    for (int row = 0; row < filter.rowCount(); ++row)
        QCOMPARE(filter.mapToSource(filter.index(row, 0)).data().toString(), Codes(filter).at(row));

    // After Replace with the original lines, the original three rows pass again.
    m_ds->Replace(Lines());
    QCOMPARE(Codes(filter), (QStringList{"22222", "33333", "12399"}));
}

void TstGridFilter::emptyFilterRowPassesThrough()
{
    TDBGrid grid;
    grid.SetColumns(Columns());
    grid.SetDataSource(m_source);
    QLineEdit *edit = grid.FilterHeader()->FilterEdit(1);
    QTest::keyClicks(edit, QStringLiteral("PREGO"));
    // Typing into the description edit applies a filter at once.
    QVERIFY(grid.FilterModel()->Filtering());
    edit->clear();
    QVERIFY(!grid.FilterModel()->Filtering());
    // A bare operator sets no condition, so filtering stays off.
    QTest::keyClicks(grid.FilterHeader()->FilterEdit(2), QStringLiteral(">=")); // operator alone: nothing yet
    QVERIFY(!grid.FilterModel()->Filtering());

    // while passing through, the grid sees the model's own row signals
    QSignalSpy inserted(grid.View()->model(), &QAbstractItemModel::rowsInserted);
    m_ds->Append(Row(QStringLiteral("77777"), QStringLiteral("X"), 1));
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row: the append lands at index 4, after the four
    // initial lines.
    QCOMPARE(inserted.at(0).at(1).toInt(), Lines().size());
}

QTEST_MAIN(TstGridFilter)
#include "tst_gridfilter.moc"
