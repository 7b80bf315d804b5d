// The main tasks done with the keyboard alone, in the whole application:
// Tab moves the focus, Space and Return press, arrows and page keys scroll
// and turn. Choosing a city, opening a surah and scrolling it (and opening a
// verse's actions from its tile), turning three mushaf pages, searching the
// Quran, counting a zikr to completion and adding one. The focus stays where
// the person sees it: on a button whose action runs, on a shown row of every
// scrolling list after Home, End and the page keys, on a part built again
// after the time picker; Tab leaves every text field.
#include "core/router/router.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/modal_overlay.h"
#include "core/ui/page_action.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/quran/application/reading_progress.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/mushaf/page_reader.h"
#include "features/zikr/application/session_controller.h"
#include "features/zikr/data/zikr_repository.h"
#include "support/event_loop.h"
#include "support/gestures.h"
#include "support/list_keys.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/shots.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>

using namespace velu;

namespace {

struct KeyApp : test::MountedApp {
    explicit KeyApp(const QString& language = QStringLiteral("en"), bool dark = false)
        : MountedApp(test::onboardedIn(language, dark))
    {
    }

    bool activate()
    {
        root->activateWindow();
        return QTest::qWaitForWindowActive(root.get());
    }

    void go(const QString& location)
    {
        view()->router().go(location);
        QTRY_COMPARE(view()->router().location(), location);
        test::drainEventLoop(4);
    }

    static QWidget* focus() { return QApplication::focusWidget(); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = focus() ? focus() : root.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }

    // Types `text` into the focused widget as a keyboard of its script would
    // (QTest::keyClicks takes Latin-1 only).
    void type(const QString& text) { test::typeInto(focus(), text); }

    // Presses Tab until the focus is on a widget that `match` accepts; a
    // keyboard user's way to a control. Waits for it to appear first.
    bool tabTo(const std::function<bool(QWidget*)>& match, int limit = 400)
    {
        for (int i = 0; i < limit; ++i) {
            if (focus() && match(focus()))
                return true;
            press(Qt::Key_Tab);
        }
        return focus() && match(focus());
    }
    bool tabTo(const QString& name)
    {
        if (!QTest::qWaitFor([&] { return root->findChild<QWidget*>(name) != nullptr; }, 10000))
            return false;
        return tabTo([name](QWidget* w) { return w->objectName() == name; });
    }
};

QStringList threeLanguages()
{
    return {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")};
}

// Saves `count` zikrs of one phrase each, so the zikr list scrolls.
void saveZikrs(test::MountedApp& app, int count)
{
    for (int i = 0; i < count; ++i)
        test::runTask(app.scope()
                          .read(zikrRepositoryProvider)
                          ->save(Zikr{0,
                                      QStringLiteral("Zikr %1").arg(i),
                                      {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 33}},
                                      {}}));
}

// The first Tab stop of `content` shown whole in `viewport` that is a row of
// the list itself (not a text field, nor in a strip scrolling inside it).
QWidget* firstShownRow(const QWidget* viewport, const QWidget* content)
{
    for (QWidget* stop : tabStops(content)) {
        if (!test::shownWhole(viewport, stop) || qobject_cast<QLineEdit*>(stop))
            continue;
        bool nested = false;
        for (QWidget* w = stop->parentWidget(); w && w != content; w = w->parentWidget())
            nested = nested || qobject_cast<QAbstractScrollArea*>(w) != nullptr;
        if (!nested)
            return stop;
    }
    return nullptr;
}

}  // namespace

class KeyboardTasksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    void chooseACity()
    {
        KeyApp app;
        QVERIFY(app.activate());
        app.go(QStringLiteral("/prayer/place"));
        QVERIFY(app.tabTo(QStringLiteral("place-search")));
        QTest::keyClicks(app.focus(), QStringLiteral("London"));
        QVERIFY(app.tabTo(QStringLiteral("city-London")));
        app.press(Qt::Key_Space);
        QTRY_VERIFY(app.scope().read(placeProvider).has_value());
        QCOMPARE(app.scope().read(placeProvider)->name, QStringLiteral("London"));
    }

    // Into a surah from the index, down its list by pages, to the end and
    // back, and a verse's actions sheet from its tile.
    void openASurahAndScrollIt()
    {
        KeyApp app;
        QVERIFY(app.activate());
        app.go(QStringLiteral("/quran"));
        QVERIFY(app.tabTo(QStringLiteral("surah-filter")));
        QTest::keyClicks(app.focus(), QStringLiteral("36"));
        QVERIFY(app.tabTo(QStringLiteral("surah-36")));
        app.press(Qt::Key_Space);
        QTRY_COMPARE(app.location(), QStringLiteral("/quran/36"));
        QVERIFY(app.tabTo([](QWidget* w) { return qobject_cast<AyahTile*>(w) != nullptr; }));
        auto* list = app.root->findChild<LazyListView*>(QStringLiteral("reader-list"));
        QVERIFY(list);
        const qreal top = list->estimatedPosition();
        app.press(Qt::Key_PageDown);
        app.press(Qt::Key_PageDown);
        QTRY_VERIFY(list->estimatedPosition() > top);
        app.press(Qt::Key_End);
        QTRY_VERIFY(list->laidOutItems().contains(list->count() - 1));
        app.press(Qt::Key_Home);
        QTRY_VERIFY(list->laidOutItems().contains(0));
        QCOMPARE(list->itemTop(0).value_or(-1), 0.0);

        // Tab walks on from verse to verse, each brought into the view.
        QVERIFY(app.tabTo([](QWidget* w) { return w->objectName() == QStringLiteral("tile-36-5"); }));
        const auto* tile = static_cast<AyahTile*>(app.focus());
        QVERIFY(tile->visibleRegion().boundingRect().height() == tile->height());
        test::saveShot(app.root.get(), QStringLiteral("keys-ayah-tile-focus"));
        app.press(Qt::Key_Return);
        QTRY_VERIFY(app.root->findChild<ModalOverlay*>() != nullptr);
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("ayah-share")) != nullptr);
    }

    // Three pages forward with the left arrow (the book reads right to left),
    // back with Page Up and on with Space; the body names the page it shows.
    void turnThreeMushafPages()
    {
        KeyApp app;
        QVERIFY(app.activate());
        app.go(QStringLiteral("/quran/page/3"));
        QVERIFY(app.tabTo(QStringLiteral("mushaf-pages")));
        auto* reader = app.root->findChild<PageReader*>();
        QVERIFY(reader);
        for (int page : {4, 5, 6}) {
            app.press(Qt::Key_Left);
            QTRY_COMPARE(reader->currentPage(), page);
        }
        QVERIFY(app.focus() && app.focus()->objectName() == QStringLiteral("mushaf-pages"));
        test::saveShot(app.root.get(), QStringLiteral("keys-mushaf-page-6"));
        QCOMPARE(QAccessible::queryAccessibleInterface(app.focus())->text(QAccessible::Name), QStringLiteral("Page 6"));
        app.press(Qt::Key_PageUp);
        QTRY_COMPARE(reader->currentPage(), 5);
        app.press(Qt::Key_Right);
        QTRY_COMPARE(reader->currentPage(), 4);
        app.press(Qt::Key_Space);
        QTRY_COMPARE(reader->currentPage(), 5);
        app.press(Qt::Key_PageDown);
        QTRY_COMPARE(reader->currentPage(), 6);
    }

    void searchTheQuran()
    {
        KeyApp app;
        QVERIFY(app.activate());
        app.go(QStringLiteral("/quran/search"));
        QVERIFY(app.tabTo(QStringLiteral("search-field")));
        app.type(QStringLiteral("الرحمن الرحيم"));
        const auto isResult = [](QWidget* w) { return w->objectName().startsWith(QStringLiteral("result-")); };
        // The results come from the search's own thread.
        QTRY_VERIFY(std::ranges::any_of(app.root->findChildren<QWidget*>(), isResult));
        QVERIFY(app.tabTo(isResult));
        const QString result = app.focus()->objectName();
        app.press(Qt::Key_Space);
        QTRY_VERIFY(app.location().startsWith(QStringLiteral("/quran/")));
        QVERIFY(app.location() != QStringLiteral("/quran/search"));
        QVERIFY2(result.startsWith(QStringLiteral("result-")), qPrintable(result));
        // The reader opens on the verse found, not on its Back button, and
        // the focus stays there once the list has settled.
        const QStringList parts = app.location().split(u'/', Qt::SkipEmptyParts);
        QCOMPARE(parts.size(), 3);
        const QString verse = QStringLiteral("tile-%1-%2").arg(parts[1], parts[2]);
        const auto onVerse = [&] {
            return app.focus() && app.focus()->objectName() == verse && app.focus()->isVisible();
        };
        QTRY_VERIFY2(onVerse(), qPrintable(app.focus() ? app.focus()->objectName() : QStringLiteral("no focus")));
        test::drainEventLoop(8);
        QVERIFY2(onVerse(), qPrintable(app.focus() ? app.focus()->objectName() : QStringLiteral("no focus")));
        // Tab goes on to the next verse.
        app.press(Qt::Key_Tab);
        QTRY_VERIFY2(
            app.focus()
                && app.focus()->objectName() == QStringLiteral("tile-%1-%2").arg(parts[1]).arg(parts[2].toInt() + 1),
            qPrintable(app.focus() ? app.focus()->objectName() : QStringLiteral("no focus")));
    }

    // Back (pressed from the keyboard) gives the focus to what opened the
    // page, in the tab's own list and in a list of cards.
    void backFocusesTheOpener_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("ready");
        QTest::newRow("more row") << "/more"
                                  << "more-about"
                                  << "page-about";
        QTest::newRow("surah") << "/quran"
                               << "surah-36"
                               << "reader-text";
        QTest::newRow("zikr edit") << "/zikr"
                                   << "zikr-edit-%1"
                                   << "zikr-name";
    }

    void backFocusesTheOpener()
    {
        QFETCH(QString, from);
        QFETCH(QString, opener);
        QFETCH(QString, ready);
        KeyApp app;
        QVERIFY(app.activate());
        const qint64 id = test::runTask(
            app.scope()
                .read(zikrRepositoryProvider)
                ->save(
                    Zikr{0, QStringLiteral("Evening"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 3}}, {}}));
        opener.replace(QStringLiteral("%1"), QString::number(id));
        app.go(from);
        QVERIFY(app.tabTo(opener));
        app.press(Qt::Key_Space);
        QTRY_VERIFY(app.location() != from);
        QTRY_VERIFY(app.root->findChild<QWidget*>(ready) != nullptr);
        test::drainEventLoop(4);
        QVERIFY(app.tabTo(QStringLiteral("backButton")));
        app.press(Qt::Key_Space);
        QTRY_COMPARE(app.location(), from);
        QTRY_VERIFY2(app.focus() && app.focus()->objectName() == opener,
                     qPrintable(app.focus() ? app.focus()->objectName() : QStringLiteral("no focus")));
    }

    // Escape presses Back, in the reader as on a page of the More tab; the
    // platform's Back key (Alt+Left, in a right-to-left window too) does from
    // a button, which takes Left to move the focus, and from the navigation.
    void escapeGoesBack_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("on");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        struct Row {
            const char* name;
            const char* from;
            const char* to;
            const char* on;  // "page": a Tab stop of the page; "button": a button of it; else an object name
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        const Row rows[] = {
            {"reader, Escape", "/quran", "/quran/36", "page", Qt::Key_Escape, Qt::NoModifier},
            {"about, Escape", "/more", "/more/about", "page", Qt::Key_Escape, Qt::NoModifier},
            {"reader, Alt+Left on a button", "/quran", "/quran/36", "reader-more", Qt::Key_Left, Qt::AltModifier},
            {"prayer settings, Alt+Left on a button", "/prayer", "/prayer/settings", "button", Qt::Key_Left,
             Qt::AltModifier},
            {"reader, Alt+Left on the navigation", "/quran", "/quran/36", "nav-quran", Qt::Key_Left, Qt::AltModifier},
        };
        for (const QString& lang : threeLanguages()) {
            for (const Row& row : rows)
                QTest::addRow("%s, %s", qPrintable(lang), row.name)
                    << lang << row.from << row.to << row.on << int(row.key) << int(row.modifiers);
        }
    }
    void escapeGoesBack()
    {
        QFETCH(QString, lang);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, on);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        KeyApp app(lang);
        QVERIFY(app.activate());
        app.go(from);
        app.go(to);
        const auto inPage = [&](QWidget* w) { return app.page()->isAncestorOf(w); };
        if (on == QStringLiteral("page"))
            QVERIFY(app.tabTo(inPage));
        else if (on == QStringLiteral("button"))
            QVERIFY(app.tabTo([&](QWidget* w) {
                return inPage(w) && qobject_cast<QAbstractButton*>(w)
                       && w->objectName() != QStringLiteral("backButton");
            }));
        else
            QVERIFY(app.tabTo(on));
        // Alt+Left is the platform's Back, whatever the window's direction.
        if (key != Qt::Key_Escape)
            QVERIFY(QKeySequence::keyBindings(QKeySequence::Back)
                        .contains(QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key)))));
        app.press(key, Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(app.location(), from);
    }

    // F6 goes from the page to the navigation's current tab and back to
    // where the focus was on the page.
    void f6ReachesTheNavigation()
    {
        KeyApp app;
        QVERIFY(app.activate());
        const qint64 id = test::runTask(
            app.scope()
                .read(zikrRepositoryProvider)
                ->save(
                    Zikr{0, QStringLiteral("Evening"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 3}}, {}}));
        app.go(QStringLiteral("/zikr"));
        const QString share = QStringLiteral("zikr-share-%1").arg(id);
        QVERIFY(app.tabTo(share));
        app.press(Qt::Key_F6);
        QVERIFY(app.focus());
        QCOMPARE(app.focus()->objectName(), QStringLiteral("nav-zikr"));
        QVERIFY(QAccessible::queryAccessibleInterface(app.focus())->state().selected);
        app.press(Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(app.focus());
        QCOMPARE(app.focus()->objectName(), share);
    }

    // Space on the tap area counts; its name carries the count as it goes.
    // At the end the done panel takes its place in the tab order.
    void countAZikrToCompletion()
    {
        KeyApp app;
        QVERIFY(app.activate());
        const qint64 id = test::runTask(
            app.scope()
                .read(zikrRepositoryProvider)
                ->save(
                    Zikr{0, QStringLiteral("Evening"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 3}}, {}}));
        app.go(QStringLiteral("/zikr/%1/session").arg(id));
        QVERIFY(app.tabTo(QStringLiteral("zikr-tap")));
        test::saveShot(app.root.get(), QStringLiteral("keys-zikr-tap-focus"));
        QAccessibleInterface* tap = QAccessible::queryAccessibleInterface(app.focus());
        QVERIFY2(tap->text(QAccessible::Name).startsWith(QStringLiteral("0 of 3")),
                 qPrintable(tap->text(QAccessible::Name)));
        for (const QString count : {"1 of 3", "2 of 3"}) {
            app.press(Qt::Key_Space);
            QTRY_VERIFY2(tap->text(QAccessible::Name).startsWith(count), qPrintable(tap->text(QAccessible::Name)));
        }
        app.press(Qt::Key_Space);
        QTRY_VERIFY(
            VELU_FIND(QWidget, app.root, QStringLiteral("zikr-tap"))->accessibleName().indexOf(QStringLiteral(" of "))
            < 0);
        // Finished, the panel over the tap area comes before it in the tab
        // order, as it shows: Shift+Tab goes up to its buttons, which are read
        // in its message.
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("zikrStartAgain")));
        test::drainEventLoop(4);
        QCOMPARE(app.focus()->objectName(), QStringLiteral("zikr-tap"));
        QStringList order;
        for (int i = 0; i < 2; ++i) {
            app.press(Qt::Key_Backtab);
            order << (app.focus() ? app.focus()->objectName() : QStringLiteral("nothing"));
        }
        QCOMPARE(order, QStringList({QStringLiteral("zikrBackToList"), QStringLiteral("zikrStartAgain")}));
        QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(app.focus())->parent();
        QCOMPARE(panel->role(), QAccessible::Grouping);
        QVERIFY2(panel->text(QAccessible::Name).startsWith(QStringLiteral("Session complete")),
                 qPrintable(panel->text(QAccessible::Name)));
        app.press(Qt::Key_Tab);
        app.press(Qt::Key_Tab);
        QCOMPARE(app.focus()->objectName(), QStringLiteral("zikr-tap"));
    }

    // Pictures of a verse tile and the mushaf body holding the keyboard focus,
    // in three languages, light and dark; checks nothing beyond reaching them.
    void shots()
    {
        if (test::shotDir().isEmpty())
            QSKIP("VELU_SHOT_DIR names no folder");
        for (const QString language : {"en", "ar", "ur"}) {
            for (const bool dark : {false, true}) {
                KeyApp app(language, dark);
                QVERIFY(app.activate());
                const QString tag = language + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
                app.go(QStringLiteral("/quran/36"));
                QVERIFY(app.tabTo(QStringLiteral("tile-36-2")));
                test::saveShot(app.root.get(), QStringLiteral("keys-tile-") + tag);
                app.go(QStringLiteral("/quran/page/3"));
                QVERIFY(app.tabTo(QStringLiteral("mushaf-pages")));
                app.press(Qt::Key_Left);
                test::drainEventLoop(4);
                test::saveShot(app.root.get(), QStringLiteral("keys-mushaf-") + tag);
            }
        }
    }

    // A button held while its action runs keeps the focus: pressed by Space, it
    // has it while the action runs and, where it stays on the page, after.
    // One whose action takes it away (a save that leaves, a panel built
    // again) leaves the focus on a shown control that Tab stops at.
    void heldActionsKeepTheFocus()
    {
        KeyApp app(QStringLiteral("ar"));
        QVERIFY(app.activate());
        const qint64 dua = test::runTask(app.scope()
                                             .read(duasRepositoryProvider)
                                             ->saveUserDua({std::nullopt,
                                                            QStringLiteral("For my parents"),
                                                            QStringLiteral("رَبِّ ارْحَمْهُمَا كَمَا رَبَّيَانِي صَغِيرًا"),
                                                            QStringLiteral("My Lord, have mercy upon them."),
                                                            QString(),
                                                            {}}));
        test::runTask(app.scope().read(bookmarksRepositoryProvider)->add({2, 255}));
        const qint64 zikr = test::runTask(
            app.scope()
                .read(zikrRepositoryProvider)
                ->save(
                    Zikr{0, QStringLiteral("Evening"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 1}}, {}}));
        QStringList faults;
        enum class After { stays, moves };
        // `then` names where the focus goes when it moves (any shown control when empty).
        const auto holds = [&](const QString& where, const std::function<bool(QWidget*)>& match, After after,
                               const QString& then = {}) {
            QAbstractButton* button = nullptr;
            const bool found = QTest::qWaitFor(
                [&] {
                    for (auto* b : app.root->findChildren<QAbstractButton*>()) {
                        if (match(b) && b->isVisible() && b->isEnabled())
                            button = b;
                    }
                    return button != nullptr;
                },
                10000);
            if (!found) {
                faults << where + QStringLiteral(": no button");
                return;
            }
            QPointer<QAbstractButton> held = button;
            const QString name = button->objectName();
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            if (held && held->isVisible() && QApplication::focusWidget() != button)
                faults << where + QStringLiteral(": the focus left for ")
                              + (app.focus() ? app.focus()->objectName() : "nothing");
            if (!QTest::qWaitFor([&] { return !held || !isActionRunning(held); }, 10000))
                faults << where + QStringLiteral(": still running");
            test::drainEventLoop(4);
            QWidget* focus = app.focus();
            const QString on = focus ? focus->objectName() : QStringLiteral("nothing");
            if (!focus || !focus->isVisible() || !(focus->focusPolicy() & Qt::TabFocus) || !focus->isEnabled())
                faults << where + QStringLiteral(": after, the focus is on no shown control but ") + on;
            else if (after == After::stays && on != name)
                faults << where + QStringLiteral(": after, the focus is on ") + on;
            else if (after == After::moves && !then.isEmpty() && on != then)
                faults << where + QStringLiteral(": after, the focus is on ") + on + QStringLiteral(", not ") + then;
        };
        const auto named = [](const QString& key) { return [key](QWidget* w) { return w->objectName() == key; }; };

        app.go(QStringLiteral("/duas"));
        holds(
            QStringLiteral("Quranic dua favourite"),
            [](QWidget* w) { return w->objectName().startsWith(QStringLiteral("fav-q")); }, After::stays);
        VELU_FIND(QAbstractButton, app, "duas-tab-mine")->click();
        holds(QStringLiteral("user dua favourite"), named(QStringLiteral("fav-") + userDuaKey(dua)), After::stays);
        app.go(QStringLiteral("/quran/bookmarks"));
        holds(QStringLiteral("bookmark remove"), named(QStringLiteral("bookmark-2-255-remove")), After::moves);

        // Counted to the end, "Start again" gives way to the counting: the tap area takes the focus.
        app.go(QStringLiteral("/zikr/%1/session").arg(zikr));
        QVERIFY(app.tabTo(QStringLiteral("zikr-tap")));
        app.press(Qt::Key_Space);
        holds(QStringLiteral("session restart"), named(QStringLiteral("zikrStartAgain")), After::moves,
              QStringLiteral("zikr-tap"));
        // Saves that leave for the list they came from.
        app.go(QStringLiteral("/zikr"));
        app.go(QStringLiteral("/zikr/%1/edit").arg(zikr));
        holds(QStringLiteral("zikr editor save"), named(QStringLiteral("zikr-save")), After::moves);
        QTRY_COMPARE(app.location(), QStringLiteral("/zikr"));
        app.go(QStringLiteral("/quran/plans/new"));
        auto* planName = VELU_FIND(QLineEdit, app, "plan-name");
        planName->setFocus(Qt::TabFocusReason);
        app.type(QStringLiteral("المساء"));
        VELU_FIND(QAbstractButton, app, "preset-ayat_al_kursi")->click();
        holds(QStringLiteral("plan editor save"), named(QStringLiteral("plan-save")), After::moves);
        QTRY_COMPARE(app.location(), QStringLiteral("/quran/plans"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Home, End, Page Up and Page Down in every scrolling list leave the focus
    // on a row it shows (the first after Home and Page Down, the last after End
    // and Page Up), and the list stays where the key took it.
    void listKeysKeepTheFocusShown_data()
    {
        QTest::addColumn<QString>("lang");
        for (const QString& lang : threeLanguages())
            QTest::newRow(qPrintable(lang)) << lang;
    }
    void listKeysKeepTheFocusShown()
    {
        QFETCH(QString, lang);
        KeyApp app(lang);
        QVERIFY(app.activate());
        saveZikrs(app, 14);
        QStringList faults;
        const auto check = [&](const QString& where, QWidget* viewport, QWidget* content,
                               std::function<qreal()> position) {
            QWidget* row = firstShownRow(viewport, content);
            if (!row) {
                faults << where + QStringLiteral(": no row shown");
                return;
            }
            row->setFocus(Qt::TabFocusReason);
            for (const QString& fault : test::listKeyFaults(viewport, content, position))
                faults << where + QStringLiteral(": ") + fault;
        };
        const auto area = [&](const QString& where, QScrollArea* list) {
            if (!list) {
                faults << where + QStringLiteral(": no list");
                return;
            }
            QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
            check(where, list->viewport(), list->widget(),
                  [list] { return qreal(list->verticalScrollBar()->value()); });
        };
        const auto lazy = [&](const QString& where, LazyListView* list) {
            if (!list) {
                faults << where + QStringLiteral(": no list");
                return;
            }
            QTRY_VERIFY(list->count() > 0 && !list->laidOutItems().isEmpty());
            check(where, list->viewport(), list->viewport(), [list] { return list->estimatedPosition(); });
        };

        app.go(QStringLiteral("/duas"));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("duas-list")));
        test::drainEventLoop(4);
        area(QStringLiteral("duas"), app.root->findChild<QScrollArea*>(QStringLiteral("duas-list")));
        auto* search = VELU_FIND(QWidget, app, "duas-search");
        search->setFocus(Qt::TabFocusReason);
        app.type(QStringLiteral("رب"));
        test::drainEventLoop(4);
        area(QStringLiteral("duas search"), app.root->findChild<QScrollArea*>(QStringLiteral("duas-list")));
        app.go(QStringLiteral("/zikr"));
        QTRY_VERIFY(app.root->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^zikr-card-"))).size() >= 14);
        test::drainEventLoop(4);
        area(QStringLiteral("zikr"), app.root->findChild<QScrollArea*>(QStringLiteral("zikrList")));
        app.go(QStringLiteral("/quran"));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("surah-114")));
        test::drainEventLoop(4);
        area(QStringLiteral("quran index"), app.root->findChild<QScrollArea*>(QStringLiteral("surahListScroll")));
        app.go(QStringLiteral("/more"));
        test::drainEventLoop(4);
        area(QStringLiteral("more"), app.root->findChild<QScrollArea*>(QStringLiteral("more-list")));
        app.go(QStringLiteral("/quran/2"));
        QTRY_VERIFY(app.root->findChild<AyahTile*>(QStringLiteral("tile-2-2")));
        test::drainEventLoop(4);
        lazy(QStringLiteral("reader"), app.root->findChild<LazyListView*>(QStringLiteral("reader-list")));
        app.go(QStringLiteral("/quran/plans/new"));
        VELU_FIND(QAbstractButton, app, "plan-add-range")->click();
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("r-surah-114")));
        test::drainEventLoop(4);
        QWidget* firstRow = VELU_FIND(QWidget, app, "r-surah-1");
        QScrollArea* picker = nullptr;
        for (QWidget* w = firstRow; w && !picker; w = w->parentWidget())
            picker = qobject_cast<QScrollArea*>(w);
        area(QStringLiteral("surah picker"), picker);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // After "Add reminder time" and OK, the reminders are built again with the
    // new time: the new "Add reminder time" has the focus, shown.
    void timePickerGivesTheFocusBack_data()
    {
        QTest::addColumn<QString>("lang");
        for (const QString& lang : threeLanguages())
            QTest::newRow(qPrintable(lang)) << lang;
    }
    void timePickerGivesTheFocusBack()
    {
        QFETCH(QString, lang);
        KeyApp app(lang);
        QVERIFY(app.activate());
        app.go(QStringLiteral("/zikr/new"));
        QTRY_VERIFY(app.root->findChild<QAbstractButton*>(QStringLiteral("zikr-daily")));
        VELU_FIND(QAbstractButton, app, "zikr-daily")->click();
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("add-reminder")));
        test::drainEventLoop(4);
        QPointer<QWidget> opener = VELU_FIND(QWidget, app, "add-reminder");
        opener->setFocus(Qt::TabFocusReason);
        app.press(Qt::Key_Space);
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("timePickerOk")));
        VELU_FIND(QWidget, app, "timePickerOk")->setFocus(Qt::TabFocusReason);
        app.press(Qt::Key_Return);
        QTRY_VERIFY(!ModalOverlay::topmostIn(app.root.get()));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("reminder-360")));
        test::drainEventLoop(4);
        QWidget* focus = app.focus();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), QStringLiteral("add-reminder"));
        QVERIFY(focus != opener.data());
        QVERIFY(focus->isVisible() && focus->width() > 0 && focus->height() > 0);
        QVERIFY(app.page()->isAncestorOf(focus));
    }

    // Tab in every text field moves the focus on and types nothing; Shift+Tab
    // comes back.
    void tabLeavesEveryTextField()
    {
        KeyApp app;
        QVERIFY(app.activate());
        QStringList faults;
        const auto tour = [&](const QString& where) {
            const auto fields = app.root->findChildren<QWidget*>();
            int seen = 0;
            for (QWidget* w : fields) {
                auto* plain = qobject_cast<QPlainTextEdit*>(w);
                auto* rich = qobject_cast<QTextEdit*>(w);
                if ((!plain && !rich) || !w->isVisible() || (plain ? plain->isReadOnly() : rich->isReadOnly()))
                    continue;
                ++seen;
                w->setFocus(Qt::TabFocusReason);
                const QString before = plain ? plain->toPlainText() : rich->toPlainText();
                QTest::keyClick(w, Qt::Key_Tab);
                const QString after = plain ? plain->toPlainText() : rich->toPlainText();
                if (after != before)
                    faults << QStringLiteral("%1 %2: Tab typed into it").arg(where, w->objectName());
                if (app.focus() == w || w->isAncestorOf(app.focus()))
                    faults << QStringLiteral("%1 %2: Tab kept the focus").arg(where, w->objectName());
            }
            if (seen == 0)
                faults << where + QStringLiteral(": no text field");
        };
        app.go(QStringLiteral("/duas/new"));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("dua-arabic")));
        test::drainEventLoop(4);
        tour(QStringLiteral("/duas/new"));
        app.go(QStringLiteral("/zikr/new"));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("add-own")));
        VELU_FIND(QAbstractButton, app, "add-own")->click();
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("own-text")));
        test::drainEventLoop(4);
        tour(QStringLiteral("the zikr editor's own text"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void aSessionStartsOnItsTapArea_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& language : threeLanguages())
            QTest::newRow(qPrintable(language)) << language;
    }
    // A card opened with the keys opens its session with the focus on the tap
    // area: the first Space counts, and the session stays.
    void aSessionStartsOnItsTapArea()
    {
        QFETCH(QString, language);
        KeyApp app(language);
        QVERIFY(app.activate());
        const qint64 id = test::runTask(
            app.scope()
                .read(zikrRepositoryProvider)
                ->save(
                    Zikr{0, QStringLiteral("Evening"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 5}}, {}}));
        app.go(QStringLiteral("/zikr"));
        QVERIFY(app.tabTo(QStringLiteral("zikr-card-%1").arg(id)));
        app.press(Qt::Key_Return);
        const QString session = QStringLiteral("/zikr/%1/session").arg(id);
        QTRY_COMPARE(app.location(), session);
        QTRY_VERIFY(app.focus() && app.focus()->objectName() == QStringLiteral("zikr-tap"));
        test::drainEventLoop(4);
        QCOMPARE(app.focus()->objectName(), QStringLiteral("zikr-tap"));
        app.press(Qt::Key_Space);
        const auto count = [&] {
            const auto& value = app.scope().read(sessionControllerProvider(id));
            return value.hasValue() && value.value() ? value.value()->session.count : -1;
        };
        QTRY_COMPARE(count(), 1);
        app.press(Qt::Key_Space);
        QTRY_COMPARE(count(), 2);
        QCOMPARE(app.location(), session);
    }

    // "New zikr" opens with the focus on the name, which the keys then fill.
    void aNewZikrStartsOnItsName()
    {
        KeyApp app;
        QVERIFY(app.activate());
        app.go(QStringLiteral("/zikr"));
        QVERIFY(app.tabTo(QStringLiteral("zikr-add")));
        app.press(Qt::Key_Space);
        QTRY_COMPARE(app.location(), QStringLiteral("/zikr/new"));
        QTRY_VERIFY(app.focus() && app.focus()->objectName() == QStringLiteral("zikr-name"));
        test::drainEventLoop(4);
        QCOMPARE(app.focus()->objectName(), QStringLiteral("zikr-name"));
        QTest::keyClicks(app.focus(), QStringLiteral("Night"));
        QCOMPARE(VELU_FIND(QLineEdit, app.root, QStringLiteral("zikr-name"))->text(), QStringLiteral("Night"));
    }

    void focusComesIntoView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("home");
        for (const QString& language : threeLanguages()) {
            QTest::addRow("home from the rail, %s", qPrintable(language)) << language << true;
            QTest::addRow("quick-add chips, %s", qPrintable(language)) << language << false;
        }
    }
    // A focus that comes into a scrolled area from outside it is scrolled
    // into view by every area around it, either way and right to left: Tab
    // from the rail's last item into a Home scrolled to its end, and Tab into
    // the editor's quick-add strip scrolled away from its first chip.
    void focusComesIntoView()
    {
        QFETCH(QString, language);
        QFETCH(bool, home);
        KeyApp app(language);
        QVERIFY(app.activate());
        QWidget* target = nullptr;
        if (home) {
            app.root->resize(1300, 800);
            app.go(QStringLiteral("/"));
            auto* list = VELU_FIND(QScrollArea, app.root, QStringLiteral("homeList"));
            QTRY_VERIFY(list->verticalScrollBar()->maximum() > 100);
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            auto* rail = VELU_FIND(QWidget, app.root, QStringLiteral("navigationRail"));
            QTRY_VERIFY(rail->isVisible());
            const QList<QWidget*> items = tabStops(rail);
            QVERIFY(!items.isEmpty());
            items.last()->setFocus(Qt::TabFocusReason);
            app.press(Qt::Key_Tab);
            QTRY_VERIFY(app.focus()
                        && VELU_FIND(QWidget, app.root, QStringLiteral("page-home"))->isAncestorOf(app.focus()));
            target = app.focus();
        } else {
            app.go(QStringLiteral("/zikr/new"));
            auto* strip = VELU_FIND(QScrollArea, app.root, QStringLiteral("quick-add"));
            QTRY_VERIFY(strip->horizontalScrollBar()->maximum() > 100);
            auto* chip = VELU_FIND(QWidget, app.root, QStringLiteral("preset-33-33-34"));
            // Scrolled to the end away from the first chip, whichever way the strip runs.
            QScrollBar* bar = strip->horizontalScrollBar();
            bar->setValue(bar->maximum());
            if (test::shownWhole(strip->viewport(), chip))
                bar->setValue(bar->minimum());
            QVERIFY(!test::shownWhole(strip->viewport(), chip));
            QWidget* before = chip->previousInFocusChain();
            while (before != chip
                   && !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
                before = before->previousInFocusChain();
            QVERIFY(before != chip);
            before->setFocus(Qt::TabFocusReason);
            app.press(Qt::Key_Tab);
            QTRY_COMPARE(app.focus(), chip);
            target = chip;
        }
        // Inside the view of every scroll area around it.
        const auto shown = [target] {
            for (QWidget* w = target->parentWidget(); w; w = w->parentWidget()) {
                auto* area = qobject_cast<QScrollArea*>(w);
                if (area && area->widget() && area->widget()->isAncestorOf(target)
                    && !test::shownWhole(area->viewport(), target))
                    return false;
            }
            return true;
        };
        QTRY_VERIFY2(shown(), qPrintable(QStringLiteral("%1 at %2")
                                             .arg(target->objectName())
                                             .arg(target->mapTo(app.root.get(), QPoint(0, 0)).x())));
        test::saveShot(app.root.get(),
                       QStringLiteral("keys-focus-in-view-%1-%2").arg(home ? "home" : "chips", language));
    }

    void addAZikr()
    {
        KeyApp app;
        QVERIFY(app.activate());
        app.go(QStringLiteral("/zikr/new"));
        QVERIFY(app.tabTo(QStringLiteral("zikr-name")));
        QTest::keyClicks(app.focus(), QStringLiteral("Night"));
        QVERIFY(app.tabTo(QStringLiteral("phrase-0")));
        app.press(Qt::Key_Space);
        QVERIFY(app.tabTo(QStringLiteral("zikr-save")));
        app.press(Qt::Key_Space);
        QTRY_VERIFY(app.location() != QStringLiteral("/zikr/new"));
        const QList<Zikr> all = test::runTask(app.scope().read(zikrRepositoryProvider)->all());
        QVERIFY(std::any_of(all.begin(), all.end(), [](const Zikr& z) { return z.name == QStringLiteral("Night"); }));
    }
};

QTEST_MAIN(KeyboardTasksTest)
#include "test_keyboard_tasks.moc"
