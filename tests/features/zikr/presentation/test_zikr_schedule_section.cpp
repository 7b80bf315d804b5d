// The zikr editor's schedule: the rules of its form, and a section that
// updates the rows a change touches in place, keeping the focus where it was
// and every part in its place in the tab order when a part is made again.
#include "core/l10n/date_names.h"
#include "core/notifications/app_notifications.h"
#include "core/state/state.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "core/ui/themed_label.h"
#include "features/zikr/presentation/zikr_editor_page.h"
#include "features/zikr/presentation/zikr_schedule_section.h"
#include "support/event_loop.h"
#include "support/fake_notifications.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace velu;

namespace {

// A Friday, weekday number 5 counting from Monday as 1. It is the start of every form here and the
// day the test clock is stopped at.
const LocalDay kFriday{2025, 3, 7};

// The names of the widgets Tab goes through from `from`, up to and without `to`.
QStringList tabStopsBetween(QWidget* from, QWidget* to)
{
    // The focus chain is a ring, so the walk ends at `to`, or after a full turn back at `from`
    // when `to` is not in it.
    QStringList names;
    for (QWidget* w = from->nextInFocusChain(); w && w != to && w != from; w = w->nextInFocusChain()) {
        // Tests the Tab bit of the policy only. Hidden or disabled widgets are listed too, so this
        // describes the order of the chain, not what a key press would reach at this moment.
        if (w->focusPolicy() & Qt::TabFocus)
            names << w->objectName();
    }
    return names;
}

}  // namespace

// The first tests work on a ZikrScheduleForm alone, without widgets; those after them click
// through a section or a whole editor page. init() and cleanup() run around every one and every
// data row, so nothing carries over.
class TestZikrScheduleSection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void init();
    void cleanup();

    void weekdaysFollowTheRules();
    void daysStayInOrder();
    void remindersAreUniqueAndAtMostTwelve();
    void savedScheduleKeepsWhatTheKindUses_data();
    void savedScheduleKeepsWhatTheKindUses();
    void storedScheduleComesBackWithItsEndMode_data();
    void storedScheduleComesBackWithItsEndMode();
    void aStepKeepsTheRowAndTheFocus();
    void choicesUpdateInPlace();
    void remindersKeepTheirPlaceInTheTabOrder();
    void itemsKeepTheirPlaceInTheTabOrder();

private:
    // The section in a window between two buttons, "before" and "after".
    ZikrScheduleSection* show(ZikrScheduleForm form);
    // Searches by name and type at each call and gives null when there is no match. Comparing the
    // result with a pointer taken earlier tells whether a widget was kept or made again.
    template <class T = QWidget>
    T* child(const QString& name) const
    {
        return m_window->findChild<T*>(name);
    }

    // Declared so that the window, which uses the scope, is destroyed first and the folders last.
    std::unique_ptr<test::ScreenFolders> m_folders;
    std::shared_ptr<test::FakeNotifications> m_notifications;
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<QWidget> m_window;
};

void TestZikrScheduleSection::init()
{
    // Comes first because the overrides below read the preferences from it.
    m_folders = std::make_unique<test::ScreenFolders>();
    m_notifications = std::make_shared<test::FakeNotifications>();
    // Time stands still at 09:00 UTC on kFriday, and the device zone is UTC as well, so no
    // expected date depends on when or where the test runs.
    const QDateTime now(kFriday.toDate(), QTime(9, 0), QTimeZone::utc());
    m_scope = std::make_unique<Scope>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(m_folders->prefs),
        deviceZoneProvider.overrideWithValue(QTimeZone::utc()),
        clockProvider.overrideWithValue(Clock([now] { return now; })),
        appNotificationsProvider.overrideWithValue(AppNotificationsPtr(m_notifications)),
        use24HourClockProvider.overrideWithValue(false),
    });
}

void TestZikrScheduleSection::cleanup()
{
    // The widgets hold on to the scope and the scope to the preferences, so they are released in
    // that order.
    m_window.reset();
    m_scope.reset();
    m_folders.reset();
}

