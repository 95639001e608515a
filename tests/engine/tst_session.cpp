#include "EngineDrive.h"
#include "Query.h"
#include "SqliteDireto.h"
#include "TavoVerify.h"

#include <QDir>

namespace {

// Column names as the engine stores them, spaces included, so the same string works in
// FieldByName, in SQL and in error text.
const QString Numero = QStringLiteral("Numero do Lancamento");
const QString Sequencia = QStringLiteral("Sequencia");
const QString Item = QStringLiteral("Codigo do Item");

QString Pragma(TSession &session, const QString &alias, const QString &name)
{
    const TResultSet result = session.Backend().Select(
        {QStringLiteral("PRAGMA %1.%2").arg(TDialect::QuoteIdent(alias), name), {}});
    return result.Rows.isEmpty() ? QString() : result.Rows.first().value(0).toString();
}

// Opens a new table object for each call, so the count is what storage holds after commits and
// rollbacks, not rows cached by a table that is already open.
int CountRows(const TEngineDrive &drive, const QString &tableName)
{
    auto table = drive.Table(tableName);
    table->Open();
    return table->RecordCount();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first.
class TstSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aliasesIgnoreCase();
    void tableNamesIgnoreCaseAndExtension_data();
    void tableNamesIgnoreCaseAndExtension();
    void missingPiecesAreNamed_data();
    void missingPiecesAreNamed();
    void queryOnMissingTableIsNamed();
    void writesAreDurable();
    void transactionGuard();
    void failedBeginLeavesNoTransaction();
    void statementOutsideDialectChangesNothing();
    void newTablesAllOrNoneOnAServer();
    void aliasDirectoriesCheckedOnlyForFiles();
};

void TstSession::initTestCase()
{
    TAVO_EXIGIR_BANCO();
}

// Runs on a bare TSession with no drive, so only the alias registry is checked, not any files.
void TstSession::aliasesIgnoreCase()
{
    TSession session;
    session.AddStandardAlias(QStringLiteral("n_estoque"), QStringLiteral("/a"), QStringLiteral("PARADOX"));
    session.AddStandardAlias(QStringLiteral("N_Cadastro"), QStringLiteral("/b"), QStringLiteral("PARADOX"));
    QVERIFY(session.HasAlias(QStringLiteral("N_ESTOQUE")));
    QCOMPARE(session.AliasPath(QStringLiteral("N_Estoque")), QStringLiteral("/a"));
    // Adding the same alias again in another casing replaces the entry instead of adding one. The
    // count stays 2 and the path becomes /c.
    session.AddStandardAlias(QStringLiteral("N_ESTOQUE"), QStringLiteral("/c"), QStringLiteral("PARADOX"));
    QCOMPARE(session.Aliases().size(), 2);
    QCOMPARE(session.AliasPath(QStringLiteral("n_estoque")), QStringLiteral("/c"));
    QVERIFY(!session.HasAlias(QStringLiteral("N_VENDAS")));
}

// Each row opens the table "TAB_INVC.DB" under another spelling. All of them must reach the same
// stored row.
void TstSession::tableNamesIgnoreCaseAndExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("file name") << QStringLiteral("TAB_INVC.DB");
    QTest::newRow("mixed case") << QStringLiteral("Tab_invc");
    QTest::newRow("camel case") << QStringLiteral("Tab_InvC");
    QTest::newRow("lower-case extension") << QStringLiteral("tab_invc.db");
}

void TstSession::tableNamesIgnoreCaseAndExtension()
{
    QFETCH(QString, name);
    TEngineDrive drive;
    auto writer = drive.Table(QStringLiteral("TAB_INVC.DB"));
    writer->Open();
    // The row is written through the canonical name, so a match through any other spelling proves
    // the names resolve to one table.
    TEngineDrive::AddHeader(*writer, QStringLiteral("000007"));

    auto table = drive.Table(name);
    // The alias is also given in mixed case here, so case folding is checked for the alias as well
    // as the table name.
    table->SetDatabaseName(QStringLiteral("n_Estoque"));
    table->Open();
    QCOMPARE(table->RecordCount(), 1);
    QCOMPARE(table->FieldByName(Numero)->AsString(), QStringLiteral("000007"));

    TQuery query(drive.Session.get());
    query.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    // A quoted ":ALIAS:name" reference names a table through an alias inside SQL. Here too each
    // spelling must reach the row written above, so max() returns 000007.
    query.SetSQL(QStringLiteral("select max(T.\"Numero do Lancamento\") from \":N_ESTOQUE:%1\" T").arg(name));
    query.Open();
    QCOMPARE(query.Fields(0)->AsString(), QStringLiteral("000007"));
}

