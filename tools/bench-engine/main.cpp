// Times the table operations a count relies on, on a drive as large as a big
// store's: 300,000 items and a count of 50,000 lines. Prints the median and
// the 99th percentile in microseconds of each.
//
// bench-engine [drive directory]   (default: a temporary directory)
// TAVO_BENCH_NOSYNC=1 times the removals without waiting for the disk, which
// on a shared machine varies more than the work itself.

#include "DataSource.h"
#include "Session.h"
#include "Table.h"
#include "TableAppender.h"
#include "Tabelas.h"
#include "Unidade.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Sizes of the drive: one count of 50,000 lines and nine more of 200 each, so there are ten
// headers in all.
constexpr int ItemCount = 300000;
constexpr int BigCountLines = 50000;
constexpr int OtherCounts = 9;
constexpr int OtherCountLines = 200;

// These field names serve both as index names for FindKey and as column names when rows are
// inserted or set.
const QString Item = QStringLiteral("Codigo do Item");
const QString Barras = QStringLiteral("Codigo de Barras");
const QString Numero = QStringLiteral("Numero do Lancamento");

QString ItemCode(int i)
{
    // Ten digits, zero padded: ItemCode(42) is "0000000042", so codes of equal length compare as
    // text in numeric order.
    return QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
}

QString Barcode(int i)
{
    // "789" plus i*7+13 padded to ten digits, so Barcode(1) is "7890000000020". At thirteen
    // characters a barcode can never equal a ten-digit item code, and the mixed-index run relies
    // on that.
    return QStringLiteral("789%1").arg(i * 7 + 13, 10, 10, QLatin1Char('0'));
}

