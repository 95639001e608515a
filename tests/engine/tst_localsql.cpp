/*
 * Checks that TLocalSql::Translate rewrites the local SQL dialect into backend SQL and refuses
 * what it does not support. The dialect has ":ALIAS:Table" paths, bare tables and :Name
 * parameters, and quoted and numeric literals in it become placeholders with a bind list.
 * TFakeDialect supplies quoting, placeholders, the LIKE word and date storage, and FakeColumnType
 * answers column types from a fixed table. MakeContext joins both with a query alias and
 * parameters into the Context that Translate reads. ErrorOf turns an EDBEngineError into a value
 * so a test can check its code and message. Data-driven slots compare SQL text, bind types and
 * values, while runsOnSqlite runs translated statements on in-memory SQLite to check ISO dates and
 * bind order end to end.
 */
#include "EngineError.h"
#include "LocalSql.h"
#include "SqliteDireto.h"

#include <QTest>

namespace {

// Placeholders and LIKE are settable so that a test can tell the dialect's
// words from hard-coded ones.
class TFakeDialect final : public TDialect
{
public:
    // Returned unchanged by LikeOperator. placeholdersAndLikeComeFromDialect sets it to "~~", so
    // any LIKE the translator wrote on its own would show up in the output.
    QString Like = QStringLiteral("LIKE");
    // When true, Placeholder counts from index 0 as $1, $2, ..., so the third bind reads $3. When
    // false, every placeholder is a bare ?.
    bool Numbered = false;

    // Each part goes through QuoteIdent and the two are joined by a dot, giving the
    // "N_ESTOQUE"."TAB_INVC" form that the expected SQL throughout is written in.
    QString TableRef(const QString &alias, const QString &table) const override
    {
        return QuoteIdent(alias) + QLatin1Char('.') + QuoteIdent(table);
    }
    QString RecordIdColumn() const override { return QStringLiteral("rowid"); }
    QString Placeholder(int index) const override
    {
        return Numbered ? QStringLiteral("$%1").arg(index + 1) : QStringLiteral("?");
    }
    QString LikeOperator() const override { return Like; }
    // Dates become ISO yyyy-MM-dd text, the same text Iso() builds. So a dd.mm.yyyy literal
    // 03.02.2014 meeting a date column is expected as the bind 2014-02-03.
    QVariant DateToStorage(const QDate &date) const override { return date.toString(Qt::ISODate); }
    // Every column is reported as TEXT, whatever its field definition says.
    QString ColumnType(const TFieldDef &) const override { return QStringLiteral("TEXT"); }
};

// Answers the type of a column from a fixed table keyed by alias|table|column. The hash lookup is
// case-sensitive, so only the exact key form matches. A column not listed yields nullopt, which
// the date rows expect to leave a literal as text.
std::optional<TFieldType> FakeColumnType(const QString &alias, const QString &table, const QString &column)
{
    // Lists a few date, text and float columns. For example, N_ESTOQUE|TAB_INVI|Data_Inclusao is
    // ftDate, while the same column under N_VENDAS has no entry.
    static const QHash<QString, TFieldType> types{
        {QStringLiteral("N_ESTOQUE|TAB_INVC|Data_Inclusao"), TFieldType::ftDate},
        {QStringLiteral("N_ESTOQUE|TAB_INVC|Codigo da Empresa"), TFieldType::ftString},
        {QStringLiteral("N_ESTOQUE|TAB_INVC|Situacao"), TFieldType::ftString},
        {QStringLiteral("N_ESTOQUE|TAB_INVC|Numero do Lancamento"), TFieldType::ftString},
        {QStringLiteral("N_ESTOQUE|TAB_INVI|Data_Inclusao"), TFieldType::ftDate},
        {QStringLiteral("N_ESTOQUE|TAB_INVI|Codigo da Empresa"), TFieldType::ftString},
        {QStringLiteral("N_ESTOQUE|TAB_INVI|Descricao do Item"), TFieldType::ftString},
        {QStringLiteral("N_ESTOQUE|TAB_INVI|Quantidade"), TFieldType::ftFloat},
        {QStringLiteral("N_ESTOQUE|SDESTQ|Ano Referencia"), TFieldType::ftString},
    };
    const auto found = types.constFind(alias + QLatin1Char('|') + table + QLatin1Char('|') + column);
    if (found == types.constEnd())
        return std::nullopt;
    return *found;
}

// Fills the Context that Translate reads. The dialect is stored by pointer, so it must outlive
// every Translate call made with this context. The query alias is the alias a bare table name,
// written without a :ALIAS: path, is placed under.
TLocalSql::Context MakeContext(const TDialect &dialect, const QString &queryAlias, const QVariantHash &params = {})
{
    TLocalSql::Context context;
    context.Dialect = &dialect;
    context.QueryAlias = queryAlias;
    context.ColumnType = FakeColumnType;
    context.Params = params;
    return context;
}

// Type and value: the year '2014' must stay text, a count of 3 must not.
void CompareBinds(const QVariantList &actual, const QVariantList &expected)
{
    // A size mismatch ends the comparison here, before the loop could index past the shorter list.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // Comparing metatype names first means a QString bind where a qlonglong is expected fails
        // on type, whatever the value comparison would say.
        QCOMPARE(QMetaType(actual.at(i).typeId()).name(), QMetaType(expected.at(i).typeId()).name());
        QCOMPARE(actual.at(i), expected.at(i));
    }
}

// The error a statement raises; nullopt when it translates.
std::optional<EDBEngineError> ErrorOf(const QString &local, const TLocalSql::Context &context)
{
    // Only EDBEngineError is caught; any other exception leaves the helper and fails the calling
    // test.
    try {
        TLocalSql::Translate(local, context);
    } catch (const EDBEngineError &e) {
        // The exception is returned by value so the caller can still read its code and message
        // after the catch block ends.
        return e;
    }
    return std::nullopt;
}

// For example, Iso(2014, 5, 1) gives "2014-05-01", the exact text a converted date bind must
// equal.
QString Iso(int y, int m, int d) { return QDate(y, m, d).toString(Qt::ISODate); }