// "named" is text that the error message must contain. The row "table of another directory" shows
// that a table found under N_ESTOQUE is not found under N_VENDAS. The row "directory" uses an
// alias whose path does not exist, and the message gives that path relative to the root.
void TstSession::missingPiecesAreNamed_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("named");

    QTest::newRow("table") << QStringLiteral("N_ESTOQUE") << QStringLiteral("TAB_XYZ.DB") << QStringLiteral("TAB_XYZ");
    QTest::newRow("table of another directory") << QStringLiteral("N_VENDAS") << QStringLiteral("TAB_INVC")
                                                << QStringLiteral("TAB_INVC");
    QTest::newRow("alias") << QStringLiteral("N_NADA") << QStringLiteral("TAB_INVC") << QStringLiteral("N_NADA");
    QTest::newRow("directory") << QStringLiteral("N_PERDIDO") << QStringLiteral("TAB_INVC") << QStringLiteral("Sistemas/SUMIDO");
}

void TstSession::missingPiecesAreNamed()
{
    QFETCH(QString, alias);
    QFETCH(QString, table);
    QFETCH(QString, named);

    TEngineDrive drive;
    // Uses its own session instead of drive.Session, so that N_PERDIDO can be registered before
    // Open.
    auto session = std::make_unique<TSession>();
    TBancoTeste::Configurar(*session, drive.Root());
    // Points N_PERDIDO at Sistemas/SUMIDO under the root. The case expects this directory to be
    // absent, both before Open and after it fails.
    session->AddStandardAlias(QStringLiteral("N_PERDIDO"), QDir(drive.Root()).filePath(QStringLiteral("Sistemas/SUMIDO")),
                              QStringLiteral("PARADOX"));
    session->Open();
    TTable t(session.get());
    t.SetDatabaseName(alias);
    t.SetTableName(table);
    const EDBEngineError error = EngineErrorOf([&] { t.Open(); });
    QVERIFY(error.HasCode(DBIERR_NOTFOUND));
    QVERIFY2(error.Message().contains(named), qPrintable(error.Message()));
    // A failed Open leaves the table inactive, not half open.
    QVERIFY(!t.Active());
    // Nothing was made on the way.
    QVERIFY(!QDir(drive.Root()).exists(QStringLiteral("Sistemas/SUMIDO")));
}

void TstSession::queryOnMissingTableIsNamed()
{
    TEngineDrive drive;
    TQuery query(drive.Session.get());
    query.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    query.SetSQL(QStringLiteral("select T.\"Codigo\" from \":N_ESTOQUE:Tab_Nada\" T"));
    const EDBEngineError error = EngineErrorOf([&] { query.Open(); });
    QVERIFY(error.HasCode(DBIERR_NOTFOUND));
    // The message turns the name into upper case and adds the extension. "Tab_Nada" in the SQL
    // appears as TAB_NADA.DB.
    QVERIFY2(error.Message().contains(QStringLiteral("Tabela TAB_NADA.DB não encontrada")), qPrintable(error.Message()));
    QVERIFY(!query.Active());
}