ZikrScheduleSection* TestZikrScheduleSection::show(ZikrScheduleForm form)
{
    m_window = std::make_unique<QWidget>();
    m_window->setLocale(QLocale(QStringLiteral("en")));
    auto* column = new QVBoxLayout(m_window.get());
    // New widgets join the tab order in the order they are created. Making "before", the section
    // and "after" in this sequence gives the tab-order tests a fixed neighbour on each side.
    auto* before = new QPushButton(QStringLiteral("before"), m_window.get());
    before->setObjectName(QStringLiteral("before"));
    column->addWidget(before);
    // The section takes over the form; afterwards its current state is read through
    // section->form().
    auto* section = new ZikrScheduleSection(*m_scope, std::move(form), m_window.get());
    column->addWidget(section);
    auto* after = new QPushButton(QStringLiteral("after"), m_window.get());
    after->setObjectName(QStringLiteral("after"));
    column->addWidget(after);
    m_window->resize(600, 900);
    m_window->show();
    // Keyboard focus is only given in an active window. Null tells the caller that it never became
    // active, so callers verify the result before going on.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return nullptr;
    return section;
}

// Weekly takes the start's weekday when none is chosen; the last weekday stays.
void TestZikrScheduleSection::weekdaysFollowTheRules()
{
    ZikrScheduleForm form(kFriday);
    // No weekday is chosen yet, so the start's is taken: Friday, 5.
    form.setRepeat(ZikrRepeat::weekly);
    QCOMPARE(form.weekdays, QSet<int>{5});
    // 5 is the only day, so switching it off changes nothing.
    form.toggleWeekday(5);
    QCOMPARE(form.weekdays, QSet<int>{5});
    // With a second day present the first can go: {5} becomes {1, 5}, then {1}.
    form.toggleWeekday(1);
    form.toggleWeekday(5);
    QCOMPARE(form.weekdays, QSet<int>{1});
    // Passing through daily does not discard the choice, and the return to weekly does not add
    // Friday again.
    form.setRepeat(ZikrRepeat::daily);
    form.setRepeat(ZikrRepeat::weekly);
    QCOMPARE(form.weekdays, QSet<int>{1});
}

// An end never lies before the start: a start past it takes it along, an
// earlier end becomes the start.
void TestZikrScheduleSection::daysStayInOrder()
{
    ZikrScheduleForm form(kFriday);
    // With no end set, the start stands in for it.
    QCOMPARE(form.shownEnd(), kFriday);
    // 1 February is before the start on 7 March, so the end becomes 7 March.
    form.setEnd(LocalDay{2025, 2, 1});
    QCOMPARE(form.end, std::optional<LocalDay>(kFriday));
    form.setEnd(LocalDay{2025, 4, 10});
    // The start moves past the end of 10 April and pulls it along to 1 May.
    form.setStart(LocalDay{2025, 5, 1});
    QCOMPARE(form.end, std::optional<LocalDay>(LocalDay{2025, 5, 1}));
    // Only a start later than the end moves it: going back to 1 April leaves the end at 1 May.
    form.setStart(LocalDay{2025, 4, 1});
    QCOMPARE(form.end, std::optional<LocalDay>(LocalDay{2025, 5, 1}));
}

void TestZikrScheduleSection::remindersAreUniqueAndAtMostTwelve()
{
    ZikrScheduleForm form(kFriday);
    // Minutes since midnight, so 360 is 06:00. The second call with the same time adds nothing,
    // and the same goes for the repeated prayer reminder: one of each makes 2.
    form.addReminderTime(360);
    form.addReminderTime(360);
    form.addPrayerReminder({Prayer::fajr, -10});
    form.addPrayerReminder({Prayer::fajr, -10});
    QCOMPARE(form.reminderCount(), 2);
    // Offers 60 to 1200 in steps of an hour. Starting from 2 reminders, m = 1 to 5 brings 7, 360
    // is already there, and m = 7 to 11 brings 12; later times are ignored.
    for (int m = 1; m <= 20; ++m)
        form.addReminderTime(m * 60);
    QCOMPARE(form.reminderCount(), ZikrScheduleForm::kMaxReminders);
    QVERIFY(!form.canAddReminder());
    // Clock times and prayer reminders share one limit, so this is refused although there is only
    // one prayer reminder.
    form.addPrayerReminder({Prayer::isha, 0});
    QCOMPARE(form.prayerReminders.size(), 1);
}

