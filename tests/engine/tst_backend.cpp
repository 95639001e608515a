// The local dialect and the tables give the same answers on every backend:
// the places where SQLite and a server differ by default (dates, case, byte
// order of texts, nulls in order, typing of bound values, "*").

#include "DataSource.h"
#include "EngineDrive.h"

namespace {

const QString Numero = QStringLiteral("Numero do Lancamento");
const QString Item = QStringLiteral("Codigo do Item");
const QString Quantidade = QStringLiteral("Quantidade");

// Wraps the value in single quotes and doubles each quote inside it, so "O'B1" becomes 'O''B1' and
// still forms one literal.
QString Quoted(QString value)
{
    value.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Runs a select on the N_ESTOQUE alias and keeps only the rows, dropping the column descriptions.
QList<QVariantList> Rows(TSession &session, const QString &sql, const TParamValues &params = {})
{
    return session.Select(sql, QStringLiteral("N_ESTOQUE"), params).Rows;
}

// Writes "<null>" for a null value, so a null stays distinct from empty text when lists are
// compared. A row with no columns also gives "<null>", because value(0) returns an invalid
// QVariant.
QStringList FirstColumn(const QList<QVariantList> &rows)
{
    QStringList values;
    for (const QVariantList &row : rows)
        values << (row.value(0).isNull() ? QStringLiteral("<null>") : row.value(0).toString());
    return values;
}

// Walks the table from First to Eof, using the same "<null>" marker. It leaves the table
// positioned at Eof.
QStringList Column(TTable &table, const QString &field)
{
    QStringList values;
    for (table.First(); !table.Eof(); table.Next())
        values << (table.FieldByName(field)->IsNull() ? QStringLiteral("<null>") : table.FieldByName(field)->AsString());
    return values;
}

// Inserts one TAB_INVC header through the local dialect. The quoted ":N_ESTOQUE:Tab_invc" names
// the alias and the table, and every value, the dd.mm.yyyy date included, goes in as quoted text.
void AddCount(TSession &session, const QString &number, const QString &company, const QString &date)
{
    session.Execute(QStringLiteral(R"(insert into ":N_ESTOQUE:Tab_invc"(Tab_invc."Numero do Lancamento", )"
                                   R"(Tab_invc."Codigo da Empresa", Tab_invc."Data_Inclusao", Tab_invc."Situacao") )"
                                   R"(Values(%1, %2, %3, 'ABERTO'))")
                        .arg(Quoted(number), Quoted(company), Quoted(date)),
                    QStringLiteral("N_ESTOQUE"));
}

// Inserts a TAB_INVI line with a fixed company '0001', description and unit. The quantity goes in
// unquoted, as the text that arg(double) makes of the number.
void AddLine(TSession &session, const QString &number, const QString &date, const QString &item, double quantity)
{
    session.Execute(QStringLiteral(R"(insert into ":N_ESTOQUE:Tab_invi"(Tab_invi."Numero do Lancamento", )"
                                   R"(Tab_invi."Codigo da Empresa", Tab_invi."Data_Inclusao", Tab_invi."Codigo do Item", )"
                                   R"(Tab_invi."Descricao do Item", Tab_invi."Unidade", Tab_invi."Quantidade") )"
                                   R"(Values(%1, '0001', %2, %3, 'ITEM', 'UN', %4))")
                        .arg(Quoted(number), Quoted(date), Quoted(item))
                        .arg(quantity),
                    QStringLiteral("N_ESTOQUE"));
}

// Matches the company with LIKE and the date with BETWEEN two dd.mm.yyyy texts, orders by date and
// then by company, and returns only the header numbers.
QString Search(const QString &company, const QString &from, const QString &to)
{
    return QStringLiteral(R"(select Tab_invc."Numero do Lancamento" from ":N_ESTOQUE:Tab_invc" Tab_invc )"
                          R"(where (Tab_invc."Codigo da Empresa" like %1) and (Tab_invc."Data_Inclusao" between %2 and %3) )"
                          R"(Order By Tab_invc."Data_Inclusao", Tab_invc."Codigo da Empresa")")
        .arg(Quoted(company), Quoted(from), Quoted(to));
}

} // namespace

class TstBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void localStatementsRun();
    void boundValuesTakeTheColumnsType_data();
    void boundValuesTakeTheColumnsType();
    void likeHasNoEscapeCharacter_data();
    void likeHasNoEscapeCharacter();
    void failuresNameTableFieldAndWidth_data();
    void failuresNameTableFieldAndWidth();
    void badFileIsNamedAndLeftAlone_data();
    void badFileIsNamedAndLeftAlone();
    void damagedFileIsNamed();
    void nullsComeFirst();
    void textsOrderByTheirBytes();
    void streamedRowsReadAsSelected();
    void columnsAddedElsewhereAreRead();
    void starShowsStoredFieldsOnly();
    void storedIndexesReadAsDeclared();
    void filteredDetailFollowsMaster();
};