QString Quoted(QString value)
{
    // Doubling each single quote turns O'Brien into 'O''Brien', a valid local literal. A test can
    // then pass any text and expect it back unchanged as a bind.
    value.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The count search up to the operand of its first LIKE. SearchStatement appends the company
// literal, the BETWEEN range on Data_Inclusao and the ORDER BY.
const QString kSearchColumns = QStringLiteral(
    R"(select Tab_invc."Numero do Lancamento", Tab_invc."Codigo da Empresa", Tab_invc."Data_Inclusao", )"
    R"(Tab_invc."Nome Fantasia Empresa", Tab_invc."Situacao", Tab_invc."Observacao" )"
    R"(from ":N_ESTOQUE:Tab_invc" Tab_invc where (Tab_invc."Codigo da Empresa" like )");

// Dates are passed as dd.mm.yyyy text such as 01.05.2014. Because N_ESTOQUE|TAB_INVC|Data_Inclusao
// is ftDate, both ends come back as ISO binds, while the company literal stays text as the LIKE
// operand.
QString SearchStatement(const QString &company, const QString &from, const QString &to)
{
    return kSearchColumns + Quoted(company) + QStringLiteral(") and ")
           + QStringLiteral(R"((Tab_invc."Data_Inclusao" between )") + Quoted(from) + QStringLiteral(" and ")
           + Quoted(to) + QStringLiteral(") ")
           + QStringLiteral(R"(Order By Tab_invc."Data_Inclusao", Tab_invc."Codigo da Empresa" )");
}

// Uses :P_CodEmpresa and :P_DtInclusao glued to = with no space. The rows supply them under the
// lower-case keys p_codempresa and p_dtinclusao, and missingParameterIsNamed leaves the second one
// out.
const QStringList kReportHeader{
    QStringLiteral("select"),
    QStringLiteral(R"(     Tab_invc."Codigo da Empresa" as Codigo_Empresa,)"),
    QStringLiteral(R"(     Tab_invc."Data_Inclusao",)"),
    QStringLiteral(R"(     Tab_invc."Nome Fantasia Empresa" as Nome_Fantasia_Empresa,)"),
    QStringLiteral(R"(     Tab_invc."Situacao",)"),
    QStringLiteral(R"(     Tab_invc."Observacao",)"),
    QStringLiteral(R"(     Tab_invc."Codigo_Usuario",)"),
    QStringLiteral(R"(     Tab_invc."Hora_Inclusao",)"),
    QStringLiteral(R"(     Tab_invc."Numero_Controle_Dia")"),
    QStringLiteral("from"),
    QStringLiteral(R"(     ":N_ESTOQUE:Tab_invc" Tab_invc)"),
    QStringLiteral("where"),
    QStringLiteral(R"(     (Tab_invc."Codigo da Empresa" =:P_CodEmpresa) and)"),
    QStringLiteral(R"(     (Tab_invc."Data_Inclusao" =:P_DtInclusao))"),
};

// Adds an aggregate, GROUP BY and ORDER BY to the header's shape. runsOnSqlite runs it to sum
// Quantidade per item.
const QStringList kReportLines{
    QStringLiteral("select"),
    QStringLiteral(R"(     Tab_invi."Codigo do Item" as Codigo_item,)"),
    QStringLiteral(R"(     Tab_invi."Descricao do Item" as Descricao_item,)"),
    QStringLiteral(R"(     Tab_invi."Unidade",)"),
    QStringLiteral(R"(     Tab_invi."Codigo de Barras" as Codigo_barras,)"),
    QStringLiteral(R"(     sum(Tab_invi."Quantidade") as Quantidade)"),
    QStringLiteral("from"),
    QStringLiteral(R"(     ":N_ESTOQUE:Tab_invi" Tab_invi)"),
    QStringLiteral("where"),
    QStringLiteral(R"(     (Tab_invi."Codigo da Empresa" =:Pi_CodEmpresa) and)"),
    QStringLiteral(R"(     (Tab_invi."Data_Inclusao" =:Pi_DtInclusao))"),
    QStringLiteral("group by"),
    QStringLiteral(R"(     Tab_invi."Codigo do Item",)"),
    QStringLiteral(R"(     Tab_invi."Descricao do Item",)"),
    QStringLiteral(R"(     Tab_invi."Unidade",)"),
    QStringLiteral(R"(     Tab_invi."Codigo de Barras")"),
    QStringLiteral("order by"),
    QStringLiteral(R"(     Tab_invi."Codigo do Item")"),
};

// The date literal is in dd.mm.yyyy form against a date column, so its bind becomes 2014-03-05,
// while the number and the company stay text.
const QString kCascadeDelete = QStringLiteral(
    R"(delete from ":N_ESTOQUE:Tab_invi" Tab_invi where (Tab_invi."Numero do Lancamento" = '000042') and )"
    R"((Tab_invi."Codigo da Empresa" = '001') and (Tab_invi."Data_Inclusao" = '05.03.2014'))");

const QString kItemsTable = QStringLiteral(R"("N_ESTOQUE"."TAB_INVI")");

} // namespace

// Each *_data slot fills a QTest table whose rows are fed, one by one, to the slot of the same
// name without the suffix.
class TstLocalSql : public QObject
{
    Q_OBJECT

private slots:
    void translates_data();
    void translates();
    void valuesAreBoundNeverSpliced_data();
    void valuesAreBoundNeverSpliced();
    void datesMeetingDateColumns_data();
    void datesMeetingDateColumns();
    void invalidDateAgainstDateColumn_data();
    void invalidDateAgainstDateColumn();
    void placeholdersAndLikeComeFromDialect();
    void missingParameterIsNamed();
    void bareTableNeedsQueryAlias();
    void refusesOutsideDialect_data();
    void refusesOutsideDialect();
    void syntaxErrors_data();
    void syntaxErrors();
    void nestingIsBounded_data();
    void nestingIsBounded();
    void runsOnSqlite();
};

