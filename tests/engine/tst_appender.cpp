// Bulk appends: values stored in their fields' types, nulls kept, a failure
// leaving nothing behind, and no deleted record's id handed out again.

#include "EngineDrive.h"
#include "TableAppender.h"
#include "TavoVerify.h"

#include <QVariant>

namespace {

// Alias under which every table in these tests is opened, the same alias TEngineDrive gives its
// tables.
const QString Estoque = QStringLiteral("N_ESTOQUE");
const QString Numero = QStringLiteral("Numero do Lancamento");

// Opens a new table on the given session just to count rows, so the number is what that session
// sees now, not what any table the test already holds open has cached.
int Count(TSession &session, const QString &table)
{
    TTable t(&session);
    t.SetDatabaseName(Estoque);
    t.SetTableName(table);
    t.SetReadOnly(true); // a reader while another session writes
    t.Open();
    return t.RecordCount();
}

} // namespace

// Each slot builds its own TEngineDrive, so no slot sees rows left by another.
class TstAppender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storesEachFieldsType_data();
    void storesEachFieldsType();
    void refusesValuesOfAnotherKind_data();
    void refusesValuesOfAnotherKind();
    void refusesUnknownTableOrField();
    void refusesATextWiderThanItsField();
    void failureRollsBackEveryRow();
    void rowsStayAfterCommit();
    void neverReusesADeletedRecordsId();
};

void TstAppender::initTestCase()
{
    TAVO_EXIGIR_BANCO();
}

// An invalid QVariant in "stored" means the field must read back null. Otherwise the stored
// value's type decides the check: a Double is compared through AsFloat, a QDate through AsDate,
// anything else as text.
void TstAppender::storesEachFieldsType_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored"); // invalid: null

    const QString item = QStringLiteral("Codigo do Item");
    const QString quantidade = QStringLiteral("Quantidade");
    const QString custo = QStringLiteral("Custo Unitario");
    const QString data = QStringLiteral("Data_Inclusao");
    QTest::newRow("text") << item << QVariant(QStringLiteral("ÁGUA 1,5L")) << QVariant(QStringLiteral("ÁGUA 1,5L"));
    // The number 42 written to a text field is stored as the text "42".
    QTest::newRow("text from a number") << item << QVariant(42) << QVariant(QStringLiteral("42"));
    QTest::newRow("fraction") << quantidade << QVariant(2.125) << QVariant(2.125);
    // An int written to a float field reads back as 7.0 through AsFloat.
    QTest::newRow("whole number") << quantidade << QVariant(7) << QVariant(7.0);
    // Spaces around the text are accepted: " 69.393 " is stored as 69.393.
    QTest::newRow("number as text") << custo << QVariant(QStringLiteral(" 69.393 ")) << QVariant(69.393);
    QTest::newRow("negative") << quantidade << QVariant(-3.5) << QVariant(-3.5);
    // 29 February 2024 is a real leap day, unlike the 2023 date that refusesValuesOfAnotherKind
    // expects to be refused.
    QTest::newRow("date") << data << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
    // Text in ISO yyyy-mm-dd form becomes a date; day-first text is refused instead.
    QTest::newRow("ISO date text") << data << QVariant(QStringLiteral("1999-12-31")) << QVariant(QDate(1999, 12, 31));
    // This row and the three after it give four forms of empty input, and each is stored as null
    // rather than refused: an invalid variant, a null QString, an empty string for a number, an
    // invalid QDate.
    QTest::newRow("invalid variant") << item << QVariant() << QVariant();
    QTest::newRow("null text") << item << QVariant(QMetaType::fromType<QString>()) << QVariant();
    QTest::newRow("empty number") << quantidade << QVariant(QString()) << QVariant();
    QTest::newRow("invalid date") << data << QVariant(QDate()) << QVariant();
}

void TstAppender::storesEachFieldsType()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    TEngineDrive drive;
    {
        // The table is named "Tab_Invi.DB" here but read back below as "TAB_INVI", so the appender
        // accepts a mixed-case name ending in ".DB". The inner scope destroys the appender before
        // the table is read.
        TTableAppender appender(*drive.Session, Estoque, QStringLiteral("Tab_Invi.DB"), {Numero, field});
        TAVO_VERIFY(appender.Append({QStringLiteral("000001"), value}));
        TAVO_VERIFY(appender.Commit());
        // Count still reports the single appended row after Commit.
        QCOMPARE(appender.Count(), 1);
    }
    // Reading back through an ordinary TTable checks what actually reached the table, not what the
    // appender holds.
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    QCOMPARE(lines->RecordCount(), 1);
    QCOMPARE(lines->FieldByName(Numero)->AsString(), QStringLiteral("000001"));
    TField *f = lines->FieldByName(field);
    // In the null case the test ends here; the message shows the stored text if the field is
    // unexpectedly set.
    if (!stored.isValid()) {
        QVERIFY2(f->IsNull(), qPrintable(f->AsString()));
        return;
    }
    QVERIFY(!f->IsNull());
    if (stored.metaType().id() == QMetaType::Double)
        QCOMPARE(f->AsFloat(), stored.toDouble());
    else if (stored.metaType().id() == QMetaType::QDate)
        QCOMPARE(f->AsDate(), stored.toDate());
    else
        QCOMPARE(f->AsString(), stored.toString());
}