void TstSession::writesAreDurable()
{
    TAVO_SO_SQLITE("modo WAL e sincronização dos arquivos");
    TEngineDrive drive;
    // Directories that have no dados.sqlite file are skipped, so only files that exist are
    // checked.
    for (const auto &directory : Tabelas::Diretorios()) {
        if (!QFileInfo::exists(Unidade::CaminhoDiretorio(drive.Root(), directory.Diretorio) + QStringLiteral("/dados.sqlite")))
            continue;
        QCOMPARE(Pragma(*drive.Session, directory.Alias, QStringLiteral("journal_mode")), QStringLiteral("wal"));
        const int synchronous = Pragma(*drive.Session, directory.Alias, QStringLiteral("synchronous")).toInt();
        // In SQLite, synchronous 2 is FULL and 3 is EXTRA. The alias is the failure text, so it
        // shows which file failed.
        QVERIFY2(synchronous == 2 || synchronous == 3, qPrintable(directory.Alias));
    }
    // A session opened later on the files sets the same.
    auto later = drive.OpenSession();
    QCOMPARE(Pragma(*later, QStringLiteral("N_ESTOQUE"), QStringLiteral("journal_mode")), QStringLiteral("wal"));
    QVERIFY(Pragma(*later, QStringLiteral("N_ESTOQUE"), QStringLiteral("synchronous")).toInt() >= 2);

    // The mode is kept in the file, for any program that opens it.
    TSqliteDireto arquivo(Unidade::CaminhoDiretorio(drive.Root(), QStringLiteral("ESTOQUE")) + QStringLiteral("/dados.sqlite"));
    // Executar returns a list of rows. One row is expected, with the mode in column 0.
    const QList<QVariantList> modo = arquivo.Executar(QStringLiteral("PRAGMA journal_mode"));
    QCOMPARE(modo.size(), 1);
    QCOMPARE(modo.at(0).at(0).toString(), QStringLiteral("wal"));
}

