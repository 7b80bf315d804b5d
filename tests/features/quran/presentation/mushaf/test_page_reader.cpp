/*
 * Drives the page reader inside a mounted application: it opens a location, waits for the page to
 * load, then turns pages with synthetic mouse events or changes settings while the reader is open.
 * Most tests follow the path mountApp, openReader, shownPage, and then check widgets, the router's
 * location or loaded providers. Turns and setting changes take effect over later event loop
 * passes, so their results are mostly polled with the QTRY macros. Chimes are observed by standing
 * in for the platform channel.
 */
#include "core/platform/method_channel.h"
#include "core/router/router.h"
#include "core/sounds/chimes.h"
#include "core/ui/router/router_view.h"
#include "features/audio/presentation/recitation_controls.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/quran_text_settings_controller.h"
#include "features/quran/presentation/mushaf/mushaf_page.h"
#include "features/quran/presentation/mushaf/page_reader.h"
#include "features/quran/presentation/mushaf/slide_pager.h"
#include "features/quran/presentation/page_turn/page_turn_view.h"
#include "features/quran/presentation/reader_page.h"
#include "features/quran/presentation/surah_ornaments.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QCoroTask>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using velu::test::runTask;

using namespace velu;

namespace {

// The application past its first run, in `language`, with the page settings given.
std::unique_ptr<test::MountedApp> mountApp(const QString& language = QStringLiteral("en"), bool frame = true,
                                           const QString& pageTurn = QStringLiteral("paper"), bool pageSound = true)
{
    // The callback holds its own copies of the settings. The caller owns the application and must
    // keep it alive as long as it uses a reader or page found in its widget tree.
    return std::make_unique<test::MountedApp>(test::AppSeed{.language = language, .more = [=](PreferenceStore& p) {
                                                                runTask(p.setBool("quran_frame", frame));
                                                                runTask(p.setString("quran_page_turn", pageTurn));
                                                                runTask(p.setBool("quran_page_sound", pageSound));
                                                            }});
}

// Goes to `location` and waits for the reader and its current page to load.
PageReader* openReader(test::MountedApp& app, const QString& location)
{
    // Waits in two stages of up to five seconds each, first for the reader to exist, then for its
    // page. Null means one of them ran out, so callers verify the result before using it.
    app.view()->router().go(location);
    PageReader* reader = nullptr;
    if (!QTest::qWaitFor([&] { return (reader = app.root->findChild<PageReader*>()) != nullptr; }, 5000))
        return nullptr;
    // The current page is asked for again on each poll, since the reader may settle on its number
    // late. Waiting for firstVerse() as well lets callers dereference it at once.
    if (!QTest::qWaitFor(
            [&] {
                auto* page = reader->findChild<MushafPage*>(QStringLiteral("mushaf-page-")
                                                            + QString::number(reader->currentPage()));
                return page && page->isLoaded() && reader->firstVerse();
            },
            5000))
        return nullptr;
    return reader;
}

// Finds the page by the object name built from its number, such as "mushaf-page-262". The result
// is null while no such widget exists and it may not be loaded yet; after a turn it has to be
// looked up again.
MushafPage* shownPage(PageReader* reader)
{
    return reader->findChild<MushafPage*>(QStringLiteral("mushaf-page-") + QString::number(reader->currentPage()));
}

// Sends a left press to the child under the point, or to the widget itself where no child lies
// there, and then the release to the widget. sendEvent delivers directly, so the handlers have run
// by the time this returns.
void click(QWidget* widget, QPointF at)
{
    QWidget* target = widget->childAt(at.toPoint());
    target = target ? target : widget;
    const QPointF local = target->mapFrom(widget, at.toPoint());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The first button is the one that changed, the second the set still held down: left on
        // the press, none on the release.
        QMouseEvent event(type, local, local, target->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(type == QEvent::MouseButtonPress ? target : widget, &event);
    }
}

// A tap at 10 % of the width: the next page.
void tapForward(PageTurnView* view)
{
    // The left side leads forward because the book runs from right to left. On a view 480 wide the
    // tap lands at x = 48.
    click(view, QPointF(view->width() * 0.1, view->height() / 2.0));
}

// A quick drag to the right over the slide pager: the next page.
void swipeForward(SlidePager* pager)
{
    const double y = pager->height() / 2.0;
    QWidget* target = pager->childAt(QPoint(100, int(y)));
    target = target ? target : pager;
    // Positions are given in the pager's coordinates and mapped to whichever widget receives the
    // event. A move names no changed button but still reports the left one as held, which is what
    // makes it a drag.
    const auto send = [&](QWidget* to, QEvent::Type type, double x, ulong time) {
        const QPointF local = to->mapFrom(pager, QPoint(int(x), int(y)));
        QMouseEvent event(type, local, local, to->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // Times are set by hand, so the speed they describe does not depend on how fast the test
        // runs.
        event.setTimestamp(time);
        QApplication::sendEvent(to, &event);
    };
    // The press goes to the child at x = 100, the rest to the pager. Five moves of 40 pixels, 10
    // ms apart, reach x = 300 at time 1050, and the release follows there 1 ms later: 200 pixels
    // in about 50 ms.
    send(target, QEvent::MouseButtonPress, 100, 1000);
    for (int i = 1; i <= 5; ++i)
        send(pager, QEvent::MouseMove, 100 + i * 40, 1000 + i * 10);
    send(pager, QEvent::MouseButtonRelease, 300, 1051);
}

// Takes over the chime channel for its lifetime and keeps each call as text. Declare it before the
// application: locals are destroyed in reverse order, so the application is gone before the
// handler is removed.
struct ChimeRecorder {
    QStringList kinds;
    ChimeRecorder()
    {
        // The handler captures this, so the recorder has to stay where it was built.
        MethodChannelRegistry::instance().setHandler(
            PlatformChimes::channelName,
            [this](const QString& method, const QVariant& arguments) -> QCoro::Task<QVariant> {
                // Method and argument joined by a space: "play" with "page" is kept as "play
                // page".
                kinds.append(method + u' ' + arguments.toString());
                co_return QVariant();
            });
    }
    // An empty handler replaces the one that points at this object, so a later call cannot reach a
    // destroyed recorder.
    ~ChimeRecorder() { MethodChannelRegistry::instance().setHandler(PlatformChimes::channelName, {}); }
};

}  // namespace

class PageReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test.
    void initTestCase() { test::setUpScreens(); }