QString CountNumber(int i)
{
    // Six digits: CountNumber(1) is "000001", the big count; numbers 2 to 10 are the others.
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

void InsertRows(TSession &session, const QString &table, const QStringList &fields, int count,
                const std::function<QVariantList(int)> &row)
{
    // Every row goes to the N_ESTOQUE alias, and row(i) must give its values in the order of
    // fields. A single Commit follows the last row.
    TTableAppender appender(session, QStringLiteral("N_ESTOQUE"), table, fields);
    for (int i = 0; i < count; ++i)
        appender.Append(row(i));
    appender.Commit();
}

void BuildDrive(TSession &session)
{
    // Every table the drive defines is created first, before the three that are filled.
    for (const auto &[alias, def] : Tabelas::Todas())
        session.CreateTable(alias, def);
    InsertRows(session, QStringLiteral("ITENS"),
               {Item, Barras, QStringLiteral("Descricao do Item"), QStringLiteral("Unidade Fiscal"), QStringLiteral("Inativo")},
               ItemCount, [](int i) {
                   return QVariantList{ItemCode(i + 1), Barcode(i + 1), QStringLiteral("ITEM %1").arg(i + 1),
                                       QStringLiteral("UN"), QStringLiteral("N")};
               });
    // Ten headers, numbered 000001 to 000010, one per count.
    InsertRows(session, QStringLiteral("TAB_INVC"),
               {Numero, QStringLiteral("Codigo da Empresa"), QStringLiteral("Data_Inclusao"), QStringLiteral("Situacao")},
               OtherCounts + 1, [](int i) {
                   return QVariantList{CountNumber(i + 1), QStringLiteral("001"), QStringLiteral("2014-03-05"),
                                       QStringLiteral("ABERTO")};
               });
    // The big count's lines interleaved with the others', as stations add them.
    const int total = BigCountLines + OtherCounts * OtherCountLines;
    // 50,000 / 200 = 250 lines of the big count between each round of the others.
    const int stride = BigCountLines / OtherCountLines;
    InsertRows(session, QStringLiteral("TAB_INVI"),
               {Numero, QStringLiteral("Sequencia"), QStringLiteral("Codigo da Empresa"), QStringLiteral("Data_Inclusao"),
                Item, QStringLiteral("Quantidade")},
               total, [stride](int i) {
                   // Each block of 259 rows gives 250 lines to count 1 and one each to counts 2 to
                   // 10: other 0..249 maps to 1, 250 to 2 and 258 to 10. The 51,800 rows make
                   // exactly 200 blocks, so count 1 gets 50,000 lines and each other count gets
                   // 200.
                   const int other = i % (stride + OtherCounts);
                   const int count = other < stride ? 1 : 2 + other - stride;
                   // Sequencia runs over the whole table rather than per count, and item codes
                   // cycle through all items.
                   return QVariantList{CountNumber(count), i + 1, QStringLiteral("001"), QStringLiteral("2014-03-05"),
                                       ItemCode(i % ItemCount + 1), 1.0};
               });
}

// Runs `action` `times` times and prints the median and the 99th percentile.
void Measure(const char *what, int times, const std::function<void(int)> &action)
{
    std::vector<double> micros;
    micros.reserve(size_t(times));
    QElapsedTimer timer;
    for (int i = 0; i < times; ++i) {
        timer.start();
        action(i);
        micros.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(micros.begin(), micros.end());
    // Element size/2 of the sorted times, which is the upper middle one when the count is even.
    const double median = micros[micros.size() / 2];
    // For 20,000 runs this is element 19,800. For 50 runs it is 50*99/100 = 49, the slowest, and
    // the min keeps the index inside the vector.
    const double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    std::printf("%-46s %7d runs  median %9.1f us  p99 %9.1f us\n", what, times, median, p99);
    std::fflush(stdout);
}

std::unique_ptr<TTable> OpenTable(TSession &session, const QString &name)
{
    // Only names the database and the table. Callers set the index or the master link and then
    // call Open.
    auto table = std::make_unique<TTable>(&session);
    table->SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    table->SetTableName(name);
    return table;
}

void Fail(const char *what)
{
    // Any failed check ends the whole run with status 1, so a wrong result never shows up as a
    // timing.
    std::fprintf(stderr, "bench-engine: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    // With no argument the drive lives in a temporary directory, which is removed when temporary
    // goes out of scope at the end of main.
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    TSession session;
    Unidade::RegistrarAliases(session, root);
    session.Open();
    QElapsedTimer building;
    building.start();
    BuildDrive(session);
    std::printf("drive built in %.1f s: %d items, a count of %d lines and %d of %d\n", double(building.elapsed()) / 1000.0,
                ItemCount, BigCountLines, OtherCounts, OtherCountLines);

    // The fixed seed makes every run look up the same codes. bounded(ItemCount)+1 gives 1 to
    // 300,000, the range BuildDrive filled.
    QRandomGenerator random(2024);
    auto items = OpenTable(session, QStringLiteral("ITENS.DB"));
    items->SetReadOnly(true);
    // The index is chosen before Open, and the open itself is timed once rather than through
    // Measure.
    items->SetIndexName(Item);
    QElapsedTimer opening;
    opening.start();
    items->Open();
    std::printf("%-46s %.1f us\n", "open ITENS", double(opening.nsecsElapsed()) / 1000.0);

    Measure("FindKey on \"Codigo do Item\"", 20000, [&](int) {
        if (!items->FindKey({ItemCode(int(random.bounded(ItemCount)) + 1)}))
            Fail("item not found");
    });
    items->SetIndexName(Barras);
    Measure("FindKey on \"Codigo de Barras\"", 20000, [&](int) {
        if (!items->FindKey({Barcode(int(random.bounded(ItemCount)) + 1)}))
            Fail("barcode not found");
    });
    Measure("read: both indexes in turn, FindKey on each", 5000, [&](int) {
        const int i = int(random.bounded(ItemCount)) + 1;
        items->SetIndexName(Item);
        // A barcode looked up on the item-code index must miss because it has thirteen characters.
        // The pair times a change of index followed by a search.
        if (items->FindKey({Barcode(i)}))
            Fail("barcode found as item code");
        items->SetIndexName(Barras);
        if (!items->FindKey({Barcode(i)}))
            Fail("barcode not found");
    });

    auto header = OpenTable(session, QStringLiteral("TAB_INVC.DB"));
    auto lines = OpenTable(session, QStringLiteral("TAB_INVI.DB"));
    TDataSource source;
    source.SetDataSet(header.get());
    // lines follows header on Numero. With header opened first it sits on 000001, so the detail
    // range must hold exactly the big count's 50,000 lines.
    lines->SetMasterSource(&source, Numero);
    header->Open();
    lines->Open();
    if (lines->RecordCount() != BigCountLines)
        Fail("the big count does not have its lines");

    Measure("detail RecordCount", 20000, [&](int) {
        if (lines->RecordCount() < BigCountLines)
            Fail("lines lost");
    });
    // Sequencia continues after the 50,000 loaded lines; Numero is not set here.
    Measure("TAB_INVI append + post (ids read, as a grid)", 2000, [&](int i) {
        lines->Append();
        lines->FieldByName(QStringLiteral("Sequencia"))->SetAsInteger(BigCountLines + i + 1);
        lines->FieldByName(QStringLiteral("Codigo da Empresa"))->SetAsString(QStringLiteral("001"));
        lines->FieldByName(QStringLiteral("Data_Inclusao"))->SetAsDate(QDate(2014, 3, 5));
        lines->FieldByName(Item)->SetAsString(ItemCode(i + 1));
        lines->FieldByName(QStringLiteral("Quantidade"))->SetAsFloat(1);
        lines->Post();
    });
    // The big count's size after the appends, used as the expected detail count whenever scrolling
    // returns to 000001.
    const int bigCount = lines->RecordCount();

    Measure("master scroll (detail re-ranged lazily)", 2000, [&](int i) {
        // Runs 0 to 9 visit headers 1 to 10, and then the cycle restarts with First, so every move
        // lands on an existing header.
        if (i % (OtherCounts + 1) == 0)
            header->First();
        else
            header->Next();
    });
    Measure("master scroll + detail RecordCount", 200, [&](int i) {
        if (i % (OtherCounts + 1) == 0)
            header->First();
        else
            header->Next();
        // Count 000001 must show everything it now holds, and every other count its 200 lines.
        const int expected = header->FieldByName(Numero)->AsString() == CountNumber(1) ? bigCount : OtherCountLines;
        if (lines->RecordCount() != expected)
            Fail("detail range wrong after scroll");
    });

    // Many rows in one transaction: through a table, as a grid would post
    // them, and through the appender the demo drives and imports use.
    const QStringList lineFields{Numero, QStringLiteral("Sequencia"), QStringLiteral("Codigo da Empresa"),
                                 QStringLiteral("Data_Inclusao"), Item, QStringLiteral("Quantidade")};
    {
        // A second table on TAB_INVI with no master, so its rows are not confined to one count;
        // count 98 has no header.
        auto bulk = OpenTable(session, QStringLiteral("TAB_INVI.DB"));
        bulk->Open();
        // All 20,000 posts share one transaction, which is committed after the timing loop.
        TTransactionGuard guard(session);
        Measure("TAB_INVI append + post, one transaction", 20000, [&](int i) {
            bulk->Append();
            const QVariantList values{CountNumber(98), i + 1, QStringLiteral("001"), QDate(2014, 3, 5), ItemCode(i + 1), 1.0};
            for (int f = 0; f < lineFields.size(); ++f)
                bulk->FieldByName(lineFields.at(f))->SetValue(values.at(f));
            bulk->Post();
        });
        guard.Commit();
    }
    {
        // The appender path writes to count 99, so its rows stay apart from the table path's.
        TTableAppender appender(session, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"), lineFields);
        Measure("TAB_INVI appender row, one transaction", 20000, [&](int i) {
            appender.Append({CountNumber(99), i + 1, QStringLiteral("001"), QDate(2014, 3, 5), ItemCode(i + 1), 1.0});
        });
        appender.Commit();
    }
    // Removals as the count does them, with the ids read and a view's rows repainted.
    if (qEnvironmentVariableIsSet("TAVO_BENCH_NOSYNC"))
        session.Backend().Execute({QStringLiteral("PRAGMA \"N_ESTOQUE\".synchronous = OFF"), {}});
    // Brings the detail back to the big count before the removals.
    header->First();
    const auto repaint = [&] {
        // Reads column 1 of the 30 rows from the middle on, as a view showing them would.
        for (int r = 0; r < 30; ++r)
            lines->RowValue(lines->RecordCount() / 2 + r, 1);
    };
    Measure("TAB_INVI delete in the middle + ReloadField", 300, [&](int) {
        // Each delete hits the middle of a range that shrinks by one row per run.
        lines->MoveTo(lines->RecordCount() / 2);
        lines->Delete();
        lines->ReloadField(QStringLiteral("Sequencia"));
        repaint();
    });
    // Deletes one row by its SQLite rowid, going straight to the backend rather than through the
    // table.
    const QString removal = QStringLiteral("DELETE FROM %1 WHERE rowid = ?")
                                .arg(session.Backend().Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")));
    Measure("TAB_INVI 100 deleted elsewhere + Forget", 50, [&](int) {
        std::vector<qint64> gone;
        // The ids of 100 rows three apart from the middle are collected before anything is
        // deleted, since the deletes would shift the positions.
        for (int r = 0; r < 100; ++r) {
            lines->MoveTo(lines->RecordCount() / 2 + r * 3);
            gone.push_back(lines->CurrentRecordId());
        }
        TTransactionGuard guard(session);
        for (const qint64 id : gone)
            session.Backend().Execute({removal, {id}});
        guard.Commit();
        // The table did not make these deletes, so it is told which ids are gone before the field
        // is reloaded and the rows are repainted.
        lines->Forget(gone);
        lines->ReloadField(QStringLiteral("Sequencia"));
        repaint();
    });
    return 0;
}