void TstBackend::initTestCase()
{
    TAVO_EXIGIR_BANCO();
}

// The statements the program builds: dates written day first compare in
// calendar order, LIKE tells case apart, the counts of changed rows come back.
void TstBackend::localStatementsRun()
{
    TEngineDrive drive;
    TSession &s = *drive.Session;
    AddCount(s, QStringLiteral("000010"), QStringLiteral("0001"), QStringLiteral("01.05.2014"));
    AddCount(s, QStringLiteral("000011"), QStringLiteral("0002"), QStringLiteral("15.05.2014"));
    AddCount(s, QStringLiteral("000012"), QStringLiteral("0001"), QStringLiteral("31.05.2014"));
    // "000009" is dated 1 June, outside every May range below.
    AddCount(s, QStringLiteral("000009"), QStringLiteral("0001"), QStringLiteral("01.06.2014"));
    // Between the two ends as dd.mm.yyyy text, but in June.
    AddCount(s, QStringLiteral("000013"), QStringLiteral("0001"), QStringLiteral("15.06.2014"));
    // The apostrophe in this company exercises Quoted, and its capitals are used by the case
    // checks below.
    AddCount(s, QStringLiteral("000008"), QStringLiteral("O'B1"), QStringLiteral("10.05.2014"));
    AddLine(s, QStringLiteral("000010"), QStringLiteral("01.05.2014"), QStringLiteral("A1"), 2);
    AddLine(s, QStringLiteral("000010"), QStringLiteral("01.05.2014"), QStringLiteral("B2"), 1);
    AddLine(s, QStringLiteral("000010"), QStringLiteral("01.05.2014"), QStringLiteral("A1"), 3.5);
    AddLine(s, QStringLiteral("000014"), QStringLiteral("02.05.2014"), QStringLiteral("A1"), 7);

    // "000013" is the highest of the six stored numbers. The table is named without the alias and
    // as "Tab_InvC", in mixed case.
    QCOMPARE(FirstColumn(Rows(s, QStringLiteral(R"(SELECT MAX(Tab_InvC."Numero do Lancamento") FROM Tab_InvC)"))),
             QStringList{QStringLiteral("000013")});
    const QString may1 = QStringLiteral("01.05.2014");
    const QString may31 = QStringLiteral("31.05.2014");
    // Only company 0001's May rows come back, 1 May before 31 May; both June rows, 000013
    // included, are left out.
    QCOMPARE(FirstColumn(Rows(s, Search(QStringLiteral("0001"), may1, may31))),
             (QStringList{QStringLiteral("000010"), QStringLiteral("000012")}));
    // "%" matches every company, which gives the four May rows in date order: 000010 on 1 May,
    // 000008 on 10 May, 000011 on 15 May, 000012 on 31 May.
    QCOMPARE(FirstColumn(Rows(s, Search(QStringLiteral("%"), may1, may31))),
             (QStringList{QStringLiteral("000010"), QStringLiteral("000008"), QStringLiteral("000011"), QStringLiteral("000012")}));
    // With the capitals as stored, "O'B%" finds 000008; the lower-case "o'b%" on the next line
    // finds nothing.
    QCOMPARE(FirstColumn(Rows(s, Search(QStringLiteral("O'B%"), may1, may31))), QStringList{QStringLiteral("000008")});
    QCOMPARE(FirstColumn(Rows(s, Search(QStringLiteral("o'b%"), may1, may31))), QStringList());

    // The SQL names the parameters :Pi_CodEmpresa and :Pi_DtInclusao, but they are bound under
    // lower-case keys, and the date is bound as a QDate against the stored '01.05.2014'. The sums
    // are A1 = 2 + 3.5 = 5.5 and B2 = 1; the line of 000014 is dated 2 May and is left out.
    const QList<QVariantList> report = Rows(
        s,
        QStringLiteral(R"(select Tab_invi."Codigo do Item" as Codigo_item, sum(Tab_invi."Quantidade") as Quantidade )"
                       R"(from ":N_ESTOQUE:Tab_invi" Tab_invi where (Tab_invi."Codigo da Empresa" =:Pi_CodEmpresa) and )"
                       R"((Tab_invi."Data_Inclusao" =:Pi_DtInclusao) group by Tab_invi."Codigo do Item" )"
                       R"(order by Tab_invi."Codigo do Item")"),
        {{QStringLiteral("pi_codempresa"), QStringLiteral("0001")}, {QStringLiteral("pi_dtinclusao"), QDate(2014, 5, 1)}});
    QCOMPARE(report, (QList<QVariantList>{{QStringLiteral("A1"), 5.5}, {QStringLiteral("B2"), 1.0}}));

    // Only 000013 is dated 15.06.2014, so Execute reports 1 changed row.
    QCOMPARE(s.Execute(QStringLiteral(R"(update ":N_ESTOQUE:Tab_invc" Tab_invc set "Situacao" = 'CONFIRMADO' )"
                                      R"(where (Tab_invc."Data_Inclusao" = '15.06.2014'))"),
                       QStringLiteral("N_ESTOQUE")),
             1);
    QCOMPARE(FirstColumn(Rows(s, QStringLiteral(R"(select Tab_invc."Numero do Lancamento", Tab_invc."Data_Inclusao" )"
                                                R"(from Tab_invc where Tab_invc."Situacao" = 'CONFIRMADO')"))),
             QStringList{QStringLiteral("000013")});
    // The date column reads back as a QDate although it was written as the text '15.06.2014'.
    QCOMPARE(Rows(s, QStringLiteral(R"(select Tab_invc."Data_Inclusao" from Tab_invc where Tab_invc."Situacao" = 'CONFIRMADO')"))
                 .value(0)
                 .value(0),
             QVariant(QDate(2014, 6, 15)));
    // All three lines of 000010 match, so 3 rows are reported deleted.
    QCOMPARE(s.Execute(QStringLiteral(R"(delete from ":N_ESTOQUE:Tab_invi" Tab_invi where (Tab_invi."Numero do Lancamento" = )"
                                      R"('000010') and (Tab_invi."Codigo da Empresa" = '0001') and )"
                                      R"((Tab_invi."Data_Inclusao" = '01.05.2014'))"),
                       QStringLiteral("N_ESTOQUE")),
             3);
    // Only the line of 000014 remains; count(*) reads back as the text "1".
    QCOMPARE(FirstColumn(Rows(s, QStringLiteral(R"(select count(*) from ":N_ESTOQUE:Tab_invi")"))), QStringList{QStringLiteral("1")});
}

