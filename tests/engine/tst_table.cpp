/*
 * Qt Test cases for TTable as a dataset. They cover open and close state, navigation, Locate and
 * FindKey on indexes, master-detail links through TDataSource, filters, and edit, insert and
 * delete with their hooks. They also cover changes made by a second session or by raw statements,
 * checks of declared fields, and conversion of field values. Each case builds a TEngineDrive and
 * opens tables on it. Column reads one field by walking from First to Eof. Stored does the same
 * through a new table, so it shows what storage holds. initTestCase sets Brazilian Portuguese as
 * the default locale, and the cases expect dates to read day first and decimals to use a comma.
 * cleanupTestCase restores the earlier locale.
 */
#include "DataSource.h"
#include "EngineDrive.h"

#include <QLocale>
#include <QSignalSpy>

namespace {

// Column names of the header and line tables, spelled as stored, with spaces.
const QString Numero = QStringLiteral("Numero do Lancamento");
const QString Empresa = QStringLiteral("Codigo da Empresa");
const QString Data = QStringLiteral("Data_Inclusao");
const QString Item = QStringLiteral("Codigo do Item");
const QString Barras = QStringLiteral("Codigo de Barras");
const QString Quantidade = QStringLiteral("Quantidade");
const QString Sequencia = QStringLiteral("Sequencia");
const QString Situacao = QStringLiteral("Situacao");
const QString Observacao = QStringLiteral("Observacao");

// Values of one field over the whole range, in order, read by navigation.
QStringList Column(TTable &table, const QString &field)
{
    QStringList values;
    // The loop moves the cursor and leaves the table at Eof. A caller that needs a particular
    // record must move to it again after calling Column.
    for (table.First(); !table.Eof(); table.Next())
        values << table.FieldByName(field)->AsString();
    return values;
}

// The rows a fresh table on the same drive sees.
QStringList Stored(const TEngineDrive &drive, const QString &tableName, const QString &field)
{
    // A new table object does not see unposted edits or cached rows held by other tables, so the
    // result shows what was written.
    auto table = drive.Table(tableName);
    table->Open();
    return Column(*table, field);
}

} // namespace

class TstTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void openCloseActiveEmpty();
    void locate_data();
    void locate();
    void locateBadValueKeepsRecord();
    void findKeyOnItemIndexes_data();
    void findKeyOnItemIndexes();
    void unknownIndexChangesNothing();
    void detailFollowsMaster();
    void detailOfAppendedMaster();
    void filter_data();
    void filter();
    void badFilterChangesNothing();
    void navigation();
    void editPostCancelState();
    void navigatingPostsPendingEdit();
    void appendDeleteRefresh();
    void deleteHooksInOrder();
    void failingBeforeDeleteKeepsRow();
    void idsNeverReused();
    void rowGoneElsewhere();
    void locateReadsStoredValues();
    void beforeInsertInTheInsertTransaction();
    void forgetRowsDeletedByAStatement();
    void declaredFields_data();
    void declaredFields();
    void widthOverflowChangesNothing_data();
    void widthOverflowChangesNothing();
    void keyViolation();
    void nullReadsAsEmptyString();
    void fieldConversions();
    void valueOfWrongTypeIsRejected();
    void specialCharactersRoundTrip_data();
    void specialCharactersRoundTrip();

private:
    // The locale in effect before the run, saved so cleanupTestCase can restore it.
    QLocale m_savedLocale;
};

void TstTable::initTestCase()
{
    TAVO_EXIGIR_BANCO();
    // Saved before it is changed, because QLocale::setDefault affects every QLocale created later
    // in the process.
    m_savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TstTable::cleanupTestCase()
{
    QLocale::setDefault(m_savedLocale);
}

void TstTable::openCloseActiveEmpty()
{
    TEngineDrive drive;
    auto header = drive.Table(QStringLiteral("TAB_INVC.DB"));
    QVERIFY(!header->Active());
    QCOMPARE(header->State(), TDataSetState::dsInactive);
    header->Open();
    QVERIFY(header->Active());
    QVERIFY(header->IsEmpty());
    // An empty open table is at Eof as soon as it opens.
    QVERIFY(header->Eof());
    QCOMPARE(header->State(), TDataSetState::dsBrowse);
    TEngineDrive::AddHeader(*header, QStringLiteral("000001"));
    QVERIFY(!header->IsEmpty());
    QCOMPARE(header->RecordCount(), 1);
    header->Close();
    QVERIFY(!header->Active());
    // A closed table reports 0 records even though the row is stored.
    QCOMPARE(header->RecordCount(), 0);
    header->Open();
    QVERIFY(!header->IsEmpty());
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000001"));
}

// The three rows added in locate() are 000001/1 (company 001, 5 Mar 2014, ABC, 2.5), 000001/2
// (001, 5 Mar, abc, 10) and 000002/1 (0001, 3 Feb, ABC, 2.5, cost 1.125). "03/02/2014" reads as 3
// Feb, so it finds 000002/1. "02/03/2014" is 2 Mar, which no row has. Company "1" does not match
// "001" because codes compare as text.
void TstTable::locate_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected"); // "Numero/Sequencia" of the found line; empty: not found

    QTest::newRow("exact text") << Item << QStringList{QStringLiteral("ABC")} << QStringLiteral("000001/1");
    QTest::newRow("case-sensitive") << Item << QStringList{QStringLiteral("abc")} << QStringLiteral("000001/2");
    QTest::newRow("no partial match") << Item << QStringList{QStringLiteral("AB")} << QString();
    QTest::newRow("company codes are text") << QStringLiteral("Codigo da Empresa;Codigo do Item")
                                            << QStringList{QStringLiteral("1"), QStringLiteral("ABC")} << QString();
    QTest::newRow("several fields with a date")
        << QStringLiteral("Codigo da Empresa;Data_Inclusao;Codigo do Item")
        << QStringList{QStringLiteral("0001"), QStringLiteral("03/02/2014"), QStringLiteral("ABC")}
        << QStringLiteral("000002/1");
    QTest::newRow("date reads day first")
        << QStringLiteral("Codigo da Empresa;Data_Inclusao")
        << QStringList{QStringLiteral("0001"), QStringLiteral("02/03/2014")} << QString();
    // Both 000001/1 and 000002/1 hold ABC with 2,5. The first in order is returned, even though
    // the cursor starts on the last row.
    QTest::newRow("decimal comma") << QStringLiteral("Codigo do Item;Quantidade")
                                   << QStringList{QStringLiteral("ABC"), QStringLiteral("2,5")}
                                   << QStringLiteral("000001/1");
    QTest::newRow("whole number") << Quantidade << QStringList{QStringLiteral("10")} << QStringLiteral("000001/2");
    QTest::newRow("number differs") << Quantidade << QStringList{QStringLiteral("2,4")} << QString();
    QTest::newRow("money field") << QStringLiteral("Custo Unitario") << QStringList{QStringLiteral("1,125")}
                                 << QStringLiteral("000002/1");
}