void TstLocalSql::translates_data()
{
    // local is the statement as written and queryAlias is the alias for bare tables. params holds
    // the named parameters, sql and binds are the expected output, and isSelect tells whether
    // Translate reports a SELECT.
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("queryAlias");
    QTest::addColumn<QVariantHash>("params");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<bool>("isSelect");

    // A bare table takes the query alias and its own upper-cased name, and keeps the name as
    // written as its correlation name: Tab_InvC becomes "N_ESTOQUE"."TAB_INVC" Tab_InvC.
    QTest::newRow("next count number on a bare table")
        << QStringLiteral(R"(SELECT MAX(Tab_InvC."Numero do Lancamento") FROM Tab_InvC)") << QStringLiteral("N_ESTOQUE")
        << QVariantHash()
        << QStringLiteral(R"(SELECT MAX(Tab_InvC."Numero do Lancamento") FROM "N_ESTOQUE"."TAB_INVC" Tab_InvC)")
        << QVariantList() << true;

    // Keywords come out upper case and spaces are put around =. The literal '0001' becomes ? with
    // the text, leading zeros included, as its bind.
    QTest::newRow("counter parameters of a company")
        << QStringLiteral(R"(Select P_Balwin.* From ":N_VENDAS:P_Balwin" P_Balwin Where (P_Balwin."Codigo_Empresa"='0001'))")
        << QStringLiteral("N_VENDAS") << QVariantHash()
        << QStringLiteral(R"(SELECT P_Balwin.* FROM "N_VENDAS"."P_BALWIN" P_Balwin WHERE (P_Balwin."Codigo_Empresa" = ?))")
        << QVariantList{QStringLiteral("0001")} << true;

    QTest::newRow("operator of the day")
        << QStringLiteral(R"(SELECT Contrdia."Numero_Controle_Dia", Contrdia."Chapa", Contrdia."Nome" from ":N_CADASTRO:Contrdia" Contrdia where (Contrdia."Numero_Controle_Dia" = '000123'))")
        << QStringLiteral("N_CADASTRO") << QVariantHash()
        << QStringLiteral(R"(SELECT Contrdia."Numero_Controle_Dia", Contrdia."Chapa", Contrdia."Nome" FROM "N_CADASTRO"."CONTRDIA" Contrdia WHERE (Contrdia."Numero_Controle_Dia" = ?))")
        << QVariantList{QStringLiteral("000123")} << true;

    // DELETE writes AS before the correlation name, which SELECT does not. 05.03.2014 becomes
    // 2014-03-05, and isSelect is false.
    QTest::newRow("cascade delete of a count's lines")
        << kCascadeDelete << QStringLiteral("N_ESTOQUE") << QVariantHash()
        << QStringLiteral(R"(DELETE FROM "N_ESTOQUE"."TAB_INVI" AS Tab_invi WHERE (Tab_invi."Numero do Lancamento" = ?) AND (Tab_invi."Codigo da Empresa" = ?) AND (Tab_invi."Data_Inclusao" = ?))")
        << QVariantList{QStringLiteral("000042"), QStringLiteral("001"), Iso(2014, 3, 5)} << false;

    // The path has no correlation name, so the table name as written, SdEstq, is added after
    // "SDESTQ" to keep the SdEstq. qualifiers valid. '2014' against Ano Referencia, an ftString
    // column, stays text.
    QTest::newRow("monthly balance without correlation name")
        << QStringLiteral(R"(select SdEstq."Codigo da Empresa", SdEstq."Custo Total Atual", SdEstq."Saldo Atual", SdEstq."Ultimo Custo Atual" from ":N_ESTOQUE:SdEstq" where (SdEstq."Codigo da Empresa" = '001') and (SdEstq."Codigo do Item" = 'A1') and (SdEstq."Ano Referencia" = '2014') and (SdEstq."Mes Referencia" = '05'))")
        << QStringLiteral("N_ESTOQUE") << QVariantHash()
        << QStringLiteral(R"(SELECT SdEstq."Codigo da Empresa", SdEstq."Custo Total Atual", SdEstq."Saldo Atual", SdEstq."Ultimo Custo Atual" FROM "N_ESTOQUE"."SDESTQ" SdEstq WHERE (SdEstq."Codigo da Empresa" = ?) AND (SdEstq."Codigo do Item" = ?) AND (SdEstq."Ano Referencia" = ?) AND (SdEstq."Mes Referencia" = ?))")
        << QVariantList{QStringLiteral("001"), QStringLiteral("A1"), QStringLiteral("2014"), QStringLiteral("05")} << true;

    QTest::newRow("stock parameters test")
        << QStringLiteral(R"(select EstqPrm."Codigo da Empresa" from ":N_ESTOQUE:EstqPrm" where (EstqPrm."Codigo da Empresa" = '001') and (EstqPrm."Codigo do Item" = 'A1'))")
        << QStringLiteral("N_ESTOQUE") << QVariantHash()
        << QStringLiteral(R"(SELECT EstqPrm."Codigo da Empresa" FROM "N_ESTOQUE"."ESTQPRM" EstqPrm WHERE (EstqPrm."Codigo da Empresa" = ?) AND (EstqPrm."Codigo do Item" = ?))")
        << QVariantList{QStringLiteral("001"), QStringLiteral("A1")} << true;

    // INSERT column lists drop the EstqPrm. qualifier and keep only the quoted column names.
    QTest::newRow("stock parameters insert loses its qualifiers")
        << QStringLiteral(R"(insert into ":N_ESTOQUE:EstqPrm"(EstqPrm."Codigo da Empresa", EstqPrm."Codigo do Item") Values('001', 'A1'))")
        << QStringLiteral("N_ESTOQUE") << QVariantHash()
        << QStringLiteral(R"(INSERT INTO "N_ESTOQUE"."ESTQPRM" ("Codigo da Empresa", "Codigo do Item") VALUES (?, ?))")
        << QVariantList{QStringLiteral("001"), QStringLiteral("A1")} << false;

    // '2014' and '05' bind as text with their leading zero kept, just as in the SELECT on the same
    // table above.
    QTest::newRow("monthly balance insert")
        << QStringLiteral(R"(insert into ":N_ESTOQUE:SdEstq"(SdEstq."Codigo da Empresa", SdEstq."Codigo do Item", SdEstq."Ano Referencia", SdEstq."Mes Referencia") Values('001', 'A1', '2014', '05'))")
        << QStringLiteral("N_ESTOQUE") << QVariantHash()
        << QStringLiteral(R"(INSERT INTO "N_ESTOQUE"."SDESTQ" ("Codigo da Empresa", "Codigo do Item", "Ano Referencia", "Mes Referencia") VALUES (?, ?, ?, ?))")
        << QVariantList{QStringLiteral("001"), QStringLiteral("A1"), QStringLiteral("2014"), QStringLiteral("05")} << false;

    // Both ends of BETWEEN meet Data_Inclusao and become ISO binds, while the company goes to LIKE
    // as text; the trailing space before the end is dropped.
    QTest::newRow("count search")
        << SearchStatement(QStringLiteral("0001"), QStringLiteral("01.05.2014"), QStringLiteral("31.05.2014"))
        << QStringLiteral("N_ESTOQUE") << QVariantHash()
        << QStringLiteral(R"(SELECT Tab_invc."Numero do Lancamento", Tab_invc."Codigo da Empresa", Tab_invc."Data_Inclusao", Tab_invc."Nome Fantasia Empresa", Tab_invc."Situacao", Tab_invc."Observacao" FROM "N_ESTOQUE"."TAB_INVC" Tab_invc WHERE (Tab_invc."Codigo da Empresa" LIKE ?) AND (Tab_invc."Data_Inclusao" BETWEEN ? AND ?) ORDER BY Tab_invc."Data_Inclusao", Tab_invc."Codigo da Empresa")")
        << QVariantList{QStringLiteral("0001"), Iso(2014, 5, 1), Iso(2014, 5, 31)} << true;

    // Lines joined by CRLF read like single spaces. :P_CodEmpresa is found under p_codempresa, and
    // the QDate parameter is expected as the same ISO text the fake's DateToStorage gives. Column
    // aliases come out quoted after AS.
    QTest::newRow("report header with a text and a date parameter")
        << kReportHeader.join(QStringLiteral("\r\n")) << QStringLiteral("N_ESTOQUE")
        << QVariantHash{{QStringLiteral("p_codempresa"), QStringLiteral("0001")},
                        {QStringLiteral("p_dtinclusao"), QDate(2014, 5, 5)}}
        << QStringLiteral(R"(SELECT Tab_invc."Codigo da Empresa" AS "Codigo_Empresa", Tab_invc."Data_Inclusao", Tab_invc."Nome Fantasia Empresa" AS "Nome_Fantasia_Empresa", Tab_invc."Situacao", Tab_invc."Observacao", Tab_invc."Codigo_Usuario", Tab_invc."Hora_Inclusao", Tab_invc."Numero_Controle_Dia" FROM "N_ESTOQUE"."TAB_INVC" Tab_invc WHERE (Tab_invc."Codigo da Empresa" = ?) AND (Tab_invc."Data_Inclusao" = ?))")
        << QVariantList{QStringLiteral("0001"), Iso(2014, 5, 5)} << true;

    // The same checks with LF endings. sum becomes SUM, and the aggregate's alias is quoted like
    // the plain ones.
    QTest::newRow("report lines summed per item")
        << kReportLines.join(QLatin1Char('\n')) << QStringLiteral("N_ESTOQUE")
        << QVariantHash{{QStringLiteral("pi_codempresa"), QStringLiteral("0001")},
                        {QStringLiteral("pi_dtinclusao"), QDate(2014, 5, 5)}}
        << QStringLiteral(R"(SELECT Tab_invi."Codigo do Item" AS "Codigo_item", Tab_invi."Descricao do Item" AS "Descricao_item", Tab_invi."Unidade", Tab_invi."Codigo de Barras" AS "Codigo_barras", SUM(Tab_invi."Quantidade") AS "Quantidade" FROM "N_ESTOQUE"."TAB_INVI" Tab_invi WHERE (Tab_invi."Codigo da Empresa" = ?) AND (Tab_invi."Data_Inclusao" = ?) GROUP BY Tab_invi."Codigo do Item", Tab_invi."Descricao do Item", Tab_invi."Unidade", Tab_invi."Codigo de Barras" ORDER BY Tab_invi."Codigo do Item")")
        << QVariantList{QStringLiteral("0001"), Iso(2014, 5, 5)} << true;

    // Keyword case does not matter and a tab separates words. The unquoted T.Situacao comes out
    // quoted, and the pattern 'C%' of NOT LIKE is bound unchanged.
    QTest::newRow("bare table with correlation name, mixed-case keywords")
        << QStringLiteral("sElEcT DiStInCt T.\"Codigo da Empresa\" FrOm Tab_invc T\twHeRe NOT (T.\"Situacao\" iS nOt NuLl) Or T.\"Situacao\" NoT lIkE 'C%' OrDeR bY T.\"Codigo da Empresa\" DeSc, T.Situacao aSc")
        << QStringLiteral("N_ESTOQUE") << QVariantHash()
        << QStringLiteral(R"(SELECT DISTINCT T."Codigo da Empresa" FROM "N_ESTOQUE"."TAB_INVC" T WHERE NOT (T."Situacao" IS NOT NULL) OR T."Situacao" NOT LIKE ? ORDER BY T."Codigo da Empresa" DESC, T."Situacao" ASC)")
        << QVariantList{QStringLiteral("C%")} << true;

    // The quoted "TAB_INVI.DB" loses its .DB and the lower-case query alias is upper-cased. The
    // table name becomes the correlation name matching the TAB_INVI. qualifiers, and the bare
    // alias Menor gains AS and quotes.
    QTest::newRow("quoted table name with .DB and the table name as qualifier")
        << QStringLiteral(R"(select count(*), Min(TAB_INVI."Quantidade") Menor from "TAB_INVI.DB" where TAB_INVI."Codigo da Empresa" in ('1', '0001'))")
        << QStringLiteral("n_estoque") << QVariantHash()
        << QStringLiteral(R"(SELECT COUNT(*), MIN(TAB_INVI."Quantidade") AS "Menor" FROM "N_ESTOQUE"."TAB_INVI" TAB_INVI WHERE TAB_INVI."Codigo da Empresa" IN (?, ?))")
        << QVariantList{QStringLiteral("1"), QStringLiteral("0001")} << true;

    // Integers bind as qlonglong, including -2 and 0, and 1.5 binds as double. Through
    // CompareBinds, a text bind here would fail on type.
    QTest::newRow("numbers are bound as numbers")
        << QStringLiteral(R"(select * from Tab_invi where (Tab_invi."Sequencia" = 3) or (Tab_invi."Quantidade" >= 1.5) or (Tab_invi."Quantidade" < -2) or (Tab_invi."Quantidade" <> 0))")
        << QStringLiteral("N_ESTOQUE") << QVariantHash()
        << QStringLiteral(R"(SELECT * FROM "N_ESTOQUE"."TAB_INVI" Tab_invi WHERE (Tab_invi."Sequencia" = ?) OR (Tab_invi."Quantidade" >= ?) OR (Tab_invi."Quantidade" < ?) OR (Tab_invi."Quantidade" <> ?))")
        << QVariantList{qlonglong(3), 1.5, qlonglong(-2), qlonglong(0)} << true;

    // UPDATE also writes AS, and SET targets lose their qualifier. NULL stays in the SQL instead
    // of being bound, so only two binds remain.
    QTest::newRow("delete and update on a bare table")
        << QStringLiteral(R"(update Tab_invc set Tab_invc."Situacao" = 'ABERTO', "Observacao" = NULL where Tab_invc."Numero do Lancamento" = '000042')")
        << QStringLiteral("N_ESTOQUE") << QVariantHash()
        << QStringLiteral(R"(UPDATE "N_ESTOQUE"."TAB_INVC" AS Tab_invc SET "Situacao" = ?, "Observacao" = NULL WHERE Tab_invc."Numero do Lancamento" = ?)")
        << QVariantList{QStringLiteral("ABERTO"), QStringLiteral("000042")} << false;

    // Both : Qtd after a space and =:Empresa with none are parameters. The double 2.5 is bound as
    // given, even though Quantidade is a float column.
    QTest::newRow("parameter bound whatever its type")
        << QStringLiteral(R"(delete from Tab_invi where Tab_invi."Quantidade" = :Qtd and Tab_invi."Codigo da Empresa" =:Empresa)")
        << QStringLiteral("N_ESTOQUE")
        << QVariantHash{{QStringLiteral("qtd"), 2.5}, {QStringLiteral("empresa"), QStringLiteral("0001")}}
        << QStringLiteral(R"(DELETE FROM "N_ESTOQUE"."TAB_INVI" AS Tab_invi WHERE Tab_invi."Quantidade" = ? AND Tab_invi."Codigo da Empresa" = ?)")
        << QVariantList{2.5, QStringLiteral("0001")} << false;
}