// A literal meets a column as SQLite's column affinity has it: a number
// against a text column compares as text, a text against a number column as
// a number.
void TstBackend::boundValuesTakeTheColumnsType_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("rows");
    QTest::newRow("text column, number") << QStringLiteral(R"(S."Ano Referencia" = 2014)") << 1;
    // The number 3 against the stored text '03' compares as the text "3", so nothing matches.
    QTest::newRow("padded text column, number") << QStringLiteral(R"(S."Mes Referencia" = 3)") << 0;
    QTest::newRow("text column, padded text") << QStringLiteral(R"(S."Mes Referencia" = '03')") << 1;
    // The text '2.5' against a number column is taken as 2.5 and matches.
    QTest::newRow("number column, text") << QStringLiteral(R"(S."Saldo Atual" = '2.5')") << 1;
    QTest::newRow("number column, whole number") << QStringLiteral(R"(S."Saldo Atual" > 2)") << 1;
    // 2.5 < 2.25 is false, so no row.
    QTest::newRow("number column, fraction") << QStringLiteral(R"(S."Saldo Atual" < 2.25)") << 0;
}

void TstBackend::boundValuesTakeTheColumnsType()
{
    QFETCH(QString, condition);
    QFETCH(int, rows);
    TEngineDrive drive;
    // The single SDESTQ row holds '2014' and '03' as text and 2.5 as a number, and every condition
    // below is tested against it.
    drive.Session->Execute(QStringLiteral(R"(insert into SDESTQ("Codigo da Empresa", "Codigo do Item", "Ano Referencia", )"
                                          R"("Mes Referencia", "Saldo Atual") values ('001', 'A1', '2014', '03', 2.5))"),
                           QStringLiteral("N_ESTOQUE"));
    // The condition is appended after "where", and the count is read as an int.
    const auto found = Rows(*drive.Session, QStringLiteral(R"(select count(*) from ":N_ESTOQUE:SDESTQ" S where )") + condition);
    QCOMPARE(found.value(0).value(0).toInt(), rows);
}

