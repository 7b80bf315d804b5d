// What a screen reader hears of the whole application through the real
// accessibility bus (the launcher's bus, Qt's bridge on the X display, a
// listener of the at-spi client library), in English, Arabic and Urdu: the
// messages said at once are notifications that show; a description, name or value
// that changes is told as it changes; no object that takes the focus is
// unnamed; the focus lands where the person is after the save dialog, F6
// into a scrolled page and a search result; the keys that go back and open a
// menu reach named objects; the calendar's days are named in the interface's
// words. The in-process tests hear Qt's
// events; these hear what the bridge carries of them.
#include "core/l10n/locale_controller.h"
#include "core/location/location_service.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "core/ui/snack_bar.h"
#include "features/audio/application/plans_controller.h"
#include "features/quran/presentation/search_page.h"
#include "features/zikr/data/zikr_repository.h"
#include "l10n/gen/app_localizations.h"
#include "support/access_bus.h"
#include "support/event_loop.h"
#include "support/fake_location.h"
#include "support/file_dialog.h"
#include "support/gestures.h"
#include "support/mounted_app.h"
#include "support/recitation_fixture.h"
#include "support/run_task.h"
#include "support/screen_tour.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using velu::test::runTask;

using namespace velu;
using namespace std::chrono_literals;

namespace {

void inEveryLanguage()
{
    QTest::addColumn<QString>("lang");
    for (const char* lang : {"en", "ar", "ur"})
        QTest::newRow(lang) << QString::fromLatin1(lang);
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}

// Waits for a key sent as the window system gives it to be handled. Qt's
// bridge holds every such key until the accessibility registry has answered
// whether a screen reader takes it, then posts it to the widget it was for:
// the key has been handled once its release comes back posted.
class KeyArrival : public QObject {
public:
    KeyArrival(Qt::Key key, const QString& text) : m_key(key), m_text(text) { qApp->installEventFilter(this); }
    bool wait()
    {
        if (QTest::qWaitFor([this] { return m_arrived; }, 10000))
            return true;
        qWarning() << "the key" << m_key << m_text << "never came back from the accessibility bridge";
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && !event->spontaneous()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            m_arrived = m_arrived || (key->key() == m_key && (m_text.isEmpty() || key->text() == m_text));
        }
        return false;
    }

private:
    Qt::Key m_key;
    QString m_text;
    bool m_arrived = false;
};

// A key as the window system gives it: to the window, which hands it to the
// focus through shortcuts, filters and the widgets that take keys.
void pressOnWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   const QString& text = {})
{
    KeyArrival arrival(key, text);
    if (text.isEmpty())
        QTest::keyClick(window->windowHandle(), key, modifiers);
    else
        QTest::sendKeyEvent(QTest::Click, window->windowHandle(), key, text, modifiers);
    arrival.wait();
    QApplication::processEvents();
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

QString describeFocus()
{
    return focused() ? focused()->objectName() : QStringLiteral("no focus");
}

// Whether the listener placed the object at `record` inside its window.
bool insideItsWindow(const nlohmann::json& record)
{
    const auto box = [&record](const char* key) -> std::optional<QRect> {
        const auto it = record.find(key);
        if (it == record.end() || !it->is_array() || it->size() != 4
            || !std::ranges::all_of(*it, [](const nlohmann::json& n) { return n.is_number(); }))
            return std::nullopt;
        return QRect((*it)[0].get<int>(), (*it)[1].get<int>(), (*it)[2].get<int>(), (*it)[3].get<int>());
    };
    const std::optional<QRect> at = box("at");
    const std::optional<QRect> window = box("window");
    if (!at || !window)
        return false;
    const QRect object = *at;
    const QRect frame = *window;
    return frame.intersects(object) && object.top() >= frame.top() && object.top() < frame.bottom();
}

// The first widget of `app` that shows and whose name starts with `prefix`.
QWidget* shownNamed(const test::MountedApp& app, const QString& prefix)
{
    for (QWidget* w : app.root->findChildren<QWidget*>()) {
        if (w->objectName().startsWith(prefix) && w->isVisible())
            return w;
    }
    return nullptr;
}

struct BusApp : test::MountedApp {
    using MountedApp::MountedApp;
    bool activate()
    {
        root->activateWindow();
        return QTest::qWaitForWindowActive(root.get());
    }
    void setLanguage(const QString& lang)
    {
        test::runTask(scope().notifier(localeControllerProvider).set(lang));
        test::drainEventLoop(4);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        pressOnWindow(root.get(), key, modifiers);
    }
    // A zikr of one phrase said `repeat` times; `daily`: due once every day.
    qint64 saveZikr(int repeat, bool daily = false)
    {
        std::optional<ZikrSchedule> schedule;
        if (daily)
            schedule = ZikrSchedule{.start = LocalDay::fromDate(QDate::currentDate().addDays(-1))};
        return test::runTask(scope()
                                 .read(zikrRepositoryProvider)
                                 ->save(Zikr{0,
                                             QStringLiteral("Evening"),
                                             {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, repeat}},
                                             schedule}));
    }
    // Counts the zikr's session to its end with the keys, on its tap area.
    bool countToTheEnd(qint64 id, int repeat)
    {
        if (!open(QStringLiteral("/zikr/%1/session").arg(id), QStringLiteral("zikr-tap")))
            return false;
        root->findChild<QWidget*>(QStringLiteral("zikr-tap"))->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < repeat; ++i)
            key(Qt::Key_Space);
        return QTest::qWaitFor([this] { return root->findChild<QWidget*>(QStringLiteral("zikrStartAgain")); }, 10000);
    }
};

