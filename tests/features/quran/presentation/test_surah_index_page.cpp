/*
 * Drives the surah index page and its surah, juz, hizb and ruku lists through simulated typing and
 * clicks, then checks the visible rows and the router's location. For each data row or plain test,
 * Qt Test runs init, the test function, then cleanup, so cases start from a fresh scope and page.
 * The optional reading position is the one input a test hands to init, which turns it into a
 * provider override. The loading failure case builds a second scope and bare lists of its own,
 * because the shared page has already loaded its surahs.
 */
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/soft_card.h"
#include "core/ui/theme/palette_theme.h"
#include "features/quran/application/quran_activity.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/quran_source_note.h"
#include "features/quran/application/reading_progress.h"
#include "features/quran/presentation/quran_load_state.h"
#include "features/quran/presentation/surah_index_lists.h"
#include "features/quran/presentation/surah_index_page.h"
#include "l10n/gen/app_localizations.h"
#include "quran_screen_setup.h"
#include "support/uncaught_errors.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <qcorosignal.h>

using namespace velu;

namespace {

// Searches all descendants by object name and type. A miss returns null, which most callers
// dereference at once, so the warning names the missing widget before the crash. T defaults to
// QWidget for checks that only need visibility.
template <class T = QWidget>
T* child(QWidget* root, const QString& name)
{
    T* found = root->findChild<T*>(name);
    if (!found)
        qWarning("no child named %s", qPrintable(name));
    return found;
}

}  // namespace

class SurahIndexPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first init; if the setup fails here, Qt Test skips the test functions.
    void initTestCase() { QVERIFY(test::setUpQuranScreens()); }

    // Builds the scope first and the page on top of it, then waits until the surahs are loaded and
    // 114 rows are listed. Tests can therefore compare rows straight after an action.
    void init()
    {
        // Overrides must be complete before the scope is created, since the vector is moved into
        // it.
        std::vector<Override> overrides;
        overrides.push_back(recentlyReadProvider.overrideWith([](Ref&, StreamSink<QList<int>>& sink) {
            sink.add(QList<int>{36, 2});
        }));
        // Without a position the provider keeps its normal source. The value is copied into the
        // lambda, so a later reset of m_position cannot affect it.
        if (m_position) {
            const AyahRef at = *m_position;
            overrides.push_back(readingProgressProvider.overrideWith(
                [at](Ref&, StreamSink<std::optional<AyahRef>>& sink) { sink.add(at); }));
        }
        m_env = std::make_unique<test::ScreenScope>(QStringLiteral("/quran"), std::move(overrides));
        m_scope = m_env->scope.get();
        m_page = std::make_unique<SurahIndexPage>(*m_scope);
        m_page->resize(600, 800);
        m_page->show();
        QTRY_VERIFY(m_scope->read(surahsProvider).hasValue());
        QTRY_COMPARE(m_page->surahList()->shownSurahs().size(), 114);
    }

    void cleanup()
    {
        // The page was built on a reference to the scope, so it goes before the environment that
        // owns that scope. Clearing the position keeps it from leaking into the next test.
        m_page.reset();
        m_env.reset();
        m_position.reset();
    }

    // Every keystroke filters the rows; a number in any digit set picks one surah.
    void filterByKeystroke()
    {
        auto* field = child<QLineEdit>(m_page.get(), "surah-filter");
        // keyClicks sends "3" and then "6" as separate key events. The plain QCOMPARE does not
        // spin the event loop, so the filter has to be applied synchronously.
        QTest::keyClicks(field, "36");
        QCOMPARE(m_page->surahList()->shownSurahs(), QList<int>{36});
        field->setText(QStringLiteral("٣٦"));
        QCOMPARE(m_page->surahList()->shownSurahs(), QList<int>{36});
        // A lower-case fragment from the middle of "Al-Baqara" is enough to match.
        field->setText(QStringLiteral("baq"));
        QCOMPARE(m_page->surahList()->shownSurahs(), QList<int>{2});
        QVERIFY(child(m_page.get(), "surah-no-match")->isHidden());
        // One past the last surah, 114, so the number matches nothing and the no-match notice
        // appears.
        field->setText(QStringLiteral("115"));
        QVERIFY(m_page->surahList()->shownSurahs().isEmpty());
        QVERIFY(!child(m_page.get(), "surah-no-match")->isHidden());
        // The source note stays at the end whatever the filter.
        QCOMPARE(child<QLabel>(m_page.get(), "quran-source-note")->text(),
                 quranSourceNote(AppLocalizations::of(m_page.get())));
        // Typed without vowel marks, yet it matches the name that is stored with them.
        field->setText(QStringLiteral("البقرة"));
        QCOMPARE(m_page->surahList()->shownSurahs(), QList<int>{2});
    }

    // Tapping a row opens the reader at the surah's start.
    void rowOpensReader()
    {
        QTest::mouseClick(child<IndexRow>(m_page.get(), "surah-36"), Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), QStringLiteral("/quran/36"));
    }

    // English rows carry the Arabic name at the end; other languages do not.
    void rowTexts()
    {
        auto* row = child<IndexRow>(m_page.get(), "surah-2");
        QCOMPARE(row->title(), QStringLiteral("Al-Baqara"));
        QCOMPARE(row->trailingArabic(), QStringLiteral("البَقَرَة"));
        // The same row pointer is read afterwards, so the row must be relabelled in place rather
        // than rebuilt.
        m_page->setLocale(QLocale(QLocale::Arabic));
        QTRY_COMPARE(row->title(), QStringLiteral("البَقَرَة"));
        QCOMPARE(row->badge(), QStringLiteral("٢"));
        QVERIFY(row->trailingArabic().isEmpty());
    }

    void continueCard_data()
    {
        QTest::addColumn<bool>("withPosition");
        QTest::newRow("no position") << false;
        QTest::newRow("position") << true;
    }

    // The continue card shows the reading position only while the field is empty.
    void continueCard()
    {
        QFETCH(bool, withPosition);
        // init has already run without a position, so the scope is rebuilt. The order matters:
        // cleanup clears m_position, and init reads it.
        if (withPosition) {
            cleanup();
            m_position = AyahRef{2, 255};
            init();
        }
        auto* card = child<SoftCard>(m_page.get(), "quran-continue");
        QTRY_COMPARE(!card->isHidden(), withPosition);
        if (!withPosition)
            return;
        QCOMPARE(child<QLabel>(m_page.get(), "quran-continue-where")->text(), QStringLiteral("Al-Baqara 255"));
        auto* field = child<QLineEdit>(m_page.get(), "surah-filter");
        // Two spaces count as text for the card, which hides, but as no filter for the list, which
        // keeps all 114 rows.
        field->setText(QStringLiteral("  "));
        QVERIFY(card->isHidden());
        QCOMPARE(m_page->surahList()->shownSurahs().size(), 114);
        field->clear();
        QVERIFY(!card->isHidden());
        QTest::mouseClick(card, Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), QStringLiteral("/quran/2/255"));
    }

    // The "Last read" chips show while the field is empty; "Most read" has none and shows nothing.
    void chipRows()
    {
        // The recent surahs arrive through a stream, so the chips may appear after init has
        // returned.
        QTRY_VERIFY(m_page->findChild<QWidget*>("recent-36"));
        auto* recent = child(m_page.get(), "chips-recent");
        QTRY_VERIFY(!recent->isHidden());
        QVERIFY(m_page->findChild<QWidget*>("recent-2"));
        QVERIFY(child(m_page.get(), "chips-most")->isHidden());
        auto* field = child<QLineEdit>(m_page.get(), "surah-filter");
        field->setText(QStringLiteral(" "));
        QVERIFY(recent->isHidden());
        field->clear();
        QVERIFY(!recent->isHidden());
        QTest::mouseClick(m_page->findChild<QAbstractButton*>("recent-36"), Qt::LeftButton);
        QTRY_COMPARE(m_env->location(), QStringLiteral("/quran/36"));
    }

    // Ruku rows restart their count in each surah.
    void rukuNumbering()
    {
        // The argument is a zero-based index over all 556 rukus. Surah 1 takes index 0 and surah 2
        // takes 1 to 40, so index 41 starts again at 1.
        QCOMPARE(rukuInSurah(0), 1);    // 1:1
        QCOMPARE(rukuInSurah(1), 1);    // 2:1
        QCOMPARE(rukuInSurah(2), 2);    // 2:8
        QCOMPARE(rukuInSurah(40), 40);  // 2:284, the last of surah 2
        QCOMPARE(rukuInSurah(41), 1);   // 3:1
        QCOMPARE(rukuInSurah(555), 1);
        m_page->setCurrentTab(SurahIndexPage::ruku);
        auto* ruku = m_page->findChild<LazyListView*>("ruku-list");
        QVERIFY(ruku);
        QCOMPARE(ruku->count(), 556);
        // Row names count from one: "ruku-3" is index 2, the second ruku of surah 2, starting at
        // verse 8.
        QTRY_VERIFY(m_page->findChild<IndexRow*>("ruku-3"));
        auto* row = m_page->findChild<IndexRow*>("ruku-3");
        QCOMPARE(row->title(), QStringLiteral("Al-Baqara · Ruku 2"));
        QCOMPARE(row->subtitle(), QStringLiteral("Starts at Al-Baqara 8"));
    }

    void divisionTaps_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("location");
        // The enumerators are cast because the streamed type must match the int column.
        QTest::newRow("juz") << int(SurahIndexPage::juz) << "juz-2"
                             << "/quran/page/22";
        QTest::newRow("hizb") << int(SurahIndexPage::hizb) << "hizb-2"
                              << "/quran/2/75";
        QTest::newRow("ruku") << int(SurahIndexPage::ruku) << "ruku-2"
                              << "/quran/2/1";
    }

    // Juz rows lead to the juz's first page; hizb and ruku rows to the reader at their start.
    void divisionTaps()
    {
        QFETCH(int, tab);
        QFETCH(QString, row);
        QFETCH(QString, location);
        m_page->setCurrentTab(tab);
        QTRY_VERIFY(m_page->findChild<IndexRow*>(row));
        auto* button = m_page->findChild<IndexRow*>(row);
        // The row has to be on screen before the click, as the tab has just been switched.
        QTRY_VERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), location);
    }

    // Lists made while the surahs load trade the loading placeholder for the
    // error view when the load then fails, as on a first start with a broken copy.
    void failureAfterLoadingShowsTheError()
    {
        // Each error view reports the failure once, on purpose here.
        test::UncaughtErrorLog reports;
        // The load stays pending until this timer fires, which lets the lists be built in the
        // loading state. It is declared before the scope so that it outlives the coroutine holding
        // a reference to it.
        QTimer gate;
        gate.setSingleShot(true);
        test::ScreenScope env(QStringLiteral("/quran"),
                              {surahsProvider.overrideWith([&gate](Ref&) -> QCoro::Task<QList<Surah>> {
                                  co_await qCoro(&gate, &QTimer::timeout);
                                  throw std::runtime_error("file is not a database");
                              })});
        // Declared after the scope, so the host and the lists it owns are destroyed first.
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* surahs = new SurahList(
            *env.scope, [](const QString&) {}, &host);
        auto* juz = new DivisionList(
            *env.scope, DivisionList::Kind::juz, [](const QString&) {}, &host);
        column->addWidget(surahs);
        column->addWidget(juz);
        host.resize(400, 800);
        host.show();
        // Confirms the starting point: still loading, with no error view yet in either list.
        QVERIFY(env.scope->read(surahsProvider).isLoading());
        QVERIFY(!surahs->findChild<QuranLoadError*>());
        QVERIFY(!juz->findChild<QuranLoadError*>());
        // A zero timeout fires on the next event loop pass, which the QTRY checks below provide.
        gate.start(0);
        QTRY_VERIFY(surahs->findChild<QuranLoadError*>() && VELU_FIND(QuranLoadError, surahs, QString())->isVisible());
        QTRY_VERIFY(juz->findChild<QuranLoadError*>() && VELU_FIND(QuranLoadError, juz, QString())->isVisible());
        // Only the error: no filter over nothing, one view each.
        QVERIFY(!child<QLineEdit>(surahs, "surah-filter")->isVisible());
        QCOMPARE(surahs->findChildren<QuranLoadError*>().size(), 1);
        QCOMPARE(juz->findChildren<QuranLoadError*>().size(), 1);
        // One report from each of the two lists.
        QCOMPARE(reports.count(QStringLiteral("while opening the bundled Quran DB")), 2);
    }

private:
    std::unique_ptr<test::ScreenScope> m_env;
    // Borrowed from m_env and set again by each init; it dangles between cleanup and the next
    // init.
    Scope* m_scope = nullptr;
    std::unique_ptr<SurahIndexPage> m_page;
    std::optional<AyahRef> m_position;
};

QTEST_MAIN(SurahIndexPageTest)
#include "test_surah_index_page.moc"