// Each row pairs a field with a value that Append must refuse with EConvertError.
void TstAppender::refusesValuesOfAnotherKind_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("letters for a number") << QStringLiteral("Quantidade") << QVariant(QStringLiteral("12a"));
    // Only a point is accepted as the decimal separator: "1,5" is refused.
    QTest::newRow("comma decimal") << QStringLiteral("Quantidade") << QVariant(QStringLiteral("1,5"));
    QTest::newRow("date for a number") << QStringLiteral("Quantidade") << QVariant(QDate(2024, 1, 1));
    // Only ISO text becomes a date; "31/12/1999" is refused.
    QTest::newRow("day first date") << QStringLiteral("Data_Inclusao") << QVariant(QStringLiteral("31/12/1999"));
    // The text is well formed but names a day that February 2023 does not have, and it is refused.
    QTest::newRow("no such day") << QStringLiteral("Data_Inclusao") << QVariant(QStringLiteral("2023-02-29"));
    // An integer is not accepted for a date field.
    QTest::newRow("number for a date") << QStringLiteral("Data_Inclusao") << QVariant(20240101);
}

void TstAppender::refusesValuesOfAnotherKind()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    TEngineDrive drive;
    {
        // The table is named "TAB_INVI" with no ".DB", and the error message must contain exactly
        // that name.
        TTableAppender appender(*drive.Session, Estoque, QStringLiteral("TAB_INVI"), {Numero, field});
        try {
            // Append throws, so QFAIL is reached only when the value was accepted.
            appender.Append({QStringLiteral("000001"), value});
            QFAIL("value accepted");
        } catch (const EConvertError &e) {
            QVERIFY2(e.Message().contains(field) && e.Message().contains(QStringLiteral("TAB_INVI")), qPrintable(e.Message()));
        }
    }
    // The refused row leaves TAB_INVI empty: nothing was committed before the appender went out of
    // scope.
    QCOMPARE(Count(*drive.Session, QStringLiteral("TAB_INVI")), 0);
}

// The first two failures come from the constructor and carry DBIERR_NOTFOUND with the missing name
// in the message. The third comes from Append when the number of values differs from the number of
// fields.
void TstAppender::refusesUnknownTableOrField()
{
    TEngineDrive drive;
    // The appender is built inside the lambda so that EngineErrorOf can catch an error thrown by
    // the constructor.
    const EDBEngineError table = EngineErrorOf(
        [&] { TTableAppender appender(*drive.Session, Estoque, QStringLiteral("NENHUMA"), {Numero}); });
    QVERIFY2(table.HasCode(DBIERR_NOTFOUND) && table.Message().contains(QStringLiteral("NENHUMA")),
             qPrintable(table.Message()));
    const EDBEngineError field = EngineErrorOf(
        [&] { TTableAppender appender(*drive.Session, Estoque, QStringLiteral("TAB_INVC"), {Numero, QStringLiteral("Quantia")}); });
    QVERIFY2(field.HasCode(DBIERR_NOTFOUND) && field.Message().contains(QStringLiteral("Quantia")), qPrintable(field.Message()));
    TTableAppender appender(*drive.Session, Estoque, QStringLiteral("TAB_INVC"), {Numero});
    const EDBEngineError values = EngineErrorOf([&] { appender.Append({QStringLiteral("1"), QStringLiteral("2")}); });
    // The message gives the count of values first and the count of fields second.
    QVERIFY2(values.Message().contains(QStringLiteral("2 valores para 1 campos")), qPrintable(values.Message()));
}

// In the words of a record stored through a table, on every backend, and
// before the row reaches the database.
void TstAppender::refusesATextWiderThanItsField()
{
    TEngineDrive drive;
    {
        TTableAppender appender(*drive.Session, Estoque, QStringLiteral("TAB_INVC"), {Numero, QStringLiteral("Situacao")});
        // "ABERTO" fits the field and is accepted.
        TAVO_VERIFY(appender.Append({QStringLiteral("000001"), QStringLiteral("ABERTO")}));
        // "CONFIRMADO!" has 11 characters, one more than the 10 the message states for "Situacao",
        // so this second Append throws.
        const EDBEngineError wide = EngineErrorOf([&] { appender.Append({QStringLiteral("000002"), QStringLiteral("CONFIRMADO!")}); });
        QVERIFY(wide.HasCode(DBIERR_FIELDWIDTH));
        // The message names the table as "TAB_INVC.DB" although the appender was opened as
        // "TAB_INVC".
        QCOMPARE(wide.Message(), QStringLiteral("O valor \"CONFIRMADO!\" é maior que o campo \"Situacao\" (10 caracteres) de TAB_INVC.DB"));
    }
    // The valid first row is gone as well: the appender left its scope without Commit.
    QCOMPARE(Count(*drive.Session, QStringLiteral("TAB_INVC")), 0);
}