// What the listener should hear after a case's keys: a focus event from an
// object of `role` (any when empty) named `name`, or, for kind "shown", an
// object that shows named so. A case that went wrong says why in `fault`.
struct Heard {
    QString kind;
    QString name;
    QString role;
    QString fault;
};

Heard fault(const QString& why)
{
    return {.fault = why};
}

Heard focusOn(QWidget* widget, const QString& role = {})
{
    if (!widget)
        return fault(QStringLiteral("no focus"));
    return {QStringLiteral("focus"), accessibleName(widget), role, {}};
}

struct KeyCase {
    const char* name;
    std::function<Heard(BusApp&)> run;
};

// Back by the keys, with the focus on a button of the reader.
Heard backFromAButton(BusApp& app, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!app.open(QStringLiteral("/quran"), QStringLiteral("surah-list"))
        || !app.open(QStringLiteral("/quran/36"), QStringLiteral("reader-more")))
        return fault(QStringLiteral("the reader did not open"));
    app.root->findChild<QWidget*>(QStringLiteral("reader-more"))->setFocus(Qt::TabFocusReason);
    app.key(key, modifiers);
    if (!QTest::qWaitFor([&] { return app.location() == QStringLiteral("/quran"); }, 10000))
        return fault(QStringLiteral("still at ") + app.location());
    if (!QTest::qWaitFor([&] { return focused() && app.page()->isAncestorOf(focused()); }, 10000))
        return fault(QStringLiteral("the focus is on ") + describeFocus());
    return focusOn(focused());
}