void TstLocalSql::translates()
{
    QFETCH(QString, local);
    QFETCH(QString, queryAlias);
    QFETCH(QVariantHash, params);
    QFETCH(QString, sql);
    QFETCH(QVariantList, binds);
    QFETCH(bool, isSelect);

    // A default dialect for each row, giving ? placeholders and LIKE.
    const TFakeDialect dialect;
    const TLocalSql::Result result = TLocalSql::Translate(local, MakeContext(dialect, queryAlias, params));
    QCOMPARE(result.Statement.Sql, sql);
    CompareBinds(result.Statement.Binds, binds);
    QCOMPARE(result.IsSelect, isSelect);
}

void TstLocalSql::valuesAreBoundNeverSpliced_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("single quote") << QStringLiteral("O'Brien");
    QTest::newRow("only quotes") << QStringLiteral("''");
    QTest::newRow("wildcard") << QStringLiteral("%");
    QTest::newRow("backslash") << QStringLiteral("C:\\Sistemas\\");
    QTest::newRow("double quote") << QStringLiteral("12\" tubo");
    QTest::newRow("statement inside") << QStringLiteral("x'); drop table Tab_invc; --");
    QTest::newRow("accented") << QStringLiteral("AÇÃO");
    QTest::newRow("empty") << QString();
}

void TstLocalSql::valuesAreBoundNeverSpliced()
{
    QFETCH(QString, value);
    const TFakeDialect dialect;
    const TLocalSql::Context context = MakeContext(dialect, QStringLiteral("N_ESTOQUE"));

    // Each value is quoted with Quoted and must come back as one ? with the raw value as its bind.
    // Quotes, %, backslashes, double quotes and statement text therefore leave no trace in the
    // SQL.
    const TLocalSql::Result equal = TLocalSql::Translate(
        QStringLiteral(R"(select * from ":N_ESTOQUE:Tab_invc" Tab_invc where (Tab_invc."Codigo da Empresa" = )")
            + Quoted(value) + QLatin1Char(')'),
        context);
    QCOMPARE(equal.Statement.Sql,
             QStringLiteral(R"(SELECT * FROM "N_ESTOQUE"."TAB_INVC" Tab_invc WHERE (Tab_invc."Codigo da Empresa" = ?))"));
    CompareBinds(equal.Statement.Binds, {value});

    // Putting value + value in the second slot checks that binds keep the VALUES order rather than
    // being matched by content.
    const TLocalSql::Result inserted = TLocalSql::Translate(
        QStringLiteral(R"(insert into ":N_ESTOQUE:EstqPrm"(EstqPrm."Codigo da Empresa", EstqPrm."Codigo do Item") Values()")
            + Quoted(value) + QStringLiteral(", ") + Quoted(value + value) + QLatin1Char(')'),
        context);
    QVERIFY(inserted.Statement.Sql.endsWith(QLatin1String("VALUES (?, ?)")));
    CompareBinds(inserted.Statement.Binds, {value, value + value});

    const TLocalSql::Result search = TLocalSql::Translate(
        SearchStatement(value, QStringLiteral("01.05.2014"), QStringLiteral("31.05.2014")), context);
    CompareBinds(search.Statement.Binds, {value, Iso(2014, 5, 1), Iso(2014, 5, 31)});
    // No single quote may remain in the SQL, even when the company value itself holds one.
    QVERIFY(!search.Statement.Sql.contains(QLatin1Char('\'')));
}

