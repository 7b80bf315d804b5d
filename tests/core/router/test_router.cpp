/*
 * Checks how route parameters are read as integers, then drives Router over the application's
 * route table and compares its stack, tab and location. Two helpers stand in for redirects: hops()
 * is a top-level chain, fakeJuzRedirect() a route-level one that answers later. Tests set their
 * redirects before start(), since start() already navigates. Where an asynchronous redirect may be
 * pending they wait with settle() or a similar check; elsewhere go() is done when it returns and
 * the result is compared at once.
 */
#include "core/router/route_int.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "features/onboarding/application/onboarding.h"
#include "support/event_loop.h"

#include <QSignalSpy>
#include <QTest>

#include <qcorotimer.h>

#include <chrono>

using namespace velu;
using namespace std::chrono_literals;

namespace {

// "route args|route args|..." of a stack, bottom first.
QString describe(const std::vector<PageEntry>& stack)
{
    // A page without arguments gives its bare route name, so /quran/2 reads "surahIndex|reader
    // surah=2" and a whole stack can be checked with one comparison.
    QStringList levels;
    for (const PageEntry& e : stack)
        levels << (e.args.isEmpty() ? e.route : e.route + u' ' + e.args.toString());
    return levels.join(u'|');
}

// Counts the answers given, so that a test can wait for a redirect whose result the router no
// longer wants. It is shared by the tests, so a test that compares it sets it to 0 first.
int juzAnswers = 0;

// First pages of the juz as the Quran repository would give them; answers
// only after a turn of the event loop, like a database query.
Router::RouteRedirect fakeJuzRedirect()
{
    Router::RouteRedirect redirect;
    // args is a reference that is read after the suspension, so the caller has to keep the
    // arguments alive until the task is done. The lambda captures nothing, so the coroutine does
    // not depend on the lambda object's lifetime.
    redirect.async = [](const RouteArgs& args) -> QCoro::Task<std::optional<QString>> {
        co_await QCoro::sleepFor(1ms);
        ++juzAnswers;
        // Dereferenced without a check: the route's own rule turns away juz values such as "x", 0
        // and 31 before the redirect is asked.
        const std::int64_t juz = *args.integer(QStringLiteral("juz"));
        // Juz 1 gives (1 - 1) * 20 + 2 = 2, so a test that lands on page 2 has followed this
        // redirect; juz 30 gives 582.
        const std::int64_t page = juz == 30 ? 582 : (juz - 1) * 20 + 2;
        co_return QStringLiteral("/quran/page/%1").arg(page);
    };
    return redirect;
}

// "/hop/k" hops to "/hop/k-1", and "/hop/0" to "/more": "/hop/k" is a chain of k + 1 redirects.
std::optional<QString> hops(const QString& location)
{
    if (!location.startsWith(QStringLiteral("/hop/")))
        return std::nullopt;
    // mid(5) skips the five characters of "/hop/". For "/hop/4" the chain runs through 3, 2, 1 and
    // 0 to "/more", which makes five redirects.
    const int k = location.mid(5).toInt();
    return k == 0 ? QStringLiteral("/more") : QStringLiteral("/hop/%1").arg(k - 1);
}

void settle(Router& router)
{
    // Waiting runs the event loop, which the timer of a pending redirect needs in order to fire. A
    // navigation that is already done passes at once, so calling this is harmless when nothing is
    // pending.
    QTRY_VERIFY_WITH_TIMEOUT(!router.isNavigating(), 5000);
}

}  // namespace

