// A session on the PostgreSQL server: what the operator reads when the server
// cannot be used, and what becomes of a lost connection and of a transaction
// a statement spoiled.

#include "EngineDrive.h"

#include <QProcess>

namespace {

const QString Numero = QStringLiteral("Numero do Lancamento");
const QString Situacao = QStringLiteral("Situacao");

qint64 ConnectionId(TSession &session)
{
    return session.Backend().Select({QStringLiteral("SELECT pg_backend_pid()"), {}}).Rows.at(0).at(0).toLongLong();
}

// What an administrator or a restarted server does to a station; `settled`:
// wait until the station's server process is gone.
void Drop(TSession &by, qint64 connection, bool settled = false)
{
    by.Backend().Select({QStringLiteral("SELECT pg_terminate_backend($1::integer)"), {connection}});
    if (!settled)
        return;
    QTRY_VERIFY_WITH_TIMEOUT(by.Backend()
                                 .Select({QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = $1::integer"), {connection}})
                                 .Rows.at(0)
                                 .at(0)
                                 .toInt()
                                 == 0,
                             10000);
}

QString DatabaseOf(TSession &session)
{
    return session.Backend().Select({QStringLiteral("SELECT current_database()"), {}}).Rows.at(0).at(0).toString();
}

} // namespace

class TstServidor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unreachableServerIsNamed();
    void sslModeReachesTheConnection();
    void refusedLoginIsNamed_data();
    void refusedLoginIsNamed();
    void droppedConnectionIsMadeAgain_data();
    void droppedConnectionIsMadeAgain();
    void serverRestartMidCount();
    void lockTakenMeanwhileIsReportedLost();
    void transactionCutByDropIsRefusedUntilRolledBack();
    void serverDownIsToldAndOutlived();
    void spoiledTransactionIsNotCommitted();
    void rowChangedInAnotherTransactionIsLocked();
};

void TstServidor::initTestCase()
{
    TAVO_EXIGIR_BANCO();
}

void TstServidor::unreachableServerIsNamed()
{
    const QString password = QStringLiteral("segredo-7781");
    TSession session;
    session.AddStandardAlias(QStringLiteral("N_ESTOQUE"), QStringLiteral("/x"), QStringLiteral("PARADOX"));
    session.UseServer({QStringLiteral("/nao/existe"), 5499, QStringLiteral("loja"), QStringLiteral("caixa"), QString()});
    session.AddPassword(password);
    const EDBEngineError error = EngineErrorOf([&] { session.Open(); });
    QVERIFY2(error.Message().contains(QStringLiteral("/nao/existe:5499")), qPrintable(error.Message()));
    QVERIFY2(error.Message().contains(QStringLiteral("\"loja\"")), qPrintable(error.Message()));
    QVERIFY(!error.Message().contains(password));
    QVERIFY(!session.Active());
}

// The SSL setting reaches libpq: a mode it does not know is refused there,
// and the message names the setting.
void TstServidor::sslModeReachesTheConnection()
{
    TSession session;
    session.AddStandardAlias(QStringLiteral("N_ESTOQUE"), QStringLiteral("/x"), QStringLiteral("PARADOX"));
    session.UseServer({QStringLiteral("/nao/existe"), 5499, QStringLiteral("loja"), QStringLiteral("caixa"), QStringLiteral("quase")});
    const EDBEngineError error = EngineErrorOf([&] { session.Open(); });
    QVERIFY2(error.Message().contains(QStringLiteral("SSL=quase")), qPrintable(error.Message()));
    QVERIFY(!session.Active());
}

void TstServidor::refusedLoginIsNamed_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("code");
    QTest::newRow("wrong password") << QStringLiteral("errada-5531") << QString() << QStringLiteral("senha") << int(DBIERR_GENERIC);
    QTest::newRow("missing database") << QString() << QStringLiteral("tavo_nenhum") << QStringLiteral("\"tavo_nenhum\"")
                                      << int(DBIERR_NOTFOUND);
}

