/*
 * Checks the SQL and bind lists that TTableStatements builds for one four-field table on both
 * SQLite and PostgreSQL. Prepare opens the table, sets its order, filter, master link and master
 * values, in that order, before any statement is asked for. Range covers the reading statements:
 * their binds must be the range's values, in storage form, and then the statement's own. Writes
 * covers update, insert and delete, which must bind only the record and the id. CheckPlaceholders
 * ties each SQL text to its bind count on both dialects.
 */
#include "Field.h"
#include "PostgresDialect.h"
#include "SqliteDialect.h"
#include "TableStatements.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Names with spaces make every column reference in the SQL quoted, as the expected texts below
// show.
const QString Empresa = QStringLiteral("Codigo da Empresa");
const QString Data = QStringLiteral("Data_Inclusao");
const QString Numero = QStringLiteral("Numero do Lancamento");
const QString Situacao = QStringLiteral("Situacao");

// Positions matter: the TField objects built in the tests take their index from this list, so 1 is
// the date and 2 is the number.
const QList<TFieldDef> Fields{
    {Empresa, TFieldType::ftString, 3},
    {Data, TFieldType::ftDate, 0},
    {Numero, TFieldType::ftString, 10},
    {Situacao, TFieldType::ftString, 12},
};

// Any name other than "pg" gives SQLite, so the "sqlite" rows need no explicit match.
std::unique_ptr<TDialect> MakeDialect(const QString &name)
{
    if (name == QLatin1String("pg"))
        return std::make_unique<TPostgresDialect>();
    return std::make_unique<TSqliteDialect>();
}

// Each placeholder stands for exactly one bind, in order: "?" counted on
// SQLite, "$1".."$n" each once on PostgreSQL.
void CheckPlaceholders(const QString &dialect, const TBoundStatement &statement)
{
    const qsizetype binds = statement.Binds.size();
    if (dialect == QLatin1String("pg")) {
        QList<int> numbers;
        // Collects the number of every "$n" in the text, repeats included, so a placeholder used
        // twice would show up as a duplicate.
        for (const auto &match : QRegularExpression(QStringLiteral("\\$(\\d+)")).globalMatch(statement.Sql))
            numbers << match.captured(1).toInt();
        // Placeholders may appear in the SQL in another order than their numbers, so they are
        // sorted before comparing; with 3 binds the list must then be exactly 1, 2, 3.
        std::sort(numbers.begin(), numbers.end());
        QList<int> expected;
        for (int i = 1; i <= binds; ++i)
            expected << i;
        QVERIFY2(numbers == expected, qPrintable(statement.Sql));
    } else {
        // On SQLite placeholders carry no numbers, so only their count can be checked against the
        // binds.
        QVERIFY2(statement.Sql.count(QLatin1Char('?')) == binds, qPrintable(statement.Sql));
    }
}

// A tab_invc-like table ordered by company and number, with `filter` and a
// master link on company and date.
void Prepare(TTableStatements &statements, const QString &filter, bool linked, const QVariantList &master, bool masterHasRecord)
{
    statements.Open(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"), Fields, {Empresa, Data, Numero, Situacao});
    statements.SetOrder({Empresa, Numero});
    // The filter is passed both as text and as ParseFilter's result; the text's literal values
    // become the range's first binds.
    statements.SetFilter(filter, statements.ParseFilter(filter));
    statements.SetLink(linked, {Empresa, Data});
    // masterHasRecord false stands for a master with no current record, which the Range rows
    // expect to empty the range.
    statements.SetMasterValues(master, masterHasRecord);
}

// The list is taken by value, so the caller's expected values stay as given; only QDate entries
// are replaced by the dialect's storage form and everything else passes through.
QVariantList Stored(const TDialect &dialect, QVariantList values)
{
    for (QVariant &value : values)
        if (value.typeId() == QMetaType::QDate)
            value = dialect.DateToStorage(value.toDate());
    return values;
}

} // namespace

class TstTableStatements : public QObject
{
    Q_OBJECT

private slots:
    void Range_data();
    void Range();
    void Writes_data();
    void Writes();
};