void TstLocalSql::datesMeetingDateColumns_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("queryAlias");
    QTest::addColumn<QVariantList>("binds");

    // Each row compares a literal with a column. The bind is ISO only when FakeColumnType reports
    // ftDate for the alias, table and column the translator resolves.
    const QString items = QStringLiteral(R"(select * from ":N_ESTOQUE:Tab_invi" Tab_invi where )");
    const QString es = QStringLiteral("N_ESTOQUE");

    QTest::newRow("equal") << items + R"((Tab_invi."Data_Inclusao" = '03.02.2014'))" << es
                           << QVariantList{Iso(2014, 2, 3)};
    // A literal on the left of <= is still matched with the column on its right.
    QTest::newRow("literal on the left")
        << items + R"(('03.02.2014' <= Tab_invi."Data_Inclusao"))" << es << QVariantList{Iso(2014, 2, 3)};
    QTest::newRow("each comparison")
        << items + R"(Tab_invi."Data_Inclusao" <> '01.01.2014' and Tab_invi."Data_Inclusao" > '02.01.2014' and Tab_invi."Data_Inclusao" < '03.01.2014' and Tab_invi."Data_Inclusao" >= '04.01.2014')"
        << es << QVariantList{Iso(2014, 1, 1), Iso(2014, 1, 2), Iso(2014, 1, 3), Iso(2014, 1, 4)};
    // 29.02.2016 is a real leap day and converts, and NOT BETWEEN converts both of its ends.
    QTest::newRow("in list and not between")
        << items + R"(Tab_invi."Data_Inclusao" in ('29.02.2016', '31.12.1999') and Tab_invi."Data_Inclusao" not between '01.01.2000' and '31.01.2000')"
        << es << QVariantList{Iso(2016, 2, 29), Iso(1999, 12, 31), Iso(2000, 1, 1), Iso(2000, 1, 31)};
    // The same text converts only against Data_Inclusao, so the choice is made per comparison, not
    // per literal.
    QTest::newRow("same text against a text column stays")
        << items + R"((Tab_invi."Descricao do Item" = '03.02.2014') and (Tab_invi."Data_Inclusao" = '03.02.2014'))"
        << es << QVariantList{QStringLiteral("03.02.2014"), Iso(2014, 2, 3)};
    // 3.2.2014, without two-digit day and month, stays text, and so does a LIKE pattern even
    // against a date column.
    QTest::newRow("other forms stay text")
        << items + R"((Tab_invi."Data_Inclusao" = '3.2.2014') or (Tab_invi."Data_Inclusao" like '03.02.%'))" << es
        << QVariantList{QStringLiteral("3.2.2014"), QStringLiteral("03.02.%")};
    // Nao Existe has no entry in FakeColumnType, so nullopt leaves the literal as text.
    QTest::newRow("unknown column stays text")
        << items + R"((Tab_invi."Nao Existe" = '03.02.2014'))" << es << QVariantList{QStringLiteral("03.02.2014")};
    // TAB_INVI. still refers to the correlation name Tab_invi, so the match ignores case.
    QTest::newRow("correlation name in another case")
        << items + R"((TAB_INVI."Data_Inclusao" = '03.02.2014'))" << es << QVariantList{Iso(2014, 2, 3)};
    // An unqualified column is found in the single table of FROM.
    QTest::newRow("unqualified column") << items + R"(("Data_Inclusao" = '03.02.2014'))" << es
                                        << QVariantList{Iso(2014, 2, 3)};
    // With an explicit :N_ESTOQUE: path, the lookup uses that alias and not the query alias
    // N_CADASTRO.
    QTest::newRow("alias path, not the query alias")
        << items + R"((Tab_invi."Data_Inclusao" = '03.02.2014'))" << QStringLiteral("N_CADASTRO")
        << QVariantList{Iso(2014, 2, 3)};
    // The lower-case bare tab_invi resolves to N_ESTOQUE and TAB_INVI, which the lookup knows.
    QTest::newRow("bare table of the query alias")
        << QStringLiteral(R"(select * from tab_invi where tab_invi."Data_Inclusao" = '03.02.2014')") << es
        << QVariantList{Iso(2014, 2, 3)};
    // The bare table takes N_VENDAS, and N_VENDAS|TAB_INVI|Data_Inclusao has no entry, so the
    // literal stays text.
    QTest::newRow("bare table of another alias")
        << QStringLiteral(R"(select * from tab_invi where tab_invi."Data_Inclusao" = '03.02.2014')")
        << QStringLiteral("N_VENDAS") << QVariantList{QStringLiteral("03.02.2014")};
    // With two correlation names in FROM, i resolves to TAB_INVI, where Data_Inclusao is a date,
    // and c to TAB_INVC, where Situacao is text.
    QTest::newRow("two tables, each column its own")
        << QStringLiteral(R"(select c."Situacao" from ":N_ESTOQUE:Tab_invc" c, ":N_ESTOQUE:Tab_invi" i where (i."Data_Inclusao" = '01.02.2014') and (c."Situacao" = '01.02.2014'))")
        << es << QVariantList{Iso(2014, 2, 1), QStringLiteral("01.02.2014")};
    // A text parameter follows the literal's rule: :Dia holds 03.02.2014 and converts only against
    // the date column.
    QTest::newRow("text parameter against a date column")
        << items + R"((Tab_invi."Data_Inclusao" = :Dia) and (Tab_invi."Descricao do Item" = :Dia))" << es
        << QVariantList{Iso(2014, 2, 3), QStringLiteral("03.02.2014")};
    // VALUES are matched to the column list by position, so only the second value is a date, and
    // the number 1 binds as qlonglong.
    QTest::newRow("insert values by column position")
        << QStringLiteral(R"(insert into ":N_ESTOQUE:Tab_invi"(Tab_invi."Descricao do Item", Tab_invi."Data_Inclusao", "Quantidade") values ('03.02.2014', '03.02.2014', 1))")
        << es << QVariantList{QStringLiteral("03.02.2014"), Iso(2014, 2, 3), qlonglong(1)};
    // SET on a path without a correlation name still resolves each column against TAB_INVC.
    QTest::newRow("update set")
        << QStringLiteral(R"(update ":N_ESTOQUE:Tab_invc" set "Data_Inclusao" = '28.02.2014', "Situacao" = '28.02.2014')")
        << es << QVariantList{Iso(2014, 2, 28), QStringLiteral("28.02.2014")};
}

void TstLocalSql::datesMeetingDateColumns()
{
    QFETCH(QString, local);
    QFETCH(QString, queryAlias);
    QFETCH(QVariantList, binds);
    const TFakeDialect dialect;
    // Every row gets dia = 03.02.2014; rows without :Dia simply leave it unused.
    const TLocalSql::Result result = TLocalSql::Translate(
        local, MakeContext(dialect, queryAlias, {{QStringLiteral("dia"), QStringLiteral("03.02.2014")}}));
    CompareBinds(result.Statement.Binds, binds);
}

