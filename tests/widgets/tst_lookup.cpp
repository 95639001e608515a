/*
 * Qt Test cases for TLookupComboBox and its data-bound form TDBLookupComboBox, run against two
 * in-memory data sets: a three-row company list, and a three-row header table whose company code
 * points into that list. init builds both data sets fresh before each test and opens them. cleanup
 * deletes them and checks that the list still sits on row 0 and was opened once, so a box that
 * moved or reopened the list fails the test that used it. Each test sets up a box through
 * Configure, sets a key or moves the bound record, and checks the shown text, KeyValue and the
 * Changed signal.
 */
#include "MemoryDataSet.h"
#include "TDBLookupComboBox.h"
#include "TLookupComboBox.h"

#include "DataSource.h"
#include "Field.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

// Companies as the list; count headers holding a company code.
class TstLookup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyValueShowsTheChosenListField_data();
    void keyValueShowsTheChosenListField();
    void listChangesKeepTheKey();
    void operatorChoiceSetsTheKey();
    void readOnlyBoxTakesNoChoice();
    void boundBoxFollowsTheRecordAndWritesTheKey();
    void boundBoxRefusesAChoiceInBrowseState();

private:
    // List of companies, codes 001 to 003 with trade names; built in init and deleted last in
    // cleanup, after the sources that point to it.
    TMemoryDataSet *m_empresas = nullptr;
    TDataSource *m_dsEmpresas = nullptr;
    TMemoryDataSet *m_invc = nullptr;
    TDataSource *m_dsInvc = nullptr;
};

void TstLookup::init()
{
    m_empresas = new TMemoryDataSet({{QStringLiteral("Codigo da Empresa"), TFieldType::ftString, 3},
                                     {QStringLiteral("Nome Fantasia Empresa"), TFieldType::ftString, 20}},
                                    {{QStringLiteral("001"), QStringLiteral("Loja Centro")},
                                     {QStringLiteral("002"), QStringLiteral("Loja Norte")},
                                     {QStringLiteral("003"), QStringLiteral("Depósito")}});
    m_dsEmpresas = new TDataSource;
    m_dsEmpresas->SetDataSet(m_empresas);
    m_dsEmpresas->SetAutoEdit(false);
    m_empresas->Open();

    // The third header has a null company code, which the bound test uses to check that a missing
    // key shows empty text and a null KeyValue.
    m_invc = new TMemoryDataSet({{QStringLiteral("Numero do Lancamento"), TFieldType::ftString, 6},
                                 {QStringLiteral("Codigo da Empresa"), TFieldType::ftString, 3}},
                                {{QStringLiteral("000001"), QStringLiteral("002")},
                                 {QStringLiteral("000002"), QStringLiteral("003")},
                                 {QStringLiteral("000003"), QVariant()}});
    m_dsInvc = new TDataSource;
    m_dsInvc->SetDataSet(m_invc);
    m_invc->Open();
}

void TstLookup::cleanup()
{
    // Each source is deleted before its data set. The list is deleted last so the checks below can
    // still read it.
    delete m_dsInvc;
    delete m_invc;
    delete m_dsEmpresas;
    // The boxes read the list by position: never moved, never reopened.
    QCOMPARE(m_empresas->CurrentRow(), 0);
    // Opens counts calls to Open, and init's single call makes it 1. A test that reopens the list
    // must set it back, as listChangesKeepTheKey does.
    QCOMPARE(m_empresas->Opens, 1);
    delete m_empresas;
}

// Shared setup: the box keys by company code and shows two columns (code 40 wide, trade name 260
// wide). SetListFieldIndex(1) makes the trade name the closed box's text, which is why key 002
// shows "Loja Norte".
static void Configure(TLookupComboBox &box, TDataSource *list)
{
    box.SetListSource(list);
    box.SetKeyFieldName(QStringLiteral("Codigo da Empresa"));
    box.AddListColumn(QStringLiteral("Codigo da Empresa"), QStringLiteral("Código"), 40);
    box.AddListColumn(QStringLiteral("Nome Fantasia Empresa"), QStringLiteral("Nome Fantasia"), 260);
    box.SetListFieldIndex(1);
    box.SetDropDownWidth(300);
}

void TstLookup::keyValueShowsTheChosenListField_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("middle row") << QVariant(QStringLiteral("002")) << "Loja Norte";
    QTest::newRow("last row") << QVariant(QStringLiteral("003")) << "Depósito";
    // An unknown code, a null key and an empty string all show empty text, and KeyValue returns
    // each of them unchanged.
    QTest::newRow("not in the list") << QVariant(QStringLiteral("999")) << "";
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("empty text") << QVariant(QString()) << "";
}

void TstLookup::keyValueShowsTheChosenListField()
{
    QFETCH(QVariant, key);
    QFETCH(QString, shown);
    TLookupComboBox box;
    Configure(box, m_dsEmpresas);
    QCOMPARE(box.ListColumnCount(), 2);
    // The header of column 0 is the caption given to AddListColumn, not the field name.
    QCOMPARE(box.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));

    box.SetKeyValue(key);
    QCOMPARE(box.currentText(), shown);
    QCOMPARE(box.KeyValue(), key); // kept as given, found or not
}