void TestZikrScheduleSection::savedScheduleKeepsWhatTheKindUses_data()
{
    QTest::addColumn<int>("repeatKind");
    QTest::addColumn<int>("endMode");
    QTest::addColumn<bool>("hasEnd");
    QTest::addColumn<bool>("hasOccurrences");
    QTest::addColumn<bool>("hasWeekdays");
    using EndMode = ZikrScheduleForm::EndMode;
    QTest::newRow("daily, no end") << int(ZikrRepeat::daily) << int(EndMode::never) << false << false << false;
    QTest::newRow("daily, on a date") << int(ZikrRepeat::daily) << int(EndMode::date) << true << false << false;
    QTest::newRow("weekly, after a count") << int(ZikrRepeat::weekly) << int(EndMode::count) << false << true << true;
    QTest::newRow("monthly, after a count")
        << int(ZikrRepeat::monthly) << int(EndMode::count) << false << true << false;
    // For "once" the end mode does not matter: neither an end nor a count is saved.
    QTest::newRow("once, on a date") << int(ZikrRepeat::once) << int(EndMode::date) << false << false << false;
    QTest::newRow("once, after a count") << int(ZikrRepeat::once) << int(EndMode::count) << false << false << false;
}

// The saved schedule keeps only the values its kind and end mode use; the
// reminder times go in clock order, the interval as it is.
void TestZikrScheduleSection::savedScheduleKeepsWhatTheKindUses()
{
    QFETCH(int, repeatKind);
    const auto repeat = ZikrRepeat(repeatKind);
    QFETCH(int, endMode);
    QFETCH(bool, hasEnd);
    QFETCH(bool, hasOccurrences);
    QFETCH(bool, hasWeekdays);
    ZikrScheduleForm form(kFriday);
    // Chosen before setRepeat(), so that weekly finds days already there and does not fill in
    // Friday.
    form.weekdays = {1, 3};
    form.setRepeat(repeat);
    // Set directly and without an end day, so in the "on a date" row the saved end is the start
    // day.
    form.endMode = ZikrScheduleForm::EndMode(endMode);
    form.interval = 3;
    form.occurrences = 4;
    // 21:00 before 05:30; the saved list must come out sorted.
    form.reminderTimes = {1260, 330};
    const ZikrSchedule s = form.schedule();
    QCOMPARE(s.repeat, repeat);
    QCOMPARE(s.start, kFriday);
    // Expected in every row, "once" included: the interval is not cleared for kinds that do not
    // repeat.
    QCOMPARE(s.interval, 3);
    QCOMPARE(s.end.has_value(), hasEnd);
    if (hasEnd)
        QCOMPARE(*s.end, kFriday);
    QCOMPARE(s.occurrences.has_value(), hasOccurrences);
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    QCOMPARE(s.weekdays, hasWeekdays ? (QSet<int>{1, 3}) : QSet<int>());
    QCOMPARE(s.reminderMinutes, (QList<int>{330, 1260}));
}

void TestZikrScheduleSection::storedScheduleComesBackWithItsEndMode_data()
{
    QTest::addColumn<bool>("withEnd");
    QTest::addColumn<bool>("withOccurrences");
    QTest::addColumn<int>("endMode");
    using EndMode = ZikrScheduleForm::EndMode;
    QTest::newRow("neither") << false << false << int(EndMode::never);
    QTest::newRow("an end day") << true << false << int(EndMode::date);
    QTest::newRow("occurrences") << false << true << int(EndMode::count);
    // When a stored schedule has both, the count wins.
    QTest::newRow("both") << true << true << int(EndMode::count);
}

// Opened again, a stored schedule shows its end mode and saves as it was.
void TestZikrScheduleSection::storedScheduleComesBackWithItsEndMode()
{
    QFETCH(bool, withEnd);
    QFETCH(bool, withOccurrences);
    QFETCH(int, endMode);
    ZikrSchedule stored;
    stored.start = kFriday;
    stored.repeat = ZikrRepeat::weekly;
    stored.weekdays = {5};
    stored.timesPerDay = 3;
    stored.reminderMinutes = {330};
    stored.prayerReminders = {{Prayer::maghrib, 15}};
    if (withEnd)
        stored.end = LocalDay{2025, 6, 30};
    if (withOccurrences)
        stored.occurrences = 7;
    const ZikrScheduleForm form = ZikrScheduleForm::of(stored);
    // Compared as ints, since the table holds the mode as an int.
    QCOMPARE(int(form.endMode), endMode);
    // Left out when both are stored: the form then has the count mode, which saves no end day, so
    // the result cannot equal the original.
    if (!(withEnd && withOccurrences))
        QCOMPARE(form.schedule(), stored);
}

