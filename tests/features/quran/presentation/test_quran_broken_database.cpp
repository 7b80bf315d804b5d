// Every Quran screen over a Quran text that cannot be opened, in the whole
// application: an installed copy that is damaged is installed again from the
// asset, and the screens show the Quran; only when the asset is damaged too
// does each show the Quran load error view and no reading controls, and once
// the asset is good again and the database provider is built again, the same
// screens show the Quran.
#include "app.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "data/quran_db/quran_database.h"
#include "data/quran_db/quran_install.h"
#include "features/audio/presentation/recitation_controls.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/mushaf/page_reader.h"
#include "features/quran/presentation/quran_load_state.h"
#include "features/quran/presentation/quran_text_sheet.h"
#include "features/quran/presentation/reader_page.h"
#include "features/quran/presentation/search_page.h"
#include "features/translations/presentation/translation_toggle.h"
#include "support/env.h"
#include "support/mounted_app.h"
#include "support/screen_fixture.h"
#include "support/shots.h"
#include "support/small_disk.h"
#include "support/uncaught_errors.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

namespace {

// The copy's path in the application-support folder of the running test.
QString copyPath()
{
    return standardFolders().applicationSupport + QStringLiteral("/quran/") + kQuranCopyName;
}

QByteArray digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// An installed copy damaged as `how` says: "empty" (0 bytes), "truncated"
// (the first half of the asset) or "garbage" (no SQLite file).
void writeDamagedCopy(const QString& how)
{
    QDir().mkpath(standardFolders().applicationSupport + QStringLiteral("/quran"));
    QByteArray bytes;
    if (how == QLatin1String("truncated")) {
        QFile asset(assetPath(kQuranAsset));
        if (!asset.open(QIODevice::ReadOnly))
            qFatal("cannot read the asset");
        bytes = asset.readAll();
        bytes.truncate(bytes.size() / 2);
    } else if (how == QLatin1String("garbage")) {
        bytes = QByteArray(4096, 'x');
    }
    QFile file(copyPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the damaged copy");
}

// The repository's assets with a damaged Quran text in place of the real one,
// while it lives: the other asset folders are links to the repository's.
class DamagedQuranAsset {
public:
    DamagedQuranAsset() : m_previous(assetRoot())
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("assets/db"));
        for (const char* folder : {"fonts", "geo", "images"}) {
            const QString name = QStringLiteral("assets/") + QString::fromLatin1(folder);
            QFile::link(test::sourcePath(name), root.filePath(name));
        }
        QFile asset(root.filePath(kQuranAsset));
        if (!asset.open(QIODevice::WriteOnly) || asset.write(QByteArray(4096, 'y')) != 4096)
            qFatal("cannot write the damaged asset");
        setAssetRoot(m_dir.path());
    }
    // The real asset again.
    ~DamagedQuranAsset() { setAssetRoot(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The load error view shown on `page`, or null.
QuranLoadError* shownError(const QWidget* page)
{
    for (QuranLoadError* error : page->findChildren<QuranLoadError*>()) {
        if (error->isVisible())
            return error;
    }
    return nullptr;
}

template <class T>
bool shows(const QWidget* page, const QString& name = {})
{
    for (T* w : page->findChildren<T*>(name)) {
        if (w->isVisible())
            return true;
    }
    return false;
}

}  // namespace

class QuranBrokenDatabaseTest : public QObject {
    Q_OBJECT

    // The reader's controls that act on verses: none while the text is missing.
    static void noReadingControls(const QWidget* page)
    {
        QVERIFY(!shows<ListenButton>(page));
        QVERIFY(!shows<RecitationBar>(page));
        QVERIFY(!shows<AyahList>(page));
    }

    static void checkBroken(test::MountedApp& app)
    {
        app.go(QStringLiteral("/quran"));
        QWidget* index = app.page();
        QTRY_VERIFY(shownError(index));
        QVERIFY(!shows<QLineEdit>(index, QStringLiteral("surah-filter")));
        QVERIFY(!shows<QWidget>(index, QStringLiteral("surah-1")));
        for (const char* tab : {"quran-tab-juz", "quran-tab-hizb", "quran-tab-ruku", "quran-tab-surahs"}) {
            VELU_FIND(QAbstractButton, app, QString::fromLatin1(tab))->click();
            QTRY_VERIFY2(shownError(index), tab);
        }
        QVERIFY(!shows<QWidget>(index, QStringLiteral("juz-1")));

        app.go(QStringLiteral("/quran/2"));
        auto* reader = qobject_cast<ReaderPage*>(app.page());
        QVERIFY(reader);
        QTRY_VERIFY(shownError(reader));
        noReadingControls(reader);
        // A plain page under an empty bar.
        QVERIFY(!shows<TranslationToggle>(reader));
        QVERIFY(!shows<QuranTextButton>(reader));
        QVERIFY(!shows<ReaderMenu>(reader));
        QVERIFY(reader->title()->text().isEmpty());

        app.go(QStringLiteral("/quran/page/5"));
        auto* mushaf = qobject_cast<PageReader*>(app.page());
        QVERIFY(mushaf);
        QTRY_VERIFY(shownError(mushaf));
        noReadingControls(mushaf);
        QAction* toList = mushaf->findChild<QAction*>(QStringLiteral("reader-switch"));
        QVERIFY(toList && !toList->isEnabled());

        app.go(QStringLiteral("/quran/search"));
        auto* search = qobject_cast<SearchPage*>(app.page());
        QVERIFY(search);
        search->field()->setText(QStringLiteral("رحمن"));
        QTRY_VERIFY(shownError(search));
        QVERIFY(!search->findChild<QWidget*>(QStringLiteral("result-1-3")));

        app.go(QStringLiteral("/quran/bookmarks"));
        QTRY_VERIFY(shownError(app.page()));
        QVERIFY(!shows<QWidget>(app.page(), QStringLiteral("bookmarks-empty")));
    }

    static void checkRecovered(test::MountedApp& app)
    {
        app.go(QStringLiteral("/quran"));
        QWidget* index = app.page();
        QTRY_VERIFY(shows<QWidget>(index, QStringLiteral("surah-1")));
        QVERIFY(shows<QLineEdit>(index, QStringLiteral("surah-filter")));
        QVERIFY(!shownError(index));
        for (const char* tab : {"juz", "hizb", "ruku"}) {
            VELU_FIND(QAbstractButton, app, QStringLiteral("quran-tab-") + QString::fromLatin1(tab))->click();
            QTRY_VERIFY2(shows<QWidget>(index, QString::fromLatin1(tab) + QStringLiteral("-1")), tab);
            QVERIFY(!shownError(index));
        }
        VELU_FIND(QAbstractButton, app, QStringLiteral("quran-tab-surahs"))->click();

        app.go(QStringLiteral("/quran/page/5"));
        QTRY_VERIFY(shows<ListenButton>(app.page()));
        QVERIFY(!shownError(app.page()));
        QTRY_VERIFY(VELU_FIND(QAction, app.page(), QStringLiteral("reader-switch"))->isEnabled());

        app.go(QStringLiteral("/quran/search"));
        auto* search = qobject_cast<SearchPage*>(app.page());
        search->field()->setText(QStringLiteral("الرحمن"));
        QTRY_VERIFY(search->findChild<QWidget*>(QStringLiteral("result-1-1")));
        QVERIFY(!shownError(search));

        app.go(QStringLiteral("/quran/bookmarks"));
        QTRY_VERIFY(shows<QWidget>(app.page(), QStringLiteral("bookmarks-empty")));
        QVERIFY(!shownError(app.page()));
    }

    // The Surahs tab lists all 114 surahs, and no error view shows.
    static void showsEverySurah(test::MountedApp& app)
    {
        app.go(QStringLiteral("/quran"));
        QWidget* index = app.page();
        QTRY_VERIFY(shows<QWidget>(index, QStringLiteral("surah-114")));
        for (int number = 1; number <= 114; ++number)
            QVERIFY2(index->findChild<QWidget*>(QStringLiteral("surah-%1").arg(number)),
                     qPrintable(QString::number(number)));
        QVERIFY(!shownError(index));
    }

private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // A damaged installed copy is installed again from the asset at its first
    // opening: the Surahs tab shows every surah at once, and after a restart.
    void damagedCopyIsInstalledAgain_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty") << "empty";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("garbage") << "garbage";
    }
    void damagedCopyIsInstalledAgain()
    {
        QFETCH(QString, damage);
        test::MountedApp app({.language = QStringLiteral("en"),
                              .theme = QStringLiteral("light"),
                              .more = [damage](PreferenceStore&) { writeDamagedCopy(damage); }});
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("installed Quran copy .* cannot be used")));
        VELU_CHECKED(showsEverySurah(app));
        QCOMPARE(digest(copyPath()), digest(assetPath(kQuranAsset)));
        if (damage == QLatin1String("empty"))
            test::saveShot(app.root.get(), QStringLiteral("quran-tab-reinstalled-copy"));

