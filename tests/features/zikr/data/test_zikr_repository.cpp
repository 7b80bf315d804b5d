// The zikr repository over a real user database in a temporary folder: rows
// to values and back, items in one transaction, completions, watched queries;
// the presets installed once; and the picture folder.
#include "core/platform/file_picker.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "data/db/app_database.h"
#include "data/pictures/zikr_image_store.h"
#include "features/zikr/application/zikr_defaults.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/domain/zikr_presets.h"
#include "support/fake_file_picker.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using velu::test::failureOf;
using velu::test::runTask;

namespace {

// Most columns get a value other than their default, so one that is lost on the way shows up. The
// items cover three kinds of source; the picture path is just text here and needs no file.
Zikr sampleZikr()
{
    ZikrSchedule s;
    s.start = LocalDay{2025, 3, 1};
    s.end = LocalDay{2025, 12, 31};
    s.repeat = ZikrRepeat::weekly;
    s.interval = 2;
    s.weekdays = {5, 1};
    s.occurrences = 9;
    s.timesPerDay = 2;
    s.reminderMinutes = {60, 900};
    s.prayerReminders = {{Prayer::fajr, -10}, {Prayer::maghrib, 0}};
    return Zikr{
        0,
        QStringLiteral("Morning"),
        {ZikrItem{QuranRangeSource{{2, 255}, {2, 257}}, 1}, ZikrItem{PhraseSource{QStringLiteral("سبحان الله")}, 33},
         ZikrItem{ImageSource{QStringLiteral("zikr_images/1.png")}, 2}},
        s};
}

}  // namespace

// Tests write through the repository and then look at the rows with plain SQL, or put in rows by
// SQL that save() would not write and read them through the repository. The picture tests need no
// database, just the folder.
class TestZikrRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void saveAndReadBack();
    void resaveRewritesTheItems();
    void unknownIdFailsAndWritesNothing();
    void withoutScheduleStoresDefaults();
    void lenientColumns();
    void quranRowWithoutNumbersFailsTheRead();
    void deleteRemovesItemsAndCompletions();
    void completionsSinceIncludeTheEdge();
    void watchAllReemits();
    void presetsInstallOnce();
    void presetsSkipAStandIn();
    void pickedPictureExtension_data();
    void pickedPictureExtension();
    void pickCopiesIntoTheFolder();
    void sameMicrosecondTakesTheNextNumber();
    void pruneAndClear();

private:
    // The first two arguments go into the SQL as they are, so a caller can pass NULL and must put
    // quotes round a day. The other two are bound as values.
    qint64 rawZikr(const QString& startDay, const QString& timesPerDay, const QString& minutes,
                   const QString& weekdays);

    std::unique_ptr<QTemporaryDir> m_root;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<ZikrRepository> m_repo;
    PreferenceStorePtr m_prefs;
};

void TestZikrRepository::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    // AppDatabase is made without a path, so the folders must be set before it.
    setStandardFolders(StandardFolders::under(m_root->path()));
    m_db = std::make_shared<AppDatabase>();
    m_repo = std::make_shared<ZikrRepository>(m_db);
    m_prefs = PreferenceStore::open(m_root->filePath("prefs.json"));
}

void TestZikrRepository::cleanup()
{
    // The repository lets go of the database before that is closed, and the folder is deleted
    // last, with no file in it open.
    m_repo.reset();
    m_db->close();
    m_db.reset();
    m_root.reset();
}

qint64 TestZikrRepository::rawZikr(const QString& startDay, const QString& timesPerDay, const QString& minutes,
                                   const QString& weekdays)
{
    runTask(m_db->customStatement(
        "INSERT INTO zikrs (name, start_day, times_per_day, reminder_minutes, weekdays, created_at) "
        "VALUES ('raw', "
            + startDay + ", " + timesPerDay + ", ?, ?, 0)",
        {SqlValue(minutes), SqlValue(weekdays)}));
    // Ids grow, so the largest is that of the row just inserted.
    return runTask(m_db->customSelect("SELECT MAX(id) AS id FROM zikrs")).first().read<qint64>("id");
}

