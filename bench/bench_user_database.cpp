// Targets: the 6,236 texts of one translation pack inserted in one transaction
// at most 40 ms; opening and upgrading a version-1 file with 1,000 bookmarks to
// version 10 at most 50 ms; a watched query sees a committed write within one
// event-loop turn after the worker has finished (counter "turnsAfterWrite").
#include "bench_support.h"
#include "data/db/app_database.h"
#include "data/db/schema_versions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using velu::bench::root;

QDateTime now()
{
    return QDateTime::currentDateTimeUtc();
}

// Builds one row for each verse from 1 to 6236 with no footnotes. The list is made once and
// inserted again on each pass, so composing the texts is not timed.
QList<velu::TranslationAyatCompanion> packTexts(const QString& key)
{
    QList<velu::TranslationAyatCompanion> rows;
    rows.reserve(6236);
    for (int i = 1; i <= 6236; ++i) {
        rows << velu::TranslationAyatCompanion{
            .packKey = key,
            .ayahId = i,
            .body = QStringLiteral("In the name of God, the Most Gracious, verse %1").arg(i),
            .footnotes = QString()};
    }
    return rows;
}

// The pack installation: delete the pack's texts, insert all of them in one
// batch and write the pack row, in one transaction.
void BM_installPackTexts(benchmark::State& state)
{
    velu::AppDatabase db({QDir(root().path()).filePath("install"), {}});
    const auto texts = packTexts("en.bench");
    // Waits until the database answers, which keeps opening it out of the first timed transaction.
    velu::bench::runTask(db.customSelect("SELECT 1"));
    for (auto _ : state) {
        // The coroutine reaches the database and the texts by reference. That holds because
        // runTask returns only when the task has ended, while the lambda and what it refers to
        // still exist.
        velu::bench::runTask(db.transaction([&](velu::Transaction& tx) -> QCoro::Task<void> {
            // From the second pass on, the rows of the pass before are there under the same key
            // and verse numbers, so they must go before the insert. On a fresh file this deletes
            // nothing.
            co_await tx.deleteFrom(db.translationAyat()).where(db.translationAyat().packKey.equals("en.bench")).go();
            co_await tx.batch([&](velu::Batch& b) { b.insertAll(db.translationAyat(), texts); });
            co_await tx.insertOnConflictUpdate(
                db.installedPacks(),
                velu::InstalledPacksCompanion::insert("en.bench", "en", "ltr", "Bench", "", "1", now()));
        }));
    }
}
// Wall-clock time, because the work is done on the database's worker and the main thread's
// processor time would leave it out.
BENCHMARK(BM_installPackTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library may call a benchmark several times to settle its number of passes, so the file is
// built once and found again by later calls.
QString versionOneFixture()
{
    const QString path = QDir(root().path()).filePath("fixture-v1.sqlite");
    if (QFile::exists(path))
        return path;
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // One transaction around the table, the 1,000 rows and the version number spares a disk sync
    // for each insert.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, velu::Shape0().createStatement().toUtf8().constData(), nullptr, nullptr, nullptr);
    for (int i = 0; i < 1000; ++i) {
        // No pair repeats: i = 0 gives (1, 1), i = 200 gives (2, 1) and i = 999 gives (5, 200).
        // The times are one second apart.
        const QByteArray sql = QStringLiteral("INSERT INTO bookmarks (surah, ayah, created_at) VALUES (%1, %2, %3)")
                                   .arg(1 + i / 200)
                                   .arg(1 + i % 200)
                                   .arg(1700000000 + i)
                                   .toUtf8();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    // The version number in the file's header is what marks it as version 1 when it is opened.
    sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void BM_openAndUpgradeVersionOne(benchmark::State& state)
{
    const QString fixture = versionOneFixture();
    const QString folder = QDir(root().path()).filePath("upgrade");
    QDir().mkpath(folder);
    // The copy must bear the name the database opens in its folder, or a new file would be made
    // instead of an upgrade.
    const QString target = QDir(folder).filePath(velu::AppDatabase::fileName);
    for (auto _ : state) {
        state.PauseTiming();
        // The last pass left an upgraded file here, and QFile::copy does not overwrite, so it is
        // removed first. Both steps are outside the timing.
        QFile::remove(target);
        QFile::copy(fixture, target);
        state.ResumeTiming();
        velu::AppDatabase db({folder, {}});
        // Waiting for a query makes sure the opening and the upgrade are over, whenever the
        // constructor starts them.
        const auto rows = velu::bench::runTask(db.customSelect("PRAGMA user_version"));
        benchmark::DoNotOptimize(rows);
        // Closing belongs to the timed part, and releases the file before the next pass replaces
        // it.
        db.close();
    }
}
BENCHMARK(BM_openAndUpgradeVersionOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// From issuing a bookmark write to the watched list holding it.
void BM_watchedQueryLatency(benchmark::State& state)
{
    velu::AppDatabase db({QDir(root().path()).filePath("watch"), {}});
    const auto& bookmarks = db.bookmarks();
    // Minus one means that no list has come yet, since 0 is a real answer for an empty table.
    // Declared before the watch, it outlives the callback that writes to it.
    qint64 seen = -1;
    velu::QueryWatch watch =
        db.select(bookmarks).watch([&](const QList<velu::BookmarkRow>& rows) { seen = rows.size(); });
    while (seen < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Starts from the rows already stored, as an earlier call of this function leaves its
    // bookmarks in the same file.
    qint64 written = seen;
    qint64 turnsTotal = 0;
    qint64 turnsWorst = 0;
    for (auto _ : state) {
        ++written;
        // The running number makes a new pair each time: 1 gives (50, 2), 199 gives (50, 200) and
        // 200 gives (51, 1).
        velu::bench::runTask(
            db.insert(bookmarks, velu::BookmarksCompanion::insert(50 + written / 200, 1 + written % 200, now())));
        // The write has returned; count the event-loop passes until the watch has it.
        qint64 turns = 0;
        // No turn is counted when the watch reported while runTask was still turning the loop.
        // Otherwise each turn sleeps until there is an event, so the count is not inflated by idle
        // passes.
        while (seen != written) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ++turns;
        }
        turnsTotal += turns;
        turnsWorst = std::max(turnsWorst, turns);
    }
    // The library divides this total by the number of passes: 150 turns over 100 writes are
    // reported as 1.5. The worst case is given as it is.
    state.counters["turnsAfterWrite"] = benchmark::Counter(double(turnsTotal), benchmark::Counter::kAvgIterations);
    state.counters["worstTurns"] = double(turnsWorst);
}
BENCHMARK(BM_watchedQueryLatency)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    root();
    return velu::bench::runBenchmarks(argc, argv);
}
