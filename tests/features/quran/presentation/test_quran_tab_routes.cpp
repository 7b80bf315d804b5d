/*
 * Mounts the whole application afresh for each pair of location and interface language, navigates
 * there, and checks which page class is on screen. The rows of lands_data() feed lands(), which
 * compares the page's meta-object class name and then casts the page to pick the further checks
 * that suit a reader or a search page. A refused verse or range still lands on ReaderPage, so
 * those rows differ from the valid ones only in the reader's own not-found state.
 */
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/shell/not_found_page.h"
#include "features/quran/presentation/reader_page.h"
#include "features/quran/presentation/search_page.h"
#include "features/quran/presentation/surah_index_page.h"
#include "support/mounted_app.h"
#include "support/run_task.h"

#include <QLineEdit>
#include <QTest>

using namespace velu;

// The Quran tab's locations through the whole mounted application.
class QuranTabRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    void lands_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("page");
        // Compared only when the page is a ReaderPage; the index and search rows carry false
        // without it being read.
        QTest::addColumn<bool>("notFound");
        QTest::newRow("index") << "/quran"
                               << "SurahIndexPage" << false;
        QTest::newRow("surah") << "/quran/2"
                               << "ReaderPage" << false;
        QTest::newRow("verse") << "/quran/2/255"
                               << "ReaderPage" << false;
        QTest::newRow("range") << "/quran/2/255?to=257"
                               << "ReaderPage" << false;
        QTest::newRow("search") << "/quran/search"
                                << "SearchPage" << false;
        QTest::newRow("verse 0") << "/quran/2/0"
                                 << "ReaderPage" << true;
        // Surah 2 has 286 verses, so 287 is the first number past its end.
        QTest::newRow("verse past the end") << "/quran/2/287"
                                            << "ReaderPage" << true;
        QTest::newRow("reversed range") << "/quran/2/5?to=4"
                                        << "ReaderPage" << true;
        QTest::newRow("range past the end") << "/quran/2/5?to=300"
                                            << "ReaderPage" << true;
    }

    // Each location shows its screen, in every language the application builds it in.
    void lands()
    {
        QFETCH(QString, location);
        QFETCH(QString, page);
        QFETCH(bool, notFound);
        for (const char* language : {"en", "ar", "ur"}) {
            test::MountedApp app({.language = QString::fromLatin1(language)});
            VELU_CHECKED(app.go(location));
            QWidget* shown = app.page();
            QVERIFY(shown);
            QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), QStringLiteral("velu::") + page);
            if (auto* reader = qobject_cast<ReaderPage*>(shown)) {
                // The reader settles some time after navigation, so wait for either outcome first.
                // Comparing at once could read false simply because nothing has been decided yet.
                QTRY_VERIFY(reader->isNotFound() || reader->list());
                QCOMPARE(reader->isNotFound(), notFound);
            }
            if (auto* search = qobject_cast<SearchPage*>(shown))
                QTRY_VERIFY(search->field()->hasFocus());
        }
    }
};

QTEST_MAIN(QuranTabRoutesTest)
#include "test_quran_tab_routes.moc"