void TestZikrRepository::saveAndReadBack()
{
    Zikr zikr = sampleZikr();
    const qint64 id = runTask(m_repo->save(zikr));
    QVERIFY(id > 0);
    // The new id is taken from the result, so it is copied in before the whole value is compared.
    zikr.id = id;
    const auto back = runTask(m_repo->get(id));
    QVERIFY(back);
    QCOMPARE(*back, zikr);
    const auto row = runTask(m_db->customSelect("SELECT * FROM zikrs")).first();
    // Weekdays were given as 5, 1 in a set, which has no order; they are written sorted, so equal
    // sets give equal text.
    QCOMPARE(row.read<QString>("weekdays"), QStringLiteral("1,5"));
    QCOMPARE(row.read<QString>("reminder_minutes"), QStringLiteral("60,900"));
    QCOMPARE(row.read<QString>("prayer_reminders"), QStringLiteral("fajr:-10;maghrib:0"));
    QCOMPARE(row.read<QString>("repeat_kind"), QStringLiteral("weekly"));
    QCOMPARE(row.read<QString>("end_day"), QStringLiteral("2025-12-31"));
    const auto positions = runTask(m_db->customSelect("SELECT position, kind, body FROM zikr_items ORDER BY id"));
    QCOMPARE(positions.size(), 3);
    QCOMPARE(positions[0].read<qint64>("position"), 0);
    QCOMPARE(positions[2].read<qint64>("position"), 2);
    QCOMPARE(positions[0].read<QString>("kind"), QStringLiteral("quran"));
    // A passage is stored by its numbers, so its body is NULL and not an empty text.
    QCOMPARE(positions[0].read<std::optional<QString>>("body"), std::nullopt);
    QCOMPARE(runTask(m_repo->get(id + 1)), std::nullopt);
}

void TestZikrRepository::resaveRewritesTheItems()
{
    Zikr zikr = sampleZikr();
    zikr.id = runTask(m_repo->save(zikr));
    // Also covers the fourth kind of source, the user's own text.
    zikr.items = {ZikrItem{CustomTextSource{QStringLiteral("mine")}, 7}};
    QCOMPARE(runTask(m_repo->save(zikr)), zikr.id);
    const auto items = runTask(m_db->customSelect("SELECT position FROM zikr_items"));
    // The three former items are gone; the new list replaces them and is numbered from 0 again.
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().read<qint64>("position"), 0);
    QCOMPARE(runTask(m_repo->all()), QList<Zikr>{zikr});
}

// An edit of a zikr deleted meanwhile fails instead of writing orphan items.
void TestZikrRepository::unknownIdFailsAndWritesNothing()
{
    Zikr ghost = sampleZikr();
    // No row has this id, as the database is empty. Being other than 0, it asks for an update and
    // not an insert.
    ghost.id = 41;
    const std::exception_ptr error = failureOf(m_repo->save(ghost));
    QVERIFY(error);
    // Rethrown to tell its type: the empty handler is the wanted outcome, and another exception
    // fails the test.
    try {
        std::rethrow_exception(error);
    } catch (const RowNotFoundError&) {
    } catch (...) {
        QFAIL("another error");
    }
    QCOMPARE(runTask(m_db->customSelect("SELECT COUNT(*) AS n FROM zikr_items")).first().read<qint64>("n"), 0);
    QCOMPARE(runTask(m_db->customSelect("SELECT COUNT(*) AS n FROM zikrs")).first().read<qint64>("n"), 0);
}

void TestZikrRepository::withoutScheduleStoresDefaults()
{
    Zikr plain{0, QStringLiteral("plain"), {ZikrItem{PhraseSource{QStringLiteral("A")}, 3}}, std::nullopt};
    plain.id = runTask(m_repo->save(plain));
    const auto row = runTask(m_db->customSelect("SELECT * FROM zikrs")).first();
    // The repeat columns are filled even without a schedule, so they cannot tell whether there is
    // one; the NULL start day does.
    QCOMPARE(row.read<QString>("repeat_kind"), QStringLiteral("daily"));
    QCOMPARE(row.read<qint64>("repeat_interval"), 1);
    QCOMPARE(row.read<QString>("reminder_minutes"), QString());
    QCOMPARE(row.read<QString>("weekdays"), QString());
    QCOMPARE(row.read<QString>("prayer_reminders"), QString());
    QCOMPARE(row.read<std::optional<QString>>("start_day"), std::nullopt);
    QCOMPARE(runTask(m_repo->get(plain.id))->schedule, std::nullopt);
}

