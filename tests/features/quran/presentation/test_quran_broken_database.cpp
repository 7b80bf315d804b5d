// Every Quran screen over an installed Quran copy that cannot be opened, in
// the whole application: each shows the Quran load error view and no reading
// controls; once the copy is good again and the database provider is built
// again, the same screens show the Quran.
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
#include "support/mounted_app.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace velu;

namespace {

// The copy's path in the application-support folder of the running test.
QString copyPath()
{
    return standardFolders().applicationSupport + QStringLiteral("/quran/") + kQuranCopyName;
}

// A copy that is there but is no SQLite file: the install keeps it, the open fails.
void writeDamagedCopy()
{
    QDir().mkpath(standardFolders().applicationSupport + QStringLiteral("/quran"));
    QFile file(copyPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QByteArray(4096, 'x')) != 4096)
        qFatal("cannot write the damaged copy");
}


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

private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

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
        test::MountedApp app({.language = language,
                              .theme = QStringLiteral("light"),
                              .more = [](PreferenceStore&) { writeDamagedCopy(); }});
        // The Quran tab is what starts the load on a first start.
        app.go(QStringLiteral("/quran"));
        QTRY_VERIFY(shownError(app.page()));
        test::saveShot(app.root.get(), QStringLiteral("quran-tab-broken-database-") + language);
        checkBroken(app);

        // The reader open while the copy is mended and the database built again: it recovers in place.
        app.go(QStringLiteral("/quran/2"));
        auto* reader = qobject_cast<ReaderPage*>(app.page());
        QTRY_VERIFY(shownError(reader));
        QVERIFY(QFile::remove(copyPath()));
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
        test::saveShot(app.root.get(), QStringLiteral("quran-tab-recovered-") + language);
    }
};

QTEST_MAIN(QuranBrokenDatabaseTest)
#include "test_quran_broken_database.moc"