void TstLocalSql::invalidDateAgainstDateColumn_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("date");
    // Each date has the dd.mm.yyyy shape but is not a real date. Meeting a date column, it must
    // raise DBIERR_SYNTAX with the text in the message.
    QTest::newRow("31 February") << QStringLiteral(R"(delete from Tab_invi where Tab_invi."Data_Inclusao" = '31.02.2014')")
                                 << QStringLiteral("31.02.2014");
    // Only the second end, with month 13, is impossible, so the error must name 01.13.2014 and not
    // 01.01.2014.
    QTest::newRow("month 13") << QStringLiteral(R"(select * from Tab_invc where "Data_Inclusao" between '01.01.2014' and '01.13.2014')")
                              << QStringLiteral("01.13.2014");
    QTest::newRow("day 0 in an insert")
        << QStringLiteral(R"(insert into Tab_invc("Numero do Lancamento", "Data_Inclusao") values ('000001', '00.01.2014'))")
        << QStringLiteral("00.01.2014");
    // 2014 is not a leap year, and here the bad date arrives through :Dia rather than as a
    // literal.
    QTest::newRow("29 February of a common year")
        << QStringLiteral(R"(select * from Tab_invc where "Data_Inclusao" = :Dia)") << QStringLiteral("29.02.2014");
}

void TstLocalSql::invalidDateAgainstDateColumn()
{
    QFETCH(QString, local);
    QFETCH(QString, date);
    const TFakeDialect dialect;
    const auto error = ErrorOf(local, MakeContext(dialect, QStringLiteral("N_ESTOQUE"), {{QStringLiteral("dia"), date}}));
    QVERIFY2(error, "an impossible date was accepted");
    QVERIFY(error->HasCode(DBIERR_SYNTAX));
    // The message must quote the offending text as written, for example 31.02.2014.
    QVERIFY2(error->Message().contains(date), qPrintable(error->Message()));

    // Against a text column the same text is only text.
    const TLocalSql::Result text = TLocalSql::Translate(
        QStringLiteral(R"(select * from Tab_invc where Tab_invc."Situacao" = ')") + date + QLatin1Char('\''),
        MakeContext(dialect, QStringLiteral("N_ESTOQUE")));
    CompareBinds(text.Statement.Binds, {date});
}

void TstLocalSql::placeholdersAndLikeComeFromDialect()
{
    TFakeDialect dialect;
    dialect.Numbered = true;
    dialect.Like = QStringLiteral("~~");
    const TLocalSql::Context context = MakeContext(dialect, QStringLiteral("N_ESTOQUE"));

    const TLocalSql::Result search = TLocalSql::Translate(
        SearchStatement(QStringLiteral("%"), QStringLiteral("01.05.2014"), QStringLiteral("31.05.2014")), context);
    // Placeholders are numbered in order across the whole statement: the LIKE operand is $1 and
    // the two BETWEEN ends are $2 and $3.
    QVERIFY2(search.Statement.Sql.contains(
                 QLatin1String(R"(WHERE (Tab_invc."Codigo da Empresa" ~~ $1) AND (Tab_invc."Data_Inclusao" BETWEEN $2 AND $3))")),
             qPrintable(search.Statement.Sql));

    const TLocalSql::Result insert = TLocalSql::Translate(
        QStringLiteral(R"(insert into ":N_ESTOQUE:EstqPrm"(EstqPrm."Codigo da Empresa", EstqPrm."Codigo do Item") Values('001', 'A1'))"),
        context);
    // A new Translate call starts counting again at $1.
    QVERIFY2(insert.Statement.Sql.endsWith(QLatin1String("VALUES ($1, $2)")), qPrintable(insert.Statement.Sql));
}

void TstLocalSql::missingParameterIsNamed()
{
    const TFakeDialect dialect;
    // Only p_codempresa is given. The error must name the missing parameter as the statement
    // writes it, P_DtInclusao, not by its lower-case key.
    const auto error = ErrorOf(kReportHeader.join(QLatin1Char('\n')),
                               MakeContext(dialect, QStringLiteral("N_ESTOQUE"),
                                           {{QStringLiteral("p_codempresa"), QStringLiteral("0001")}}));
    QVERIFY2(error, "a statement with an unset parameter was translated");
    QVERIFY(error->HasCode(DBIERR_SYNTAX));
    QVERIFY2(error->Message().contains(QLatin1String("P_DtInclusao")), qPrintable(error->Message()));
}

void TstLocalSql::bareTableNeedsQueryAlias()
{
    const TFakeDialect dialect;
    // With an empty query alias, a bare table has no alias to go under. That is DBIERR_NOTFOUND
    // rather than a syntax error, and the message names the table as written.
    const auto error = ErrorOf(QStringLiteral(R"(SELECT MAX(Tab_InvC."Numero do Lancamento") FROM Tab_InvC)"),
                               MakeContext(dialect, QString()));
    QVERIFY2(error, "a bare table without a query alias was translated");
    QVERIFY(error->HasCode(DBIERR_NOTFOUND));
    QVERIFY2(error->Message().contains(QLatin1String("Tab_InvC")), qPrintable(error->Message()));
}

void TstLocalSql::refusesOutsideDialect_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("construct");

    // Adds a row from its name, the statement and the construct the error message must end with.
    auto row = [](const char *name, const char *local, const char *construct) {
        QTest::newRow(name) << QString::fromUtf8(local) << QString::fromUtf8(construct);
    };
    // Every row expects the same fixed prefix followed by the construct. Words appear upper-cased
    // whatever their case in the statement, as attach gives ATTACH.
    row("second statement", R"(select * from Tab_invc; delete from Tab_invi)", ";");
    // A lone trailing semicolon is refused with the same ; as a second statement.
    row("trailing semicolon", R"(delete from Tab_invi where Tab_invi."Sequencia" = 1;)", ";");
    row("line comment", "select * from Tab_invc -- all\n", "--");
    row("block comment", "select * /* all */ from Tab_invc", "/*");
    row("pragma", "PRAGMA table_info(Tab_invc)", "PRAGMA");
    row("attach", "attach database 'x.db' as x", "ATTACH");
    row("drop", "drop table Tab_invc", "DROP");
    row("create", R"(create table x ("a" text))", "CREATE");
    row("with", "with x as (select * from Tab_invc) select * from x", "WITH");
    row("replace", R"(replace into Tab_invc("Situacao") values ('x'))", "REPLACE");
    row("union", "select * from Tab_invc union select * from Tab_invi", "UNION");
    row("join", R"(select * from Tab_invc c join Tab_invi i on c."A" = i."A")", "JOIN");
    row("limit", "select * from Tab_invc limit 1", "LIMIT");
    row("having", R"(select c."A", count(*) from Tab_invc c group by c."A" having count(*) > 1)", "HAVING");
    // A function call is refused by its upper-cased name, while MAX, COUNT, MIN and SUM translate
    // in the rows of translates.
    row("function", R"(select * from Tab_invc where upper(Tab_invc."Situacao") = 'X')", "UPPER");
    row("function in the select list", "select sqlite_version() from Tab_invc", "SQLITE_VERSION");
    row("table-valued function", "select * from pragma_table_info('TAB_INVC')", "PRAGMA_TABLE_INFO");
    row("exists", "select * from Tab_invc where exists (select * from Tab_invi)", "EXISTS");
    row("case", R"(select case when "A" = 'x' then 1 end from Tab_invc)", "CASE");
    row("collate", R"(select * from Tab_invc where "Situacao" = 'a' collate nocase)", "COLLATE");
    row("escape", R"(select * from Tab_invc where "Situacao" like 'a!%' escape '!')", "ESCAPE");
    row("glob", R"(select * from Tab_invc where "Situacao" glob 'A*')", "GLOB");
    // Only :Name parameters are accepted; ?, @ and $ forms are refused by that first character.
    row("positional placeholder", R"(select * from Tab_invc where "Situacao" = ?)", "?");
    row("named placeholder of another kind", R"(select * from Tab_invc where "Situacao" = @s)", "@");
    row("numbered placeholder", R"(select * from Tab_invc where "Situacao" = $1)", "$");
    row("concatenation", R"(select * from Tab_invc where "Situacao" = 'a' || 'b')", "||");
    row("arithmetic", R"(select * from Tab_invi where "Sequencia" = 1 + 1)", "+");
    row("backslash", R"(select * from Tab_invc where "Situacao" = \'x')", "\\");
}