// Only "%" and "_" are special in a LIKE pattern: a backslash is a plain
// character on every backend, also at the pattern's end.
void TstBackend::likeHasNoEscapeCharacter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("found");
    // The backslash is literal and % matches the rest, so the company "A\1X" is found.
    QTest::newRow("backslash before a digit") << QStringLiteral("A\\1%") << QStringList{QStringLiteral("000001")};
    // The backslash is literal, so % still acts as a wildcard and matches the "Z" of "B\Z".
    QTest::newRow("backslash before %") << QStringLiteral("B\\%") << QStringList{QStringLiteral("000002")};
    // A trailing backslash matches the stored "C\" exactly.
    QTest::newRow("backslash at the end") << QStringLiteral("C\\") << QStringList{QStringLiteral("000003")};
    // _ keeps its wildcard meaning after a backslash and matches the "Z".
    QTest::newRow("backslash before _") << QStringLiteral("B\\_") << QStringList{QStringLiteral("000002")};
    // _ matches the backslash stored in "A\1X".
    QTest::newRow("underscore stands for the backslash") << QStringLiteral("A_1%") << QStringList{QStringLiteral("000001")};
}

void TstBackend::likeHasNoEscapeCharacter()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, found);
    TEngineDrive drive;
    TSession &s = *drive.Session;
    AddCount(s, QStringLiteral("000001"), QStringLiteral("A\\1X"), QStringLiteral("01.05.2014"));
    AddCount(s, QStringLiteral("000002"), QStringLiteral("B\\Z"), QStringLiteral("01.05.2014"));
    AddCount(s, QStringLiteral("000003"), QStringLiteral("C\\"), QStringLiteral("01.05.2014"));
    // The date range is a single day that holds all three rows, so only the pattern decides what
    // is found.
    QCOMPARE(FirstColumn(Rows(s, Search(pattern, QStringLiteral("01.05.2014"), QStringLiteral("01.05.2014")))), found);
}

// What the operator reads when a statement fails: Portuguese, naming the
// table and its alias, the field, the value and the widths.
void TstBackend::failuresNameTableFieldAndWidth_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // '00001' has five characters for the four-character company field.
    QTest::newRow("insert too wide")
        << QStringLiteral(R"(insert into ":N_ESTOQUE:Tab_invc"(Tab_invc."Numero do Lancamento", Tab_invc."Codigo da Empresa") )"
                          R"(Values('000002', '00001'))")
        << QStringLiteral("O valor \"00001\" (5 caracteres) não cabe no campo \"Codigo da Empresa\" (4 caracteres) "
                          "da tabela TAB_INVC.DB (alias N_ESTOQUE)");
    QTest::newRow("update too wide")
        << QStringLiteral(R"(update ":N_ESTOQUE:Tab_invc" Tab_invc set "Situacao" = 'CONFIRMADO!' )"
                          R"(where (Tab_invc."Numero do Lancamento" = '000001'))")
        << QStringLiteral("O valor \"CONFIRMADO!\" (11 caracteres) não cabe no campo \"Situacao\" (10 caracteres) "
                          "da tabela TAB_INVC.DB (alias N_ESTOQUE)");
    // The table is written as "SdEstq", but the message names it "SDESTQ.DB".
    QTest::newRow("unknown field")
        << QStringLiteral(R"(insert into ":N_ESTOQUE:SdEstq"(SdEstq."Nao") Values('x'))")
        << QStringLiteral("Campo \"Nao\" não encontrado na tabela SDESTQ.DB (alias N_ESTOQUE)");
}