void TstServidor::refusedLoginIsNamed()
{
    TAVO_SO_SERVIDOR();
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QString, named);
    QFETCH(int, code);
    TServerSettings settings = TBancoTeste::Configuracao();
    if (!database.isEmpty())
        settings.Database = database;
    const QString secret = password.isEmpty() ? TBancoTeste::Senha() : password;
    TSession session;
    session.UseServer(settings);
    session.AddPassword(secret);
    const EDBEngineError error = EngineErrorOf([&] { session.Open(); });
    QVERIFY2(error.HasCode(quint16(code)), qPrintable(error.Message()));
    QVERIFY2(error.Message().contains(named), qPrintable(error.Message()));
    QVERIFY2(error.Message().contains(QStringLiteral(":%1").arg(settings.Port)), qPrintable(error.Message()));
    QVERIFY(!error.Message().contains(secret));
}

// A restart of the server, or an administrator, ends the station's connection
// while a count is open: the next statement connects again, the header lock is
// taken back and the read is stored, as if nothing had happened.
void TstServidor::droppedConnectionIsMadeAgain_data()
{
    QTest::addColumn<bool>("settled"); // the old connection is gone before the read
    QTest::newRow("connection already gone") << true;
    QTest::newRow("read races the drop") << false;
}

void TstServidor::droppedConnectionIsMadeAgain()
{
    TAVO_SO_SERVIDOR();
    QFETCH(bool, settled);
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 1, QStringLiteral("A"), 1);
    QStringList lost;
    drive.Session->SetLocksLostHandler([&](const QStringList &locks) { lost << locks; });
    header->Edit();
    header->FieldByName(Situacao)->SetAsString(QStringLiteral("FECHADO"));
    auto other = drive.OpenSession();

    Drop(*other, ConnectionId(*drive.Session), settled);
    try {
        TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 2, QStringLiteral("B"), 3);
    } catch (const EDBEngineError &error) {
        // Cut while the insert was on its way: whether the server did it
        // cannot be known, and the operator is told to look before repeating.
        QVERIFY2(!settled, qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(QStringLiteral("Confira")), qPrintable(error.Message()));
        lines->Cancel();
        lines->Refresh();
        if (lines->RecordCount() == 1)
            TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 2, QStringLiteral("B"), 3);
    }

    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    QVERIFY(EngineErrorOf([&] { elsewhere->Edit(); }).HasCode(DBIERR_LOCKED));
    header->Post();
    QVERIFY(lost.isEmpty());
    elsewhere->Refresh();
    QCOMPARE(elsewhere->FieldByName(Situacao)->AsString(), QStringLiteral("FECHADO"));
    const TResultSet stored = other->Select(QStringLiteral("select count(*), sum(Quantidade) from \":N_ESTOQUE:TAB_INVI\""),
                                            QStringLiteral("N_ESTOQUE"));
    QCOMPARE(stored.Rows.at(0).at(0).toInt(), 2);
    QCOMPARE(stored.Rows.at(0).at(1).toDouble(), 4.0);
}