void TstLocalSql::refusesOutsideDialect()
{
    QFETCH(QString, local);
    QFETCH(QString, construct);
    const TFakeDialect dialect;
    const auto error = ErrorOf(local, MakeContext(dialect, QStringLiteral("N_ESTOQUE")));
    QVERIFY2(error, "translated");
    QVERIFY(error->HasCode(DBIERR_SYNTAX));
    // The whole message is compared, so both its prefix and the construct's spelling are fixed by
    // these rows.
    QCOMPARE(error->Message(), QStringLiteral("Construção SQL não suportada: ") + construct);
}

void TstLocalSql::syntaxErrors_data()
{
    QTest::addColumn<QString>("local");
    // These rows only require DBIERR_SYNTAX and a non-empty message, not any particular text.
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral(" \r\n\t");
    QTest::newRow("select alone") << QStringLiteral("select");
    QTest::newRow("no select list") << QStringLiteral("select from Tab_invc");
    QTest::newRow("no table") << QStringLiteral("select * from");
    QTest::newRow("no condition") << QStringLiteral("select * from Tab_invc where");
    QTest::newRow("open parenthesis") << QStringLiteral(R"(select * from Tab_invc where ("A" = 'x')");
    QTest::newRow("open literal") << QStringLiteral(R"(select * from Tab_invc where "A" = 'x)");
    QTest::newRow("open name") << QStringLiteral(R"(select * from Tab_invc where "A = 'x')");
    // A subquery is a plain syntax error here, while EXISTS in refusesOutsideDialect is refused as
    // a construct.
    QTest::newRow("subquery") << QStringLiteral(R"(select * from Tab_invc where "A" in (select "A" from Tab_invi))");
    // ORDER BY must name a column; a numeric position is rejected.
    QTest::newRow("order by position") << QStringLiteral("select * from Tab_invc order by 1");
    QTest::newRow("alias path without table") << QStringLiteral(R"(select * from ":N_ESTOQUE:")");
    QTest::newRow("alias path without alias") << QStringLiteral(R"(select * from "::Tab_invc")");
    QTest::newRow("fewer values") << QStringLiteral(R"(insert into Tab_invc("A", "B") values ('1'))");
    QTest::newRow("more values") << QStringLiteral(R"(insert into Tab_invc("A") values ('1', '2'))");
    QTest::newRow("insert without columns") << QStringLiteral(R"(insert into Tab_invc values ('1'))");
    QTest::newRow("column as a value") << QStringLiteral(R"(update Tab_invc set "A" = Tab_invc."B")");
    // = null is rejected, while NULL is accepted in IS NOT NULL and as a SET value in the rows
    // above.
    QTest::newRow("equal to null") << QStringLiteral(R"(select * from Tab_invc where "A" = null)");
    QTest::newRow("number glued to a word") << QStringLiteral(R"(select * from Tab_invc where "A" = 1x)");
    // A colon must be followed directly by the parameter name.
    QTest::newRow("lone colon") << QStringLiteral(R"(select * from Tab_invc where "A" = : x)");
}

void TstLocalSql::syntaxErrors()
{
    QFETCH(QString, local);
    const TFakeDialect dialect;
    const auto error = ErrorOf(local, MakeContext(dialect, QStringLiteral("N_ESTOQUE")));
    QVERIFY2(error, "translated");
    QVERIFY2(error->HasCode(DBIERR_SYNTAX), qPrintable(error->Message()));
    QVERIFY(!error->Message().isEmpty());
}

void TstLocalSql::nestingIsBounded_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<bool>("accepted");
    // Builds a WHERE wrapped in the given count of parentheses, with the given count of NOT
    // prefixes inside. For example, nested(2, 1) gives ((not "Situacao" = 'x')).
    const auto nested = [](int parentheses, int nots) {
        return QStringLiteral(R"(select * from Tab_invc where )") + QString(parentheses, QLatin1Char('('))
               + QStringLiteral("not ").repeated(nots) + QStringLiteral(R"("Situacao" = 'x')")
               + QString(parentheses, QLatin1Char(')'));
    };
    // The limit is 200 levels, counting parentheses and NOT together: 100 + 100 passes and 100 +
    // 101 fails.
    QTest::newRow("200 parentheses") << nested(200, 0) << true;
    QTest::newRow("200 not") << nested(0, 200) << true;
    QTest::newRow("100 parentheses, 100 not") << nested(100, 100) << true;
    QTest::newRow("201 parentheses") << nested(201, 0) << false;
    QTest::newRow("201 not") << nested(0, 201) << false;
    QTest::newRow("100 parentheses, 101 not") << nested(100, 101) << false;
    // Inputs far past the limit must fail with the same message as 201.
    QTest::newRow("10,000 parentheses") << nested(10000, 0) << false;
    QTest::newRow("50,000 not") << nested(0, 50000) << false;
}

void TstLocalSql::nestingIsBounded()
{
    QFETCH(QString, local);
    QFETCH(bool, accepted);
    const TFakeDialect dialect;
    const auto error = ErrorOf(local, MakeContext(dialect, QStringLiteral("N_ESTOQUE")));
    if (accepted) {
        QVERIFY2(!error, error ? qPrintable(error->Message()) : "");
        return;
    }
    QVERIFY2(error, "translated");
    QVERIFY(error->HasCode(DBIERR_SYNTAX));
    // The message spells out the 200-level limit, so a change to the limit must change this text
    // as well.
    QCOMPARE(error->Message(), QStringLiteral("Comando SQL com mais de 200 níveis de parênteses ou NOT"));
}

namespace {

// Translates with the N_ESTOQUE query alias and runs the SQL with its binds. When given, changed
// receives the count Executar reports, which the update and delete checks read as changed rows.
QList<QVariantList> Run(TSqliteDireto &db, const QString &local, const QVariantHash &params = {},
                        int *changed = nullptr)
{
    // The context keeps only a pointer to the dialect, and a static one outlives every call.
    static const TFakeDialect dialect;
    const TLocalSql::Result result = TLocalSql::Translate(local, MakeContext(dialect, QStringLiteral("N_ESTOQUE"), params));
    return db.Executar(result.Statement.Sql, result.Statement.Binds, changed);
}

// Takes column 0 of each row as text; a row with no columns gives an empty string through
// value(0).
QStringList FirstColumn(const QList<QVariantList> &rows)
{
    QStringList values;
    for (const QVariantList &row : rows)
        values.append(row.value(0).toString());
    return values;
}

// Writes the insert as local SQL with Quoted literals, so the dd.mm.yyyy date reaches the table as
// ISO text exactly as in the translate rows.
void AddCount(TSqliteDireto &db, const char *number, const char *company, const char *date)
{
    Run(db, QStringLiteral(R"(insert into ":N_ESTOQUE:Tab_invc"(Tab_invc."Numero do Lancamento", Tab_invc."Codigo da Empresa", Tab_invc."Data_Inclusao", Tab_invc."Situacao") Values(%1, %2, %3, 'ABERTO'))")
                .arg(Quoted(QString::fromUtf8(number)), Quoted(QString::fromUtf8(company)), Quoted(QString::fromUtf8(date))));
}

// Company, description, unit and barcode are fixed. The quantity is spliced by
// QString::arg(double) in its shortest form, 2 as 2 and 3.5 as 3.5, and bound as a number.
void AddLine(TSqliteDireto &db, const char *number, const char *date, const char *item, double quantity)
{
    Run(db, QStringLiteral(R"(insert into ":N_ESTOQUE:Tab_invi"(Tab_invi."Numero do Lancamento", Tab_invi."Codigo da Empresa", Tab_invi."Data_Inclusao", Tab_invi."Codigo do Item", Tab_invi."Descricao do Item", Tab_invi."Unidade", Tab_invi."Codigo de Barras", Tab_invi."Quantidade") Values(%1, '0001', %2, %3, 'ITEM', 'UN', '789', %4))")
                .arg(Quoted(QString::fromUtf8(number)), Quoted(QString::fromUtf8(date)), Quoted(QString::fromUtf8(item)))
                .arg(quantity));
}

} // namespace

