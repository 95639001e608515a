/*
 * Checks that TDataSetModel turns a data set's row signals into fine-grained model signals. init
 * builds a three-row TGridDataSet, a TDataSource over it, and a model with five columns, one of
 * which names a field the data set lacks; cleanup deletes them in reverse order. Formatting is
 * checked under the pt_BR locale set in init. Other tests check that a data reset, Open or Close
 * resets the model, that the model follows its source to another data set or to none, and that it
 * reads only the rows it is asked for, using the data set's Reads counter.
 */
#include "DataSetModel.h"
#include "GridDataSet.h"

#include "DataSource.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The field indexes used by RowValue and SetValue follow this order: 0 Sequencia, 1 description, 2
// quantity, 3 date.
const QList<TFieldDef> kFields{
    {QStringLiteral("Sequencia"), TFieldType::ftFloat, 0},
    {QStringLiteral("Descricao do Item"), TFieldType::ftString, 40},
    {QStringLiteral("Quantidade"), TFieldType::ftFloat, 0},
    {QStringLiteral("Data_Inclusao"), TFieldType::ftDate, 0},
};

QVariantList Row(int seq, const QString &desc, double qty)
{
    // A fixed date, so the date column always reads 15/05/2014.
    return {double(seq), desc, qty, QDate(2014, 5, 15)};
}

// The quantity column has no title, so its header falls back to the field name. The fifth column
// names a field that does not exist.
QList<TGridColumn> Columns()
{
    TGridColumn seq{QStringLiteral("Sequencia"), QStringLiteral("Sequência"), 55};
    seq.DisplayFormat = QStringLiteral("00000000");
    TGridColumn desc{QStringLiteral("Descricao do Item"), QStringLiteral("Descrição do Item"), 260};
    TGridColumn qty{QStringLiteral("Quantidade"), QString(), 90};
    // With pt_BR, -1234.5 is written as "-1.234,500": a dot for thousands, a comma for decimals,
    // three places, and the part after the semicolon used for negatives.
    qty.DisplayFormat = QStringLiteral(",0.000;-,0.000");
    TGridColumn date{QStringLiteral("Data_Inclusao"), QStringLiteral("Data"), 90};
    TGridColumn missing{QStringLiteral("Nao Existe"), QStringLiteral("?"), 50};
    return {seq, desc, qty, date, missing};
}

QStringList Shown(const QAbstractItemModel &model)
{
    return ColumnTexts(model, 1);
}

} // namespace

class TstDataSetModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void followsRowSignalsWithoutReset();
    void changeOfOneFieldTouchesOnlyItsColumns();
    void resetsOnDataResetOpenAndClose();
    void cellsFormattedAndAligned();
    void followsTheDataSourceToAnotherDataSet();
    void readsOnlyTheRowsAskedFor();

private:
    TGridDataSet *m_ds = nullptr;
    TDataSource *m_source = nullptr;
    TDataSetModel *m_model = nullptr;
};

void TstDataSetModel::init()
{
    // Set before the model reads any cell, so every number and date is formatted the Brazilian
    // way; cleanup puts the C locale back.
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    m_ds = new TGridDataSet(kFields, this);
    m_ds->Fill({Row(1, QStringLiteral("A"), 1), Row(2, QStringLiteral("B"), 2), Row(3, QStringLiteral("C"), 3)});
    m_ds->Open();
    m_source = new TDataSource(this);
    m_source->SetDataSet(m_ds);
    m_model = new TDataSetModel(this);
    m_model->SetColumns(Columns());
    m_model->SetDataSource(m_source);
}

void TstDataSetModel::cleanup()
{
    delete m_model;
    delete m_source;
    delete m_ds;
    QLocale::setDefault(QLocale::c());
}

void TstDataSetModel::followsRowSignalsWithoutReset()
{
    // The tester checks the model's consistency after every signal below, so a wrong row range
    // fails the test at once.
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(m_model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m_model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);

    m_ds->Append(Row(4, QStringLiteral("D"), 4));
    QCOMPARE(Shown(*m_model), (QStringList{"A", "B", "C", "D"}));
    // After this insert the second rowsInserted carries first row 1, which is what the check
    // further down reads.
    m_ds->InsertAt(1, Row(9, QStringLiteral("X"), 9)); // the tester checks neighbours around a middle insert
    QCOMPARE(Shown(*m_model), (QStringList{"A", "X", "B", "C", "D"}));
    // Removes B and C, which sit at rows 2 and 3 of A X B C D; that range shows up as the first
    // rowsRemoved signal.
    m_ds->RemoveAt(2, 2);
    QCOMPARE(Shown(*m_model), (QStringList{"A", "X", "D"}));
    m_ds->RemoveAt(0);
    // Row 1 is now D; only its description changes, which gives the single dataChanged signal.
    m_ds->SetValue(1, 1, QStringLiteral("E"));
    QCOMPARE(Shown(*m_model), (QStringList{"X", "E"}));

    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(inserted.at(1).at(1).toInt(), 1);
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(0).at(1).toInt(), 2);
    QCOMPARE(removed.at(0).at(2).toInt(), 3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
}