void TstTableStatements::Range_data()
{
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QVariantList>("master");
    QTest::addColumn<bool>("masterHasRecord");
    QTest::addColumn<QVariantList>("rangeBinds"); // dates as QDate
    // How many times " IS NULL" must appear: once for each master link whose value is null, since
    // a null is written into the SQL instead of being bound.
    QTest::addColumn<int>("nullLinks");

    const QDate day(2026, 1, 2);
    // Two literals, so a filter contributes two binds, "ABERTO" then "7", in the order they appear
    // in the text.
    const QString filter = QStringLiteral("[Situacao] = 'ABERTO' or [Numero do Lancamento] = '7'");
    // Each case runs on both dialects. A null master value drops its bind and adds one IS NULL, so
    // the null-link row binds only "001". With no master record both values are null, giving two
    // IS NULL, and the range is emptied with "1 = 0" while the filter's binds stay.
    for (const QString &dialect : {QStringLiteral("sqlite"), QStringLiteral("pg")}) {
        // QTest::newRow returns a reference to non-copyable row data, so the lambda hands back a
        // pointer and each use dereferences it.
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(dialect + QLatin1Char(' ') + QLatin1String(name))); };
        *row("whole table") << dialect << QString() << false << QVariantList() << false << QVariantList() << 0;
        *row("filter") << dialect << filter << false << QVariantList() << false
                       << QVariantList{QStringLiteral("ABERTO"), QStringLiteral("7")} << 0;
        *row("master") << dialect << QString() << true << QVariantList{QStringLiteral("001"), day} << true
                       << QVariantList{QStringLiteral("001"), day} << 0;
        *row("master with a null link") << dialect << QString() << true << QVariantList{QStringLiteral("001"), QVariant()} << true
                                        << QVariantList{QStringLiteral("001")} << 1;
        *row("filter and master") << dialect << filter << true << QVariantList{QStringLiteral("001"), day} << true
                                  << QVariantList{QStringLiteral("ABERTO"), QStringLiteral("7"), QStringLiteral("001"), day} << 0;
        *row("master without a record") << dialect << filter << true << QVariantList{QVariant(), QVariant()} << false
                                        << QVariantList{QStringLiteral("ABERTO"), QStringLiteral("7")} << 2;
    }
}

// Every statement over the range binds the range's values first, in the
// order its placeholders are numbered, and the statement's own after them.
void TstTableStatements::Range()
{
    QFETCH(QString, dialect);
    QFETCH(QString, filter);
    QFETCH(bool, linked);
    QFETCH(QVariantList, master);
    QFETCH(bool, masterHasRecord);
    QFETCH(QVariantList, rangeBinds);
    QFETCH(int, nullLinks);

    const std::unique_ptr<TDialect> sql = MakeDialect(dialect);
    // The statements reach the dialect through this getter; it captures sql by reference, so sql
    // must outlive statements, which it does by being declared first.
    TTableStatements statements([&]() -> const TDialect & { return *sql; });
    Prepare(statements, filter, linked, master, masterHasRecord);
    const QVariantList range = Stored(*sql, rangeBinds);
    const QString id = sql->RecordIdColumn();
    // Each order field passes through the dialect's OrderKey, and the record id is appended last
    // so that rows with equal company and number still come in one fixed order.
    const QString order = QStringLiteral(" ORDER BY ") + sql->OrderKey(QStringLiteral("\"Codigo da Empresa\""), QString())
                          + QStringLiteral(", ") + sql->OrderKey(QStringLiteral("\"Numero do Lancamento\""), QString())
                          + QStringLiteral(", ") + id;

    // The first-id, id-list and column statements must all bind the same range values and share
    // its order and null handling.
    for (const TBoundStatement &statement : {statements.FirstId(), statements.Ids(), statements.Column(Situacao)}) {
        CheckPlaceholders(dialect, statement);
        QCOMPARE(statement.Binds, range);
        QVERIFY2(statement.Sql.contains(order), qPrintable(statement.Sql));
        QCOMPARE(statement.Sql.count(QStringLiteral(" IS NULL")), nullLinks);
        // "1 = 0" appears only when the table is linked and the master has no record; in every
        // other row it must be absent.
        QCOMPARE(statement.Sql.contains(QStringLiteral("1 = 0")), linked && !masterHasRecord);
    }
    // FirstId reuses the ordered range and cuts it to one row.
    QVERIFY(statements.FirstId().Sql.endsWith(QStringLiteral(" LIMIT 1")));

    const TBoundStatement inRange = statements.InRange(42);
    CheckPlaceholders(dialect, inRange);
    // The id to test comes after the range's binds, as a qint64.
    QCOMPARE(inRange.Binds, range + QVariantList{qint64(42)});

    const std::optional<TBoundStatement> rowInRange = statements.RowInRange(42);
    // With neither a filter nor a link every row is in range, so RowInRange has no statement to
    // give.
    QCOMPARE(rowInRange.has_value(), !filter.isEmpty() || linked);
    if (rowInRange) {
        CheckPlaceholders(dialect, *rowInRange);
        QCOMPARE(rowInRange->Binds, range + QVariantList{qint64(42)});
    }

    // A key typed as text is converted to its field's type; an empty one matches nulls.
    const TField number(nullptr, 2, Fields.at(2));
    const TField date(nullptr, 1, Fields.at(1));
    // Keys arrive as text: "12" stays a string for the text field, while the date text is parsed
    // into a date and then put into storage form, as the expected binds show.
    const TBoundStatement located = statements.Locate({&number, &date}, {QStringLiteral("12"), QStringLiteral("2026-01-02")});
    CheckPlaceholders(dialect, located);
    QCOMPARE(located.Binds, range + Stored(*sql, {QStringLiteral("12"), QDate(2026, 1, 2)}));
    QVERIFY(located.Sql.startsWith(QStringLiteral("SELECT ") + id + QStringLiteral(", ")));

    // An empty string for a text key matches a null or an empty value, and a null date matches
    // only null; neither adds a bind, so the binds are the range's alone.
    const TBoundStatement empty = statements.Locate({&number, &date}, {QString(), QVariant()});
    CheckPlaceholders(dialect, empty);
    QCOMPARE(empty.Binds, range);
    QVERIFY2(empty.Sql.contains(QStringLiteral("(\"Numero do Lancamento\" IS NULL OR \"Numero do Lancamento\" = '')")),
             qPrintable(empty.Sql));
    QVERIFY2(empty.Sql.contains(QStringLiteral("\"Data_Inclusao\" IS NULL")), qPrintable(empty.Sql));
}