void TstTable::locate()
{
    QFETCH(QString, fields);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);

    TEngineDrive drive;
    auto lines = drive.Table(QStringLiteral("Tab_invi"));
    lines->Open();
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000001")}, {Sequencia, 1}, {Empresa, QStringLiteral("001")},
                               {Data, QDate(2014, 3, 5)}, {Item, QStringLiteral("ABC")}, {Quantidade, 2.5}});
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000001")}, {Sequencia, 2}, {Empresa, QStringLiteral("001")},
                               {Data, QDate(2014, 3, 5)}, {Item, QStringLiteral("abc")}, {Quantidade, 10}});
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000002")}, {Sequencia, 1}, {Empresa, QStringLiteral("0001")},
                               {Data, QDate(2014, 2, 3)}, {Item, QStringLiteral("ABC")}, {Quantidade, 2.5},
                               {QStringLiteral("Custo Unitario"), 1.125}});
    lines->Last();
    const bool found = lines->Locate(fields, values);
    QCOMPARE(found, !expected.isEmpty());
    const QString at = lines->FieldByName(Numero)->AsString() + QLatin1Char('/')
                       + lines->FieldByName(Sequencia)->AsString();
    QCOMPARE(at, found ? expected : QStringLiteral("000002/1"));
    const QStringList order{QStringLiteral("000001/1"), QStringLiteral("000001/2"), QStringLiteral("000002/1")};
    // CurrentRow is the zero-based position in key order. For example, 000001/2 is row 1.
    QCOMPARE(lines->CurrentRow(), order.indexOf(at));
}

void TstTable::locateBadValueKeepsRecord()
{
    TEngineDrive drive;
    // Headers leaves the cursor on the last row it added. AddHeader then makes 000002, at row 1,
    // the current record.
    auto header = drive.Headers({QStringLiteral("000001")});
    TEngineDrive::AddHeader(*header, QStringLiteral("000002"), QStringLiteral("001"), QDate(2014, 3, 6));
    // 31/02/2014 is not a real date. The conversion fails before any search moves the cursor.
    QVERIFY_THROWS_EXCEPTION(EConvertError, header->Locate(Data, QStringList{QStringLiteral("31/02/2014")}));
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000002"));
    QCOMPARE(header->CurrentRow(), 1);
}

// Item 3's barcode 0000000001 is item 1's code, so codes and barcodes overlap. A key is matched
// only within the index it is looked up in. "exact only" gives a nine-digit prefix, which matches
// nothing.
void TstTable::findKeyOnItemIndexes_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("description"); // empty: not found

    QTest::newRow("item code") << Item << QStringLiteral("0000000002") << QStringLiteral("CANETA AZUL");
    QTest::newRow("barcode") << Barras << QStringLiteral("7891000100103") << QStringLiteral("LAPIS");
    QTest::newRow("item code is no barcode") << Barras << QStringLiteral("0000000002") << QString();
    QTest::newRow("barcode is no item code") << Item << QStringLiteral("7891000100103") << QString();
    QTest::newRow("exact only") << Item << QStringLiteral("000000000") << QString();
}

void TstTable::findKeyOnItemIndexes()
{
    QFETCH(QString, index);
    QFETCH(QString, key);
    QFETCH(QString, description);

    TEngineDrive drive;
    {
        auto writer = drive.Table(QStringLiteral("ITENS.DB"));
        writer->Open();
        TEngineDrive::Add(*writer, {{Item, QStringLiteral("0000000001")}, {Barras, QStringLiteral("7891000100103")},
                                    {QStringLiteral("Descricao do Item"), QStringLiteral("LAPIS")}});
        TEngineDrive::Add(*writer, {{Item, QStringLiteral("0000000002")}, {Barras, QStringLiteral("0000000009")},
                                    {QStringLiteral("Descricao do Item"), QStringLiteral("CANETA AZUL")}});
        TEngineDrive::Add(*writer, {{Item, QStringLiteral("0000000003")}, {Barras, QStringLiteral("0000000001")},
                                    {QStringLiteral("Descricao do Item"), QStringLiteral("BORRACHA")}});
    }
    auto items = drive.Table(QStringLiteral("ITENS.DB"));
    items->SetReadOnly(true);
    items->SetIndexName(Item);
    items->Open();
    QCOMPARE(Column(*items, Item), (QStringList{QStringLiteral("0000000001"), QStringLiteral("0000000002"),
                                                QStringLiteral("0000000003")}));
    items->First();

    // Both indexes in turn, as a read does; the order follows the index.
    items->SetIndexName(Barras);
    QCOMPARE(Column(*items, Barras), (QStringList{QStringLiteral("0000000001"), QStringLiteral("0000000009"),
                                                  QStringLiteral("7891000100103")}));
    items->SetIndexName(index);
    QCOMPARE(items->IndexName(), index);
    items->First();
    const bool found = items->FindKey({key});
    QCOMPARE(found, !description.isEmpty());
    // A miss leaves the record that First chose under that index. That is LAPIS (code 0000000001)
    // under Item, and BORRACHA (barcode 0000000001) under Barras.
    QCOMPARE(items->FieldByName(QStringLiteral("Descricao do Item"))->AsString(),
             found ? description : (index == Item ? QStringLiteral("LAPIS") : QStringLiteral("BORRACHA")));
    if (found) {
        QCOMPARE(items->FieldByName(index)->AsString(), key);
        const int row = items->CurrentRow();
        // After a hit, the current row is the key's position in the order of the index in use.
        QCOMPARE(Column(*items, index).indexOf(key), row);
    }
}

