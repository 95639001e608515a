/*
 * Tests record locks across sessions of one process, tables of one session and a separate process,
 * on the `N_ESTOQUE` `TAB_INVC` headers and `TAB_INVI` lines. The executable plays both roles:
 * when `HolderVariable` is set, `main` runs `HoldLock` as a child that edits header 000002, prints
 * "ready" and waits forever. `TTwoHeaders` gives each test a drive with headers 000001 and 000002,
 * positioned on the first. `Elsewhere` opens a second session's view of a header. `Locked` turns a
 * lock refusal into a boolean.
 */
#include "EngineDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

const QString Numero = QStringLiteral("Numero do Lancamento");
const char *const HolderVariable = "TAVO_TST_LOCKS_HOLDER"; // drive root of the holding child

// The child's side: edits header 000002 of the drive and waits to be killed.
int HoldLock(const QString &root)
{
    TSession session;
    TBancoTeste::Configurar(session, root);
    session.Open();
    TTable header(&session);
    header.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    header.SetTableName(QStringLiteral("TAB_INVC.DB"));
    header.Open();
    // Exit code 2 means the header is missing; no "ready" is printed, so the parent's wait for it
    // fails and shows the child's output.
    if (!header.Locate(Numero, QStringList{QStringLiteral("000002")}))
        return 2;
    header.Edit();
    // Without the flush, "ready" could stay in the child's stdout buffer and the parent's read
    // loop would time out.
    std::puts("ready");
    std::fflush(stdout);
    // Never returns, so the edit and its lock last until the parent kills the process.
    for (;;)
        QThread::sleep(1);
}

struct TTwoHeaders
{
    TEngineDrive Drive;
    // Members initialise in declaration order, so `Drive` exists before `Header` is built from it.
    std::unique_ptr<TTable> Header = Drive.Headers({QStringLiteral("000001"), QStringLiteral("000002")});

    // Positions on 000001, so each test's `Header->Edit()` locks the first header and leaves
    // 000002 free.
    TTwoHeaders() { Header->First(); }

    // A table of another session of this process, on header `number`.
    std::unique_ptr<TTable> Elsewhere(TSession &session, const QString &number) const
    {
        auto table = Drive.Table(QStringLiteral("TAB_INVC"), &session);
        table->Open();
        // `qFail` records the failure, and the table is still returned, wherever it stands.
        if (!table->Locate(Numero, QStringList{number}))
            QTest::qFail("header not found", __FILE__, __LINE__);
        return table;
    }
};

// Returns true only for a `DBIERR_LOCKED` error, false when the action succeeds, and rethrows any
// other engine error so that it fails the test.
bool Locked(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EDBEngineError &error) {
        if (error.HasCode(DBIERR_LOCKED))
            return true;
        throw;
    }
    return false;
}

} // namespace

class TstLocks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void otherSessionSeesEditLock_data();
    void otherSessionSeesEditLock();
    void otherSessionCannotDelete();
    void otherTableOfSameSessionSeesLock();
    void closingReleasesLock();
    void otherProcessHoldsLockUntilItDies();
    void lockFilesAreOnePerTableAndPrivate();
};

void TstLocks::initTestCase()
{
    TAVO_EXIGIR_BANCO();
}

void TstLocks::otherSessionSeesEditLock_data()
{
    QTest::addColumn<bool>("post");
    QTest::newRow("post") << true;
    QTest::newRow("cancel") << false;
}