// The server itself restarts while a count is open and being read: both
// stations go on, the header still locked, no read lost.
void TstServidor::serverRestartMidCount()
{
    TAVO_SO_SERVIDOR();
    const QString cluster = qEnvironmentVariable("TAVO_TESTE_PG_DIR");
    if (cluster.isEmpty())
        QSKIP("servidor de teste sem TAVO_TESTE_PG_DIR: não pode ser reiniciado daqui");
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    auto other = drive.OpenSession();
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    header->Edit();
    header->FieldByName(Situacao)->SetAsString(QStringLiteral("FECHADO"));
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 1, QStringLiteral("A"), 1);

    QProcess restart;
    restart.setProcessChannelMode(QProcess::ForwardedChannels);
    restart.start(QStringLiteral("bash"), {QStringLiteral(TAVO_PG_TESTE_SH), QStringLiteral("reiniciar"), cluster});
    QVERIFY(restart.waitForFinished(120000));
    QCOMPARE(restart.exitCode(), 0);

    for (int sequence = 2; sequence <= 4; ++sequence)
        TEngineDrive::AddLine(*lines, QStringLiteral("000001"), sequence, QStringLiteral("B"), 2);
    QVERIFY(EngineErrorOf([&] { elsewhere->Edit(); }).HasCode(DBIERR_LOCKED));
    header->Post();
    elsewhere->Refresh();
    QCOMPARE(elsewhere->FieldByName(Situacao)->AsString(), QStringLiteral("FECHADO"));
    const TResultSet stored = other->Select(QStringLiteral("select count(*), sum(Quantidade) from \":N_ESTOQUE:TAB_INVI\""),
                                            QStringLiteral("N_ESTOQUE"));
    QCOMPARE(stored.Rows.at(0).at(0).toInt(), 4);
    QCOMPARE(stored.Rows.at(0).at(1).toDouble(), 7.0);
}

// Another station took the header while this one was cut off: the lock is
// reported lost instead of being believed held, and the station goes on.
void TstServidor::lockTakenMeanwhileIsReportedLost()
{
    TAVO_SO_SERVIDOR();
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    QStringList lost;
    drive.Session->SetLocksLostHandler([&](const QStringList &locks) { lost << locks; });
    header->Edit();
    auto other = drive.OpenSession();
    Drop(*other, ConnectionId(*drive.Session), true);
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    elsewhere->Edit();

    auto reader = drive.Table(QStringLiteral("TAB_INVC"));
    reader->Open();
    QCOMPARE(reader->RecordCount(), 1);
    QCOMPARE(lost.size(), 1);
    QVERIFY2(lost.at(0).startsWith(QStringLiteral("N_ESTOQUE.TAB_INVC.")), qPrintable(lost.at(0)));
    header->Cancel();
    QVERIFY(EngineErrorOf([&] { header->Edit(); }).HasCode(DBIERR_LOCKED));
    elsewhere->Cancel();
    header->Edit();
    header->Cancel();
}

// A transaction cut by the drop is gone on the server: its statements and
// its commit are refused with one message that says what to do, until it is
// rolled back; then the station works again, none of its rows stored.
void TstServidor::transactionCutByDropIsRefusedUntilRolledBack()
{
    TAVO_SO_SERVIDOR();
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    auto lines = drive.Table(QStringLiteral("TAB_INVI"));
    lines->Open();
    auto other = drive.OpenSession();
    header->Edit();
    {
        TTransactionGuard guard(*drive.Session);
        TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 1, QStringLiteral("A"), 1);
        Drop(*other, ConnectionId(*drive.Session), true);
        const EDBEngineError cut = EngineErrorOf([&] { TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 2, QStringLiteral("B"), 1); });
        QVERIFY2(cut.Message().contains(QStringLiteral("repita a operação")), qPrintable(cut.Message()));
        try {
            lines->Cancel(); // rereading the row is refused as well
        } catch (const EDBEngineError &error) {
            QCOMPARE(error.Message(), cut.Message());
        }
        QCOMPARE(EngineErrorOf([&] { guard.Commit(); }).Message(), cut.Message());
        try {
            header->Cancel(); // the edit is given up; its lock must not outlive it
        } catch (const EDBEngineError &) {
        }
    }
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    elsewhere->Edit();
    elsewhere->Cancel();
    lines->Refresh();
    QCOMPARE(lines->RecordCount(), 0);
    TEngineDrive::AddLine(*lines, QStringLiteral("000001"), 1, QStringLiteral("A"), 1);
    QCOMPARE(other->Select(QStringLiteral("select count(*) from \":N_ESTOQUE:TAB_INVI\""), QStringLiteral("N_ESTOQUE"))
                 .Rows.at(0).at(0).toInt(),
             1);
}