void TstTable::unknownIndexChangesNothing()
{
    TEngineDrive drive;
    auto items = drive.Table(QStringLiteral("ITENS"));
    items->SetIndexName(Barras);
    items->Open();
    // The index named here does not exist. The error names both the index and the table, and the
    // index that was active stays in use.
    const EDBEngineError error = EngineErrorOf([&] { items->SetIndexName(QStringLiteral("Descricao")); });
    QVERIFY2(error.Message().contains(QStringLiteral("Descricao")) && error.Message().contains(QStringLiteral("ITENS")),
             qPrintable(error.Message()));
    QCOMPARE(items->IndexName(), Barras);
}

void TstTable::detailFollowsMaster()
{
    TEngineDrive drive;
    auto header = drive.Table(QStringLiteral("TAB_INVC.DB"));
    auto lines = drive.Table(QStringLiteral("TAB_INVI.DB"));
    header->Open();
    lines->Open();
    for (const char *number : {"000001", "000002", "000003"})
        TEngineDrive::AddHeader(*header, QString::fromLatin1(number));
    // Interleaved on purpose: the range must come from the index, not from storage order.
    TEngineDrive::AddLine(*lines, QStringLiteral("000002"), 1, QStringLiteral("B1"), 1);
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 1, QStringLiteral("A1"), 1);
    TEngineDrive::AddLine(*lines, QStringLiteral("000002"), 2, QStringLiteral("B2"), 1);
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 2, QStringLiteral("A2"), 1);
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 3, QStringLiteral("A3"), 1);
    // The lines are closed before the master link is set, and then reopened with the link in
    // place.
    lines->Close();

    TDataSource source;
    source.SetDataSet(header.get());
    // Links the lines to the master through Numero. From here on, the open range is the lines
    // whose number matches the current header.
    lines->SetMasterSource(&source, Numero);
    lines->Open();
    header->First();
    QCOMPARE(Column(*lines, Item), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}));
    QCOMPARE(lines->RecordCount(), 3);

    // Each move of the master must tell views of the detail that its data was replaced, through
    // DataReset.
    QSignalSpy resets(lines.get(), &TDataSet::DataReset);
    header->Next();
    QVERIFY(resets.count() >= 1);
    QCOMPARE(Column(*lines, Item), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    header->Next();
    // Header 000003 has no lines, so the detail is empty.
    QVERIFY(lines->IsEmpty());
    QCOMPARE(lines->RecordCount(), 0);
    // Locate on the master also moves the detail to that header's range.
    QVERIFY(header->Locate(Numero, QStringList{QStringLiteral("000001")}));
    QCOMPARE(lines->RecordCount(), 3);
    QCOMPARE(lines->FieldByName(Item)->AsString(), QStringLiteral("A1"));

    // A line appended in the detail takes the master's number and stays in range.
    lines->Append();
    QCOMPARE(lines->FieldByName(Numero)->AsString(), QStringLiteral("000001"));
    lines->FieldByName(Item)->SetAsString(QStringLiteral("A4"));
    lines->Post();
    QCOMPARE(lines->RecordCount(), 4);
    QCOMPARE(lines->FieldByName(Item)->AsString(), QStringLiteral("A4"));
    // The new line is the fourth in 000001's range, at row 3, and it stays current after Post.
    QCOMPARE(lines->CurrentRow(), 3);
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVI"), Numero).count(QStringLiteral("000001")), 4);

    // Scrolling the master while a line is being edited keeps the edit.
    lines->First();
    lines->Edit();
    lines->FieldByName(Quantidade)->SetAsFloat(7);
    header->Last();
    QCOMPARE(lines->State(), TDataSetState::dsBrowse);
    QVERIFY(lines->IsEmpty());
    header->First();
    // The value 7 is read back after returning to this header. That shows the pending edit was
    // posted when the master moved, not dropped.
    QCOMPARE(lines->FieldByName(Quantidade)->AsFloat(), 7.0);
}

void TstTable::detailOfAppendedMaster()
{
    TEngineDrive drive;
    auto header = drive.Table(QStringLiteral("TAB_INVC"));
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    header->Open();
    TEngineDrive::AddHeader(*header, QStringLiteral("000001"));
    lines->Open();
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 1, QStringLiteral("A1"), 1);
    lines->Close();

    TDataSource source;
    source.SetDataSet(header.get());
    lines->SetMasterSource(&source, Numero);
    lines->Open();
    QCOMPARE(lines->RecordCount(), 1);

    header->Last();
    header->Append();
    // While the master holds a new, unposted record, the detail shows no lines.
    QVERIFY(lines->IsEmpty());
    header->FieldByName(Numero)->SetAsString(QStringLiteral("000002"));
    header->FieldByName(Empresa)->SetAsString(QStringLiteral("001"));
    header->Post();
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000002"));
    // The master's new record is posted, but no line has been added yet, so the detail is still
    // empty.
    QVERIFY(lines->IsEmpty());
    TEngineDrive::AddLine(*lines, QStringLiteral("000002"), 1, QStringLiteral("N1"), 3);
    // A line added for the new header appears in the detail range at once.
    QCOMPARE(lines->RecordCount(), 1);
    QCOMPARE(lines->FieldByName(Numero)->AsString(), QStringLiteral("000002"));

    header->First();
    QCOMPARE(Column(*lines, Item), QStringList{QStringLiteral("A1")});
    header->Last();
    QCOMPARE(Column(*lines, Item), QStringList{QStringLiteral("N1")});

    // A cancelled new header brings back the lines of the current one.
    header->Append();
    QVERIFY(lines->IsEmpty());
    header->Cancel();
    QCOMPARE(Column(*lines, Item), QStringList{QStringLiteral("N1")});
}