void TstBackend::failuresNameTableFieldAndWidth()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    TEngineDrive drive;
    // Gives the update row a record that matches its where clause.
    AddCount(*drive.Session, QStringLiteral("000001"), QStringLiteral("0001"), QStringLiteral("01.05.2014"));
    const EDBEngineError error = EngineErrorOf([&] { drive.Session->Execute(sql, QStringLiteral("N_ESTOQUE")); });
    // The whole message is compared exactly, not just searched for a part.
    QCOMPARE(error.Message(), message);
}

// A data file that is not a database is named with its directory, and
// nothing is written to it; an empty one stays empty.
void TstBackend::badFileIsNamedAndLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // empty: the session opens
    QTest::newRow("not a database") << QByteArray(4096, 'x') << QStringLiteral("não é um banco de dados");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TstBackend::badFileIsNamedAndLeftAlone()
{
    TAVO_SO_SQLITE("the server keeps no files in the data directories");
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // The probe session is never opened; it only registers the aliases so that N_ESTOQUE's
    // directory under the temporary root can be found.
    QTemporaryDir root;
    TSession probe;
    Unidade::RegistrarAliases(probe, root.path());
    const QString dir = probe.AliasPath(QStringLiteral("N_ESTOQUE"));
    QVERIFY(QDir().mkpath(dir));
    // The file name the backend uses inside that directory, as damagedFileIsNamed also relies on.
    const QString path = QDir(dir).filePath(QStringLiteral("dados.sqlite"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile closes at the end of its scope, so the content is on disk before any session
        // reads it.
        file.write(content);
    }
    // The file list taken before the session opens, to show later that no file was added or
    // removed.
    const QStringList before = QDir(dir).entryList(QDir::Files);

    TSession session;
    Unidade::RegistrarAliases(session, root.path());
    // With an empty file, Open succeeds and the failure only comes when the table is opened; the
    // message must name TAB_INVC.
    if (message.isEmpty()) {
        session.Open();
        TTable table(&session);
        table.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
        table.SetTableName(QStringLiteral("TAB_INVC.DB"));
        const EDBEngineError error = EngineErrorOf([&] { table.Open(); });
        QVERIFY2(error.Message().contains(QStringLiteral("TAB_INVC")), qPrintable(error.Message()));
    } else {
        // With 4096 'x' bytes, Open itself fails. The message starts with the file path, the
        // directory and the alias in native separators, followed by the reason.
        const EDBEngineError error = EngineErrorOf([&] { session.Open(); });
        QVERIFY2(error.Message().startsWith(QStringLiteral("O arquivo %1 do diretório de dados %2 (alias N_ESTOQUE) %3")
                                                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(dir), message)),
                 qPrintable(error.Message()));
    }
    // The session is closed before the file is checked, so the check sees what the session left
    // behind.
    session.Close();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The content is unchanged byte for byte, and the next line shows the directory holds the same
    // files as before.
    QCOMPARE(file.readAll(), content);
    QCOMPARE(QDir(dir).entryList(QDir::Files), before);
}

// A file whose table pages are spoiled fails when the table is read, and
// the message names the file and its data directory.
void TstBackend::damagedFileIsNamed()
{
    TAVO_SO_SQLITE("the server keeps no files in the data directories");
    QTemporaryDir root;
    QString dir;
    {
        TSession session;
        Unidade::RegistrarAliases(session, root.path());
        session.Open();
        session.CreateTable(QStringLiteral("N_ESTOQUE"), Tabelas::Tab_Invc());
        dir = session.AliasPath(QStringLiteral("N_ESTOQUE"));
    }
    const QString path = QDir(dir).filePath(QStringLiteral("dados.sqlite"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // More than 4096 bytes means there are pages after the first 4096 bytes to spoil.
        QVERIFY(file.size() > 4096);
        // With no "-wal" file next to it, every page is in the main file, where the overwrite
        // reaches it.
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        file.seek(4096); // every page after the schema's
        file.write(QByteArray(int(file.size()) - 4096, '\xff'));
    }
    TSession session;
    Unidade::RegistrarAliases(session, root.path());
    // Open still succeeds; the damage only shows when the table is read.
    session.Open();
    TTable table(&session);
    table.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    table.SetTableName(QStringLiteral("TAB_INVC.DB"));
    const EDBEngineError error = EngineErrorOf([&] { table.Open(); });
    QVERIFY2(error.Message().startsWith(QStringLiteral("O arquivo %1 do diretório de dados %2 (alias N_ESTOQUE) está danificado")
                                            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(dir))),
             qPrintable(error.Message()));
    // The error is reported as a corrupt file, not as a read error.
    QVERIFY(error.HasCode(DBIERR_FILECORRUPT));
    QVERIFY(!error.HasCode(DBIERR_READERR));
}