void TstTableStatements::Writes_data()
{
    QTest::addColumn<QString>("dialect");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("pg") << QStringLiteral("pg");
}

// Writes bind the record as the backend stores it, the id where the
// statement names it; a range never limits them.
void TstTableStatements::Writes()
{
    QFETCH(QString, dialect);
    const std::unique_ptr<TDialect> sql = MakeDialect(dialect);
    TTableStatements statements([&]() -> const TDialect & { return *sql; });
    // A filter and a link with a null date are set up, so a range exists; the checks below show
    // that none of its binds or conditions reach the writes.
    Prepare(statements, QStringLiteral("[Situacao] = 'ABERTO'"), true, {QStringLiteral("001"), QVariant()}, true);

    // owned keeps the TField objects alive while fields holds the plain pointers Storage takes,
    // each built with its index in Fields.
    std::vector<const TField *> fields;
    std::vector<std::unique_ptr<TField>> owned;
    for (int i = 0; i < Fields.size(); ++i) {
        owned.push_back(std::make_unique<TField>(nullptr, i, Fields.at(i)));
        fields.push_back(owned.back().get());
    }
    // Storage converts each value for its field: the date becomes the dialect's storage form and
    // the null stays null.
    const QVariantList values =
        statements.Storage(fields, {QStringLiteral("001"), QDate(2026, 1, 2), QStringLiteral("12"), QVariant()});
    QCOMPARE(values, Stored(*sql, {QStringLiteral("001"), QDate(2026, 1, 2), QStringLiteral("12"), QVariant()}));

    // The four values come first and the id 9 last. Placeholder takes the bind's zero-based index,
    // so Placeholder(4) is the fifth bind, which the WHERE on the id must use.
    const TBoundStatement update = statements.Update(values, 9);
    CheckPlaceholders(dialect, update);
    QCOMPARE(update.Binds, values + QVariantList{qint64(9)});
    QVERIFY2(update.Sql.endsWith(QStringLiteral(" WHERE ") + sql->RecordIdColumn() + QStringLiteral(" = ") + sql->Placeholder(4)),
             qPrintable(update.Sql));

    // Without an id the insert leaves the id column out, and the backend assigns it.
    const TBoundStatement insert = statements.Insert(values, std::nullopt);
    CheckPlaceholders(dialect, insert);
    QCOMPARE(insert.Binds, values);
    QVERIFY(!insert.Sql.contains(sql->RecordIdColumn()));

    // With an id, the id is both the first bind and the first column, just before the first field.
    const TBoundStatement withId = statements.Insert(values, qint64(5));
    CheckPlaceholders(dialect, withId);
    QCOMPARE(withId.Binds, QVariantList{qint64(5)} + values);
    QVERIFY2(withId.Sql.contains(QStringLiteral("(") + sql->RecordIdColumn() + QStringLiteral(", \"Codigo da Empresa\"")),
             qPrintable(withId.Sql));

    // A delete binds only the id; the range's filter values must not appear.
    const TBoundStatement removal = statements.Delete(9);
    CheckPlaceholders(dialect, removal);
    QCOMPARE(removal.Binds, QVariantList{qint64(9)});
}

QTEST_GUILESS_MAIN(TstTableStatements)
#include "tst_tablestatements.moc"