void TestZikrRepository::lenientColumns()
{
    // A start day alone is not enough: without times per day there is no schedule.
    const qint64 noTimes = rawZikr("'2025-01-01'", "NULL", "", "");
    QCOMPARE(runTask(m_repo->get(noTimes))->schedule, std::nullopt);
    // The month lacks its leading zero. Such a day is not accepted, and the zikr is read without a
    // schedule instead of failing.
    const qint64 badDay = rawZikr("'2025-1-01'", "2", "", "");
    QCOMPARE(runTask(m_repo->get(badDay))->schedule, std::nullopt);
    const qint64 loose = rawZikr("'2025-01-01'", "2", "900,60,abc", "5,1");
    const auto schedule = runTask(m_repo->get(loose))->schedule;
    QVERIFY(schedule);
    // abc is dropped and the rest is sorted, so one bad entry does not cost the whole list.
    QCOMPARE(schedule->reminderMinutes, (QList<int>{60, 900}));
    QCOMPARE(schedule->weekdays, (QSet<int>{1, 5}));
    QCOMPARE(schedule->end, std::nullopt);

    runTask(m_db->customStatement(
        "INSERT INTO zikr_items (zikr_id, position, kind, body, repeat) VALUES (?, 0, 'custom', 'x', 1), "
        "(?, 1, 'poem', NULL, 2)",
        {SqlValue(loose), SqlValue(loose)}));
    // An unknown kind is read as the user's own text, and a NULL body as an empty one. The item
    // keeps its place and its repeat.
    const auto items = runTask(m_repo->get(loose))->items;
    QCOMPARE(items, (QList<ZikrItem>{ZikrItem{CustomTextSource{QStringLiteral("x")}, 1},
                                     ZikrItem{CustomTextSource{QString()}, 2}}));
}

void TestZikrRepository::quranRowWithoutNumbersFailsTheRead()
{
    const qint64 id = rawZikr("NULL", "NULL", "", "");
    runTask(m_db->customStatement(
        "INSERT INTO zikr_items (zikr_id, position, kind, surah, repeat) VALUES (?, 0, 'quran', 2, 1)",
        {SqlValue(id)}));
    // Unlike the loose columns above, a passage without its ayah numbers has no meaning to fall
    // back on, and one such row fails the read of the whole list.
    QVERIFY(failureOf(m_repo->all()));
}

void TestZikrRepository::deleteRemovesItemsAndCompletions()
{
    const qint64 keep = runTask(m_repo->save(sampleZikr()));
    // The later of the two, so it has the largest id when it is deleted. SQLite would by default
    // give that number to the next row; the last check rules this out.
    const qint64 gone = runTask(m_repo->save(sampleZikr()));
    runTask(m_repo->addCompletion(gone, QDateTime::currentDateTimeUtc()));
    runTask(m_repo->addCompletion(keep, QDateTime::currentDateTimeUtc()));
    runTask(m_repo->remove(gone));
    const auto left = runTask(m_repo->all());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().id, keep);
    // Asks the table directly, because items left without their zikr would not show in all().
    QCOMPARE(runTask(m_db->customSelect("SELECT COUNT(*) AS n FROM zikr_items WHERE zikr_id = ?", {SqlValue(gone)}))
                 .first()
                 .read<qint64>("n"),
             0);
    const auto completions = runTask(m_repo->completionsSince(QDateTime::fromSecsSinceEpoch(0)));
    QCOMPARE(completions.keys(), QList<qint64>{keep});
    // Ids are never reused.
    QVERIFY(runTask(m_repo->save(sampleZikr())) > gone);
}