    // The title names the page in the interface digits; the header the surah and juz.
    void titleAndHeader_data();
    void titleAndHeader();
    // The juz location opens the page where the juz starts, with that surah's opening.
    void juzOpensItsFirstPage();
    // A surah's opening stands only before a run that starts at its first verse.
    void openingsOnlyWhereASurahStarts_data();
    void openingsOnlyWhereASurahStarts();
    // The frame brings the border and the medallion; without it, a plain list.
    void frameOnAndOff();
    // Paper turns move the reader on, tick the meter once per page shown, preload neighbours, chime when asked.
    void paperTurns_data();
    void paperTurns();
    // Switching to slide opens the pager at the page being read; sliding is silent.
    void slideStartsAtTheCurrentPage();
    // "Read by surah" goes to the list reader at the page's first verse.
    void readBySurah();
    // The first and last pages have one neighbour each and do not turn past the end.
    void endsOfTheBook();
};

void PageReaderTest::titleAndHeader_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("juz");
    QTest::addColumn<QString>("surah");
    QTest::newRow("en") << "en"
                        << "Page 262"
                        << "Juz 14"
                        << "Al-Hijr";
    QTest::newRow("ar") << "ar"
                        << "صفحة ٢٦٢"
                        << "الجزء ١٤"
                        << "الحِجر";
    // Urdu digits are other characters than the Arabic ones, even where they look the same, so
    // this row differs from the one above in its numbers too. The surah keeps its Arabic name in
    // both.
    QTest::newRow("ur") << "ur"
                        << "صفحہ ۲۶۲"
                        << "پارہ ۱۴"
                        << "الحِجر";
}

void PageReaderTest::titleAndHeader()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, juz);
    QFETCH(QString, surah);
    const auto app = mountApp(language);
    PageReader* reader = openReader(*app, QStringLiteral("/quran/page/262"));
    QVERIFY(reader);
    QCOMPARE(reader->title()->text(), title);
    MushafPage* page = shownPage(reader);
    QCOMPARE(VELU_FIND(QLabel, page, QStringLiteral("mushafHeaderJuz"))->text(), juz);
    // Looks for the name within the label, which may hold more than the name.
    QVERIFY(VELU_FIND(QLabel, page, QStringLiteral("mushafHeaderSurah"))->text().contains(surah));
    // The page stays right to left under the English interface too.
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    test::saveShot(app->root.get(), QStringLiteral("page-262-") + language);
}

void PageReaderTest::juzOpensItsFirstPage()
{
    const auto app = mountApp();
    PageReader* reader = openReader(*app, QStringLiteral("/quran/juz/30"));
    QVERIFY(reader);
    // The juz location is replaced by that of the page it resolves to.
    QCOMPARE(app->location(), QStringLiteral("/quran/page/582"));
    QCOMPARE(reader->firstVerse()->ref, (AyahRef{78, 1}));
    QVERIFY(shownPage(reader)->findChild<SurahIntro*>(QStringLiteral("surah-header-78")));
    test::saveShot(app->root.get(), QStringLiteral("juz-30"));
}

