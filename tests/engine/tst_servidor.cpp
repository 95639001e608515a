// A session on the PostgreSQL server: what the operator reads when the server
// cannot be used, and what becomes of a lost connection and of a transaction
// a statement spoiled.

#include "EngineDrive.h"

namespace {

const QString Numero = QStringLiteral("Numero do Lancamento");
const QString Situacao = QStringLiteral("Situacao");

qint64 ConnectionId(TSession &session)
{
    return session.Backend().Select({QStringLiteral("SELECT pg_backend_pid()"), {}}).Rows.at(0).at(0).toLongLong();
}

// What an administrator or a restarted server does to a station.
void Drop(TSession &by, qint64 connection)
{
    by.Backend().Select({QStringLiteral("SELECT pg_terminate_backend($1::integer)"), {connection}});
}

} // namespace

class TstServidor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unreachableServerIsNamed();
    void refusedLoginIsNamed_data();
    void refusedLoginIsNamed();
    void lostConnectionIsMadeAgainWhenNothingHangsOnIt();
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
    session.UseServer({QStringLiteral("/nao/existe"), 5499, QStringLiteral("loja"), QStringLiteral("caixa")});
    session.AddPassword(password);
    const EDBEngineError error = EngineErrorOf([&] { session.Open(); });
    QVERIFY2(error.Message().contains(QStringLiteral("/nao/existe:5499")), qPrintable(error.Message()));
    QVERIFY2(error.Message().contains(QStringLiteral("\"loja\"")), qPrintable(error.Message()));
    QVERIFY(!error.Message().contains(password));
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

// Outside a transaction and without locks the next statement reconnects. A
// station that held a lock is told, until it gives the edit up: the server
// freed that lock with the connection, and another station may have the row.
void TstServidor::lostConnectionIsMadeAgainWhenNothingHangsOnIt()
{
    TAVO_SO_SERVIDOR();
    TEngineDrive drive;
    auto header = drive.Headers({QStringLiteral("000001"), QStringLiteral("000002")});
    auto other = drive.OpenSession();

    Drop(*other, ConnectionId(*drive.Session));
    const EDBEngineError lost = EngineErrorOf([&] { header->Refresh(); });
    QVERIFY2(lost.Message().contains(QStringLiteral("perdida")), qPrintable(lost.Message()));
    header->Refresh();
    QCOMPARE(header->RecordCount(), 2);

    header->First();
    header->Edit();
    header->FieldByName(Situacao)->SetAsString(QStringLiteral("CONFIRMADO"));
    Drop(*other, ConnectionId(*drive.Session));
    auto elsewhere = drive.Table(QStringLiteral("TAB_INVC"), other.get());
    elsewhere->Open();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            try {
                elsewhere->Edit();
                return true;
            } catch (const EDBEngineError &) {
                return false;
            }
        }(),
        10000);
    QVERIFY(EngineErrorOf([&] { header->Post(); }).Message().contains(QStringLiteral("perdida")));
    auto reader = drive.Table(QStringLiteral("TAB_INVC"));
    QVERIFY(EngineErrorOf([&] { reader->Open(); }).Message().contains(QStringLiteral("perdida")));
    QCOMPARE(header->State(), TDataSetState::dsEdit);

    header->Cancel();
    elsewhere->Cancel();
    reader->Open();
    QCOMPARE(reader->FieldByName(Situacao)->AsString(), QStringLiteral("ABERTO"));
    header->Edit(); // the lock is taken on the new connection
    QVERIFY(EngineErrorOf([&] { elsewhere->Edit(); }).HasCode(DBIERR_LOCKED));
    header->Cancel();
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