// The statements as a backend runs them: dates stored as ISO text compare in
// calendar order, and the binds line up with the placeholders.
void TstLocalSql::runsOnSqlite()
{
    try {
        // Any std::exception thrown inside this block is reported through QFAIL below with its
        // message.
        TSqliteDireto db(QStringLiteral(":memory:"));
        for (const QString &statement : {
                 QStringLiteral(R"(ATTACH ':memory:' AS "N_ESTOQUE")"),
                 QStringLiteral("PRAGMA case_sensitive_like = ON"),
                 QStringLiteral(R"(CREATE TABLE "N_ESTOQUE"."TAB_INVC" ("Numero do Lancamento" TEXT(6), "Codigo da Empresa" TEXT(4), "Data_Inclusao" DATE, "Nome Fantasia Empresa" TEXT(20), "Situacao" TEXT(10), "Observacao" TEXT))"),
                 QStringLiteral(R"(CREATE TABLE "N_ESTOQUE"."TAB_INVI" ("Numero do Lancamento" TEXT(6), "Codigo da Empresa" TEXT(4), "Data_Inclusao" DATE, "Codigo do Item" TEXT(10), "Descricao do Item" TEXT(30), "Unidade" TEXT(4), "Codigo de Barras" TEXT(25), "Quantidade" DOUBLE))"),
             })
            db.Executar(statement);

        // Counts 000009 and 000013 fall in June, and 000008 belongs to company O'B1, whose quote
        // Quoted doubles.
        AddCount(db, "000010", "0001", "01.05.2014");
        AddCount(db, "000011", "0002", "15.05.2014");
        AddCount(db, "000012", "0001", "31.05.2014");
        AddCount(db, "000009", "0001", "01.06.2014");
        // Between the two ends as dd.mm.yyyy text, but in June.
        AddCount(db, "000013", "0001", "15.06.2014");
        AddCount(db, "000008", "O'B1", "10.05.2014");
        // Count 000010 gets A1 twice, with 2 and 3.5, and B2 once. 000014 is a line of 02.05.2014
        // with no count of its own.
        AddLine(db, "000010", "01.05.2014", "A1", 2);
        AddLine(db, "000010", "01.05.2014", "B2", 1);
        AddLine(db, "000010", "01.05.2014", "A1", 3.5);
        AddLine(db, "000014", "02.05.2014", "A1", 7);

        // Numbers are six-digit text, so MAX compares them as text and 000013 is the largest of
        // 000008 to 000013.
        QCOMPARE(FirstColumn(Run(db, QStringLiteral(R"(SELECT MAX(Tab_InvC."Numero do Lancamento") FROM Tab_InvC)"))),
                 QStringList{QStringLiteral("000013")});

        const QString may1 = QStringLiteral("01.05.2014");
        const QString may31 = QStringLiteral("31.05.2014");
        // Stored as ISO, the range 2014-05-01 to 2014-05-31 excludes 2014-06-15, which as
        // 15.06.2014 would sort between the two ends as text. Company 0001 then leaves 000010 and
        // 000012.
        QCOMPARE(FirstColumn(Run(db, SearchStatement(QStringLiteral("0001"), may1, may31))),
                 (QStringList{QStringLiteral("000010"), QStringLiteral("000012")}));
        // % matches every company, and the order is by date and then company: 05-01, 05-10, 05-15,
        // 05-31.
        QCOMPARE(FirstColumn(Run(db, SearchStatement(QStringLiteral("%"), may1, may31))),
                 (QStringList{QStringLiteral("000010"), QStringLiteral("000008"), QStringLiteral("000011"),
                              QStringLiteral("000012")}));
        // The quote in O'B% reaches SQLite only inside a bind, and the pattern matches O'B1.
        QCOMPARE(FirstColumn(Run(db, SearchStatement(QStringLiteral("O'B%"), may1, may31))),
                 QStringList{QStringLiteral("000008")});
        QCOMPARE(FirstColumn(Run(db, SearchStatement(QStringLiteral("o'b%"), may1, may31))), QStringList());

        // The QDate parameter meets 2014-05-01 for company 0001, so the line of 000014, dated
        // 02.05.2014, is left out.
        const QList<QVariantList> report = Run(
            db, kReportLines.join(QLatin1Char('\n')),
            {{QStringLiteral("pi_codempresa"), QStringLiteral("0001")}, {QStringLiteral("pi_dtinclusao"), QDate(2014, 5, 1)}});
        // There are two groups: A1 sums 2 + 3.5 = 5.5 and B2 is 1. Index 4 is the summed
        // Quantidade, and ORDER BY puts A1 first.
        QCOMPARE(report.size(), 2);
        QCOMPARE(report.at(0).at(0).toString(), QStringLiteral("A1"));
        QCOMPARE(report.at(0).at(4).toDouble(), 5.5);
        QCOMPARE(report.at(1).at(0).toString(), QStringLiteral("B2"));
        QCOMPARE(report.at(1).at(4).toDouble(), 1.0);

        // Starting at -1 means a count left unset by Executar cannot pass the checks.
        int changed = -1;
        // The date literal in WHERE converts to 2014-06-15, which matches only count 000013.
        Run(db, QStringLiteral(R"(update ":N_ESTOQUE:Tab_invc" Tab_invc set "Situacao" = 'CONFIRMADO' where (Tab_invc."Data_Inclusao" = '15.06.2014'))"),
            {}, &changed);
        QCOMPARE(changed, 1);
        QCOMPARE(FirstColumn(Run(db, QStringLiteral(R"(select Tab_invc."Numero do Lancamento" from Tab_invc where Tab_invc."Situacao" = 'CONFIRMADO')"))),
                 QStringList{QStringLiteral("000013")});

        // The three conditions select the three lines of 000010. Deleting them leaves only the
        // line of 000014, so count(*) reads 1.
        Run(db, QStringLiteral(R"(delete from ":N_ESTOQUE:Tab_invi" Tab_invi where (Tab_invi."Numero do Lancamento" = '000010') and (Tab_invi."Codigo da Empresa" = '0001') and (Tab_invi."Data_Inclusao" = '01.05.2014'))"),
            {}, &changed);
        QCOMPARE(changed, 3);
        QCOMPARE(FirstColumn(Run(db, QStringLiteral(R"(select count(*) from ":N_ESTOQUE:Tab_invi")"))),
                 QStringList{QStringLiteral("1")});
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
}

// Creates a QCoreApplication rather than a GUI application and runs every private slot.
QTEST_GUILESS_MAIN(TstLocalSql)
#include "tst_localsql.moc"
