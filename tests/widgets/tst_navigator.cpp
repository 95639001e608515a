/*
 * Qt Test cases for TDBNavigator. They check the enabled state of its First, Prior, Next and Last
 * buttons as the data set's position changes, clicks moving the data set, and the navigator
 * following appended rows, a change of data source and the deletion of that source. Rows builds a
 * one-column TMemoryDataSet behind a TDataSource, both parented to the caller's owner so they are
 * destroyed with it. Data gets the memory data set back from a source, and Enabled renders the
 * four buttons as a string of '1' and '0'.
 */
#include "MemoryDataSet.h"
#include "TDBNavigator.h"

#include "DataSource.h"

#include <QTest>
#include <QToolButton>

class TstNavigator : public QObject
{
    Q_OBJECT

private slots:
    void buttonsEnableByPosition_data();
    void buttonsEnableByPosition();
    void buttonsMoveTheDataSet();
    void followsRowsAddedAndAnotherDataSource();
};

// A data source on `count` rows, owned by `owner`; the data set opened when asked.
static TDataSource *Rows(int count, QObject *owner, bool open = true)
{
    // The row values are "1" to "count". With open false, a navigator can be attached before the
    // data set opens.
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows << QVariantList{QString::number(i + 1)};
    auto *data = new TMemoryDataSet({{QStringLiteral("Numero"), TFieldType::ftString, 6}}, rows, owner);
    auto *source = new TDataSource(owner);
    source->SetDataSet(data);
    if (open)
        data->Open();
    return source;
}

static TMemoryDataSet *Data(TDataSource *source)
{
    // The static_cast relies on every source in these tests being built by Rows.
    return static_cast<TMemoryDataSet *>(source->DataSet());
}

static QString Enabled(const TDBNavigator &nav)
{
    QString s;
    // The button order is First, Prior, Next, Last; for example "0011" means only Next and Last
    // are enabled.
    for (TNavigatorButton b : {TNavigatorButton::First, TNavigatorButton::Prior, TNavigatorButton::Next,
                               TNavigatorButton::Last})
        s += nav.Button(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

void TstNavigator::buttonsEnableByPosition_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row"); // -1: closed
    QTest::addColumn<QString>("enabled"); // first, prior, next, last
    QTest::newRow("first of three") << 3 << 0 << "0011";
    QTest::newRow("middle") << 3 << 1 << "1111";
    QTest::newRow("last") << 3 << 2 << "1100";
    QTest::newRow("only row") << 1 << 0 << "0000";
    // An open data set with no rows disables every button, just as a single row does.
    QTest::newRow("empty") << 0 << 0 << "0000";
    QTest::newRow("closed") << 3 << -1 << "0000";
}

void TstNavigator::buttonsEnableByPosition()
{
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(QString, enabled);
    QObject owner;
    TDataSource *source = Rows(rows, &owner, false);
    TDBNavigator nav;
    nav.SetDataSource(source);
    // The navigator is attached before the data set opens, so the buttons must follow the later
    // Open and MoveTo, not only the state at attach time.
    if (row >= 0) {
        Data(source)->Open();
        Data(source)->MoveTo(row);
    }
    QCOMPARE(Enabled(nav), enabled);
}

void TstNavigator::buttonsMoveTheDataSet()
{
    QObject owner;
    TDataSource *source = Rows(4, &owner);
    TMemoryDataSet *data = Data(source);
    TDBNavigator nav;
    nav.SetDataSource(source);

    nav.Click(TNavigatorButton::Next);
    QCOMPARE(data->CurrentRow(), 1);
    nav.Click(TNavigatorButton::Last);
    QCOMPARE(data->CurrentRow(), 3);
    nav.Click(TNavigatorButton::Next); // disabled at the end
    QCOMPARE(data->CurrentRow(), 3);
    nav.Click(TNavigatorButton::Prior);
    QCOMPARE(data->CurrentRow(), 2);
    nav.Click(TNavigatorButton::First);
    QCOMPARE(data->CurrentRow(), 0);
    // Prior on the first row leaves the position at 0.
    nav.Click(TNavigatorButton::Prior);
    QCOMPARE(data->CurrentRow(), 0);
    // One Open and no Close: the clicks only move the data set and never reopen it.
    QCOMPARE(data->Opens, 1);
    QCOMPARE(data->Closes, 0);
}

void TstNavigator::followsRowsAddedAndAnotherDataSource()
{
    QObject owner;
    TDataSource *source = Rows(2, &owner);
    TMemoryDataSet *data = Data(source);
    data->Last();
    TDBNavigator nav;
    nav.SetDataSource(source);
    QCOMPARE(Enabled(nav), QStringLiteral("1100"));
    // After Last on two rows, appending a third row leaves the data set on the middle row, so Next
    // and Last become enabled.
    data->AppendRow({QStringLiteral("3")});
    QCOMPARE(Enabled(nav), QStringLiteral("1111"));

    TDataSource *otherSource = Rows(3, &owner);
    // The new source sits on row 0 of 3. Moves on the old one no longer change the buttons.
    nav.SetDataSource(otherSource);
    QCOMPARE(Enabled(nav), QStringLiteral("0011"));
    data->First(); // the old source no longer drives the buttons
    QCOMPARE(Enabled(nav), QStringLiteral("0011"));
    delete otherSource;
    // Deleting the attached source leaves every button disabled.
    QCOMPARE(Enabled(nav), QStringLiteral("0000"));
}

QTEST_MAIN(TstNavigator)
#include "tst_navigator.moc"