void TstLocks::otherSessionSeesEditLock()
{
    QFETCH(bool, post);
    TTwoHeaders fixture;
    auto session = fixture.Drive.OpenSession();
    auto other = fixture.Elsewhere(*session, QStringLiteral("000001"));

    fixture.Header->Edit();
    fixture.Header->FieldByName(QStringLiteral("Situacao"))->SetAsString(QStringLiteral("CONFIRMADO"));
    const EDBEngineError error = EngineErrorOf([&] { other->Edit(); });
    QVERIFY(error.HasCode(DBIERR_LOCKED));
    // A refused `Edit` leaves the table browsing, and the retry below is refused the same way.
    QCOMPARE(other->State(), TDataSetState::dsBrowse);
    QVERIFY(Locked([&] { other->Edit(); })); // still, on a retry

    // Another row is free.
    other->Next();
    // The cursor is now on 000002, which nobody holds, so the edit succeeds; `First` then returns
    // to the locked row.
    other->Edit();
    other->Cancel();
    other->First();

    if (post)
        fixture.Header->Post();
    else
        fixture.Header->Cancel();
    // `Post` and `Cancel` both release the lock, so the other session can now edit.
    other->Edit();
    QCOMPARE(other->State(), TDataSetState::dsEdit);
    // The edit reads the row as stored now, not as first read.
    QCOMPARE(other->FieldByName(QStringLiteral("Situacao"))->AsString(),
             post ? QStringLiteral("CONFIRMADO") : QStringLiteral("ABERTO"));
    // The roles are reversed: the other session's edit now blocks the fixture until it cancels.
    QVERIFY(Locked([&] { fixture.Header->Edit(); }));
    other->Cancel();
    fixture.Header->Edit();
    fixture.Header->Cancel();
}

void TstLocks::otherSessionCannotDelete()
{
    TTwoHeaders fixture;
    auto session = fixture.Drive.OpenSession();
    auto other = fixture.Elsewhere(*session, QStringLiteral("000001"));
    bool hookRan = false;
    // The hook shows that a locked `Delete` is refused before `BeforeDelete` runs.
    other->BeforeDelete = [&](TTable &) { hookRan = true; };

    fixture.Header->Edit();
    QVERIFY(Locked([&] { other->Delete(); }));
    QVERIFY(!hookRan);
    // Both headers are still present after the refused delete.
    QCOMPARE(other->RecordCount(), 2);
    fixture.Header->Cancel();
    other->Delete();
    QVERIFY(hookRan);
    QCOMPARE(other->RecordCount(), 1);
}

void TstLocks::otherTableOfSameSessionSeesLock()
{
    TTwoHeaders fixture;
    // No session is given, so this table shares the fixture's session.
    auto second = fixture.Drive.Table(QStringLiteral("TAB_INVC"));
    second->Open();
    fixture.Header->Edit();
    QVERIFY(Locked([&] { second->Edit(); }));
    // The first table's post must not free a lock the second still counts on.
    fixture.Header->Post();
    // The second table's lock now blocks both another session and the first table of its own
    // session.
    second->Edit();
    auto session = fixture.Drive.OpenSession();
    auto other = fixture.Elsewhere(*session, QStringLiteral("000001"));
    QVERIFY(Locked([&] { other->Edit(); }));
    QVERIFY(Locked([&] { fixture.Header->Edit(); }));
    second->Cancel();
    other->Edit();
    other->Cancel();
}

void TstLocks::closingReleasesLock()
{
    TTwoHeaders fixture;
    auto session = fixture.Drive.OpenSession();
    auto other = fixture.Elsewhere(*session, QStringLiteral("000001"));
    fixture.Header->Edit();
    // Each of three endings releases the lock: closing the table, destroying it (`reset`) and
    // closing its session.
    fixture.Header->Close();
    other->Edit();
    other->Cancel();

    fixture.Header->Open();
    fixture.Header->Edit();
    fixture.Header.reset();
    other->Edit();
    other->Cancel();

    auto table = fixture.Drive.Table(QStringLiteral("TAB_INVC"));
    table->Open();
    table->Edit();
    fixture.Drive.Session->Close();
    other->Edit();
    other->Cancel();
}