// A server that is down when the station reads: one message that names it and
// says what to do, no dangling separator; once it is back the station goes on.
void TstServidor::serverDownIsToldAndOutlived()
{
    TAVO_SO_SERVIDOR();
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    header->Edit();
    auto other = drive.OpenSession();
    const QString database = TDialect::QuoteIdent(DatabaseOf(*other));
    // The server takes no new connection from the station for a while.
    other->Backend().Execute({QStringLiteral("ALTER DATABASE ") + database
                                  + QStringLiteral(" CONNECTION LIMIT 1"),
                              {}});
    Drop(*other, ConnectionId(*drive.Session), true);
    auto reader = drive.Table(QStringLiteral("TAB_INVC"));
    const EDBEngineError down = EngineErrorOf([&] { reader->Open(); });
    other->Backend().Execute({QStringLiteral("ALTER DATABASE ") + database
                                  + QStringLiteral(" CONNECTION LIMIT -1"),
                              {}});
    QVERIFY2(down.Message().contains(QStringLiteral("não pôde ser refeita")), qPrintable(down.Message()));
    QVERIFY2(down.Message().contains(QStringLiteral("Verifique")), qPrintable(down.Message()));
    QVERIFY2(!down.Message().trimmed().endsWith(QLatin1Char(':')), qPrintable(down.Message()));

    reader->Open();
    QCOMPARE(reader->RecordCount(), 1);
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    QVERIFY(EngineErrorOf([&] { elsewhere->Edit(); }).HasCode(DBIERR_LOCKED));
    header->Post();
}

// On the server a failed statement spoils its whole transaction: committing
// it must fail loudly, not end in the server's silent rollback, and a lock
// given back meanwhile is freed once the transaction is over.
void TstServidor::spoiledTransactionIsNotCommitted()
{
    TAVO_SO_SERVIDOR();
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    auto editor = drive.Table(QStringLiteral("TAB_INVC"));
    editor->Open();
    auto other = drive.OpenSession();
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    {
        TTransactionGuard guard(*drive.Session);
        TEngineDrive::AddHeader(*header, QStringLiteral("000002"));
        editor->Edit();
        const EDBEngineError duplicate = EngineErrorOf([&] { TEngineDrive::AddHeader(*header, QStringLiteral("000002")); });
        QVERIFY(duplicate.HasCode(DBIERR_KEYVIOL));
        try {
            editor->Cancel(); // rereading the row fails as well; the lock is given back first
        } catch (const EDBEngineError &) {
        }
        QVERIFY(!EngineErrorOf([&] { guard.Commit(); }).Message().isEmpty());
    }
    QVERIFY(!drive.Session->InTransaction());
    header->Cancel();
    elsewhere->Refresh();
    QCOMPARE(elsewhere->RecordCount(), 1);
    elsewhere->Edit();
    QCOMPARE(elsewhere->FieldByName(Numero)->AsString(), QStringLiteral("000001"));
    elsewhere->Cancel();
}

// A row another station changed in a transaction still open is reported as
// locked once the wait is over (as SQLite reports its busy file), and the
// pending values stay for a retry.
void TstServidor::rowChangedInAnotherTransactionIsLocked()
{
    TAVO_SO_SERVIDOR();
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001")});
    auto other = drive.OpenSession();
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    TTransactionGuard guard(*other);
    elsewhere->Edit();
    elsewhere->FieldByName(Situacao)->SetAsString(QStringLiteral("CONFIRMADO"));
    elsewhere->Post();

    header->Edit();
    header->FieldByName(Situacao)->SetAsString(QStringLiteral("FECHADO"));
    const EDBEngineError error = EngineErrorOf([&] { header->Post(); });
    QVERIFY2(error.HasCode(DBIERR_LOCKED), qPrintable(error.Message()));
    QCOMPARE(header->State(), TDataSetState::dsEdit);
    guard.Commit();
    header->Post();
    QCOMPARE(header->FieldByName(Situacao)->AsString(), QStringLiteral("FECHADO"));
}

QTEST_GUILESS_MAIN(TstServidor)
#include "tst_servidor.moc"