void PageReaderTest::openingsOnlyWhereASurahStarts_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("openings");
    QTest::addColumn<int>("runs");
    // The last column counts text segments, one for each surah's run of verses on the page,
    // whether or not the run has an opening.
    QTest::newRow("page 1: al-Fatiha") << 1 << QStringList{"surah-header-1"} << 1;
    QTest::newRow("page 3: mid al-Baqara") << 3 << QStringList{} << 1;
    QTest::newRow("page 50: Al Imran opens the page") << 50 << QStringList{"surah-header-3"} << 1;
    // The end of an-Nisa has no opening but is still a run of its own: one opening, two runs.
    QTest::newRow("page 106: end of an-Nisa, start of al-Maida") << 106 << QStringList{"surah-header-5"} << 2;
    QTest::newRow("page 604: three surahs")
        << 604 << QStringList{"surah-header-112", "surah-header-113", "surah-header-114"} << 3;
}

void PageReaderTest::openingsOnlyWhereASurahStarts()
{
    QFETCH(int, page);
    QFETCH(QStringList, openings);
    QFETCH(int, runs);
    const auto app = mountApp();
    PageReader* reader = openReader(*app, QStringLiteral("/quran/page/") + QString::number(page));
    QVERIFY(reader);
    MushafPage* shown = shownPage(reader);
    QStringList found;
    for (const SurahIntro* intro : shown->findChildren<SurahIntro*>())
        found.append(intro->objectName());
    // Sorted as text to match the expected lists. Where a page here has several openings, the
    // numbers all have three digits, so text order is also number order.
    found.sort();
    QCOMPARE(found, openings);
    QCOMPARE(shown->findChildren<QWidget*>(QStringLiteral("mushafSegment")).size(), runs);
}

void PageReaderTest::frameOnAndOff()
{
    const auto app = mountApp();
    PageReader* reader = openReader(*app, QStringLiteral("/quran/page/77"));
    QVERIFY(reader);
    MushafPage* page = shownPage(reader);
    QVERIFY(page->isFramed());
    QVERIFY(page->findChild<QWidget*>(QStringLiteral("mushaf-frame")));
    auto* medallion = page->findChild<PageMedallion*>(QStringLiteral("page-number"));
    QVERIFY(medallion);
    QCOMPARE(medallion->label(), QStringLiteral("77"));
    test::saveShot(app->root.get(), QStringLiteral("frame-on"));

    runTask(app->scope().notifier(quranTextSettingsProvider).setFrame(false));
    // The page found before the change is asked again: the widget stays and drops its frame in
    // place.
    QTRY_VERIFY(!page->isFramed());
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("mushaf-frame")));
    QVERIFY(!page->findChild<PageMedallion*>());
    // The header does not belong to the frame and remains without it.
    QVERIFY(page->findChild<QWidget*>(QStringLiteral("mushafHeader")));
    test::saveShot(app->root.get(), QStringLiteral("frame-off"));
}

void PageReaderTest::paperTurns_data()
{
    QTest::addColumn<bool>("pageSound");
    QTest::addColumn<QStringList>("chimes");
    // Two turns, two chimes: opening the first page makes no sound.
    QTest::newRow("sound on") << true << QStringList{"play page", "play page"};
    QTest::newRow("sound off") << false << QStringList{};
}

void PageReaderTest::paperTurns()
{
    QFETCH(bool, pageSound);
    QFETCH(QStringList, chimes);
    ChimeRecorder recorder;
    const auto app = mountApp(QStringLiteral("en"), true, QStringLiteral("paper"), pageSound);
    PageReader* reader = openReader(*app, QStringLiteral("/quran/page/48"));
    QVERIFY(reader);
    // The spy starts once page 48 is loaded, so the counts below cover the two turns: one tick
    // after page 49, two after page 50.
    QSignalSpy ticks(reader, &PageReader::readingTicked);
    PageTurnView* paper = reader->paperView();
    QVERIFY(paper);
    QCOMPARE(paper->objectName(), QStringLiteral("mushaf-pages"));
    // The neighbours are loaded before a turn reveals them.
    QTRY_VERIFY(app->scope().read(pageAyatProvider(49)).hasValue());
    // Checked without a wait of its own: page 47 must be there by the time page 49 is.
    QVERIFY(app->scope().read(pageAyatProvider(47)).hasValue());

    tapForward(paper);
    QTRY_COMPARE(reader->currentPage(), 49);
    QCOMPARE(reader->title()->text(), QStringLiteral("Page 49"));
    QTRY_COMPARE(ticks.size(), 1);
    // The signal's first argument is the surah of the page shown.
    QCOMPARE(ticks.at(0).at(0).toInt(), 2);  // page 49 is al-Baqara's last
    tapForward(paper);
    QTRY_COMPARE(reader->currentPage(), 50);
    QTRY_COMPARE(ticks.size(), 2);
    // The button may be missing for a moment after a turn, so it is tested before its surah is
    // read.
    QTRY_VERIFY(reader->listenButton() && reader->listenButton()->surah() == 3);
    QCOMPARE(ticks.at(1).at(0).toInt(), 3);
    // Preloading moves along with the reader: at page 50 the next neighbour is 51.
    QTRY_VERIFY(app->scope().read(pageAyatProvider(51)).hasValue());
    QTRY_COMPARE(recorder.kinds, chimes);
    // Rebuilds alone send no further tick.
    runTask(app->scope().notifier(quranTextSettingsProvider).setRuled(false));
    // Waits until the new setting can be read, then lets pending events run, so that a rebuild has
    // had its chance to tick before the count is checked.
    QTRY_VERIFY(app->scope().read(quranTextSettingsProvider).ruled == false);
    QCoreApplication::processEvents();
    QCOMPARE(ticks.size(), 2);
}

