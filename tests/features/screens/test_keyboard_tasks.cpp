// The main tasks done with the keyboard alone, in the whole application:
// Tab moves the focus, Space and Return press, arrows and page keys scroll
// and turn. Choosing a city, opening a surah and scrolling it (and opening a
// verse's actions from its tile), turning three mushaf pages, searching the
// Quran, counting a zikr to completion and adding one.
#include "core/router/router.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/modal_overlay.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/mushaf/page_reader.h"
#include "features/zikr/data/zikr_repository.h"
#include "support/event_loop.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/shots.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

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
    void type(const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focus(), &down);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focus(), &up);
        }
        QApplication::processEvents();
    }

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
        QVERIFY(app.tabTo([](QWidget* w) { return w->objectName().startsWith(QStringLiteral("result-")); }));
        const QString result = app.focus()->objectName();
        app.press(Qt::Key_Space);
        QTRY_VERIFY(app.location().startsWith(QStringLiteral("/quran/")));
        QVERIFY(app.location() != QStringLiteral("/quran/search"));
        QVERIFY2(result.startsWith(QStringLiteral("result-")), qPrintable(result));
    }

    // Space on the tap area counts; its name carries the count as it goes.
    void countAZikrToCompletion()
    {
        KeyApp app;
        QVERIFY(app.activate());
        const qint64 id = test::runTask(app.scope().read(zikrRepositoryProvider)->save(
            Zikr{0, QStringLiteral("Evening"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 3}}, {}}));
        app.go(QStringLiteral("/zikr/%1/session").arg(id));
        QVERIFY(app.tabTo(QStringLiteral("zikr-tap")));
        test::saveShot(app.root.get(), QStringLiteral("keys-zikr-tap-focus"));
        QAccessibleInterface* tap = QAccessible::queryAccessibleInterface(app.focus());
        QVERIFY2(tap->text(QAccessible::Name).startsWith(QStringLiteral("0 of 3")), qPrintable(tap->text(QAccessible::Name)));
        for (const QString count : {"1 of 3", "2 of 3"}) {
            app.press(Qt::Key_Space);
            QTRY_VERIFY2(tap->text(QAccessible::Name).startsWith(count), qPrintable(tap->text(QAccessible::Name)));
        }
        app.press(Qt::Key_Space);
        QTRY_VERIFY(VELU_FIND(QWidget, app.root, QStringLiteral("zikr-tap"))->accessibleName().indexOf(QStringLiteral(" of ")) < 0);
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
