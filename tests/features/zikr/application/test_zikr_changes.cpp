// Saving and deleting a zikr over a real database and picture folder in a
// temporary folder: the write, then the re-plan of the reminders (and after a
// delete the prune of unused pictures); a failed write changes nothing and
// reaches the caller.
#include "core/l10n/locale_controller.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/state/errors.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "data/db/app_database.h"
#include "data/pictures/zikr_image_store.h"
#include "features/zikr/application/zikr_changes.h"
#include "features/zikr/data/zikr_repository.h"
#include "support/blocked_file.h"
#include "support/fake_notifications.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using velu::test::errorAs;
using velu::test::failureOf;
using velu::test::FakeNotifications;
using velu::test::runTask;

namespace {

const QTimeZone kKarachi("Asia/Karachi");
const QString kKept = QStringLiteral("zikr_images/100.png");
const QString kDropped = QStringLiteral("zikr_images/200.png");
const QString kStray = QStringLiteral("zikr_images/300.png");

// A daily zikr with a picture item and one reminder at 21:00.
Zikr pictureZikr(const QString& name, const QString& picture)
{
    ZikrSchedule s;
    s.start = LocalDay{2025, 1, 1};
    s.reminderMinutes = {1260};
    return Zikr{0, name, {ZikrItem{PhraseSource{QStringLiteral("A")}, 3}, ZikrItem{ImageSource{picture}, 1}}, s};
}

}  // namespace

class TestZikrChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void saveWritesAndReplans();
    void failedSaveKeepsTheStoredZikrAndIsReported();
    void removeDeletesPrunesAndReplans();

private:
    ZikrRepositoryPtr repo() { return m_scope->read(zikrRepositoryProvider); }
    QString pictureFile(const QString& relative) const { return standardFolders().documents + u'/' + relative; }
    void putPicture(const QString& relative);

    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    std::shared_ptr<FakeNotifications> m_fake;
    std::unique_ptr<Scope> m_scope;
};

void TestZikrChanges::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    setStandardFolders(StandardFolders::under(m_dir->path()));
    m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    m_fake = std::make_shared<FakeNotifications>();
    const QDateTime now(QDate(2025, 3, 1), QTime(9, 0), kKarachi);
    m_scope = std::make_unique<Scope>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(m_prefs),
        appNotificationsProvider.overrideWithValue(AppNotificationsPtr(m_fake)),
        clockProvider.overrideWithValue(Clock([now] { return now; })),
        deviceLanguagesProvider.overrideWithValue(QStringList{QStringLiteral("en-GB")}),
        deviceZoneProvider.overrideWithValue(kKarachi),
    });
    for (const QString& picture : {kKept, kDropped, kStray})
        putPicture(picture);
}

void TestZikrChanges::cleanup()
{
    m_scope.reset();
    m_dir.reset();
}

void TestZikrChanges::putPicture(const QString& relative)
{
    QDir().mkpath(QFileInfo(pictureFile(relative)).path());
    QFile file(pictureFile(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("png");
}

// A new zikr is stored and its reminders are planned; saved again with other
// reminders, they are planned again. A save prunes no picture: one picked in
// an editor open elsewhere belongs to no stored zikr yet.
void TestZikrChanges::saveWritesAndReplans()
{
    const qint64 id = runTask(saveZikr(*m_scope, pictureZikr(QStringLiteral("Evening"), kKept)));
    QVERIFY(id > 0);
    const std::optional<Zikr> stored = runTask(repo()->get(id));
    QVERIFY(stored);
    QCOMPARE(stored->name, QStringLiteral("Evening"));
    // 21:00 today and on the six days after.
    QTRY_COMPARE(m_fake->pending.size(), 7);
    QCOMPARE(m_fake->pending.first().title, QStringLiteral("Evening"));

    Zikr edited = *stored;
    edited.name = QStringLiteral("Night");
    edited.items.removeLast();
    edited.schedule->reminderMinutes = {1200, 1260};
    QCOMPARE(runTask(saveZikr(*m_scope, edited)), id);
    QTRY_COMPARE(m_fake->pending.size(), 14);
    QCOMPARE(m_fake->pending.first().title, QStringLiteral("Night"));
    QCOMPARE(runTask(repo()->all()).size(), 1);
    for (const QString& picture : {kKept, kDropped, kStray})
        QVERIFY2(QFile::exists(pictureFile(picture)), qPrintable(picture));
}

// A write the database refuses fails the save with a store error; the stored
// zikr, the pictures and the planned reminders stay as they were.
void TestZikrChanges::failedSaveKeepsTheStoredZikrAndIsReported()
{
    const qint64 id = runTask(saveZikr(*m_scope, pictureZikr(QStringLiteral("Evening"), kKept)));
    QTRY_COMPARE(m_fake->pending.size(), 7);
    const Zikr before = *runTask(repo()->get(id));
    m_fake->clear();

    Zikr edited = before;
    edited.name = QStringLiteral("Night");
    edited.items.removeLast();
    test::BlockedFile blocked(standardFolders().documents + u'/' + AppDatabase::fileName + QStringLiteral("-journal"));
    QVERIFY(blocked.isBlocked());
    const std::exception_ptr error = failureOf(saveZikr(*m_scope, edited));
    QVERIFY(errorAs<StoreError>(error));
    blocked.lift();

    QCOMPARE(*runTask(repo()->get(id)), before);
    QCOMPARE(runTask(repo()->all()).size(), 1);
    QVERIFY(QFile::exists(pictureFile(kKept)));
    QVERIFY(QFile::exists(pictureFile(kStray)));
    QCOMPARE(m_fake->count(QStringLiteral("schedule")), 0);
    QCOMPARE(m_fake->pending.size(), 7);
}

// A delete takes the zikr's pictures and reminders with it.
void TestZikrChanges::removeDeletesPrunesAndReplans()
{
    const qint64 id = runTask(saveZikr(*m_scope, pictureZikr(QStringLiteral("Evening"), kKept)));
    QTRY_COMPARE(m_fake->pending.size(), 7);
    runTask(removeZikr(*m_scope, id));
    QVERIFY(!runTask(repo()->get(id)));
    // The prune deletes one file after the other.
    QTRY_VERIFY(!QFile::exists(pictureFile(kKept)));
    QTRY_VERIFY(!QFile::exists(pictureFile(kDropped)));
    QTRY_VERIFY(!QFile::exists(pictureFile(kStray)));
    QTRY_VERIFY(m_fake->pending.isEmpty());
}

QTEST_GUILESS_MAIN(TestZikrChanges)
#include "test_zikr_changes.moc"