// Text typed as the window system gives it, a key at a time.
void typeOnWindow(QWidget* window, const QString& text)
{
    for (QChar c : text)
        pressOnWindow(window, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

// A query typed with the keys, Tab to its first result and `open` on it: the
// reader opens with the focus on that verse.
Heard searchResultByKeys(BusApp& app, Qt::Key open)
{
    const QString query = QStringLiteral("الرحمن الرحيم");
    if (!app.open(QStringLiteral("/quran/search"), QStringLiteral("search-field")))
        return fault(QStringLiteral("the search did not open"));
    auto* page = qobject_cast<SearchPage*>(app.page());
    if (!page || focused() != page->field())
        return fault(QStringLiteral("the focus is on ") + describeFocus());
    typeOnWindow(app.root.get(), query);
    if (!QTest::qWaitFor([&] { return page->query() == query && shownNamed(app, QStringLiteral("result-")); }, 20000))
        return fault(QStringLiteral("no result for ") + page->query());
    QStringList walk;
    for (int i = 0; i < 40 && !(focused() && focused()->objectName().startsWith(QStringLiteral("result-"))); ++i) {
        app.key(Qt::Key_Tab);
        walk << describeFocus();
    }
    if (!focused() || !focused()->objectName().startsWith(QStringLiteral("result-")))
        return fault(QStringLiteral("Tab went ") + walk.join(QStringLiteral(", ")));
    const QStringList parts = focused()->objectName().split(u'-');
    app.key(open);
    const QString tile = QStringLiteral("tile-%1-%2").arg(parts[1], parts[2]);
    if (!QTest::qWaitFor([&] { return focused() && focused()->objectName() == tile; }, 10000))
        return fault(QStringLiteral("the focus is on ") + describeFocus() + QStringLiteral(", not ") + tile);
    return focusOn(focused());
}

// The poster's chosen style, reached by Tab from where the share page puts the focus.
QAbstractButton* tabToTheStyles(BusApp& app)
{
    if (!app.open(QStringLiteral("/duas/share/q:2:201-201"), QStringLiteral("poster-share"))
        || !QTest::qWaitFor([&] { return focused() && app.page()->isAncestorOf(focused()); }, 10000))
        return nullptr;
    for (int i = 0; i < 10 && !focused()->objectName().startsWith(QStringLiteral("poster-style-")); ++i)
        app.key(Qt::Key_Tab);
    auto* style = qobject_cast<QAbstractButton*>(focused());
    return style && style->objectName().startsWith(QStringLiteral("poster-style-")) ? style : nullptr;
}

const KeyCase kKeyCases[] = {
    // The styles are one Tab stop, the chosen one; Right chooses the style on
    // its right and takes the focus there, over the poster built again.
    {"style by arrow",
     [](BusApp& app) {
         QAbstractButton* from = tabToTheStyles(app);
         if (!from || !from->isChecked())
             return fault(QStringLiteral("Tab came to ") + describeFocus());
         app.key(Qt::Key_Right);
         test::drainEventLoop(4);
         auto* now = qobject_cast<QAbstractButton*>(focused());
         if (!now || now == from || !now->objectName().startsWith(QStringLiteral("poster-style-")))
             return fault(QStringLiteral("the focus is on ") + describeFocus());
         if (!now->isChecked() || from->isChecked())
             return fault(QStringLiteral("the choice did not move"));
         if (now->mapToGlobal(QPoint(0, 0)).x() <= from->mapToGlobal(QPoint(0, 0)).x())
             return fault(QStringLiteral("the focus went left"));
         return focusOn(now, QStringLiteral("radio button"));
     }},
    {"styles' one Tab stop",
     [](BusApp& app) {
         if (!tabToTheStyles(app))
             return fault(QStringLiteral("Tab came to ") + describeFocus());
         app.key(Qt::Key_Tab);
         if (!focused() || focused()->objectName().startsWith(QStringLiteral("poster-style-"))
             || !app.page()->isAncestorOf(focused()))
             return fault(QStringLiteral("the focus is on ") + describeFocus());
         return focusOn(focused());
     }},
    {"search result by Return", [](BusApp& app) { return searchResultByKeys(app, Qt::Key_Return); }},
    {"search result by Space", [](BusApp& app) { return searchResultByKeys(app, Qt::Key_Space); }},
    {"Alt+Left on a button", [](BusApp& app) { return backFromAButton(app, Qt::Key_Left, Qt::AltModifier); }},
    {"Escape on a button", [](BusApp& app) { return backFromAButton(app, Qt::Key_Escape, Qt::NoModifier); }},
    // The reader's "More options" opens with its first entry active.
    {"menu",
     [](BusApp& app) {
         if (!app.open(QStringLiteral("/quran/2"), QStringLiteral("reader-more")))
             return fault(QStringLiteral("the reader did not open"));
         app.root->findChild<QWidget*>(QStringLiteral("reader-more"))->setFocus(Qt::TabFocusReason);
         app.key(Qt::Key_Space);
         QMenu* menu = nullptr;
         if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 10000))
             return fault(QStringLiteral("no menu"));
         const QList<QAction*> actions = menu->actions();
         const auto first =
             std::ranges::find_if(actions, [](QAction* a) { return a->isVisible() && !a->isSeparator(); });
         if (first == actions.end())
             return fault(QStringLiteral("an empty menu"));
         return Heard{QStringLiteral("focus"), (*first)->text().remove(u'&'), QStringLiteral("menu item"), {}};
     }},
    // The share page opens with the focus on a named control.
    {"share page",
     [](BusApp& app) {
         if (!app.open(QStringLiteral("/duas")))
             return fault(QStringLiteral("the duas did not open"));
         QWidget* share = nullptr;
         if (!QTest::qWaitFor([&] { return (share = shownNamed(app, QStringLiteral("share-q"))); }, 10000))
             return fault(QStringLiteral("no share button"));
         share->setFocus(Qt::TabFocusReason);
         app.key(Qt::Key_Space);
         if (!QTest::qWaitFor(
                 [&] {
                     return focused() && app.page()->objectName() == QStringLiteral("dua-share-page")
                            && app.page()->isAncestorOf(focused());
                 },
                 10000))
             return fault(QStringLiteral("the focus is on ") + describeFocus());
         test::drainEventLoop(4);
         return focusOn(focused());
     }},
    // The poster's preview is a picture of the one window, named by its style and shape.
    {"poster preview",
     [](BusApp& app) {
         if (!app.open(QStringLiteral("/duas/share/q:2:201-201"), QStringLiteral("poster-preview")))
             return fault(QStringLiteral("the share page did not open"));
         QWidget* preview = app.root->findChild<QWidget*>(QStringLiteral("poster-preview"));
         QAccessibleInterface* face = QAccessible::queryAccessibleInterface(preview);
         if (face->role() != QAccessible::Graphic)
             return fault(QStringLiteral("the preview is no picture"));
         return Heard{QStringLiteral("shown"), accessibleName(preview), {}, {}};
     }},
    // A zikr card tells its new name once its session is counted to the end.
    {"zikr card",
     [](BusApp& app) {
         const qint64 id = app.saveZikr(3, true);
         const QString key = QStringLiteral("zikr-card-%1").arg(id);
         if (!app.open(QStringLiteral("/zikr"), key))
             return fault(QStringLiteral("no zikr card"));
         QWidget* card = app.root->findChild<QWidget*>(key);
         const QString counted = accessibleName(card);
         if (!app.countToTheEnd(id, 3))
             return fault(QStringLiteral("the session did not end"));
         // Back to the list, which kept the card.
         app.key(Qt::Key_Left, Qt::AltModifier);
         if (!QTest::qWaitFor([&] { return app.location() == QStringLiteral("/zikr"); }, 10000)
             || app.root->findChild<QWidget*>(key) != card)
             return fault(QStringLiteral("not back on the same list"));
         if (!QTest::qWaitFor([&] { return accessibleName(card) != counted; }, 10000))
             return fault(QStringLiteral("the card still reads ") + counted);
         return Heard{QStringLiteral("name"), accessibleName(card), {}, {}};
     }},
    // The zikr calendar's days are named in the interface's words and digits.
    {"calendar day",
     [](BusApp& app) {
         const qint64 id = app.saveZikr(1);
         if (!app.countToTheEnd(id, 1))
             return fault(QStringLiteral("the session did not end"));
         if (!app.open(QStringLiteral("/zikr"), QStringLiteral("zikr-month")))
             return fault(QStringLiteral("no calendar"));
         QWidget* day = nullptr;
         if (!QTest::qWaitFor([&] { return (day = shownNamed(app, QStringLiteral("day-"))); }, 10000))
             return fault(QStringLiteral("no day marked"));
         const QString iso = day->objectName().mid(4);
         if (accessibleName(day).isEmpty() || accessibleName(day).contains(iso))
             return fault(QStringLiteral("the day is named ") + accessibleName(day));
         return Heard{QStringLiteral("shown"), accessibleName(day), {}, {}};
     }},
};

}  // namespace

class AccessBusTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::AccessListener> m_listener;

    test::AccessListener& listener() { return *m_listener; }
    nlohmann::json heard(const QString& kind, const QString& text, const QString& role = {})
    {
        return listener().waitFor([&](const nlohmann::json& r) { return test::heardAs(r, kind, text, role); });
    }
    QString heardSoFar() const
    {
        QStringList lines;
        for (const nlohmann::json& record : m_listener->heard())
            lines << test::oneLine(record);
        return lines.join(u'\n');
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens();
        test::useWidgetFileDialogs();
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The bridge comes on once it has joined the accessibility bus.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
        m_listener = std::make_unique<test::AccessListener>();
        QVERIFY2(m_listener->start(), qPrintable(m_listener->error()));
    }
    void init() { listener().clear(); }
    void cleanupTestCase() { m_listener.reset(); }

    // The Mataf check's answer reaches the bus as a notification that shows, named
    // by the message.
    void matafAnswerReachesTheBus_data() { inEveryLanguage(); }
    void matafAnswerReachesTheBus()
    {
        QFETCH(QString, lang);
        auto location = std::make_shared<test::FakeLocationService>();
        location->nextResult = LocationFix{51.5074, -0.1278, 20};
        BusApp app(
            {.language = lang,
             .place = test::tourPlace(),
             .overrides = {locationServiceProvider.overrideWithValue(std::shared_ptr<LocationService>(location))}});
        QVERIFY(app.activate());
        QVERIFY(app.open(QStringLiteral("/tawaf"), QStringLiteral("matafCheckButton")));
        const QString answer = AppLocalizations::of(app.page()).matafOutside();
        listener().clear();
        auto* check = VELU_FIND(QWidget, app, "matafCheckButton");
        check->setFocus(Qt::TabFocusReason);
        press(check, Qt::Key_Space);
        const nlohmann::json alert = heard(QStringLiteral("showing"), answer, QStringLiteral("notification"));
        QVERIFY2(!alert.empty(), qPrintable(heardSoFar()));
    }

    // A plan's failed download: its snack bar reaches the bus as a notification.
    void planDownloadFailureReachesTheBus_data() { inEveryLanguage(); }
    void planDownloadFailureReachesTheBus()
    {
        QFETCH(QString, lang);
        auto service = std::make_unique<test::RecitationService>();
        auto player = std::make_shared<test::ScriptedPlayer>();
        test::AppSeed seed{.language = lang, .place = test::tourPlace()};
        QTemporaryDir cache;
        seed.overrides = service->overrides(cache.path(), player);
        BusApp app(seed);
        QVERIFY(app.activate());
        test::runTask(app.scope()
                          .notifier(plansProvider)
                          .save(RecitationPlan{
                              QStringLiteral("p1"), QStringLiteral("Evening"), 7, {PlanStep{18, 1, std::nullopt, 1}}}),
                      10s);
        QVERIFY(app.open(QStringLiteral("/quran/plans"), QStringLiteral("plan-download-p1")));
        service->setDown(true);
        listener().clear();
        auto* download = VELU_FIND(QAbstractButton, app, "plan-download-p1");
        download->setFocus(Qt::TabFocusReason);
        press(download, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(app.page()), 20000);
        const QString message = SnackBar::current(app.page())->text();
        const nlohmann::json alert = heard(QStringLiteral("showing"), message, QStringLiteral("notification"));
        QVERIFY2(!alert.empty(), qPrintable(heardSoFar()));
    }
    // What a control tells changes with it, and the bridge carries the
    // change: the reader's Back and "More options" descriptions and its
    // body's name through Arabic, Urdu and English; the Theme row's value
    // after another theme; a dua's favourite button after it is pressed.
    void changesReachTheBus()
    {
        BusApp app({.language = QStringLiteral("ar"), .place = test::tourPlace()});
        QVERIFY(app.activate());
        QVERIFY(app.open(QStringLiteral("/quran/2"), QStringLiteral("reader-text")));
        QStringList faults;
        const auto expect = [&](const QString& kind, const QString& what, const QString& text) {
            if (text.isEmpty())
                faults << what + QStringLiteral(": nothing to hear");
            else if (heard(kind, text).empty())
                faults << QStringLiteral("%1: no %2 change to \"%3\"").arg(what, kind, text);
        };
        for (const char* lang : {"ur", "en"}) {
            listener().clear();
            app.setLanguage(QString::fromLatin1(lang));
            const QString in = QStringLiteral(" (") + QString::fromLatin1(lang) + u')';
            expect(QStringLiteral("description"), QStringLiteral("Back") + in,
                   VELU_FIND(QWidget, app, "backButton")->toolTip());
            expect(QStringLiteral("description"), QStringLiteral("More options") + in,
                   VELU_FIND(QWidget, app, "reader-more")->toolTip());
            for (QWidget* body : app.page()->findChildren<QWidget*>()) {
                if (body->property("veluReadBody").toBool() && body->isVisible())
                    expect(QStringLiteral("name"), QStringLiteral("reader body") + in, accessibleName(body));
            }
        }

        QVERIFY(app.open(QStringLiteral("/more"), QStringLiteral("more-theme")));
        listener().clear();
        // What the reader holds: the row as it read it.
        QAccessibleInterface* theme = QAccessible::queryAccessibleInterface(VELU_FIND(QWidget, app, "more-theme"));
        const QString beige = theme->text(QAccessible::Description);
        test::runTask(app.scope().notifier(themeChoiceProvider).set(ThemeChoice::dark));
        test::drainEventLoop(4);
        QVERIFY(theme->text(QAccessible::Description) != beige);
        expect(QStringLiteral("description"), QStringLiteral("Theme row"), theme->text(QAccessible::Description));

        QVERIFY(app.open(QStringLiteral("/duas")));
        QAbstractButton* favourite = nullptr;
        QTRY_VERIFY((favourite = qobject_cast<QAbstractButton*>(shownNamed(app, QStringLiteral("fav-")))));
        const QString before = favourite->toolTip();
        listener().clear();
        favourite->setFocus(Qt::TabFocusReason);
        press(favourite, Qt::Key_Space);
        QTRY_VERIFY(favourite->toolTip() != before);
        expect(QStringLiteral("description"), QStringLiteral("favourite"), favourite->toolTip());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n') + u'\n' + heardSoFar()));
    }

    // Keys a person presses and what the bus carries of them, in each
    // language: a search typed a key at a time and its result reached by Tab
    // and opened by Return or Space; the poster's styles as one Tab stop
    // whose arrows move the choice; Back from a button by Alt+Left and
    // Escape, the menu's first entry, the share page's first focus; a zikr
    // card's new count; the poster's preview and the calendar's day names.
    void keysReachTheBus_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("index");
        for (const char* lang : {"en", "ar", "ur"}) {
            for (int i = 0; i < int(std::size(kKeyCases)); ++i)
                QTest::addRow("%s, %s", lang, kKeyCases[i].name) << QString::fromLatin1(lang) << i;
        }
    }
    void keysReachTheBus()
    {
        QFETCH(QString, lang);
        QFETCH(int, index);
        BusApp app({.language = lang, .place = test::tourPlace()});
        QVERIFY(app.activate());
        listener().clear();
        const Heard expected = kKeyCases[index].run(app);
        QVERIFY2(expected.fault.isEmpty(), qPrintable(expected.fault));
        QVERIFY2(!expected.name.isEmpty(), "nothing to hear");
        if (expected.kind == QStringLiteral("shown")) {
            const nlohmann::json items =
                listener().ask(QStringLiteral("shown")).value("items", nlohmann::json::array());
            const bool found = std::ranges::any_of(
                items, [&](const nlohmann::json& item) { return test::textOf(item, "name") == expected.name; });
            QVERIFY2(found, qPrintable(expected.name + QStringLiteral(" is not on the bus")));
            return;
        }
        const nlohmann::json focus = heard(expected.kind, expected.name, expected.role);
        QVERIFY2(!focus.empty(), qPrintable(expected.name + u'\n' + heardSoFar()));
    }

    // No object that takes the focus is unnamed, on the main routes and the
    // poster's share page, and the application shows one named window.
    void noUnnamedFocusableObject_data() { inEveryLanguage(); }
    void noUnnamedFocusableObject()
    {
        QFETCH(QString, lang);
        BusApp app({.language = lang, .place = test::tourPlace()});
        QVERIFY(app.activate());
        QStringList faults;
        for (const test::Screen& screen : QList<test::Screen>{{"/", "page-home"},
                                                              {"/quran", "surah-list"},
                                                              {"/quran/2", "reader-text"},
                                                              {"/quran/search", "page-search"},
                                                              {"/prayer", "page-prayer"},
                                                              {"/zikr", {}},
                                                              {"/duas", {}},
                                                              {"/tawaf", {}},
                                                              {"/qibla", "page-qibla"},
                                                              {"/more", "page-more"},
                                                              {"/more/about", "page-about"},
                                                              {"/duas/share/q:2:201-201", "poster-share"}}) {
            if (!test::openScreen(app, screen)) {
                faults << screen.location + QStringLiteral(": did not open");
                continue;
            }
            // A walk that found nothing focusable had its calls go unanswered (a busy
            // machine: every page has its navigation to focus), and is walked again.
            nlohmann::json answer = listener().ask(QStringLiteral("unnamed"));
            const auto listed = [&answer] { return answer.contains("items") && answer["items"].is_array(); };
            for (int again = 0; again < 3 && listed() && test::numberOf(answer, "focusable") == 0; ++again) {
                QTest::qWait(500);
                answer = listener().ask(QStringLiteral("unnamed"));
            }
            if (!listed()) {
                faults << screen.location + QStringLiteral(": the listener found no application");
                continue;
            }
            if (test::numberOf(answer, "focusable") == 0)
                faults << screen.location
                              + QStringLiteral(": the listener found nothing to focus (%1 calls unanswered)")
                                    .arg(test::numberOf(answer, "failed"));
            for (const nlohmann::json& item : answer["items"])
                faults << screen.location + QStringLiteral(": ") + test::oneLine(item);
            // What shows is one window, named (a poster's preview is a part of it).
            const nlohmann::json windows =
                listener().ask(QStringLiteral("windows")).value("items", nlohmann::json::array());
            const auto shows = [](const nlohmann::json& w) {
                return w.is_object() && w.contains("showing") && w["showing"] == true;
            };
            const auto unnamed = [&](const nlohmann::json& w) { return shows(w) && test::textOf(w, "name").isEmpty(); };
            if (std::ranges::count_if(windows, shows) != 1 || std::ranges::any_of(windows, unnamed))
                faults << screen.location + QStringLiteral(": windows ") + test::oneLine(windows);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // After the save dialog the focus is back on the button that opened it.
    void saveDialogGivesTheFocusBack()
    {
        BusApp app({.language = QStringLiteral("en"), .place = test::tourPlace()});
        QVERIFY(app.activate());
        QVERIFY(app.open(QStringLiteral("/duas/share/q:2:201-201"), QStringLiteral("poster-share")));
        auto* share = VELU_FIND(QPushButton, app, "poster-share");
        QTRY_VERIFY(share->isEnabled());
        share->setFocus(Qt::TabFocusReason);
        press(share, Qt::Key_Space);
        QTemporaryDir target;
        listener().clear();
        VELU_CHECKED(test::acceptFileDialog(target.filePath(QStringLiteral("dua.png"))));
        QTRY_VERIFY(share->isEnabled());
        // The window manager's part: the window is active again once the dialog has gone.
        QVERIFY(app.activate());
        QTRY_VERIFY2(focused() == share, qPrintable(describeFocus()));
        QVERIFY2(!heard(QStringLiteral("focus"), accessibleName(share)).empty(), qPrintable(heardSoFar()));
    }

    // F6 into a scrolled page focuses a control that shows.
    void f6IntoAScrolledPage()
    {
        BusApp app({.language = QStringLiteral("en"), .place = test::tourPlace()});
        QVERIFY(app.activate());
        QVERIFY(app.open(QStringLiteral("/more"), QStringLiteral("page-more")));
        auto* list = VELU_FIND(QScrollArea, app, "more-list");
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        VELU_FIND(QWidget, app, "nav-more")->setFocus(Qt::TabFocusReason);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        test::drainEventLoop(4);
        listener().clear();
        press(focused(), Qt::Key_F6);
        QVERIFY(focused() && app.page()->isAncestorOf(focused()));
        QVERIFY2(!focused()->visibleRegion().isEmpty(), qPrintable(describeFocus()));
        const nlohmann::json focus = heard(QStringLiteral("focus"), accessibleName(focused()));
        QVERIFY2(!focus.empty(), qPrintable(heardSoFar()));
        QVERIFY2(insideItsWindow(focus), qPrintable(test::oneLine(focus)));
    }

    // A search result opens the reader with the focus on its verse.
    void searchResultFocusesItsVerse()
    {
        BusApp app({.language = QStringLiteral("en"), .place = test::tourPlace()});
        QVERIFY(app.activate());
        QVERIFY(app.open(QStringLiteral("/quran/search"), QStringLiteral("search-field")));
        VELU_FIND(QWidget, app, "search-field")->setFocus(Qt::TabFocusReason);
        test::typeInto(focused(), QStringLiteral("الرحمن الرحيم"));
        QWidget* result = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((result = shownNamed(app, QStringLiteral("result-"))), 20000);
        const QStringList parts = result->objectName().split(u'-');
        result->setFocus(Qt::TabFocusReason);
        listener().clear();
        press(result, Qt::Key_Space);
        const QString tile = QStringLiteral("tile-%1-%2").arg(parts[1], parts[2]);
        QTRY_VERIFY2(focused() && focused()->objectName() == tile, qPrintable(describeFocus()));
        QVERIFY2(!heard(QStringLiteral("focus"), accessibleName(focused())).empty(), qPrintable(heardSoFar()));
    }
};

int main(int argc, char** argv)
{
    return velu::test::runOnAccessBus(argc, argv, [](int count, char** arguments) {
        QApplication app(count, arguments);
        AccessBusTest test;
        return QTest::qExec(&test, count, arguments);
    });
}

#include "test_access_bus.moc"