void TstTable::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("numbers");

    // Six headers have companies 001, 001, 002, O'B, 10% and a\b, and 000007 has none. Values
    // compare literally and with case: '1%' is not a pattern and matches nothing, and 'A\B' misses
    // a\b. A doubled quote stands for one quote. The date 06/03/2014 is 6 Mar, so only 000002
    // matches. An empty string matches the header whose company was never set.
    QTest::newRow("company") << QStringLiteral("[Codigo da Empresa] = '001'")
                             << QStringList{QStringLiteral("000001"), QStringLiteral("000002")};
    QTest::newRow("or") << QStringLiteral("[Codigo da Empresa] = '001' or [Codigo da Empresa] = '002'")
                        << QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")};
    QTest::newRow("and") << QStringLiteral("[Codigo da Empresa] = '001' and [Numero do Lancamento] = '000002'")
                         << QStringList{QStringLiteral("000002")};
    QTest::newRow("quote") << QStringLiteral("[Codigo da Empresa] = 'O''B'") << QStringList{QStringLiteral("000004")};
    QTest::newRow("percent is no wildcard") << QStringLiteral("[Codigo da Empresa] = '1%'") << QStringList{};
    QTest::newRow("percent") << QStringLiteral("[Codigo da Empresa] = '10%'") << QStringList{QStringLiteral("000005")};
    QTest::newRow("backslash") << QStringLiteral("[Codigo da Empresa] = 'a\\b'") << QStringList{QStringLiteral("000006")};
    QTest::newRow("case-sensitive") << QStringLiteral("[Codigo da Empresa] = 'A\\B'") << QStringList{};
    QTest::newRow("date") << QStringLiteral("[Data_Inclusao] = '06/03/2014'") << QStringList{QStringLiteral("000002")};
    QTest::newRow("empty text matches blank") << QStringLiteral("[Codigo da Empresa] = ''")
                                              << QStringList{QStringLiteral("000007")};
}

void TstTable::filter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, numbers);

    TEngineDrive drive;
    auto header = drive.Table(QStringLiteral("TAB_INVC"));
    header->Open();
    const QStringList companies{QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("002"),
                                QStringLiteral("O'B"), QStringLiteral("10%"), QStringLiteral("a\\b")};
    // Numbers 000001 to 000006. Only the second header (i == 1) gets 6 March. The others get 5
    // March.
    for (int i = 0; i < companies.size(); ++i)
        TEngineDrive::AddHeader(*header, QStringLiteral("00000%1").arg(i + 1), companies.at(i),
                                QDate(2014, 3, i == 1 ? 6 : 5));
    // A header with only its number, so the empty-text filter has a blank company to match.
    TEngineDrive::Add(*header, {{Numero, QStringLiteral("000007")}});
    const QStringList all = Column(*header, Numero);
    QCOMPARE(all.size(), 7);

    header->SetFilter(filter);
    QCOMPARE(Column(*header, Numero), all); // text alone does nothing
    header->SetFiltered(true);
    QCOMPARE(Column(*header, Numero), numbers);
    // RecordCount counts only the rows that pass the filter.
    QCOMPARE(header->RecordCount(), numbers.size());
    header->SetFiltered(false);
    QCOMPARE(Column(*header, Numero), all);

    // Filtered before opening applies on open.
    auto fresh = drive.Table(QStringLiteral("TAB_INVC"));
    fresh->SetFilter(filter);
    fresh->SetFiltered(true);
    fresh->Open();
    QCOMPARE(Column(*fresh, Numero), numbers);
}

void TstTable::badFilterChangesNothing()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    TEngineDrive::AddHeader(*header, QStringLiteral("000002"), QStringLiteral("002"), QDate(2014, 3, 5));
    const QString good = QStringLiteral("[Codigo da Empresa] = '001'");
    header->SetFilter(good);
    header->SetFiltered(true);
    QCOMPARE(header->RecordCount(), 1);

    // The filter names an unknown field. The error names that field, and the working filter stays
    // in place.
    const EDBEngineError unknown = EngineErrorOf([&] { header->SetFilter(QStringLiteral("[Empresa] = '002'")); });
    QVERIFY2(unknown.Message().contains(QStringLiteral("Empresa")), qPrintable(unknown.Message()));
    // This filter is missing its closing quote. It must also fail and leave the good filter in
    // force, as the next two checks show.
    EngineErrorOf([&] { header->SetFilter(QStringLiteral("[Codigo da Empresa] = '002")); });
    QCOMPARE(header->Filter(), good);
    QCOMPARE(header->RecordCount(), 1);

    header->SetFiltered(false);
    // While filtering is off, this bracketless text is accepted without an error.
    header->SetFilter(QStringLiteral("Codigo da Empresa = 002"));
    // The same text is refused once filtering is turned on. Filtering stays off and both rows
    // remain visible.
    EngineErrorOf([&] { header->SetFiltered(true); });
    QVERIFY(!header->Filtered());
    QCOMPARE(header->RecordCount(), 2);
}

void TstTable::navigation()
{
    TEngineDrive drive;
    auto header = drive.Table(QStringLiteral("TAB_INVC"));
    header->Open();
    header->Next();
    // On an empty table, Next leaves the cursor at both ends at once.
    QVERIFY(header->Eof() && header->Bof());
    header->Last();
    QVERIFY(header->Eof());
    // The rows are added out of order. First still gives 000001, so the order comes from the key
    // and not from the order of insertion.
    for (const char *number : {"000003", "000001", "000002"})
        TEngineDrive::AddHeader(*header, QString::fromLatin1(number));

    header->First();
    QVERIFY(header->Bof());
    QVERIFY(!header->Eof());
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000001"));
    header->Next();
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000002"));
    QVERIFY(!header->Bof() && !header->Eof());
    header->Next();
    // The second Next goes past the last row. Eof is set, but the current record stays on 000003.
    header->Next();
    QVERIFY(header->Eof());
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000003"));
    // Prior from Eof goes to the row before the last one, not to the last row itself.
    header->Prior();
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000002"));
    header->Last();
    QCOMPARE(header->CurrentRow(), 2);
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000003"));
    QCOMPARE(header->RecordCount(), 3);
}