void TstSession::transactionGuard()
{
    TEngineDrive drive;
    auto header = drive.Table(QStringLiteral("TAB_INVC"));
    // The table is opened before any guard, so every insert below goes through the session's
    // current transaction.
    header->Open();
    {
        TTransactionGuard guard(*drive.Session);
        QVERIFY(drive.Session->InTransaction());
        TEngineDrive::AddHeader(*header, QStringLiteral("000001"));
        {
            // A nested guard on the same session. Its Commit does not end the outer transaction,
            // as the check after the block shows.
            TTransactionGuard inner(*drive.Session);
            TEngineDrive::AddHeader(*header, QStringLiteral("000002"));
            inner.Commit();
        }
        QVERIFY(drive.Session->InTransaction());
    }
    QVERIFY(!drive.Session->InTransaction());
    // Both 000001 and 000002 are gone. The outer guard went out of scope without Commit, and that
    // undid the inner guard's committed insert as well.
    QCOMPARE(CountRows(drive, QStringLiteral("TAB_INVC")), 0);

    // A guard destroyed while an exception unwinds the stack rolls back the same way as one left
    // without Commit.
    try {
        TTransactionGuard guard(*drive.Session);
        TEngineDrive::AddHeader(*header, QStringLiteral("000003"));
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(CountRows(drive, QStringLiteral("TAB_INVC")), 0);

    {
        TTransactionGuard guard(*drive.Session);
        TEngineDrive::AddHeader(*header, QStringLiteral("000004"));
        guard.Commit();
    }
    QVERIFY(!drive.Session->InTransaction());
    // Reading through a separate session shows that the committed row reached storage, not only
    // this session's view.
    auto other = drive.OpenSession();
    auto seen = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    seen->Open();
    QCOMPARE(seen->RecordCount(), 1);
    QCOMPARE(seen->FieldByName(Numero)->AsString(), QStringLiteral("000004"));
}

void TstSession::failedBeginLeavesNoTransaction()
{
    TAVO_SO_SQLITE("o servidor não recusa um BEGIN enquanto outra sessão escreve");
    TEngineDrive drive;
    // A second session on the same drive. Its open transaction and insert hold the write lock that
    // the guard below cannot get.
    auto other = drive.OpenSession();
    // Another session holds the write lock: our transaction cannot even start.
    other->StartTransaction();
    auto header = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    header->Open();
    TEngineDrive::AddHeader(*header, QStringLiteral("000001"));
    // Waits out the busy timeout, then fails without counting a transaction.
    const EDBEngineError error = EngineErrorOf([&] { TTransactionGuard guard(*drive.Session); });
    QVERIFY(error.HasCode(DBIERR_LOCKED));
    QVERIFY(!drive.Session->InTransaction());
    // Rolling back releases the lock and discards 000001.
    other->Rollback();
    {
        // After the failed begin the session can start and commit a transaction normally. A begin
        // that had been counted by mistake would show here as a transaction still open.
        TTransactionGuard guard(*drive.Session);
        QVERIFY(drive.Session->InTransaction());
        guard.Commit();
    }
    QVERIFY(!drive.Session->InTransaction());
}

void TstSession::statementOutsideDialectChangesNothing()
{
    TEngineDrive drive;
    // Headers creates TAB_INVC with one row, 000001. That row must survive all three statements.
    auto header = drive.Headers({QStringLiteral("000001")});
    TQuery query(drive.Session.get());
    query.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    // The three statements are: two statements joined by a semicolon, a DROP TABLE, and a DELETE
    // with LIMIT. Each must be refused.
    for (const QString &sql : {QStringLiteral("delete from \":N_ESTOQUE:Tab_invc\" T; drop table T"),
                               QStringLiteral("drop table \":N_ESTOQUE:Tab_invc\""),
                               QStringLiteral("delete from \":N_ESTOQUE:Tab_invc\" T where T.\"Situacao\" = 'A' limit 1")}) {
        query.SetSQL(sql);
        const EDBEngineError error = EngineErrorOf([&] { query.ExecSQL(); });
        // Only a message is checked, not a code. The SQL text is the failure text, so it shows
        // which statement got through.
        QVERIFY2(!error.Message().isEmpty(), qPrintable(sql));
    }
    // The row is still there, so the DELETE before the semicolon in the first statement did not
    // run.
    QCOMPARE(CountRows(drive, QStringLiteral("TAB_INVC")), 1);
}

// The second table exists already: a server takes the first one back; the
// files keep it, as SQLite cannot attach a new file inside a transaction.
void TstSession::newTablesAllOrNoneOnAServer()
{
    TEngineDrive drive;
    // A one-field definition, Codigo as a six-character string, for a table that does not yet
    // exist.
    TTableDef nova{QStringLiteral("NOVA"), {{QStringLiteral("Codigo"), TFieldType::ftString, 6}}, {}};
    // The definition of TAB_INVC is read back from the session. Creating it again in the same call
    // makes the call fail after NOVA.
    const auto existente = drive.Session->TableDef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"));
    QVERIFY(existente);
    // The error itself is not checked. Only what the failed call leaves behind is checked.
    EngineErrorOf([&] {
        drive.Session->CreateTables({{QStringLiteral("N_ESTOQUE"), nova}, {QStringLiteral("N_ESTOQUE"), *existente}});
    });
    QVERIFY(!drive.Session->InTransaction());
    // NOVA is gone on a server and is still there with the files, as the comment above the case
    // explains.
    QCOMPARE(bool(drive.Session->TableDef(QStringLiteral("N_ESTOQUE"), QStringLiteral("NOVA"))), !TBancoTeste::Servidor());
}

// The check sees the registered directories before anything is opened, and
// is not asked where the tables are on a server.
void TstSession::aliasDirectoriesCheckedOnlyForFiles()
{
    TSession session;
    // The driver name is left empty here. The path is not under any drive, so only the registered
    // values can be seen.
    session.AddStandardAlias(QStringLiteral("n_estoque"), QStringLiteral("/unidade/Sistemas/ESTOQUE"), QString());
    QList<TAlias> vistos;
    int chamadas = 0;
    // Counts the calls and keeps the last list of aliases passed, so the case can check both how
    // often the callback ran and what it saw.
    const auto check = [&](const QList<TAlias> &aliases) {
        ++chamadas;
        vistos = aliases;
    };
    TAVO_VERIFY(session.CheckAliasDirectories(check));
    QCOMPARE(chamadas, 1);
    QCOMPARE(vistos.size(), 1);
    // The alias was added as "n_estoque" and comes back as "N_ESTOQUE".
    QCOMPARE(vistos.at(0).Name, QStringLiteral("N_ESTOQUE"));
    QCOMPARE(vistos.at(0).Path, QStringLiteral("/unidade/Sistemas/ESTOQUE"));
    // The check does not open the session.
    QVERIFY(!session.Active());

    TServerSettings servidor;
    servidor.Host = QStringLiteral("servidor.invalido");
    servidor.Database = QStringLiteral("tavo");
    // Switches the same session to a server. After this the directory check must not call the
    // callback.
    session.UseServer(servidor);
    TAVO_VERIFY(session.CheckAliasDirectories(check));
    // The count is still 1 from the first check, so the callback was not called this time.
    QCOMPARE(chamadas, 1);
    QVERIFY(!session.Active());
}

// Runs the cases under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