        const quint64 key = app.root->key();
        app.scope().read(appRestartProvider)();
        QTRY_VERIFY(app.root->key() == key + 1 && app.view());
        VELU_CHECKED(showsEverySurah(app));
        QCOMPARE(digest(copyPath()), digest(assetPath(kQuranAsset)));
    }

    // No room for the copy at the first start: the Quran tab says the disk is
    // full, in each language, with "Try again"; with no retry there (a damaged
    // asset) it is not offered. Once space is freed, "Try again" installs the
    // copy and the tab lists the surahs.
    void fullDiskOffersTryAgain_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("retry");
        QTest::newRow("en") << "en"
                            << "Not enough free space on this device. Free some space and try again."
                            << "Try again";
        QTest::newRow("ar") << "ar"
                            << "لا توجد مساحة خالية كافية على هذا الجهاز. أفرغ بعض المساحة وحاول مرة أخرى."
                            << "حاول مرة أخرى";
        QTest::newRow("ur") << "ur"
                            << "اس آلے پر کافی خالی جگہ نہیں ہے۔ کچھ جگہ خالی کر کے دوبارہ کوشش کریں۔"
                            << "دوبارہ کوشش کریں";
    }
    void fullDiskOffersTryAgain()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, retry);
        test::UncaughtErrorLog reports;
        std::unique_ptr<test::SmallDisk> disk;
        test::MountedApp app(
            {.language = language, .theme = QStringLiteral("light"), .more = [&disk](PreferenceStore&) {
                 // Room for the copy once the filler goes.
                 disk = std::make_unique<test::SmallDisk>(
                     8 * 1024, standardFolders().applicationSupport + QStringLiteral("/quran"));
             }});
        if (!disk->isMounted())
            QSKIP("no small file system can be mounted here");
        QVERIFY(disk->fill());
        app.go(QStringLiteral("/quran"));
        QTRY_VERIFY(shownError(app.page()));
        QuranLoadError* error = shownError(app.page());
        QCOMPARE(VELU_FIND(QLabel, error, QStringLiteral("quranLoadErrorText"))->text(), text);
        auto* again = VELU_FIND(QPushButton, error, QStringLiteral("quranLoadErrorRetry"));
        QVERIFY(again->isVisible());
        QCOMPARE(again->text(), retry);
        test::saveShot(app.root.get(), QStringLiteral("quran-tab-full-disk-") + language);

        // Still full: the same words again, and nothing is installed.
        const std::exception_ptr first = error->error();
        again->click();
        QTRY_VERIFY(shownError(app.page()) && shownError(app.page())->error() != first);
        QCOMPARE(VELU_FIND(QLabel, shownError(app.page()), QStringLiteral("quranLoadErrorText"))->text(), text);
        QVERIFY(!QFile::exists(copyPath()));

        disk->freeSpace();
        VELU_FIND(QPushButton, shownError(app.page()), QStringLiteral("quranLoadErrorRetry"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(shows<QWidget>(app.page(), QStringLiteral("surah-114")), 10000);
        QVERIFY(!shownError(app.page()));
        QCOMPARE(digest(copyPath()), digest(assetPath(kQuranAsset)));
        QVERIFY(reports.count(QStringLiteral("while opening the bundled Quran DB")) > 0);
    }

    // A failure no retry can mend offers none.
    void damagedAssetOffersNoRetry()
    {
        test::UncaughtErrorLog reports;
        auto asset = std::make_unique<DamagedQuranAsset>();
        test::MountedApp app({.language = QStringLiteral("en"), .theme = QStringLiteral("light")});
        app.go(QStringLiteral("/quran"));
        QTRY_VERIFY(shownError(app.page()));
        QVERIFY(!shownError(app.page())->findChild<QPushButton*>(QStringLiteral("quranLoadErrorRetry")));
    }

    void screensShowTheErrorAndRecover_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
        QTest::newRow("ur") << "ur";
    }
    void screensShowTheErrorAndRecover()
    {
        QFETCH(QString, language);
        // Each error view reports its error once, on purpose here.
        test::UncaughtErrorLog reports;
        auto asset = std::make_unique<DamagedQuranAsset>();
        test::MountedApp app({.language = language, .theme = QStringLiteral("light"), .more = [](PreferenceStore&) {
                                  writeDamagedCopy(QStringLiteral("garbage"));
                              }});
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("installed Quran copy .* cannot be used")));
        // The Quran tab is what starts the load on a first start.
        app.go(QStringLiteral("/quran"));
        QTRY_VERIFY(shownError(app.page()));
        test::saveShot(app.root.get(), QStringLiteral("quran-tab-broken-database-") + language);
        checkBroken(app);
        QVERIFY(reports.count(QStringLiteral("while opening the bundled Quran DB")) > 0);

        // The reader open while the asset is mended and the database built again: the
        // damaged copy is installed again and the reader recovers in place.
        app.go(QStringLiteral("/quran/2"));
        auto* reader = qobject_cast<ReaderPage*>(app.page());
        QTRY_VERIFY(shownError(reader));
        asset.reset();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("installed Quran copy .* cannot be used")));
        app.scope().invalidate(quranDatabaseProvider);
        QTRY_VERIFY(reader->list());
        QTRY_VERIFY(!shownError(reader));
        QTRY_VERIFY(shows<ListenButton>(reader));
        QVERIFY(shows<TranslationToggle>(reader));
        QVERIFY(shows<QuranTextButton>(reader));
        QVERIFY(shows<ReaderMenu>(reader));
        QVERIFY(!reader->title()->text().isEmpty());
        checkRecovered(app);
        app.go(QStringLiteral("/quran"));
        QTRY_VERIFY(shows<QWidget>(app.page(), QStringLiteral("surah-1")));
        QCOMPARE(digest(copyPath()), digest(assetPath(kQuranAsset)));
        test::saveShot(app.root.get(), QStringLiteral("quran-tab-recovered-") + language);
    }
};

QTEST_MAIN(QuranBrokenDatabaseTest)
#include "test_quran_broken_database.moc"