void TstTable::editPostCancelState()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001"), QStringLiteral("000002")});
    header->First();

    // Setting a field in browse state throws. Edit or Append must come first.
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, header->FieldByName(Situacao)->SetAsString(QStringLiteral("X")));
    header->Edit();
    QCOMPARE(header->State(), TDataSetState::dsEdit);
    header->FieldByName(Situacao)->SetAsString(QStringLiteral("CONFIRMADO"));
    header->Cancel();
    QCOMPARE(header->State(), TDataSetState::dsBrowse);
    // Cancel restores the value that was read, ABERTO, and storage was not touched.
    QCOMPARE(header->FieldByName(Situacao)->AsString(), QStringLiteral("ABERTO"));
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Situacao),
             (QStringList{QStringLiteral("ABERTO"), QStringLiteral("ABERTO")}));

    header->Edit();
    header->FieldByName(Situacao)->SetAsString(QStringLiteral("CONFIRMADO"));
    header->FieldByName(Data)->SetAsDate(QDate(2015, 1, 31));
    header->Post();
    QCOMPARE(header->State(), TDataSetState::dsBrowse);
    QCOMPARE(header->CurrentRow(), 0);
    QCOMPARE(header->FieldByName(Situacao)->AsString(), QStringLiteral("CONFIRMADO"));
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Situacao),
             (QStringList{QStringLiteral("CONFIRMADO"), QStringLiteral("ABERTO")}));
    // The stored date reads back day first: 31 Jan 2015 gives 31/01/2015.
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Data).first(), QStringLiteral("31/01/2015"));

    // An edit that moves the row in the order keeps it current.
    header->Edit();
    header->FieldByName(Numero)->SetAsString(QStringLiteral("000009"));
    header->Post();
    // The new number 000009 sorts after 000002, so the row moves from position 0 to position 1 and
    // stays current.
    QCOMPARE(header->CurrentRow(), 1);
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000009"));
    QCOMPARE(Column(*header, Numero), (QStringList{QStringLiteral("000002"), QStringLiteral("000009")}));

    header->Append();
    QCOMPARE(header->State(), TDataSetState::dsInsert);
    header->Cancel();
    QCOMPARE(header->State(), TDataSetState::dsBrowse);
    QCOMPARE(header->RecordCount(), 2);
}

void TstTable::navigatingPostsPendingEdit()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    TEngineDrive::AddHeader(*header, QStringLiteral("000002"), QStringLiteral("002"), QDate(2014, 3, 5));
    header->First();
    header->Edit();
    header->FieldByName(Situacao)->SetAsString(QStringLiteral("CONFIRMADO"));
    // Moving with an edit pending posts the edit and does not drop it.
    header->Next();
    QCOMPARE(header->State(), TDataSetState::dsBrowse);
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000002"));
    QCOMPARE(header->FieldByName(Empresa)->AsString(), QStringLiteral("002"));
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Situacao),
             (QStringList{QStringLiteral("CONFIRMADO"), QStringLiteral("ABERTO")}));
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Empresa),
             (QStringList{QStringLiteral("001"), QStringLiteral("002")}));

    // An untouched new record is dropped, not stored empty.
    header->Append();
    header->First();
    QCOMPARE(header->RecordCount(), 2);
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Numero).size(), 2);
}

void TstTable::appendDeleteRefresh()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")});
    // Headers leaves the cursor on the last row added, 000003, at row 2.
    QCOMPARE(header->CurrentRow(), 2);

    QVERIFY(header->Locate(Numero, QStringList{QStringLiteral("000002")}));
    header->Delete();
    QCOMPARE(header->RecordCount(), 2);
    // After a delete the cursor moves to the next row. From 000002 that is 000003.
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000003"));
    header->Delete();
    // 000003 was the last row, so after deleting it the cursor falls back to the row before it.
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000001"));
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Numero), QStringList{QStringLiteral("000001")});

    // Rows written by another table show after a refresh, the current row kept.
    auto other = drive.Table(QStringLiteral("TAB_INVC"));
    other->Open();
    TEngineDrive::AddHeader(*other, QStringLiteral("000000"), QStringLiteral("002"), QDate(2014, 3, 5));
    // The row added through the other table is not seen here until Refresh.
    QCOMPARE(header->RecordCount(), 1);
    header->Refresh();
    QCOMPARE(header->RecordCount(), 2);
    QCOMPARE(header->FieldByName(Numero)->AsString(), QStringLiteral("000001"));
    // 000000 sorts first, so after Refresh the kept current row 000001 moves to position 1.
    QCOMPARE(header->CurrentRow(), 1);

    // A refresh fetches changed values of the current row as well.
    QVERIFY(other->Locate(Numero, QStringList{QStringLiteral("000001")}));
    other->Edit();
    other->FieldByName(Situacao)->SetAsString(QStringLiteral("CONFIRMADO"));
    other->Post();
    header->Refresh();
    QCOMPARE(header->FieldByName(Situacao)->AsString(), QStringLiteral("CONFIRMADO"));

    header->Edit();
    // Refresh is refused while an edit is pending. Cancel then ends the edit.
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, header->Refresh());
    header->Cancel();
}

void TstTable::deleteHooksInOrder()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001"), QStringLiteral("000002")});
    QStringList events;
    // Hooks are callables that take the table. Each hook records the current number and how many
    // rows storage holds when it runs.
    header->BeforeDelete = [&](TTable &table) {
        events << QStringLiteral("before ") + table.FieldByName(Numero)->AsString() + QLatin1Char(' ')
                      + QString::number(Stored(drive, QStringLiteral("TAB_INVC"), Numero).size());
    };
    header->AfterDelete = [&](TTable &) {
        events << QStringLiteral("after ") + QString::number(Stored(drive, QStringLiteral("TAB_INVC"), Numero).size());
    };
    header->Last();
    header->Delete();
    // BeforeDelete runs while the row is still stored (2 rows), and AfterDelete runs after it is
    // gone (1 row).
    QCOMPARE(events, (QStringList{QStringLiteral("before 000002 2"), QStringLiteral("after 1")}));
}

void TstTable::failingBeforeDeleteKeepsRow()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    bool after = false;
    // A hook that throws stops the delete. The exception comes out of Delete as it was thrown.
    header->BeforeDelete = [](TTable &) { throw EDBEngineError(QStringLiteral("não"), DBIERR_GENERIC); };
    header->AfterDelete = [&](TTable &) { after = true; };
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, header->Delete());
    QVERIFY(!after);
    QCOMPARE(header->RecordCount(), 1);
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Numero).size(), 1);
    // The lock taken for the delete is given back.
    header->BeforeDelete = nullptr;
    auto other = drive.OpenSession();
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    // Edit from another session needs the row's lock. It only succeeds if the failed delete
    // released that lock. An exception here would fail the case.
    elsewhere->Edit();
    elsewhere->Cancel();
}

// A station still showing a deleted record must not reach the record that
// came after it: ids of deleted records are never handed out again.
void TstTable::idsNeverReused()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001"), QStringLiteral("000002")});
    header->Last();
    // The id of 000002, the last row, taken before it is deleted.
    const qint64 deleted = header->CurrentRecordId();
    header->Delete();
    auto other = drive.OpenSession();
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    TEngineDrive::AddHeader(*elsewhere, QStringLiteral("000003"));
    // An insert from another session gets an id above the deleted one.
    QVERIFY(elsewhere->CurrentRecordId() > deleted);
    TEngineDrive::AddHeader(*header, QStringLiteral("000004"));
    // The next insert from the first session gets an id above both, so ids keep rising across
    // sessions.
    QVERIFY(header->CurrentRecordId() > elsewhere->CurrentRecordId());
}