// A press on a stepper changes its label and buttons in place: the button
// pressed is still there and keeps the focus.
void TestZikrScheduleSection::aStepKeepsTheRowAndTheFocus()
{
    ZikrScheduleSection* section = show(ZikrScheduleForm(kFriday));
    QVERIFY(section);
    auto* plus = child<QAbstractButton>(QStringLiteral("times-plus"));
    auto* minus = child<QAbstractButton>(QStringLiteral("times-minus"));
    auto* label = child<ThemedLabel>(QStringLiteral("times-label"));
    QVERIFY(plus && minus && label);
    // A new form has 1 time a day, the lowest value, so there is nothing to decrease.
    QVERIFY(!minus->isEnabled());
    plus->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(plus->hasFocus());
    // Space presses a focused button, so the step goes through the keyboard like a user's would.
    // It takes the value from 1 to 2.
    QTest::keyClick(plus, Qt::Key_Space);
    QCOMPARE(section->form().timesPerDay, 2);
    QCOMPARE(label->text(), QStringLiteral("Times a day: 2"));
    // Named by what it changes, with the value it came to.
    QCOMPARE(plus->accessibleName(), QStringLiteral("Increase, ") + label->text());
    QCOMPARE(minus->accessibleName(), QStringLiteral("Decrease, ") + label->text());
    QVERIFY(minus->isEnabled());
    // Lets deferred work such as a delayed deletion run first, so that a replaced button would
    // show up in the next two checks.
    QVERIFY(test::drainEventLoop());
    // The same object, not just another button of the same name.
    QCOMPARE(child<QAbstractButton>(QStringLiteral("times-plus")), plus);
    QVERIFY(plus->hasFocus());
}

// Choosing a kind or an end shows the rows it uses and leaves the chips where they are.
void TestZikrScheduleSection::choicesUpdateInPlace()
{
    QVERIFY(show(ZikrScheduleForm(kFriday)));
    auto* weekly = child<QAbstractButton>(QStringLiteral("repeat-weekly"));
    auto* once = child<QAbstractButton>(QStringLiteral("repeat-once"));
    auto* friday = child<QAbstractButton>(QStringLiteral("wd-5"));
    QVERIFY(weekly && once && friday);
    // The weekday chips exist from the start and are only hidden, which is why the pointer can be
    // taken here and compared at the end.
    QVERIFY(!friday->isVisibleTo(m_window.get()));
    QTest::mouseClick(weekly, Qt::LeftButton);
    QVERIFY(weekly->isChecked());
    QVERIFY(friday->isVisibleTo(m_window.get()));
    // Checked without a click of its own: weekly took the start's weekday.
    QVERIFY(friday->isChecked());
    QCOMPARE(child<ThemedLabel>(QStringLiteral("interval-label"))->text(), QStringLiteral("Every week"));
    // A second press on the chosen kind keeps it chosen.
    QTest::mouseClick(weekly, Qt::LeftButton);
    QVERIFY(weekly->isChecked());
    QTest::mouseClick(child<QAbstractButton>(QStringLiteral("ends-count")), Qt::LeftButton);
    QVERIFY(child<QWidget>(QStringLiteral("occurrences"))->isVisibleTo(m_window.get()));
    QVERIFY(!child<QWidget>(QStringLiteral("zikr-end"))->isVisibleTo(m_window.get()));
    // "Once" hides the weekday, interval and end rows, even though an end after a count was chosen
    // just before.
    QTest::mouseClick(once, Qt::LeftButton);
    QVERIFY(!weekly->isChecked());
    QVERIFY(!friday->isVisibleTo(m_window.get()));
    QVERIFY(!child<QWidget>(QStringLiteral("ends-never"))->isVisibleTo(m_window.get()));
    QVERIFY(!child<QWidget>(QStringLiteral("interval"))->isVisibleTo(m_window.get()));
    QCOMPARE(child<QAbstractButton>(QStringLiteral("zikr-start"))->text(), QStringLiteral("On Mar 7, 2025"));
    // Hidden by the change of kind, but still the same chip.
    QCOMPARE(child<QAbstractButton>(QStringLiteral("wd-5")), friday);
}