void TestZikrRepository::completionsSinceIncludeTheEdge()
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'740'000'000, QTimeZone::utc());
    // Added out of order to show that the result is sorted by time. No zikr with id 4 or 6 exists,
    // and a completion is stored all the same.
    runTask(m_repo->addCompletion(4, t.addSecs(60)));
    runTask(m_repo->addCompletion(4, t));
    runTask(m_repo->addCompletion(4, t.addSecs(-1)));
    runTask(m_repo->addCompletion(6, t.addSecs(5)));
    const auto since = runTask(m_repo->completionsSince(t));
    // The start itself is included; one second earlier is not.
    QCOMPARE(since.value(4), (QList<QDateTime>{t, t.addSecs(60)}));
    QCOMPARE(since.value(6), QList<QDateTime>{t.addSecs(5)});
    // Checked by itself, because QDateTime compares instants and would accept the same moment in
    // another zone.
    QCOMPARE(since.value(4).first().timeSpec(), Qt::UTC);
}

void TestZikrRepository::watchAllReemits()
{
    QList<QList<Zikr>> seen;
    // Declared after the list it writes to, so it is destroyed first and cannot call into a list
    // that is gone.
    QueryWatch watch = m_repo->watchAll([&](const QList<Zikr>& z) { seen << z; }, {});
    QTRY_COMPARE(seen.size(), 1);
    QVERIFY(seen.first().isEmpty());
    const qint64 id = runTask(m_repo->save(sampleZikr()));
    QTRY_COMPARE(seen.size(), 2);
    // The zikr and its three items arrive in one emission; a state with the zikr but not yet its
    // items is not seen.
    QCOMPARE(seen.last().first().items.size(), 3);
    runTask(m_repo->remove(id));
    QTRY_VERIFY(seen.last().isEmpty());
}

// Once on the first start, in the given language; not again after the flag or
// after the user deleted one.
void TestZikrRepository::presetsInstallOnce()
{
    ZikrDefaults defaults(m_prefs, m_repo);
    runTask(defaults.ensure(QStringLiteral("ur")));
    auto all = runTask(m_repo->all());
    QCOMPARE(all.size(), 6);
    QCOMPARE(all.first().name, QString::fromUtf8("تسبیح ۳۳ – ۳۳ – ۳۴"));
    QCOMPARE(all.first().items, tasbihItems());
    QCOMPARE(all[4].name, QString::fromUtf8("درود شریف"));
    QCOMPARE(all[5].items.first().repeat, 100);
    QCOMPARE(m_prefs->getBool("zikr_defaults_v1"), true);

    runTask(m_repo->remove(all[1].id));
    runTask(defaults.ensure(QStringLiteral("ur")));
    // The flag stops the second call, so the deleted preset stays deleted.
    QCOMPARE(runTask(m_repo->all()).size(), 5);
    // Even without the flag a deleted preset's stand-ins are found by their items.
    runTask(m_prefs->remove("zikr_defaults_v1"));
    // The five left have Urdu names but still match by their items, so just the missing one is
    // added, now in English.
    runTask(defaults.ensure(QStringLiteral("en")));
    all = runTask(m_repo->all());
    QCOMPARE(all.size(), 6);
    QCOMPARE(all.last().name, QStringLiteral("SubhanAllahi wa bihamdihi"));
}

void TestZikrRepository::presetsSkipAStandIn()
{
    runTask(m_repo->save(Zikr{0, QStringLiteral("My tasbih"), tasbihItems(), std::nullopt}));
    ZikrDefaults defaults(m_prefs, m_repo);
    runTask(defaults.ensure(QStringLiteral("en")));
    const auto all = runTask(m_repo->all());
    // The user's own zikr counts as the first preset despite its name, so five are added to it.
    QCOMPARE(all.size(), 6);
    QCOMPARE(all.first().name, QStringLiteral("My tasbih"));
    QCOMPARE(all[1].name, QStringLiteral("SubhanAllahi wa bihamdihi"));
}