// Edit, post and delete of a row another station deleted say so, and touch
// nothing else; the delete hooks' work is undone with it.
void TstTable::rowGoneElsewhere()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001"), QStringLiteral("000002")});
    // This table still has 000002 current, in its own copy, after the other session deletes that
    // row.
    header->Last();
    auto other = drive.OpenSession();
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    QVERIFY(elsewhere->Locate(Numero, QStringList{QStringLiteral("000002")}));
    elsewhere->Delete();
    // A row added elsewhere after the delete. The failed edit and delete below must leave it
    // alone.
    TEngineDrive::AddHeader(*elsewhere, QStringLiteral("000003"));

    // Edit of the vanished row fails with DBIERR_NOTFOUND as its only code.
    QCOMPARE(EngineErrorOf([&] { header->Edit(); }).Codes(), QList<quint16>{DBIERR_NOTFOUND});
    bool after = false;
    // The hook deletes 000001 inside the delete's work. The failed delete of 000002 undoes it, so
    // 000001 is still stored at the end.
    header->BeforeDelete = [&](TTable &) {
        drive.Session->Execute(QStringLiteral("delete from \":N_ESTOQUE:Tab_invc\" T where T.\"Numero do Lancamento\" = '000001'"),
                               QStringLiteral("N_ESTOQUE"));
    };
    header->AfterDelete = [&](TTable &) { after = true; };
    const EDBEngineError error = EngineErrorOf([&] { header->Delete(); });
    QVERIFY2(error.Message().contains(QStringLiteral("excluído por outro usuário")), qPrintable(error.Message()));
    QVERIFY(!after);
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Numero), (QStringList{QStringLiteral("000001"), QStringLiteral("000003")}));
}

// Another station renamed the row since it was last read: a look-up shows
// the stored values, not the ones read before.
void TstTable::locateReadsStoredValues()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001"), QStringLiteral("000002")});
    QVERIFY(header->Locate(Numero, QStringList{QStringLiteral("000001")}));
    QCOMPARE(header->FieldByName(Situacao)->AsString(), QStringLiteral("ABERTO"));
    // The cursor moves off 000001 before the update, so the values read for 000001 are already out
    // of date.
    QVERIFY(header->Locate(Numero, QStringList{QStringLiteral("000002")}));
    auto other = drive.OpenSession();
    // A raw UPDATE through another session's backend. It sets Situacao on every row without going
    // through any table object.
    other->Backend().Execute({QStringLiteral("UPDATE %1 SET \"Situacao\" = 'CONFIRMADO'")
                                  .arg(other->Backend().Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"))),
                              {}});
    QVERIFY(header->Locate(Numero, QStringList{QStringLiteral("000001")}));
    QCOMPARE(header->FieldByName(Situacao)->AsString(), QStringLiteral("CONFIRMADO"));
    // FindKey is given only a number here and finds 000002, the row that was current when the
    // update ran. It too shows the stored value.
    QVERIFY(header->FindKey({QStringLiteral("000002")}));
    QCOMPARE(header->FieldByName(Situacao)->AsString(), QStringLiteral("CONFIRMADO"));
}

// The hook's values are stored with the row; when it fails nothing is stored.
void TstTable::beforeInsertInTheInsertTransaction()
{
    TEngineDrive drive;
    // Headers with no numbers gives an open, empty TAB_INVC.
    auto header = drive.Headers({});
    // The hook fills Observacao. The stored row shows that the value was saved with the insert.
    header->BeforeInsert = [](TTable &table) { table.FieldByName(Observacao)->SetAsString(QStringLiteral("do gancho")); };
    TEngineDrive::AddHeader(*header, QStringLiteral("000001"));
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Observacao), QStringList{QStringLiteral("do gancho")});
    header->BeforeInsert = [](TTable &) { throw EDBEngineError(QStringLiteral("não"), DBIERR_GENERIC); };
    header->Append();
    header->FieldByName(Numero)->SetAsString(QStringLiteral("000002"));
    // The hook now throws, so Post fails. After Cancel only 000001 is stored and no transaction is
    // left open.
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, header->Post());
    header->Cancel();
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Numero), QStringList{QStringLiteral("000001")});
    QVERIFY(!drive.Session->InTransaction());
}

