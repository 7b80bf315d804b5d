// What a screen reader hears of the whole application through the real
// accessibility bus (the launcher's bus, Qt's bridge on the X display, a
// listener of the at-spi client library), in English, Arabic and Urdu: the
// messages said at once are alerts that show; a description, name or value
// that changes is told as it changes; no object that takes the focus is
// unnamed; the focus lands where the person is after the save dialog, F6
// into a scrolled page and a search result. The in-process tests hear Qt's
// events; these hear what the bridge carries of them.
#include "core/l10n/locale_controller.h"
#include "core/location/location_service.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "core/ui/snack_bar.h"
#include "features/audio/application/plans_controller.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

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
bool insideItsWindow(const QJsonObject& record)
{
    const QJsonArray at = record.value("at").toArray();
    const QJsonArray window = record.value("window").toArray();
    if (at.size() != 4 || window.size() != 4)
        return false;
    const QRect object(at[0].toInt(), at[1].toInt(), at[2].toInt(), at[3].toInt());
    const QRect frame(window[0].toInt(), window[1].toInt(), window[2].toInt(), window[3].toInt());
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
};

}  // namespace

class AccessBusTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::AccessListener> m_listener;

    test::AccessListener& listener() { return *m_listener; }
    QJsonObject heard(const QString& kind, const QString& text, const QString& role = {})
    {
        return listener().waitFor([&](const QJsonObject& r) { return test::heardAs(r, kind, text, role); });
    }
    QString heardSoFar() const
    {
        QStringList lines;
        for (const QJsonObject& record : m_listener->heard())
            lines << QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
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

    // The Mataf check's answer reaches the bus as an alert that shows, named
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
        const QJsonObject alert = heard(QStringLiteral("showing"), answer, QStringLiteral("alert"));
        QVERIFY2(!alert.isEmpty(), qPrintable(heardSoFar()));
    }

    // A plan's failed download: its snack bar reaches the bus as an alert.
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
        const QJsonObject alert = heard(QStringLiteral("showing"), message, QStringLiteral("alert"));
        QVERIFY2(!alert.isEmpty(), qPrintable(heardSoFar()));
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
            else if (heard(kind, text).isEmpty())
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

    // No object that takes the focus is unnamed, on the main routes.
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
                                                              {"/more/about", "page-about"}}) {
            if (!test::openScreen(app, screen)) {
                faults << screen.location + QStringLiteral(": did not open");
                continue;
            }
            const QJsonObject answer = listener().ask(QStringLiteral("unnamed"));
            if (!answer.value("items").isArray()) {
                faults << screen.location + QStringLiteral(": the listener found no application");
                continue;
            }
            if (answer.value("focusable").toInt() == 0)
                faults << screen.location + QStringLiteral(": the listener found nothing to focus");
            for (const QJsonValue item : answer.value("items").toArray())
                faults << screen.location + QStringLiteral(": ")
                              + QString::fromUtf8(QJsonDocument(item.toObject()).toJson(QJsonDocument::Compact));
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
        QVERIFY2(!heard(QStringLiteral("focus"), accessibleName(share)).isEmpty(), qPrintable(heardSoFar()));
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
        const QJsonObject focus = heard(QStringLiteral("focus"), accessibleName(focused()));
        QVERIFY2(!focus.isEmpty(), qPrintable(heardSoFar()));
        QVERIFY2(insideItsWindow(focus), qPrintable(QJsonDocument(focus).toJson(QJsonDocument::Compact)));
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
        QVERIFY2(!heard(QStringLiteral("focus"), accessibleName(focused())).isEmpty(), qPrintable(heardSoFar()));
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