void PageReaderTest::slideStartsAtTheCurrentPage()
{
    ChimeRecorder recorder;
    const auto app = mountApp();
    PageReader* reader = openReader(*app, QStringLiteral("/quran/page/100"));
    QVERIFY(reader);
    tapForward(reader->paperView());
    QTRY_COMPARE(reader->currentPage(), 101);
    // The paper turn's single chime. The count must still be 1 after the slide below.
    QTRY_COMPARE(recorder.kinds.size(), 1);

    runTask(app->scope().notifier(quranTextSettingsProvider).setPageTurn(QuranPageTurn::slide));
    QTRY_VERIFY(reader->slideView());
    // The two views exclude each other: changing the setting removes one and brings the other.
    QVERIFY(!reader->paperView());
    QCOMPARE(reader->slideView()->objectName(), QStringLiteral("mushaf-pages"));
    // The pager counts from zero, so page 101 has index 100.
    QCOMPARE(reader->slideView()->index(), 100);
    // The pager builds page widgets of its own, so the page is looked up anew and may be null at
    // first.
    QTRY_VERIFY(shownPage(reader) && shownPage(reader)->isLoaded());
    test::saveShot(app->root.get(), QStringLiteral("slide-101"));

    swipeForward(reader->slideView());
    QTRY_COMPARE(reader->currentPage(), 102);
    QCOMPARE(reader->title()->text(), QStringLiteral("Page 102"));
    QCOMPARE(recorder.kinds.size(), 1);

    // Back to paper: the turn view opens at the page being read.
    runTask(app->scope().notifier(quranTextSettingsProvider).setPageTurn(QuranPageTurn::paper));
    QTRY_VERIFY(reader->paperView());
    // Page 102 was reached by sliding, so the new paper view must take its page from the reader
    // and not from where paper turning stopped, at 101.
    QCOMPARE(reader->paperView()->shownPage(), 102);
}

void PageReaderTest::readBySurah()
{
    const auto app = mountApp();
    PageReader* reader = openReader(*app, QStringLiteral("/quran/page/3"));
    QVERIFY(reader);
    // The menu makes its entries again whenever the page refreshes (a neighbour
    // page loading): the entry is looked up when it is used.
    auto entry = [reader] { return reader->menu()->findChild<QAction*>(QStringLiteral("reader-switch")); };
    QTRY_VERIFY(entry() && entry()->isEnabled());
    QCOMPARE(entry()->text(), QStringLiteral("Read by surah"));
    // Triggers the action directly; the menu need not be open.
    entry()->trigger();
    // Page 3 begins at 2:6, which becomes the surah and verse of the location.
    QTRY_COMPARE(app->location(), QStringLiteral("/quran/2/6"));
}

void PageReaderTest::endsOfTheBook()
{
    const auto app = mountApp();
    PageReader* reader = openReader(*app, QStringLiteral("/quran/page/604"));
    QVERIFY(reader);
    // Page 603 is the one neighbour here, and waiting for it lets loading finish before the tap.
    QTRY_VERIFY(app->scope().read(pageAyatProvider(603)).hasValue());
    tapForward(reader->paperView());
    // Compared at once, since the tap is handled before tapForward returns. The page number alone
    // could still change at the end of an animation, so the next check makes sure that no turn is
    // under way.
    QCOMPARE(reader->currentPage(), 604);
    QVERIFY(!reader->paperView()->isSettling());
}

// Widgets need a full application object, which this macro creates before running the slots.
QTEST_MAIN(PageReaderTest)
#include "test_page_reader.moc"