// Rows another statement deleted leave the range in blocks, the views are
// told which, and the current record stays or moves to the one after.
void TstTable::forgetRowsDeletedByAStatement()
{
    TEngineDrive drive;
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    std::vector<qint64> ids;
    // Seven lines, I1 to I7, at rows 0 to 6. The id of each is kept in ids.
    for (int i = 1; i <= 7; ++i) {
        TEngineDrive::AddLine(*lines, QStringLiteral("000001"), i, QStringLiteral("I%1").arg(i), 1);
        ids.push_back(lines->CurrentRecordId());
    }
    QCOMPARE(lines->RecordCount(), 7);
    lines->MoveTo(3); // I4
    QSignalSpy removed(lines.get(), &TTable::RowsRemoved);
    // Removes I2, I3, I4 and I6, at rows 1 to 3 and row 5. The current record I4 is among them.
    const std::vector<qint64> gone{ids[1], ids[2], ids[3], ids[5]};
    const QString where = QStringLiteral(" WHERE %1 IN (%2, %3, %4, %5)")
                              .arg(drive.Session->Backend().Dialect().RecordIdColumn(), QString::number(gone[0]),
                                   QString::number(gone[1]), QString::number(gone[2]), QString::number(gone[3]));
    drive.Session->Backend().Execute(
        {QStringLiteral("DELETE FROM %1").arg(drive.Session->Backend().Dialect().TableRef(QStringLiteral("N_ESTOQUE"),
                                                                                            QStringLiteral("TAB_INVI")))
             + where,
         {}});
    // Forget is called after the statement has already deleted these rows in storage. It drops
    // them from the table's range.
    lines->Forget(gone);
    QCOMPARE(removed.size(), 2);
    // Each signal gives the first and last row of a block. The later block (5, 5) comes before (1,
    // 3), so the earlier block's positions are still correct when it is reported.
    QCOMPARE(removed.at(0), (QVariantList{5, 5}));
    QCOMPARE(removed.at(1), (QVariantList{1, 3}));
    QCOMPARE(lines->RecordCount(), 3);
    // The current record I4 was removed, so the cursor moves on to the next row that remains, I5.
    QCOMPARE(lines->FieldByName(Item)->AsString(), QStringLiteral("I5"));
    QCOMPARE(Column(*lines, Item), (QStringList{QStringLiteral("I1"), QStringLiteral("I5"), QStringLiteral("I7")}));

    QSignalSpy changed(lines.get(), &TTable::RowChanged);
    drive.Session->Backend().Execute(
        {QStringLiteral("UPDATE %1 SET \"Quantidade\" = 9").arg(drive.Session->Backend().Dialect().TableRef(
             QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"))),
         {}});
    // Every row now holds 9 in storage, but only I7 is reloaded. The single RowChanged carries its
    // new position, 2.
    lines->ReloadRecord(ids[6]);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    QCOMPARE(lines->RowValue(2, lines->FieldByName(Quantidade)->Index()).toDouble(), 9.0);
}

// The table as created opens; a declared field that the table lacks, or
// stores as another kind or width, is refused by name, with what it is
// and what it should be.
void TstTable::declaredFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("message");

    // %1 is the field, %2 what the table stores and %3 what was declared. For example, Empresa is
    // stored as four characters and declared as two.
    const QString is = QStringLiteral("Tabela TAB_INVC.DB: o campo \"%1\" é %2 e deveria ser %3");
    QTest::newRow("missing") << QStringLiteral("Codigo do Deposito") << int(TFieldType::ftString) << 20
                             << QStringLiteral("Tabela TAB_INVC.DB: campo \"Codigo do Deposito\" não encontrado");
    QTest::newRow("text stored, date declared")
        << Situacao << int(TFieldType::ftDate) << 0 << is.arg(Situacao, QStringLiteral("texto de 10 caracteres"), QStringLiteral("data"));
    QTest::newRow("date stored, number declared")
        << Data << int(TFieldType::ftFloat) << 0 << is.arg(Data, QStringLiteral("data"), QStringLiteral("número"));
    QTest::newRow("another width") << Empresa << int(TFieldType::ftString) << 2
                                   << is.arg(Empresa, QStringLiteral("texto de 4 caracteres"), QStringLiteral("texto de 2 caracteres"));
    QTest::newRow("memo stored, text declared")
        << Observacao << int(TFieldType::ftString) << 240
        << is.arg(Observacao, QStringLiteral("memo"), QStringLiteral("texto de 240 caracteres"));
    QTest::newRow("text stored, memo declared")
        << Situacao << int(TFieldType::ftMemo) << 0 << is.arg(Situacao, QStringLiteral("texto de 10 caracteres"), QStringLiteral("memo"));
    // The only row on TAB_INVI, with an empty message. Currency declared on the stored number
    // Sequencia is accepted.
    QTest::newRow("money declared on a number") << QStringLiteral("Sequencia") << int(TFieldType::ftCurrency) << 0 << QString();
}

void TstTable::declaredFields()
{
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QString, message);

    TEngineDrive drive;
    // Only the Sequencia row belongs to the lines table. Every other row checks TAB_INVC.
    const bool lines = field == Sequencia;
    auto table = drive.Table(lines ? QStringLiteral("TAB_INVI.DB") : QStringLiteral("TAB_INVC.DB"));
    QList<TFieldDef> declared = lines ? Tabelas::Tab_Invi().Fields : Tabelas::Tab_Invc().Fields;
    table->SetFieldDefs(declared);
    table->Open(); // the table as created passes
    // With the definitions the table was created with, the table opens with exactly the declared
    // fields.
    QCOMPARE(table->FieldCount(), declared.size());
    table->Close();

    const TFieldDef changed{field, TFieldType(type), size};
    // A declared field with the same name is replaced. A field not yet declared is appended, which
    // gives the "missing" case.
    const auto same = std::find_if(declared.begin(), declared.end(), [&](const TFieldDef &f) { return f.Name == field; });
    if (same != declared.end())
        *same = changed;
    else
        declared << changed;
    table->SetFieldDefs(declared);
    if (message.isEmpty()) {
        table->Open();
        // When the declaration is accepted, the field reports the declared type, here currency,
        // not the stored one.
        QCOMPARE(table->FieldByName(field)->DataType(), TFieldType(type));
        return;
    }
    const EDBEngineError error = EngineErrorOf([&] { table->Open(); });
    // The whole message is compared, so any change of wording breaks this case.
    QCOMPARE(error.Message(), message);
    QVERIFY(!table->Active());
}

void TstTable::widthOverflowChangesNothing_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("00001");
    // A value that holds %1 and %3. The message must quote it exactly as given.
    QTest::newRow("placeholders in the value") << QStringLiteral("%1%3%");
}

void TstTable::widthOverflowChangesNothing()
{
    QFETCH(QString, value);

    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});

    header->Append();
    header->FieldByName(Numero)->SetAsString(QStringLiteral("000002"));
    // Empresa holds four characters, so "00001" is one too long. Post fails and the record stays
    // in insert state with its values.
    header->FieldByName(Empresa)->SetAsString(value);
    EDBEngineError error = EngineErrorOf([&] { header->Post(); });
    QVERIFY(error.HasCode(DBIERR_FIELDWIDTH));
    QVERIFY2(error.Message().contains(QLatin1Char('"') + value + QLatin1Char('"')), qPrintable(error.Message()));
    QVERIFY2(error.Message().contains(Empresa), qPrintable(error.Message()));
    QCOMPARE(header->State(), TDataSetState::dsInsert);
    header->Cancel();

    header->First();
    header->Edit();
    header->FieldByName(Empresa)->SetAsString(value);
    error = EngineErrorOf([&] { header->Post(); });
    QVERIFY(error.HasCode(DBIERR_FIELDWIDTH));
    // The same check on an edit. The state stays dsEdit and storage keeps 001.
    QCOMPARE(header->State(), TDataSetState::dsEdit);
    header->Cancel();
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Empresa), QStringList{QStringLiteral("001")});
}