void TestZikrRepository::pickedPictureExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::newRow("upper case") << "/photos/photo.JPG"
                                << ".JPG";
    QTest::newRow("no extension") << "/photos/photo"
                                  << ".jpg";
    QTest::newRow("windows path") << "C:\\Users\\me\\photo.webp"
                                  << ".webp";
    // Text after the last dot of the whole path would be photos/photo, so the folders must be cut
    // off first.
    QTest::newRow("dot in a folder") << "/my.photos/photo"
                                     << ".jpg";
    // Six letters are one too many; the last row shows that five still pass.
    QTest::newRow("too long") << "/p/photo.jpegxl"
                              << ".jpg";
    QTest::newRow("not letters") << "/p/photo.j-g"
                                 << ".jpg";
    QTest::newRow("trailing dot") << "/p/photo."
                                  << ".jpg";
    QTest::newRow("five letters") << "/p/photo.heics"
                                  << ".heics";
}

// The extension is the file name's own suffix, and only a plain one.
void TestZikrRepository::pickedPictureExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QCOMPARE(ZikrImageStore::pictureExtension(path), extension);
}

void TestZikrRepository::pickCopiesIntoTheFolder()
{
    auto picker = std::make_shared<velu::test::FakeFilePicker>();
    ZikrImageStore store([] { return standardFolders().documents; }, QStringLiteral("zikr_images"), picker);
    // The fake has no answer yet, which stands for a cancelled dialog: no path is returned and no
    // folder is made.
    QCOMPARE(runTask(store.pick()), std::nullopt);
    QVERIFY(!QDir(store.folderPath()).exists());

    const QString source = m_root->filePath("photo.JPG");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("picture bytes");
    // Closed before the pick, so that the bytes are in the file when it is copied.
    file.close();
    picker->answer = source;
    const std::optional<QString> path = runTask(store.pick());
    QVERIFY(path);
    // The path is relative to the documents folder. The 16 digits are the time in microseconds,
    // and the suffix keeps its upper case.
    QVERIFY2(QRegularExpression("^zikr_images/[0-9]{16}\\.JPG$").match(*path).hasMatch(), qPrintable(*path));
    QFile copy(store.file(*path));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("picture bytes"));
}

// Files named in the same microsecond never overwrite each other, also when
// written at once.
void TestZikrRepository::sameMicrosecondTakesTheNextNumber()
{
    ZikrImageStore store([] { return standardFolders().documents; }, QStringLiteral("dua_images"));
    // The clock stands still, so each write starts from the same number.
    store.setClock([] { return qint64(1'700'000'000'000'000); });
    // The five writes are begun before the first is awaited, so they compete for that number.
    std::vector<QCoro::Task<QString>> writes;
    for (int i = 0; i < 5; ++i)
        writes.push_back(store.savePng(QByteArray::number(i)));
    QSet<QString> paths;
    for (int i = 0; i < int(writes.size()); ++i) {
        const QString path = runTask(std::move(writes[i]));
        paths.insert(path);
        QFile f(store.file(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each path must hold the bytes of its own call, which shows that no write landed in
        // another's file.
        QCOMPARE(f.readAll(), QByteArray::number(i));
    }
    QCOMPARE(paths.size(), 5);
    QVERIFY(paths.contains("dua_images/1700000000000004.png"));
    // The numbers ending in 0 to 4 are taken by now, so a later write moves on to 5.
    const QString sixth = runTask(store.savePng("new"));
    QCOMPARE(sixth, QStringLiteral("dua_images/1700000000000005.png"));
}

void TestZikrRepository::pruneAndClear()
{
    ZikrImageStore store([] { return standardFolders().documents; }, QStringLiteral("zikr_images"));
    runTask(store.prune({}));  // no folder: nothing happens
    const QString a = runTask(store.savePng("a"));
    const QString b = runTask(store.savePng("b"));
    QDir().mkpath(store.folderPath() + "/sub");
    // The argument lists what to keep: a stays, b is deleted, and the subfolder is left alone
    // because it is no picture file.
    runTask(store.prune({a}));
    QVERIFY(QFile::exists(store.file(a)));
    QVERIFY(!QFile::exists(store.file(b)));
    QVERIFY(QDir(store.folderPath() + "/sub").exists());
    runTask(store.clearAll());
    QVERIFY(!QDir(store.folderPath()).exists());
    // A second call finds no folder and must not fail.
    runTask(store.clearAll());
}

QTEST_GUILESS_MAIN(TestZikrRepository)
#include "test_zikr_repository.moc"