// A key repeated on the fourth row: the three before it go as well, and the
// session is left with no transaction open.
void TstAppender::failureRollsBackEveryRow()
{
    TEngineDrive drive;
    {
        TTableAppender appender(*drive.Session, Estoque, QStringLiteral("TAB_INVC"),
                                {Numero, QStringLiteral("Codigo da Empresa"), QStringLiteral("Situacao")});
        // Three distinct keys, all accepted.
        for (const char *numero : {"000001", "000002", "000003"})
            TAVO_VERIFY(appender.Append({QString::fromLatin1(numero), QStringLiteral("001"), QStringLiteral("ABERTO")}));
        // The repeat is detected by Append itself, before any Commit.
        const EDBEngineError repeated = EngineErrorOf(
            [&] { appender.Append({QStringLiteral("000002"), QStringLiteral("001"), QStringLiteral("ABERTO")}); });
        QVERIFY2(repeated.HasCode(DBIERR_KEYVIOL), qPrintable(repeated.Message()));
    }
    // Checked once the appender's scope has ended: the failure left no transaction open on the
    // session.
    QVERIFY(!drive.Session->InTransaction());
    QCOMPARE(Count(*drive.Session, QStringLiteral("TAB_INVC")), 0);
    // The session writes on as usual afterwards.
    TAVO_VERIFY(drive.Headers({QStringLiteral("000009")}));
    // One row, the new header: none of the three rows from the failed batch came back.
    QCOMPARE(Count(*drive.Session, QStringLiteral("TAB_INVC")), 1);
}

void TstAppender::rowsStayAfterCommit()
{
    TEngineDrive drive;
    {
        TTableAppender appender(*drive.Session, Estoque, QStringLiteral("TAB_INVI"),
                                {Numero, QStringLiteral("Sequencia"), QStringLiteral("Codigo do Item")});
        // 500 rows of one lancamento with Sequencia 1..500 and items I1..I500.
        for (int i = 1; i <= 500; ++i)
            appender.Append({QStringLiteral("000001"), i, QStringLiteral("I%1").arg(i)});
        // Not yet seen by another station.
        auto other = drive.OpenSession();
        // Until Commit, another session counts zero rows, so the appended rows stay private to the
        // appender's session.
        QCOMPARE(Count(*other, QStringLiteral("TAB_INVI")), 0);
        TAVO_VERIFY(appender.Commit());
    }
    // A session opened after the appender is destroyed sees all 500 committed rows.
    auto other = drive.OpenSession();
    auto lines = drive.Table(QStringLiteral("TAB_INVI"), other.get());
    lines->Open();
    QCOMPARE(lines->RecordCount(), 500);
    // The last record in the table's order is the last row appended, with item I500 and Sequencia
    // 500.
    lines->Last();
    QCOMPARE(lines->FieldByName(QStringLiteral("Codigo do Item"))->AsString(), QStringLiteral("I500"));
    QCOMPARE(lines->FieldByName(QStringLiteral("Sequencia"))->AsFloat(), 500.0);
}

// The last record deleted through a table: the appender's rows come after
// the id it had, as a table's own insert would.
void TstAppender::neverReusesADeletedRecordsId()
{
    TEngineDrive drive;
    auto headers = drive.Headers({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")});
    // Last moves to "000003", the final record in the table's order, which is then deleted.
    headers->Last();
    const qint64 deleted = headers->CurrentRecordId();
    headers->Delete();
    // The table is closed while the appender writes and reopened afterwards, so that it reads the
    // committed rows.
    headers->Close();
    {
        TTableAppender appender(*drive.Session, Estoque, QStringLiteral("TAB_INVC"), {Numero});
        appender.Append({QStringLiteral("000004")});
        appender.Append({QStringLiteral("000005")});
        appender.Commit();
    }
    headers->Open();
    // Three headers, minus the deleted one, plus two appended rows gives 4.
    QCOMPARE(headers->RecordCount(), 4);
    for (headers->First(); !headers->Eof(); headers->Next()) {
        const QString numero = headers->FieldByName(Numero)->AsString();
        // Numbers are zero-padded six-digit texts, so the text comparison picks exactly the
        // appended "000004" and "000005". Each must have an id above the deleted one.
        if (numero >= QStringLiteral("000004"))
            QVERIFY2(headers->CurrentRecordId() > deleted,
                     qPrintable(QStringLiteral("%1: id %2").arg(numero).arg(headers->CurrentRecordId())));
    }
}

// Builds a main with a QCoreApplication and no GUI that runs every slot of TstAppender.
QTEST_GUILESS_MAIN(TstAppender)
#include "tst_appender.moc"