// Empty values sort before any other, in tables and in ORDER BY, and last in
// descending order.
void TstBackend::nullsComeFirst()
{
    TEngineDrive drive;
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    // The "Item" index orders the lines by item.
    lines->SetIndexName(QStringLiteral("Item"));
    lines->Open();
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000001")}, {Item, QStringLiteral("B")}});
    // This row is given no item, so its item is null.
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000001")}});
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000001")}, {Item, QStringLiteral("A")}});
    const QStringList ascending{QStringLiteral("<null>"), QStringLiteral("A"), QStringLiteral("B")};
    // On the table the rows were posted through, the null row comes before "A" and "B".
    QCOMPARE(Column(*lines, Item), ascending);
    // A newly opened table reads the stored order and must match.
    auto fresh = drive.Table(QStringLiteral("TAB_INVI"));
    fresh->SetIndexName(QStringLiteral("Item"));
    fresh->Open();
    QCOMPARE(Column(*fresh, Item), ascending);

    const QString sql = QStringLiteral(R"(select T."Codigo do Item" from Tab_invi T order by T."Codigo do Item")");
    QCOMPARE(FirstColumn(Rows(*drive.Session, sql)), ascending);
    QCOMPARE(FirstColumn(Rows(*drive.Session, sql + QStringLiteral(" asc"))), ascending);
    // In descending order the null row comes last.
    QCOMPARE(FirstColumn(Rows(*drive.Session, sql + QStringLiteral(" desc"))),
             (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("<null>")}));
}

