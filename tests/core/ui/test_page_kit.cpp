#include "core/audio/quran_player.h"
#include "core/net/http_client.h"
#include "core/platform/picture_limits.h"
#include "core/prefs/stored_value.h"
#include "core/state/errors.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/icons.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/page_action.h"
#include "core/ui/page_frame.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/wrap_row.h"
#include "l10n/gen/app_localizations.h"
#include "support/event_loop.h"
#include "support/screen_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <qcorotimer.h>

#include <chrono>
#include <stdexcept>

using namespace velu;
using namespace std::chrono_literals;

namespace {

// The page frame as a screen uses it.
class SamplePage : public PageFrame {
public:
    explicit SamplePage(QWidget* parent = nullptr) : PageFrame(QStringLiteral("Sample"), parent) {}
};

QCoro::Task<void> failingWrite()
{
    co_await QCoro::sleepFor(1ms);
    throw PreferenceWriteError(QStringLiteral("theme"));
}

// Fails while `failing` is set; counts its runs.
QCoro::Task<void> writeUnless(const bool* failing, int* runs)
{
    co_await QCoro::sleepFor(1ms);
    ++*runs;
    if (*failing)
        throw PreferenceWriteError(QStringLiteral("theme"));
}

// Runs until `released`, counting its starts and setting `done` at the end.
QCoro::Task<void> holdUntil(const bool* released, int* runs, bool* done)
{
    ++*runs;
    *done = false;
    while (!*released)
        co_await QCoro::sleepFor(2ms);
    *done = true;
}

// A 60 × 20 item of a row.
class Box : public QWidget {
public:
    QSize sizeHint() const override { return {60, 20}; }
};

const Provider<int> numberProvider{"numberProvider", [](Ref&) { return 1; }};

// A failure kind the display has never heard of, shown as no connection.
class UnheardOfOffline : public Error {
public:
    UnheardOfOffline() : Error("unheard of") {}
    Shown shown() const override { return Shown::offline; }
};

using Message = QString (AppLocalizations::*)() const;

}  // namespace

Q_DECLARE_METATYPE(std::exception_ptr)
Q_DECLARE_METATYPE(Message)

class PageKitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens(QLocale(QLocale::English), PaletteKind::beige);
        m_programHandler = setUncaughtErrorHandler({});
        setUncaughtErrorHandler(m_programHandler);
    }
    // The cases put handlers of their own; the program's comes back after each.
    void cleanup() { setUncaughtErrorHandler(m_programHandler); }

    // A top-bar action sits after the title, at the end edge in either direction.
    void topBarActionAtTheEndEdge_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void topBarActionAtTheEndEdge()
    {
        QFETCH(bool, rtl);
        SamplePage page;
        page.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        auto* action = new RoundIconButton(icons::tune, PaletteRole::ink);
        action->setObjectName(QStringLiteral("sampleAction"));
        page.addTopBarAction(action);
        page.resize(400, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* title = page.findChild<QLabel*>(QStringLiteral("titleLabel"));
        QVERIFY(title);
        QCOMPARE(action->parentWidget(), title->parentWidget());
        QVERIFY(action->isVisible());
        if (rtl)
            QVERIFY(action->geometry().right() < title->geometry().left());
        else
            QVERIFY(action->geometry().left() > title->geometry().right());
    }

    // Requests before the next turn give one refresh.
    void coalescesRequests()
    {
        QObject owner;
        int runs = 0;
        CoalescedRefresh refresh(&owner, [&runs] { ++runs; });
        refresh.request();
        refresh.request();
        refresh.request();
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
        QVERIFY(!refresh.isPending());
    }

    // A refresh that throws from its timer reaches the error handler, not the event loop.
    void failedRefreshBecomesTheErrorState()
    {
        QObject owner;
        QString error;
        CoalescedRefresh refresh(
            &owner, [] { throw std::runtime_error("no data"); },
            [&error](std::exception_ptr e) { error = describeError(e); });
        refresh.request();
        QTRY_VERIFY(!error.isEmpty());
        QVERIFY(error.contains(QStringLiteral("no data")));
    }

    // Without a handler the failure is reported once.
    void failedRefreshIsReported()
    {
        QObject owner;
        owner.setObjectName(QStringLiteral("sample"));
        QStringList where;
        setUncaughtErrorHandler([&where](std::exception_ptr, const QString& w) { where << w; });
        CoalescedRefresh refresh(&owner, [] { throw std::runtime_error("no data"); });
        refresh.request();
        QTRY_COMPARE(where, QStringList{QStringLiteral("sample refresh")});
    }

    // A listener called at once on subscription does not let its exception out.
    void immediateListenerIsGuarded()
    {
        Scope scope;
        QStringList where;
        setUncaughtErrorHandler([&where](std::exception_ptr, const QString& w) { where << w; });
        auto sub = scope.listen(
            numberProvider, [](int, int) { throw std::runtime_error("listener"); }, nullptr, true);
        QCOMPARE(where, QStringList{QStringLiteral("listener of numberProvider")});
    }

    // Each failure is worded by what its Error says it is, whatever its type;
    // what is no Error, or a plain one, is a plain failure reported besides.
    void failureIsWordedByItsKind_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<Message>("message");
        QTest::addColumn<bool>("typed");
        const QUrl url(QStringLiteral("http://127.0.0.1/x"));
        auto row = [](const char* name, std::exception_ptr failure, Message message, bool typed) {
            QTest::newRow(name) << failure << message << typed;
        };
        row("preference write", std::make_exception_ptr(PreferenceWriteError(QStringLiteral("theme"))),
            &AppLocalizations::actionNotSaved, true);
        row("store in use", std::make_exception_ptr(StoreError("busy", StoreError::Cause::inUse)),
            &AppLocalizations::actionDataInUse, true);
        row("store full", std::make_exception_ptr(StoreError("full", StoreError::Cause::noSpace)),
            &AppLocalizations::actionNoSpace, true);
        row("HTTP status", std::make_exception_ptr(HttpError(500, url)), &AppLocalizations::actionOffline, true);
        row("HTTP time-out", std::make_exception_ptr(HttpTimeoutError("late", url)), &AppLocalizations::actionOffline,
            true);
        row("player", std::make_exception_ptr(PlayerError("no file")), &AppLocalizations::recitationLoadFailed, true);
        row("unheard-of kind", std::make_exception_ptr(UnheardOfOffline()), &AppLocalizations::actionOffline, true);
        row("plain Error", std::make_exception_ptr(Error("plain")), &AppLocalizations::actionFailed, false);
        row("too large", std::make_exception_ptr(HttpTooLargeError(10, url)), &AppLocalizations::actionFailed, false);
        row("standard error", std::make_exception_ptr(std::runtime_error("x")), &AppLocalizations::actionFailed, false);
        row("fault of the code", std::make_exception_ptr(UnsupportedError("x")), &AppLocalizations::actionFailed,
            false);
    }
    void failureIsWordedByItsKind()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(Message, message);
        QFETCH(bool, typed);
        for (const char* language : {"en", "ar", "ur"}) {
            const AppLocalizations& l10n = lookupAppLocalizations(QString::fromLatin1(language));
            QCOMPARE(failureMessage(failure, l10n), (l10n.*message)());
        }
        QCOMPARE(isTypedFailure(failure), typed);
        const AppLocalizations& l10n = lookupAppLocalizations(QStringLiteral("en"));
        QCOMPARE(failureMessage(std::make_exception_ptr(PictureTooLargeError(QStringLiteral("a.png"))), l10n),
                 l10n.pictureTooLarge(QString::number(kMaxPicturePixels / 1'000'000)));
    }

    // A failed preference write started from a page is shown on its window.
    void failedSettingIsShown()
    {
        QWidget window;
        window.resize(480, 600);
        auto* page = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        runPageAction(page, QStringLiteral("sample setting"), [] { return failingWrite(); });
        QTRY_VERIFY(SnackBar::current(&window));
        QCOMPARE(SnackBar::current(&window)->text(), AppLocalizations::of(&window).actionNotSaved());
    }

    // The button that started an action is held while it runs and usable again
    // after its failure; "Try again" runs the action once more, and once the
    // cause is gone it succeeds without a word.
    void failedActionIsRetriedInOneTap()
    {
        QWidget window;
        window.resize(480, 600);
        auto* page = new QWidget(&window);
        auto* button = new QPushButton(QStringLiteral("Save"), page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool failing = true;
        int runs = 0;
        connectPageAction(
            button, page, QStringLiteral("sample save"), [&] { return writeUnless(&failing, &runs); },
            WhileRunning::disabled);
        QTest::mouseClick(button, Qt::LeftButton);
        // Held: a second tap while it runs starts nothing.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(SnackBar::current(&window));
        QVERIFY(button->isEnabled());
        QCOMPARE(runs, 1);
        QPushButton* retry = SnackBar::current(&window)->action();
        QVERIFY(retry);
        QCOMPARE(retry->text(), AppLocalizations::of(&window).actionTryAgain());
        failing = false;
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(runs, 2);
        QTRY_VERIFY(button->isEnabled());
        test::drainEventLoop();
        QVERIFY(!SnackBar::current(&window));
    }

    // A button whose action runs keeps the keyboard focus (disabled, it would
    // pass it on to the next control): it stays enabled, and neither Space,
    // Return nor a click starts the action again until it ends. A button
    // without the focus is disabled while it runs.
    void heldTriggerKeepsTheFocus()
    {
        installKeyboardRules();
        QWidget window;
        window.resize(480, 600);
        auto* page = new QWidget(&window);
        auto* column = new QVBoxLayout(page);
        auto* button = new QPushButton(QStringLiteral("Save"), page);
        auto* next = new QPushButton(QStringLiteral("Next"), page);
        column->addWidget(button);
        column->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        bool released = false;
        bool done = false;
        int runs = 0;
        connectPageAction(
            button, page, QStringLiteral("sample save"), [&] { return holdUntil(&released, &runs, &done); },
            WhileRunning::disabled);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(runs, 1);
        QCOMPARE(QApplication::focusWidget(), button);
        QVERIFY(button->isEnabled());
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Space);
        QTest::mouseClick(button, Qt::LeftButton);
        button->click();
        test::drainEventLoop(4);
        QCOMPARE(runs, 1);
        QCOMPARE(QApplication::focusWidget(), button);
        released = true;
        QTRY_VERIFY(done);
        test::drainEventLoop(2);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(runs, 2);
        QTRY_VERIFY(done);

        // Started without the focus (by a screen reader's press, say): disabled.
        released = false;
        next->setFocus(Qt::TabFocusReason);
        button->click();
        QCOMPARE(runs, 3);
        QVERIFY(!button->isEnabled());
        QCOMPARE(QApplication::focusWidget(), next);
        released = true;
        QTRY_VERIFY(button->isEnabled());

        // An action that takes its focused button away (the panel it is on
        // built again) leaves the focus on the page's first control, not
        // nowhere, so the next Tab goes on from the page.
        auto* gone = new QPushButton(QStringLiteral("Start again"), page);
        column->addWidget(gone);
        gone->show();
        released = false;
        connectPageAction(
            gone, page, QStringLiteral("sample restart"),
            [&, gone] {
                gone->deleteLater();
                return holdUntil(&released, &runs, &done);
            },
            WhileRunning::disabled);
        QPointer<QPushButton> held = gone;
        gone->setFocus(Qt::TabFocusReason);
        QTest::keyClick(gone, Qt::Key_Space);
        QTRY_VERIFY(!held);
        released = true;
        QTRY_VERIFY(done);
        test::drainEventLoop(2);
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // The wrap row puts what does not fit on the next line, in reading order.
    void wrapRowWraps_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void wrapRowWraps()
    {
        QFETCH(bool, rtl);
        WrapRow row(8);
        row.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        QList<QWidget*> items;
        for (int i = 0; i < 3; ++i) {
            auto* item = new Box;
            row.addWidget(item);
            item->show();
            items << item;
        }
        QCOMPARE(row.heightForWidth(300), 20);
        QCOMPARE(row.heightForWidth(140), 44);
        row.resize(140, 44);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(items[0]->y(), 0);
        QCOMPARE(items[2]->y(), 24);
        if (rtl)
            QVERIFY(items[0]->x() > items[1]->x());
        else
            QVERIFY(items[0]->x() < items[1]->x());
    }

private:
    UncaughtErrorHandler m_programHandler;
};

QTEST_MAIN(PageKitTest)
#include "test_page_kit.moc"