void TstTable::keyViolation()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    header->Append();
    header->FieldByName(Numero)->SetAsString(QStringLiteral("000001"));
    header->FieldByName(Empresa)->SetAsString(QStringLiteral("002"));
    const EDBEngineError error = EngineErrorOf([&] { header->Post(); });
    QVERIFY(error.HasCode(DBIERR_KEYVIOL));
    // A duplicate key is reported as a key violation and not as a lock.
    QVERIFY(!error.HasCode(DBIERR_LOCKED));
    QCOMPARE(header->State(), TDataSetState::dsInsert);
    // The pending values stay for a retry with another number.
    QCOMPARE(header->FieldByName(Empresa)->AsString(), QStringLiteral("002"));
    header->FieldByName(Numero)->SetAsString(QStringLiteral("000002"));
    header->Post();
    QCOMPARE(Stored(drive, QStringLiteral("TAB_INVC"), Empresa),
             (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
}

void TstTable::nullReadsAsEmptyString()
{
    TEngineDrive drive;
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    // Only Numero is set. Every field checked below is left null.
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000001")}});
    lines->Close();
    lines->Open();
    for (const QString &name : {Sequencia, Data, Item, Quantidade, QStringLiteral("Custo Unitario")}) {
        TField *field = lines->FieldByName(name);
        QVERIFY(field->IsNull());
        QCOMPARE(field->AsString(), QString());
        // Null numbers read as 0.0. For Data and Item the value is compared with itself, so only a
        // call that does not throw is checked.
        QCOMPARE(field->AsFloat(), name == Data || name == Item ? field->AsFloat() : 0.0);
    }
    QVERIFY(!lines->FieldByName(Data)->AsDate().isValid());
    QCOMPARE(lines->FieldByName(Quantidade)->AsInteger(), 0);
}

void TstTable::fieldConversions()
{
    TEngineDrive drive;
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    lines->Append();
    // The text uses a decimal comma, under the Brazilian locale set in initTestCase. It reads back
    // as "1234567,5", with no thousands separators.
    lines->FieldByName(Quantidade)->SetAsString(QStringLiteral("1234567,5"));
    lines->FieldByName(Sequencia)->SetAsInteger(12);
    lines->FieldByName(Data)->SetAsString(QStringLiteral("03/02/2014"));
    lines->FieldByName(QStringLiteral("Custo Unitario"))->SetAsFloat(0.125);
    // The text fields Item and Barras take numbers and store them as text in locale form: 42
    // becomes "42" and 2.5 becomes "2,5".
    lines->FieldByName(Item)->SetAsInteger(42);
    lines->FieldByName(Barras)->SetAsFloat(2.5);
    lines->Post();
    lines->Close();
    lines->Open();
    QCOMPARE(lines->FieldByName(Quantidade)->AsString(), QStringLiteral("1234567,5"));
    QCOMPARE(lines->FieldByName(Quantidade)->AsFloat(), 1234567.5);
    QCOMPARE(lines->FieldByName(Sequencia)->AsString(), QStringLiteral("12"));
    QCOMPARE(lines->FieldByName(Sequencia)->AsInteger(), 12);
    QCOMPARE(lines->FieldByName(Data)->AsDate(), QDate(2014, 2, 3));
    QCOMPARE(lines->FieldByName(Data)->AsString(), QStringLiteral("03/02/2014"));
    // A date-only field reads as a date-time at midnight.
    QCOMPARE(lines->FieldByName(Data)->AsDateTime(), QDateTime(QDate(2014, 2, 3), QTime(0, 0)));
    QCOMPARE(lines->FieldByName(QStringLiteral("Custo Unitario"))->AsString(), QStringLiteral("0,125"));
    QCOMPARE(lines->FieldByName(Item)->AsString(), QStringLiteral("42"));
    QCOMPARE(lines->FieldByName(Item)->AsInteger(), 42);
    QCOMPARE(lines->FieldByName(Barras)->AsString(), QStringLiteral("2,5"));
    QCOMPARE(lines->FieldByName(Barras)->AsFloat(), 2.5);
}

void TstTable::valueOfWrongTypeIsRejected()
{
    TEngineDrive drive;
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    lines->Append();
    // Each bad value throws EConvertError, and the field keeps its null value, as the checks after
    // the last one show.
    QVERIFY_THROWS_EXCEPTION(EConvertError, lines->FieldByName(Quantidade)->SetAsString(QStringLiteral("dez")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, lines->FieldByName(Quantidade)->SetValue(QStringLiteral("dez")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, lines->FieldByName(Data)->SetValue(QStringLiteral("ontem")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, lines->FieldByName(Data)->SetAsFloat(3));
    QVERIFY(lines->FieldByName(Quantidade)->IsNull());
    QVERIFY(lines->FieldByName(Data)->IsNull());
    // Text with a decimal comma given to SetValue is stored as the double 2.5.
    lines->FieldByName(Quantidade)->SetValue(QStringLiteral("2,5"));
    QCOMPARE(lines->FieldByName(Quantidade)->Value(), QVariant(2.5));
    lines->Cancel();
}

void TstTable::specialCharactersRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << QStringLiteral("D'AGUA");
    QTest::newRow("percent") << QStringLiteral("50%");
    QTest::newRow("underscore") << QStringLiteral("A_B");
    QTest::newRow("backslash") << QStringLiteral("C:\\X");
    QTest::newRow("double quote") << QStringLiteral("2\"");
    QTest::newRow("accents") << QStringLiteral("AÇÃO");
}

void TstTable::specialCharactersRoundTrip()
{
    QFETCH(QString, value);

    TEngineDrive drive;
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 1, QStringLiteral("PLAIN"), 1);
    // The special value goes between two plain rows. The row "AB" gives the prefix search below a
    // row it would match if '%' were treated as a pattern.
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 2, value, 1);
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 3, QStringLiteral("AB"), 1);
    lines->First();
    QVERIFY(lines->Locate(Item, QStringList{value}));
    QCOMPARE(lines->FieldByName(Sequencia)->AsInteger(), 2);
    // The value's first character followed by '%' finds nothing, so Locate compares literally and
    // does not treat '%' as a wildcard.
    QVERIFY(!lines->Locate(Item, QStringList{value.left(1) + QLatin1Char('%')}));
    // Quotes are doubled inside the filter's string literal, as in the "quote" filter row. The
    // filter must then match the value exactly.
    lines->SetFilter(QStringLiteral("[Codigo do Item] = '%1'").arg(QString(value).replace(QLatin1Char('\''), QStringLiteral("''"))));
    lines->SetFiltered(true);
    QCOMPARE(Column(*lines, Item), QStringList{value});
}

// Runs the cases under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstTable)
#include "tst_table.moc"