// Texts compare and sort by their bytes, whatever the locale: capitals before
// small letters, accented letters after both, and case matters in "=".
void TstBackend::textsOrderByTheirBytes()
{
    TEngineDrive drive;
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->SetIndexName(QStringLiteral("Item"));
    lines->Open();
    // Posted as b, Á, B, a.
    for (const QString &item : {QStringLiteral("b"), QStringLiteral("Á"), QStringLiteral("B"), QStringLiteral("a")})
        TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000001")}, {Item, item}});
    // In byte order "B" (0x42) comes before "a" (0x61) and "b" (0x62), and "Á" comes last because
    // its UTF-8 lead byte is above both.
    const QStringList expected{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Á")};
    auto fresh = drive.Table(QStringLiteral("TAB_INVI"));
    fresh->SetIndexName(QStringLiteral("Item"));
    fresh->Open();
    QCOMPARE(Column(*fresh, Item), expected);
    QCOMPARE(FirstColumn(Rows(*drive.Session, QStringLiteral(R"(select T."Codigo do Item" from Tab_invi T order by T."Codigo do Item")"))),
             expected);
    QCOMPARE(FirstColumn(Rows(*drive.Session, QStringLiteral(R"(select max(T."Codigo do Item") from Tab_invi T)"))),
             QStringList{QStringLiteral("Á")});
    // No item equals 'A': neither "a" nor "Á" matches, since case and accent both count.
    QCOMPARE(FirstColumn(Rows(*drive.Session, QStringLiteral(R"(select count(*) from Tab_invi T where T."Codigo do Item" = 'A')"))),
             QStringList{QStringLiteral("0")});
    // Locate on the table agrees with the SQL count.
    QVERIFY(!fresh->Locate(Item, QStringList{QStringLiteral("A")}));
}

// A select read row by row gives what the whole result set holds: nulls,
// accented texts (also as their UTF-8 bytes) and numbers, an aggregate's too.
void TstBackend::streamedRowsReadAsSelected()
{
    TEngineDrive drive;
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    // Three rows between them hold an accented text, a null quantity and a null item.
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000001")}, {Item, QStringLiteral("AÇÚCAR")}, {Quantidade, 1.5}});
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000001")}, {Item, QStringLiteral("B")}});
    TEngineDrive::Add(*lines, {{Numero, QStringLiteral("000002")}, {Quantidade, -2.25}});
    TBackend &backend = drive.Session->Backend();
    // TableRef gives the backend's own name for the table, because this statement goes to the
    // backend directly and not through the local dialect.
    const QString table = backend.Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"));
    // Grouping by all three columns leaves each row in a group of its own, so SUM repeats the
    // row's quantity, or null where it has none.
    const TBoundStatement statement{
        QStringLiteral(R"(SELECT "Codigo do Item", "Quantidade", "Numero do Lancamento", SUM("Quantidade") )"
                       R"(FROM %1 GROUP BY "Codigo do Item", "Quantidade", "Numero do Lancamento" )"
                       R"(ORDER BY "Numero do Lancamento", "Codigo do Item")")
            .arg(table),
        {}};
    // The full result set is the reference that each streamed row is checked against.
    const TResultSet whole = backend.Select(statement);
    QCOMPARE(whole.Rows.size(), 3);
    int row = 0;
    // SelectEach calls the lambda once per row; row counts the calls and picks the matching
    // reference row.
    backend.SelectEach(statement, [&](const TRowReader &r) {
        QVERIFY(row < whole.Rows.size());
        const QVariantList &expected = whole.Rows.at(row++);
        for (int column = 0; column < expected.size(); ++column) {
            const QVariant &value = expected.at(column);
            QCOMPARE(r.IsNull(column), value.isNull());
            // Columns 0 and 2 are texts, read through both Text and Utf8; columns 1 and 3 are
            // numbers.
            if (column == 0 || column == 2) {
                QCOMPARE(r.Text(column), value.toString());
                QCOMPARE(r.Utf8(column).toByteArray(), value.toString().toUtf8());
            } else {
                QCOMPARE(r.Number(column), value.toDouble());
            }
        }
    });
    // The callback ran exactly once for each of the three rows.
    QCOMPARE(row, 3);
}

// A statement run before another station added a column reads it after,
// with its rows as wide as its columns.
void TstBackend::columnsAddedElsewhereAreRead()
{
    TAVO_SO_SQLITE("the server refuses a prepared statement whose columns changed; ours name their columns");
    TEngineDrive drive;
    drive.Headers({QStringLiteral("000001")});
    TBackend &backend = drive.Session->Backend();
    const QString table = backend.Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"));
    // The same statement is run before and after the column is added.
    const TBoundStatement all{QStringLiteral("SELECT * FROM %1").arg(table), {}};
    const qsizetype before = backend.Select(all).Columns.size();
    auto other = drive.OpenSession();
    // Another session adds "Extra" as a five-character text column, typed by that session's
    // dialect.
    other->Backend().Execute(
        {QStringLiteral("ALTER TABLE %1 ADD COLUMN \"Extra\" %2")
             .arg(table, other->Backend().Dialect().ColumnType(TFieldDef{QStringLiteral("Extra"), TFieldType::ftString, 5})),
         {}});
    const TResultSet after = backend.Select(all);
    QCOMPARE(after.Columns.size(), before + 1);
    QCOMPARE(after.Columns.last().Name, QStringLiteral("Extra"));
    QCOMPARE(after.Columns.last().Type, std::optional<TFieldType>(TFieldType::ftString));
    QCOMPARE(after.Rows.size(), 1);
    // The existing row is as wide as the new column list.
    QCOMPARE(after.Rows.first().size(), before + 1);
}

// "*" is the stored fields, in their order, and nothing the backend keeps for
// itself.
void TstBackend::starShowsStoredFieldsOnly()
{
    TEngineDrive drive;
    drive.Headers({QStringLiteral("000001")});
    QStringList fields;
    // The declared fields, in declared order, are what every select below must return.
    for (const TFieldDef &field : Tabelas::Tab_Invc().Fields)
        fields << field.Name;
    // Three ways of naming TAB_INVC: T.* with the alias in the name, the bare lower-case name, and
    // the alias with "TAB_INVC.DB". All three must give the same columns.
    for (const QString &sql : {QStringLiteral(R"(Select T.* From ":N_ESTOQUE:Tab_invc" T Where (T."Codigo da Empresa"='001'))"),
                               QStringLiteral("select * from Tab_invc"), QStringLiteral(R"(select * from ":N_ESTOQUE:TAB_INVC.DB")")}) {
        const TResultSet result = drive.Session->Select(sql, QStringLiteral("N_ESTOQUE"));
        QStringList names;
        for (const TResultColumn &column : result.Columns)
            names << column.Name;
        QCOMPARE(names, fields);
        QCOMPARE(result.Rows.size(), 1);
        // The number is read at its column's position in declared order.
        QCOMPARE(result.Rows.first().at(fields.indexOf(Numero)).toString(), QStringLiteral("000001"));
    }
}

// Whatever a backend adds to an index for the tables' order, an index reads
// back with the fields it was declared with.
void TstBackend::storedIndexesReadAsDeclared()
{
    TEngineDrive drive;
    const TTableDef declared = Tabelas::Tab_Invi();
    // Reads the stored definition back from the backend; the QVERIFY on the next line requires
    // that it was found.
    const auto stored = drive.Session->Backend().Describe(QStringLiteral("N_ESTOQUE"), declared.Name);
    QVERIFY(stored);
    QStringList expected;
    // Each index is flattened to "name=field;field", and both lists are sorted, so the order in
    // which the backend lists its indexes does not matter.
    for (const TIndexDef &index : declared.Indexes)
        expected << index.Name + QLatin1Char('=') + index.Fields.join(QLatin1Char(';'));
    QStringList found;
    for (const TIndexDef &index : stored->Indexes)
        found << index.Name + QLatin1Char('=') + index.Fields.join(QLatin1Char(';'));
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

// A detail table with a filter of its own: the master's values and the
// filter's are bound side by side, and a posted row is placed by both.
void TstBackend::filteredDetailFollowsMaster()
{
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001"), QStringLiteral("000002")});
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    // 000001 has A1 with quantity 2 and A2 with quantity 1; 000002 has B1 and B2, both with
    // quantity 2.
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 1, QStringLiteral("A1"), 2);
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 2, QStringLiteral("A2"), 1);
    TEngineDrive::AddLine(*lines, QStringLiteral("000002"), 1, QStringLiteral("B1"), 2);
    TEngineDrive::AddLine(*lines, QStringLiteral("000002"), 2, QStringLiteral("B2"), 2);
    lines->Close();

    TDataSource source;
    source.SetDataSet(header.get());
    // The lines follow the current header through "Numero do Lancamento".
    lines->SetMasterSource(&source, Numero);
    // The filter compares the quantity with the text '2', which matches the stored 2.0.
    lines->SetFilter(QStringLiteral("[Quantidade] = '2'"));
    lines->SetFiltered(true);
    lines->Open();
    header->First();
    // Header 000001: the filter drops A2, which has quantity 1, so only A1 is left.
    QCOMPARE(Column(*lines, Item), QStringList{QStringLiteral("A1")});
    header->Next();
    QCOMPARE(Column(*lines, Item), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));

    // The row is posted with no number, yet it counts among 000002's lines and stays current.
    TEngineDrive::Add(*lines, {{Item, QStringLiteral("B3")}, {Quantidade, 2}});
    QCOMPARE(lines->RecordCount(), 3);
    QCOMPARE(lines->FieldByName(Item)->AsString(), QStringLiteral("B3"));
    // B4 has quantity 1, so it is posted but falls outside the filter and is not listed.
    TEngineDrive::Add(*lines, {{Item, QStringLiteral("B4")}, {Quantidade, 1}});
    QCOMPARE(Column(*lines, Item), (QStringList{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}));
    QVERIFY(lines->Locate(Item, QStringList{QStringLiteral("B2")}));
    // A1 belongs to the other header, so Locate does not find it.
    QVERIFY(!lines->Locate(Item, QStringList{QStringLiteral("A1")}));
}

// Builds a main with a QCoreApplication and no GUI that runs every slot of TstBackend.
QTEST_GUILESS_MAIN(TstBackend)
#include "tst_backend.moc"