void TstLookup::listChangesKeepTheKey()
{
    // The search bar's combo: trade name first, code second, shown closed.
    m_empresas->Close();
    TLookupComboBox box;
    box.SetListSource(m_dsEmpresas);
    box.SetKeyFieldName(QStringLiteral("Codigo da Empresa"));
    // With no list field index set, the shown text comes from the first of the ';'-separated
    // names, here the trade name.
    box.SetListFieldNames(QStringLiteral("Nome Fantasia Empresa;Codigo da Empresa"));
    box.SetKeyValue(QStringLiteral("003"));
    QCOMPARE(box.currentText(), QString());

    m_empresas->Open();
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.currentText(), QStringLiteral("Depósito"));
    // ChangeRow(2, 1, ...) edits column 1 of row 2, the trade name of the chosen key 003, and the
    // closed box's text follows the edit.
    m_empresas->ChangeRow(2, 1, QStringLiteral("Depósito Sul"));
    QCOMPARE(box.currentText(), QStringLiteral("Depósito Sul"));
    // Appending a row raises the item count to 4 but keeps key 003 and its text.
    m_empresas->AppendRow({QStringLiteral("004"), QStringLiteral("Loja Nova")});
    QCOMPARE(box.count(), 4);
    QCOMPARE(box.KeyValue().toString(), QStringLiteral("003"));
    QCOMPARE(box.currentText(), QStringLiteral("Depósito Sul"));
    // Close then Open leaves the list on row 0, as cleanup requires. This test opened the list
    // twice more, so Opens is set back to 1.
    m_empresas->Close();
    m_empresas->Open();
    m_empresas->Opens = 1;
}

void TstLookup::operatorChoiceSetsTheKey()
{
    TLookupComboBox box;
    Configure(box, m_dsEmpresas);
    box.SetKeyValue(QStringLiteral("001"));
    // The spy is made after the first SetKeyValue, so it counts only later changes.
    QSignalSpy changed(&box, &TLookupComboBox::Changed);

    box.SetKeyValue(QStringLiteral("002")); // set by code: no change event
    QCOMPARE(changed.count(), 0);

    box.setFocus();
    // From key 002 on row 1, Down moves to row 2 (key 003). An operator's choice emits Changed
    // exactly once.
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.KeyValue().toString(), QStringLiteral("003"));
    QCOMPARE(box.currentText(), QStringLiteral("Depósito"));
    QCOMPARE(changed.count(), 1);

    QTest::keyClick(&box, Qt::Key_Down); // already on the last row
    QCOMPARE(changed.count(), 1);
}

void TstLookup::readOnlyBoxTakesNoChoice()
{
    TLookupComboBox box;
    Configure(box, m_dsEmpresas);
    box.SetKeyValue(QStringLiteral("001"));
    box.SetReadOnly(true);
    QSignalSpy changed(&box, &TLookupComboBox::Changed);
    // KeyDown counts the key presses that reach the box even while it is read-only: Down and
    // Return make 2, although neither changes the key.
    QSignalSpy keys(&box, &TLookupComboBox::KeyDown);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Return); // still offered, for Enter to run a search
    // On a read-only box, showPopup leaves the drop-down view hidden.
    box.showPopup();
    QVERIFY(!box.view()->isVisible());
    QCOMPARE(box.KeyValue().toString(), QStringLiteral("001"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(keys.count(), 2);
}

void TstLookup::boundBoxFollowsTheRecordAndWritesTheKey()
{
    TDBLookupComboBox box;
    Configure(box, m_dsEmpresas);
    // Bound to the header source, the box shows the company of the current header: row 0 holds
    // 002, so the text is "Loja Norte".
    box.SetDataSource(m_dsInvc);
    box.SetDataField(QStringLiteral("Codigo da Empresa"));
    QCOMPARE(box.currentText(), QStringLiteral("Loja Norte"));
    m_invc->Next();
    QCOMPARE(box.currentText(), QStringLiteral("Depósito"));
    m_invc->Next();
    QCOMPARE(box.currentText(), QString());
    QVERIFY(box.KeyValue().isNull());

    // The change event sees the key already in the record.
    m_invc->First();
    // The header is put in edit state, so an operator's choice is written to the record.
    m_invc->Edit();
    QString seenInRecord;
    connect(&box, &TLookupComboBox::Changed, this,
            [&] { seenInRecord = m_invc->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString(); });
    box.setFocus();
    // Up moves from 002 on row 1 to row 0 (key 001). The lambda reads the field while Changed is
    // being emitted and already finds 001 there.
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(seenInRecord, QStringLiteral("001"));
    QCOMPARE(box.currentText(), QStringLiteral("Loja Centro"));
    m_invc->Post();
    QCOMPARE(m_invc->RowValue(0, 1).toString(), QStringLiteral("001"));
    // Opens stays 1, so writing the key and posting did not reopen the header table.
    QCOMPARE(m_invc->Opens, 1);
}

void TstLookup::boundBoxRefusesAChoiceInBrowseState()
{
    TDBLookupComboBox box;
    Configure(box, m_dsEmpresas);
    box.SetDataSource(m_dsInvc);
    box.SetDataField(QStringLiteral("Codigo da Empresa"));
    QSignalSpy changed(&box, &TLookupComboBox::Changed);
    box.setFocus();
    // The record is in browse state, so Down leaves the key 002 and its text, emits no Changed,
    // and writes nothing to the record.
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.currentText(), QStringLiteral("Loja Norte"));
    QCOMPARE(box.KeyValue().toString(), QStringLiteral("002"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_invc->RowValue(0, 1).toString(), QStringLiteral("002"));
}

QTEST_MAIN(TstLookup)
#include "tst_lookup.moc"