// Tests that navigate work on a Router of their own, so stacks and redirects do not carry over.
// What outlives a single test is juzAnswers and the uncaught error handler.
class RouterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        // Rows that must not read carry 0 here, a filler that is not compared.
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        QTest::newRow("spaces") << " \t7 " << true << qint64(7);
        QTest::newRow("plus") << "+5" << true << qint64(5);
        QTest::newRow("minus") << "-12" << true << qint64(-12);
        QTest::newRow("leading zeros") << "007" << true << qint64(7);
        // 7 * 16 + 2 = 114, the same text that opens the last surah in the rows of locationsLand.
        QTest::newRow("hex") << "0x72" << true << qint64(114);
        QTest::newRow("hex upper") << "0XFF" << true << qint64(255);
        QTest::newRow("negative hex") << "-0x10" << true << qint64(-16);
        // The largest and smallest 64-bit values must still read; the overflow row below is larger
        // than the maximum by one.
        QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
        QTest::newRow("overflow") << "9223372036854775808" << false << qint64(0);
        // Sixteen F digits are 2^64 - 1, which fits an unsigned 64-bit number but not a signed
        // one. It has to be refused, not wrapped to -1.
        QTest::newRow("hex overflow") << "0xFFFFFFFFFFFFFFFF" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("blank") << "  " << false << qint64(0);
        QTest::newRow("bare 0x") << "0x" << false << qint64(0);
        QTest::newRow("decimal point") << "2.0" << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("two signs") << "+-3" << false << qint64(0);
        QTest::newRow("sign after 0x") << "0x-3" << false << qint64(0);
        QTest::newRow("inner space") << "1 2" << false << qint64(0);
        // An Arabic-Indic two is a decimal digit to Unicode, yet it must not read as a number
        // here.
        QTest::newRow("arabic digits") << QString::fromUtf8("٢") << false << qint64(0);
        QTest::newRow("word") << "abc" << false << qint64(0);
    }
    // Route parameters read in the common integer syntax, and never overflow.
    void readsIntegers()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(qint64, value);
        const auto n = readRouteInt(text);
        // Checked before the value, since dereferencing an empty optional is undefined; QCOMPARE
        // returns on a mismatch, so the line below is reached with n filled whenever reads is
        // true.
        QCOMPARE(n.has_value(), reads);
        if (reads)
            QCOMPARE(*n, value);
    }

    void locationsLand_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("branch");       // -1: outside the shell
        QTest::addColumn<QString>("stack");    // route and parameters of each page, bottom first
        QTest::addColumn<QString>("landsAt");  // the router's location afterwards

        // Without landsAt the router must report the very text it was given, escapes and query
        // included. Rows that are redirected or tidied up name their final location.
        auto row = [](const char* location, int branch, const char* stack, const char* landsAt = nullptr) {
            QTest::newRow(location) << QString::fromUtf8(location) << branch << QString::fromUtf8(stack)
                                    << QString::fromUtf8(landsAt ? landsAt : location);
        };
        // The stack of a location that the table does not match at all: a single page outside the
        // shell, with branch -1. A refused parameter differs from this, as it keeps the tab and
        // puts notFound in place of the refused level.
        const char* alone = "notFound";

        row("/welcome", -1, "welcome");
        row("/", 0, "home");
        row("/qibla", 0, "home|qibla");
        row("/tawaf", 0, "home|tawaf");
        row("/prayer", 0, "prayer");
        row("/prayer/settings", 0, "prayer|prayerSettings");
        row("/prayer/place", 0, "prayer|placePicker");

        row("/quran", 1, "surahIndex");
        // The trailing slash is dropped from the reported location as well, not just ignored in
        // matching.
        row("/quran/", 1, "surahIndex", "/quran");
        row("/quran/bookmarks", 1, "surahIndex|bookmarks");
        row("/quran/search", 1, "surahIndex|search");
        row("/quran/plans", 1, "surahIndex|plans");
        row("/quran/plans/new", 1, "surahIndex|plans|planNew");
        // Plan ids are text, so 12 in the next row stays a quoted string, while "new" in the row
        // above goes to its own route and not to the editor.
        row("/quran/plans/morning", 1, "surahIndex|plans|planEditor planId=\"morning\"");
        row("/quran/plans/12", 1, "surahIndex|plans|planEditor planId=\"12\"");
        row("/quran/page/1", 1, "surahIndex|pageReader page=1");
        // Pages run from 1 to 604: both ends open the reader, while 605 and 0 are refused within
        // the tab.
        row("/quran/page/604", 1, "surahIndex|pageReader page=604");
        row("/quran/page/605", 1, "surahIndex|notFound");
        row("/quran/page/0", 1, "surahIndex|notFound");
        row("/quran/page", 1, "surahIndex|notFound");
        row("/quran/juz/1", 1, "surahIndex|pageReader page=2", "/quran/page/2");
        row("/quran/juz/30", 1, "surahIndex|pageReader page=582", "/quran/page/582");
        row("/quran/juz/31", 1, "surahIndex|notFound");
        row("/quran/juz/0", 1, "surahIndex|notFound");
        row("/quran/juz/x", 1, "surahIndex|notFound");
        row("/quran/1", 1, "surahIndex|reader surah=1");
        row("/quran/114", 1, "surahIndex|reader surah=114");
        row("/quran/0", 1, "surahIndex|notFound");
        row("/quran/115", 1, "surahIndex|notFound");
        row("/quran/0x72", 1, "surahIndex|reader surah=114");
        // The escapes are decoded to spaces first and the integer reader then skips them, yet the
        // location keeps its escaped form.
        row("/quran/%202%20", 1, "surahIndex|reader surah=2");
        row("/quran/+2", 1, "surahIndex|reader surah=2");
        row("/quran/2.0", 1, "surahIndex|notFound");
        row("/quran/2/5", 1, "surahIndex|reader surah=2|readerAyah ayah=5 surah=2");
        // The ayah has to be an integer but is not held to a range, so 999 and -3 both open the
        // page, while "x" is refused.
        row("/quran/2/999", 1, "surahIndex|reader surah=2|readerAyah ayah=999 surah=2");
        row("/quran/2/-3", 1, "surahIndex|reader surah=2|readerAyah ayah=-3 surah=2");
        row("/quran/2/x", 1, "surahIndex|reader surah=2|notFound");
        // A surah out of range refuses the ayah level below it too, although 5 by itself would
        // read.
        row("/quran/115/5", 1, "surahIndex|notFound|notFound");
        // Without an ayah a "to" makes the reader page itself refuse the location, although
        // /quran/2 alone opens it.
        row("/quran/2?to=5", 1, "surahIndex|notFound");
        row("/quran/2/5?to=7", 1, "surahIndex|reader surah=2|readerAyah ayah=5 surah=2 to=7");
        // The end of the range may lie before its start; the route checks that "to" is an integer,
        // not the order of the two.
        row("/quran/2/5?to=3", 1, "surahIndex|reader surah=2|readerAyah ayah=5 surah=2 to=3");
        row("/quran/2/5?to=x", 1, "surahIndex|reader surah=2|notFound");
        // An unknown query key does not reach the page's arguments and does not refuse the
        // location, which still reports it.
        row("/quran/2/5?other=1", 1, "surahIndex|reader surah=2|readerAyah ayah=5 surah=2");
        row("/quran/2/5/share", 1, "surahIndex|reader surah=2|readerAyah ayah=5 surah=2|ayahShare ayah=5 surah=2");
        // The share page opens even over refused parents. It gets 0 for a number that cannot be
        // read, here the ayah "x" and two rows below a surah of twenty digits that overflows,
        // while a readable 200 is passed on as it is.
        row("/quran/2/x/share", 1, "surahIndex|reader surah=2|notFound|ayahShare ayah=0 surah=2");
        row("/quran/200/5/share", 1, "surahIndex|notFound|notFound|ayahShare ayah=5 surah=200");
        row("/quran/99999999999999999999/1/share", 1, "surahIndex|notFound|notFound|ayahShare ayah=1 surah=0");
        row("/quran/2/5/share/x", -1, alone);

        row("/duas", 2, "duas");
        row("/duas/new", 2, "duas|duaNew");
        row("/duas/7/edit", 2, "duas|duaEditor id=7");
        row("/duas/x/edit", 2, "duas|notFound");
        row("/duas/share/q:2:201-201", 2, "duas|duaShare key=\"q:2:201-201\"");
        // The key arrives decoded, "u:5", while the location keeps %3A.
        row("/duas/share/u%3A5", 2, "duas|duaShare key=\"u:5\"");
        // An id alone names no page. Unlike a refused parameter, this leaves the shell altogether.
        row("/duas/7", -1, alone);
        row("/duas/share", -1, alone);

        row("/zikr", 3, "zikrList");
        row("/zikr/new", 3, "zikrList|zikrNew");
        row("/zikr/3/edit", 3, "zikrList|zikrEditor id=3");
        row("/zikr/3/session", 3, "zikrList|zikrSession id=3");
        row("/zikr/3/share", 3, "zikrList|zikrShare id=3");
        row("/zikr/0x10/session", 3, "zikrList|zikrSession id=16");
        // Ids take any integer that reads, negative ones and hexadecimal ones included (0x10 is
        // 16); "abc" is refused.
        row("/zikr/-1/share", 3, "zikrList|zikrShare id=-1");
        row("/zikr/abc/session", 3, "zikrList|notFound");
        row("/zikr/3", -1, alone);

        row("/more", 4, "more");
        row("/more/translations", 4, "more|translations");
        row("/more/counter", 4, "more|counterSettings");
        row("/more/about", 4, "more|about");
        row("/more/terms", 4, "more|terms");
        row("/more/credits", 4, "more|credits");
        row("/more/settings", -1, alone);

        row("/nowhere", -1, alone);
        // Paths are matched with regard to case, and by whole segments: "/quranx" in the next row
        // is not taken for "/quran" with something after it.
        row("/Quran", -1, alone);
        row("/quranx", -1, alone);
        row("/welcome/x", -1, alone);
        row("/qibla/x", -1, alone);
        row("nowhere", -1, alone);
        row("/hop/4", 4, "more", "/more");  // five redirects
        row("/hop/5", -1, alone);           // six: too many
    }
    // Every location of the application opens the pages, tab and parameters it names.
    void locationsLand()
    {
        QFETCH(QString, location);
        QFETCH(int, branch);
        QFETCH(QString, stack);
        QFETCH(QString, landsAt);

        Router router(appRouteTable());
        // Both redirects are in place before start(), so the first navigation already goes through
        // them. The locations are then reached from "/", where the first settle() leaves the
        // router.
        router.setRedirect(hops);
        router.setRouteRedirect(route::juz, fakeJuzRedirect());
        router.start();
        settle(router);
        router.go(location);
        settle(router);

        QCOMPARE(describe(router.currentStack()), stack);
        QCOMPARE(router.currentBranch(), branch);
        // A branch of -1 stands for no tab at all, so the shell must be hidden in exactly those
        // rows.
        QCOMPARE(router.isShellShown(), branch >= 0);
        QCOMPARE(router.location(), landsAt);
    }

    // Each level's page stands for its own part of the location, the top one for all of it.
    void levelsKnowTheirLocations()
    {
        Router router(appRouteTable());
        router.start();
        // No redirect is set on this router, so the stack is complete when go() returns. The query
        // goes to the share level alone and not to its parents.
        router.go(QStringLiteral("/quran/2/5/share?to=7"));
        QStringList locations;
        for (const PageEntry& e : router.currentStack())
            locations << e.location;
        QCOMPARE(locations, (QStringList{"/quran", "/quran/2", "/quran/2/5", "/quran/2/5/share?to=7"}));
        QCOMPARE(router.currentStack().front().pageKey, QStringLiteral("page-quran"));
    }

    // go replaces the stack but keeps the pages that stay the same; push and pop stack on top.
    void goPushPop()
    {
        Router router(appRouteTable());
        router.start();
        QCOMPARE(router.location(), QStringLiteral("/"));
        QCOMPARE(router.canPop(), false);
        // A pop with nothing beneath reports false and leaves the page where it is, so a caller
        // can tell that the step back was not taken.
        QCOMPARE(router.pop(), false);

        router.go(QStringLiteral("/quran/2"));
        // The ids are copied out because the next go() replaces the stack. An equal id afterwards
        // shows that the page was kept, not made anew with the same route and arguments.
        const quint64 indexId = router.currentStack()[0].id;
        const quint64 readerId = router.currentStack()[1].id;
        router.go(QStringLiteral("/quran/2/5"));
        QCOMPARE(router.currentStack().size(), size_t(3));
        QCOMPARE(router.currentStack()[0].id, indexId);
        QCOMPARE(router.currentStack()[1].id, readerId);

        router.go(QStringLiteral("/quran/bookmarks"));
        QCOMPARE(describe(router.currentStack()), QStringLiteral("surahIndex|bookmarks"));
        // Going to a sibling drops the pages above the shared root, while the root itself keeps
        // its id.
        QCOMPARE(router.currentStack()[0].id, indexId);

        router.push(QStringLiteral("/quran/2/5?to=7"));
        // push adds the top page of the location and not its parents: go() to the same place would
        // have put reader surah=2 beneath readerAyah.
        QCOMPARE(describe(router.currentStack()),
                 QStringLiteral("surahIndex|bookmarks|readerAyah ayah=5 surah=2 to=7"));
        QCOMPARE(router.location(), QStringLiteral("/quran/2/5?to=7"));
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/quran/bookmarks"));
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/quran"));
        QCOMPARE(router.pop(), false);
        QCOMPARE(router.location(), QStringLiteral("/quran"));

        // A page outside the shell pushed over it; popping it shows the shell again.
        router.push(QStringLiteral("/nowhere"));
        QCOMPARE(router.isShellShown(), false);
        QCOMPARE(describe(router.currentStack()), QStringLiteral("notFound"));
        // Though notFound is the single entry of the current stack, it can be popped, because it
        // was pushed over the shell and not gone to.
        QVERIFY(router.canPop());
        QVERIFY(router.pop());
        QCOMPARE(router.isShellShown(), true);
        QCOMPARE(router.location(), QStringLiteral("/quran"));

        // A push into a tab never shown opens the whole location there.
        router.push(QStringLiteral("/zikr/3/session"));
        QCOMPARE(router.currentBranch(), 3);
        QCOMPARE(describe(router.currentStack()), QStringLiteral("zikrList|zikrSession id=3"));

        // Gone to outside the shell, a page there cannot be popped into the shell.
        router.go(QStringLiteral("/welcome"));
        QCOMPARE(router.canPop(), false);
        router.go(QStringLiteral("/zikr"));
        QCOMPARE(describe(router.currentStack()), QStringLiteral("zikrList"));
    }

    // pushOver puts another tab's page on the stack that is shown: popping it
    // returns there, and the owning tab keeps its own stack.
    void pushOverStaysInTheShownTab()
    {
        Router router(appRouteTable());
        router.start();
        router.go(QStringLiteral("/more/about"));
        router.go(QStringLiteral("/quran/2/5"));
        // Remembered to show that pushOver does not switch tabs, although translations belongs to
        // tab 4.
        const int quran = router.currentBranch();
        router.pushOver(QStringLiteral("/more/translations"));
        QCOMPARE(router.location(), QStringLiteral("/more/translations"));
        QCOMPARE(router.currentBranch(), quran);
        QCOMPARE(describe(router.currentStack()),
                 QStringLiteral("surahIndex|reader surah=2|readerAyah ayah=5 surah=2|translations"));
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/quran/2/5"));
        router.selectBranch(4);
        // Tab 4 still ends at about: the page shown over the Quran tab was never added to its
        // stack.
        QCOMPARE(router.location(), QStringLiteral("/more/about"));

        // Over a page outside the shell it is a plain push.
        router.go(QStringLiteral("/welcome"));
        router.pushOver(QStringLiteral("/more/translations"));
        // The page belongs to a tab, so pushing it from /welcome brings the shell back.
        QCOMPARE(router.isShellShown(), true);
        QCOMPARE(router.location(), QStringLiteral("/more/translations"));
    }

    // One stack per tab: kept while another tab is shown, reset when the current tab is tapped again.
    void tabStacksKeepResetRestore()
    {
        Router router(appRouteTable());
        router.start();
        // Starts at 1 because start() opens "/" in tab 0. The other tabs have no stack until they
        // are first shown, and branchStack() gives a null value for them.
        for (int b = 1; b < router.branchCount(); ++b)
            QVERIFY(!router.branchStack(b));

        router.selectBranch(1);
        QCOMPARE(router.location(), QStringLiteral("/quran"));
        router.go(QStringLiteral("/quran/2/5"));
        // A copy, since the router's own stack changes with the calls below. Its ids later show
        // that coming back to the tab restores the same pages.
        const auto readerStack = router.currentStack();

        router.selectBranch(2);
        QCOMPARE(router.currentBranch(), 2);
        QCOMPARE(router.location(), QStringLiteral("/duas"));
        router.go(QStringLiteral("/duas/new"));

        router.selectBranch(1);
        QCOMPARE(router.location(), QStringLiteral("/quran/2/5"));
        QCOMPARE(router.currentStack().size(), readerStack.size());
        for (size_t i = 0; i < readerStack.size(); ++i)
            QCOMPARE(router.currentStack()[i].id, readerStack[i].id);
        // The stack of a tab that is not shown can be read too; dereferencing is fine here because
        // tab 2 has been opened above.
        QCOMPARE(describe(*router.branchStack(2)), QStringLiteral("duas|duaNew"));

        router.selectBranch(1);
        QCOMPARE(router.location(), QStringLiteral("/quran"));
        QCOMPARE(describe(router.currentStack()), QStringLiteral("surahIndex"));
        // The reset pops down to the existing root page and does not build a new one, so its id
        // survives.
        QCOMPARE(router.currentStack()[0].id, readerStack[0].id);

        // Home is one tab with two roots: tapping it on "/prayer" goes to "/".
        router.go(QStringLiteral("/prayer/settings"));
        QCOMPARE(router.currentBranch(), 0);
        router.selectBranch(0);
        QCOMPARE(router.location(), QStringLiteral("/"));
        QCOMPARE(describe(router.currentStack()), QStringLiteral("home"));

        // From outside the shell a tab shows its kept stack.
        router.go(QStringLiteral("/welcome"));
        router.selectBranch(2);
        QCOMPARE(router.location(), QStringLiteral("/duas/new"));
        QCOMPARE(router.isShellShown(), true);
    }

    // The top-level redirect runs on every navigation and again for the current location on refresh.
    void refreshReevaluatesRedirects()
    {
        // Declared before the router and captured by reference, so the test can open and close the
        // gate while the router holds the closure, and the variable outlives it.
        bool needed = true;
        Router router(appRouteTable());
        router.setRedirect([&needed](const QString& location) -> std::optional<QString> {
            const QString path = location.section(u'?', 0, 0);
            // /welcome has to be let through, or the gate would redirect it to itself without end.
            // The place picker is let through as well, so it can be reached while the gate is
            // closed.
            if (needed && path != QStringLiteral("/welcome") && !path.startsWith(QStringLiteral("/prayer/place")))
                return QStringLiteral("/welcome");
            if (!needed && path == QStringLiteral("/welcome"))
                return QStringLiteral("/");
            return std::nullopt;
        });
        router.start();
        // The first navigation to "/" has already been turned away, so the gate holds from start()
        // on.
        QCOMPARE(router.location(), QStringLiteral("/welcome"));
        QCOMPARE(describe(router.currentStack()), QStringLiteral("welcome"));
        router.go(QStringLiteral("/quran/2"));
        QCOMPARE(router.location(), QStringLiteral("/welcome"));
        router.go(QStringLiteral("/nowhere"));
        QCOMPARE(router.location(), QStringLiteral("/welcome"));
        router.go(QStringLiteral("/prayer/place"));
        QCOMPARE(describe(router.currentStack()), QStringLiteral("prayer|placePicker"));
        router.go(QStringLiteral("/welcome"));

        // Made after the last go(), so it counts nothing but the signals of the refresh below.
        QSignalSpy changes(&router, &Router::changed);
        router.refresh();
        QCOMPARE(changes.count(), 0);  // nothing new: nothing happens
        needed = false;
        router.refresh();
        QCOMPARE(router.location(), QStringLiteral("/"));
        QCOMPARE(router.isShellShown(), true);

        // A refresh that changes nothing keeps pushed pages as they are.
        router.go(QStringLiteral("/quran"));
        router.push(QStringLiteral("/quran/2"));
        // Refresh evaluates /quran/2, the location of the pushed page. Going there afresh would
        // give the same two routes, so the id of the top page is what shows that it was left
        // alone.
        const auto before = router.currentStack();
        router.refresh();
        QCOMPARE(router.currentStack().size(), before.size());
        QCOMPARE(router.currentStack().back().id, before.back().id);

        needed = true;
        router.refresh();
        QCOMPARE(router.location(), QStringLiteral("/welcome"));
        // A kept tab is turned away too while the gate says so.
        router.selectBranch(1);
        QCOMPARE(router.location(), QStringLiteral("/welcome"));
    }

    // A navigation made while an asynchronous redirect is pending wins over it.
    void laterNavigationWinsOverPendingRedirect()
    {
        Router router(appRouteTable());
        router.setRouteRedirect(route::juz, fakeJuzRedirect());
        router.start();
        juzAnswers = 0;
        router.go(QStringLiteral("/quran/juz/30"));
        QVERIFY(router.isNavigating());
        // Until the redirect answers, the old page and its location stay in place.
        QCOMPARE(router.location(), QStringLiteral("/"));
        router.go(QStringLiteral("/duas"));
        QCOMPARE(router.location(), QStringLiteral("/duas"));
        // Waiting on isNavigating() would not do, since the second go() has already ended it. The
        // count shows that the late answer was given, and draining the loop then lets the router
        // take it in before the location is compared again.
        QTRY_COMPARE(juzAnswers, 1);  // the superseded redirect has answered
        QVERIFY(test::drainEventLoop());
        QCOMPARE(router.location(), QStringLiteral("/duas"));
        QVERIFY(!router.isNavigating());
    }

    // A refresh while a redirect is awaited does not drop the navigation; it runs after it.
    void refreshWaitsForPendingRedirect()
    {
        bool needed = false;
        Router router(appRouteTable());
        router.setRedirect([&needed](const QString& location) -> std::optional<QString> {
            if (needed && location != QStringLiteral("/welcome"))
                return QStringLiteral("/welcome");
            return std::nullopt;
        });
        router.setRouteRedirect(route::juz, fakeJuzRedirect());
        router.start();
        router.go(QStringLiteral("/quran/juz/30"));
        // Comes while the juz redirect is still awaited. If it started a navigation for the
        // current location "/", the one to juz 30 would be lost.
        router.refresh();
        settle(router);
        QCOMPARE(router.location(), QStringLiteral("/quran/page/582"));

        router.go(QStringLiteral("/quran/juz/1"));
        // The gate closes only after go() has let the juz location through, so the router must ask
        // it again before it settles, and must not stay on page 2.
        needed = true;
        router.refresh();
        settle(router);
        QCOMPARE(router.location(), QStringLiteral("/welcome"));
    }

    // A failing redirect leaves the current page as it is.
    void failingRedirectKeepsThePage()
    {
        QStringList reported;
        const auto previous =
            setUncaughtErrorHandler([&reported](std::exception_ptr, const QString& where) { reported << where; });
        Router router(appRouteTable());
        Router::RouteRedirect failing;
        failing.async = [](const RouteArgs&) -> QCoro::Task<std::optional<QString>> {
            co_await QCoro::sleepFor(1ms);
            // Thrown after the suspension, so the error comes through the awaited task when go()
            // has long returned, and the caller of go() cannot catch it.
            throw std::runtime_error("database is gone");
        };
        router.setRouteRedirect(route::juz, failing);
        router.start();
        router.go(QStringLiteral("/quran/2"));
        router.go(QStringLiteral("/quran/juz/3"));
        // isNavigating() must turn false after a failure too, or this wait would time out.
        settle(router);
        QCOMPARE(router.location(), QStringLiteral("/quran/2"));
        // The failure is reported exactly once, under the name of the operation that started the
        // navigation.
        QCOMPARE(reported, QStringList{QStringLiteral("Router::go")});
        setUncaughtErrorHandler(previous);
    }

    // A synchronous route-level redirect takes part in the chain like any other.
    void syncRouteRedirect()
    {
        Router router(appRouteTable());
        Router::RouteRedirect toPage;
        toPage.sync = [](const RouteArgs& args) -> std::optional<QString> {
            // Juz 3 gives page 3 * 10 = 30, which differs from the 42 that fakeJuzRedirect() would
            // give.
            return QStringLiteral("/quran/page/%1").arg(*args.integer(QStringLiteral("juz")) * 10);
        };
        router.setRouteRedirect(route::juz, toPage);
        router.start();
        router.go(QStringLiteral("/quran/juz/3"));
        // Compared without settle(): a synchronous redirect is followed before go() returns.
        QCOMPARE(router.location(), QStringLiteral("/quran/page/30"));
        router.go(QStringLiteral("/quran/juz/99"));  // refused by its rule: no redirect
        QCOMPARE(describe(router.currentStack()), QStringLiteral("surahIndex|notFound"));
    }

    // The scope's router starts at "/" and goes with the scope.
    void routerProviderOwnsTheRouter()
    {
        // Watches the router without keeping it alive, so it can tell after the block whether any
        // owner is left.
        std::weak_ptr<Router> weak;
        {
            Scope scope({needsOnboardingProvider.overrideWithValue(false)});  // past the first run
            auto router = scope.read(routerProvider);
            weak = router;
            QCOMPARE(router->location(), QStringLiteral("/"));
            QCOMPARE(router->currentBranch(), 0);
            // A second read gives the same router, so whoever uses the scope shares one navigation
            // state.
            QCOMPARE(scope.read(routerProvider).get(), router.get());
        }
        // Both the local pointer and the scope are gone by now. A router still alive would mean
        // that something else holds on to it, such as a cycle of shared pointers.
        QVERIFY(weak.expired());
    }
};

QTEST_GUILESS_MAIN(RouterTest)
#include "test_router.moc"