void TstDataSetModel::changeOfOneFieldTouchesOnlyItsColumns()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    // The third argument is a field index. Field 0 maps only to column 0, so the change covers
    // rows 0 to 2 in that one column.
    emit m_ds->RowsChanged(0, 2, 0); // renumbering "Sequencia"
    QCOMPARE(changed.count(), 1);
    const auto tl = changed.at(0).at(0).value<QModelIndex>();
    const auto br = changed.at(0).at(1).value<QModelIndex>();
    QCOMPARE(tl.row(), 0);
    QCOMPARE(br.row(), 2);
    QCOMPARE(tl.column(), 0);
    QCOMPARE(br.column(), 0);

    changed.clear();
    // Field -1 stands for the whole row, so the change spans every column up to the last, the
    // missing-field column 4.
    emit m_ds->RowsChanged(1, 1, -1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>().column(), Columns().size() - 1);
}

void TstDataSetModel::resetsOnDataResetOpenAndClose()
{
    QSignalSpy resets(m_model, &QAbstractItemModel::modelReset);
    // Replace sends DataReset, which the model answers with a single full reset.
    m_ds->Replace({Row(7, QStringLiteral("Z"), 1)});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(Shown(*m_model), QStringList{"Z"});

    m_ds->Close();
    // With the data set closed the model has no rows, and even index(0, 1) is invalid.
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(!m_model->index(0, 1).isValid());
    m_ds->Open();
    QCOMPARE(Shown(*m_model), QStringList{"Z"});
}

void TstDataSetModel::cellsFormattedAndAligned()
{
    // Field 2 is the quantity column, so this value is both formatted in the display role and
    // returned raw through ValueRole.
    m_ds->SetValue(0, 2, -1234.5);
    // The format "00000000" pads 1 to eight digits.
    QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("00000001"));
    QCOMPARE(m_model->index(0, 2).data().toString(), QStringLiteral("-1.234,500"));
    QCOMPARE(m_model->index(0, 2).data(TDataSetModel::ValueRole).toDouble(), -1234.5);
    QCOMPARE(m_model->index(0, 3).data().toString(), QStringLiteral("15/05/2014"));
    QCOMPARE(m_model->index(0, 4).data().toString(), QString()); // no such field: empty, no error
    QVERIFY(!m_model->HasField(4));

    QCOMPARE(m_model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição do Item"));
    QCOMPARE(m_model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Quantidade"));

    const auto align = [this](int column) {
        // Only the horizontal bits are compared; a float column defaults to right alignment and a
        // string column to left, unless the column sets its own.
        return m_model->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(align(2), Qt::AlignRight);
    QCOMPARE(align(1), Qt::AlignLeft);
    QList<TGridColumn> columns = Columns();
    columns[1].Alignment = Qt::AlignHCenter;
    m_model->SetColumns(columns);
    QCOMPARE(align(1), Qt::AlignHCenter);

    // The model is read-only: no cell is editable.
    QVERIFY(!(m_model->flags(m_model->index(0, 1)) & Qt::ItemIsEditable));
}

void TstDataSetModel::followsTheDataSourceToAnotherDataSet()
{
    // A second data set on the stack, opened with the same fields; switching the source to it
    // changes what the model shows.
    TGridDataSet other(kFields);
    other.Fill({Row(1, QStringLiteral("Q"), 1)});
    other.Open();
    m_source->SetDataSet(&other);
    QCOMPARE(Shown(*m_model), QStringList{"Q"});
    QCOMPARE(m_model->DataSet(), &other);

    auto *gone = new TGridDataSet(kFields);
    gone->Fill({Row(1, QStringLiteral("G"), 1)});
    gone->Open();
    m_source->SetDataSet(gone);
    QCOMPARE(m_model->rowCount(), 1);
    // Deleting the data set while the source still points at it leaves the model with no rows and
    // no current row.
    delete gone; // the search window deletes its helper's query while the grid shows it
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->CurrentRow(), -1);
}

void TstDataSetModel::readsOnlyTheRowsAskedFor()
{
    QList<QVariantList> rows;
    // Row i gets description "Item i". After removing index 25000, that index holds what was index
    // 25001, hence "Item 25001".
    for (int i = 0; i < 50000; ++i)
        rows << Row(i + 1, QStringLiteral("Item %1").arg(i), 1);
    m_ds->Replace(rows);
    m_ds->Reads = 0;
    // The tester may read many rows while it checks the model, so Reads is cleared again after it
    // is built.
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_ds->Reads = 0;
    m_ds->Append(Row(50001, QStringLiteral("novo"), 1));
    QCOMPARE(m_model->rowCount(), 50001);
    // Fewer than 50 reads among 50001 rows shows the model did not walk the data set on insert or
    // removal.
    QVERIFY2(m_ds->Reads < 50, qPrintable(QString::number(m_ds->Reads)));
    m_ds->Reads = 0;
    m_ds->RemoveAt(25000);
    QVERIFY2(m_ds->Reads < 50, qPrintable(QString::number(m_ds->Reads)));
    QCOMPARE(m_model->index(25000, 1).data().toString(), QStringLiteral("Item 25001"));
}

QTEST_GUILESS_MAIN(TstDataSetModel)
#include "tst_datasetmodel.moc"