// The reminder chips, made again when one goes, stand where they stood in the
// tab order: after the end's rows, before what follows the section.
void TestZikrScheduleSection::remindersKeepTheirPlaceInTheTabOrder()
{
    ZikrScheduleForm form(kFriday);
    // Given latest first; the chips are expected in clock order, 360 before 1260.
    form.reminderTimes = {1260, 360};
    QVERIFY(show(form));
    const QStringList reminders{QStringLiteral("reminder-360"),  QStringLiteral("reminder-360-remove"),
                                QStringLiteral("reminder-1260"), QStringLiteral("reminder-1260-remove"),
                                QStringLiteral("add-reminder"),  QStringLiteral("add-prayer-reminder")};
    // Taken from the chain whether or not it shows, since the walk ignores visibility.
    QWidget* lastOfEnds = child(QStringLiteral("occurrences-plus"));
    QVERIFY(lastOfEnds);
    QCOMPARE(tabStopsBetween(lastOfEnds, child(QStringLiteral("after"))), reminders);

    QTest::mouseClick(child<QAbstractButton>(QStringLiteral("reminder-360-remove")), Qt::LeftButton);
    QVERIFY(child(QStringLiteral("zikr-reminders")));
    // The removed chips may still be waiting for deletion; they have to be gone before the search
    // by name and the walk below.
    QVERIFY(test::drainEventLoop());
    QVERIFY(!child(QStringLiteral("reminder-360")));
    // mid(2) drops the removed reminder's two stops, the chip and its remove button. The other
    // four must keep their order.
    QCOMPARE(tabStopsBetween(lastOfEnds, child(QStringLiteral("after"))), reminders.mid(2));
    // Chips that were made again must not turn up at the front of the section either.
    QCOMPARE(tabStopsBetween(child(QStringLiteral("before")), child(QStringLiteral("repeat-daily"))), QStringList());
}

// The item list, made again after a change, comes right after the name in the
// tab order, before the quick-add chips.
void TestZikrScheduleSection::itemsKeepTheirPlaceInTheTabOrder()
{
    // The item list belongs to the editor page, so this test builds its own window instead of
    // calling show().
    m_window = std::make_unique<QWidget>();
    m_window->setLocale(QLocale(QStringLiteral("en")));
    auto* column = new QVBoxLayout(m_window.get());
    auto* page = new ZikrEditorPage(*m_scope, std::nullopt, m_window.get());
    column->addWidget(page);
    m_window->resize(600, 900);
    m_window->show();
    // Exposed is enough here: the test clicks and reads the focus chain but needs no keyboard
    // focus.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY(page->isLoaded());
    QTRY_VERIFY(child(QStringLiteral("phrase-0")));
    // Each press adds one item. Waiting for its tile before the next press makes the second one
    // rebuild a list that already stands.
    QTest::mouseClick(child<QAbstractButton>(QStringLiteral("phrase-0")), Qt::LeftButton);
    QTRY_VERIFY(child(QStringLiteral("repeat-0")));
    QTest::mouseClick(child<QAbstractButton>(QStringLiteral("phrase-1")), Qt::LeftButton);
    QTRY_VERIFY(child(QStringLiteral("repeat-1")));
    QVERIFY(test::drainEventLoop());
    const QStringList stops =
        tabStopsBetween(child(QStringLiteral("zikr-name")), child(QStringLiteral("preset-33-33-34")));
    const QStringList tiles{QStringLiteral("repeat-0"),    QStringLiteral("move-up-0"), QStringLiteral("move-down-0"),
                            QStringLiteral("remove-0"),    QStringLiteral("repeat-1"),  QStringLiteral("move-up-1"),
                            QStringLiteral("move-down-1"), QStringLiteral("remove-1")};
    // Four stops per item, eight in all. Only the start of the walk is compared, so the chips that
    // follow may change; a walk that is too short still fails, as mid() then returns fewer names.
    QCOMPARE(stops.mid(0, tiles.size()), tiles);
}

QTEST_MAIN(TestZikrScheduleSection)
#include "test_zikr_schedule_section.moc"