void TstLocks::otherProcessHoldsLockUntilItDies()
{
    TTwoHeaders fixture;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets the drive root through the environment and takes the `HoldLock` branch of
    // `main`.
    environment.insert(QString::fromLatin1(HolderVariable), fixture.Drive.Root());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    // Reads until "ready" arrives or 30 s pass with no output.
    while (!output.contains("ready") && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    QVERIFY2(output.contains("ready"), output.constData());

    // The last header is 000002, the row the child holds.
    fixture.Header->Last();
    QCOMPARE(fixture.Header->FieldByName(Numero)->AsString(), QStringLiteral("000002"));
    const EDBEngineError error = EngineErrorOf([&] { fixture.Header->Edit(); });
    QVERIFY(error.HasCode(DBIERR_LOCKED));
    QVERIFY(Locked([&] { fixture.Header->Delete(); }));
    // Its lock covers its row only.
    fixture.Header->First();
    fixture.Header->Edit();
    fixture.Header->Cancel();

    child.kill(); // SIGKILL: the child gets no chance to clean up
    QVERIFY(child.waitForFinished(30000));
    // `CrashExit` confirms that the child was killed rather than exiting by itself.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    fixture.Header->Last();
    // A server ends the dead station's connection a moment after its socket closes.
    QTRY_VERIFY_WITH_TIMEOUT(!Locked([&] { fixture.Header->Edit(); }), 10000);
    QCOMPARE(fixture.Header->State(), TDataSetState::dsEdit);
    fixture.Header->Cancel();
}

// However many records were locked, the lock directory holds one file per
// table, and neither it nor the files are open to other users.
void TstLocks::lockFilesAreOnePerTableAndPrivate()
{
    // This test runs on SQLite only.
    TAVO_SO_SQLITE("the server keeps its own locks");
    TTwoHeaders fixture;
    auto session = fixture.Drive.OpenSession();
    TBackend &mine = fixture.Drive.Session->Backend();
    TBackend &theirs = session->Backend();
    const QString alias = QStringLiteral("N_ESTOQUE");
    const QString lines = QStringLiteral("TAB_INVI");
    // The ids are small, mid-range and above the 32-bit range (5'000'000'000), to check that each
    // maps to its own lock.
    for (const qint64 id : {qint64(1), qint64(2), qint64(3), qint64(2500), qint64(5'000'000'000)}) {
        QVERIFY(mine.TryLockRecord(alias, lines, id));
        QVERIFY(!theirs.TryLockRecord(alias, lines, id));
        QVERIFY(!mine.TryLockRecord(alias, lines, id)); // another table of this session
        QVERIFY(theirs.TryLockRecord(alias, lines, id + 1)); // the next byte is another record
        theirs.UnlockRecord(alias, lines, id + 1);
    }
    // Unlocks every id from 1 to 2500, including 4 to 2499, which were never locked. Each id must
    // then be lockable again. Id 5'000'000'000 stays held by `mine`.
    for (qint64 id = 1; id <= 2500; ++id) {
        mine.UnlockRecord(alias, lines, id);
        QVERIFY(mine.TryLockRecord(alias, lines, id));
        mine.UnlockRecord(alias, lines, id);
    }
    QVERIFY(theirs.TryLockRecord(alias, lines, 2500));
    theirs.UnlockRecord(alias, lines, 2500);
    // The edit and cancel touch `TAB_INVC`, so its lock file exists as well.
    fixture.Header->Edit();
    fixture.Header->Cancel();

    const QDir directory(QDir(fixture.Drive.Session->NetFileDir()).filePath(QStringLiteral("tavo-travas")));
    // `Hidden` is included so dot-files are counted too, and the list is sorted by name for the
    // comparison below.
    const QFileInfoList files = directory.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList names;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const QFileInfo &file : files) {
        names << file.fileName();
        // No file may carry read or write bits for group or others.
        QCOMPARE(file.permissions() & others, QFileDevice::Permissions());
    }
    // Despite the thousands of record locks, exactly one file exists per table used.
    QCOMPARE(names, (QStringList{QStringLiteral("N_ESTOQUE.TAB_INVC.lck"), QStringLiteral("N_ESTOQUE.TAB_INVI.lck")}));
    // Others may still read the directory, but neither group nor others may write to it.
    QCOMPARE(QFileInfo(directory.path()).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set only in the child started by `otherProcessHoldsLockUntilItDies`.
    if (qEnvironmentVariableIsSet(HolderVariable))
        return HoldLock(qEnvironmentVariable(HolderVariable));
    TstLocks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_locks.moc"
