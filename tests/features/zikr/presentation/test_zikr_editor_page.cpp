/*
 * Drives the zikr editor through its widgets and checks what the user sees, what the draft holds
 * and what the repository stores. Except for the route test, a test makes an Editor, which mounts
 * a scope with a fixed clock and zone and fake notifications and file picker, then opens the page
 * in a window of its own. Widgets are found by object name, and a dialog's answer comes back
 * through the event loop, so tests wait for the new state before they read it. Page and test share
 * one scope: a zikr saved on screen can be read from the repository, and one stored beforehand can
 * be opened. Opening again replaces the window but keeps the scope's data, which lets one test
 * save, reopen and edit.
 */
#include "core/l10n/date_names.h"
#include "core/notifications/app_notifications.h"
#include "core/platform/assets.h"
#include "core/platform/file_picker.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/state/state.h"
#include "core/text/digits.h"
#include "core/text/text_limits.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "core/ui/arabic_keyboard.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/date_time_pickers.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/page_frame.h"
#include "core/ui/section_title.h"
#include "core/ui/segmented_buttons.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "data/pictures/zikr_image_store.h"
#include "features/duas/data/duas_repository.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/zikr_editor_dialogs.h"
#include "features/zikr/presentation/zikr_editor_page.h"
#include "l10n/gen/app_localizations.h"
#include "support/env.h"
#include "support/event_loop.h"
#include "support/fake_file_picker.h"
#include "support/fake_notifications.h"
#include "support/heard_events.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace velu;

namespace {

// Many expectations hang on this moment: weekday 5 as the weekly default, March 7 as the start
// day, and a 21:15 reminder that still lies ahead on the same day. Moving it means going through
// those values too.
const QDateTime kNow(QDate(2025, 3, 7), QTime(9, 0), QTimeZone::utc());  // a Friday

// One scope over temporary folders with a fixed clock and zone, recorded
// notifications and a file dialog that answers what the test sets, and the
// editor in a window of its own in one language.
struct Editor : test::ScreenScope {
    // Shared with the scope's override, so a test can set the permission answers and count calls
    // on the very object the editor talks to.
    std::shared_ptr<test::FakeNotifications> notifications = std::make_shared<test::FakeNotifications>();
    // Shared in the same way: setting its answer decides which file the next pick returns.
    std::shared_ptr<test::FakeFilePicker> picker = std::make_shared<test::FakeFilePicker>();
    // Owns the page and, through it, the widgets the tests look up. Replacing it deletes them, so
    // pointers found earlier must not be used after another open.
    std::unique_ptr<QWidget> window;
    // Not owned here: the window deletes it as its parent. It is null until the first open and
    // points to a new page after each later one.
    ZikrEditorPage* page = nullptr;

    // The overrides go in at mount, before anything is read from the scope, so the page and the
    // repository see the same clock and zone. The clock returns kNow on every call, so time stands
    // still however long a test waits.
    Editor()
    {
        mount({
            deviceZoneProvider.overrideWithValue(QTimeZone::utc()),
            clockProvider.overrideWithValue(Clock([] { return kNow; })),
            appNotificationsProvider.overrideWithValue(AppNotificationsPtr(notifications)),
            filePickerProvider.overrideWithValue(std::shared_ptr<FilePicker>(picker)),
            // A system on the 24-hour clock: the editor keeps to the application's own.
            use24HourClockProvider.overrideWithValue(true),
        });
    }
    // The page was given a reference to the scope, so it has to go while the base class still
    // holds that scope.
    ~Editor() { window.reset(); }

    // Reads through the scope the page uses, so the result reflects what the editor has saved and
    // what a test stores here can be opened by its id.
    ZikrRepositoryPtr repository() const { return scope->read(zikrRepositoryProvider); }

    // Without an id the page starts a new zikr; with one it loads that zikr from the scope's
    // repository. The call returns once loading has ended. A failed check in here leaves only this
    // function, as the test macros do a plain return, so the failure is recorded while the caller
    // runs on.
    void open(std::optional<qint64> id = std::nullopt, const QString& language = QStringLiteral("en"), int width = 600)
    {
        window = std::make_unique<QWidget>();
        // Locale and direction are set before the page is built. Child widgets inherit both from
        // their parent, so the page has its language from the start and needs no later change.
        window->setLocale(QLocale(language));
        window->setLayoutDirection(language == QLatin1String("en") ? Qt::LeftToRight : Qt::RightToLeft);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ZikrEditorPage(*scope, id, window.get());
        layout->addWidget(page);
        window->resize(width, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Loading ends in one of two ways, and either one stops the wait. Waiting for isLoaded
        // alone would run into the timeout for an unknown id.
        QTRY_VERIFY(page->isLoaded() || page->isNotFound());
    }

    // What VELU_FIND searches under: the page's window.
    const QObject* searchRoot() const { return window.get(); }
    // True when a widget of this type and name exists and is not hidden inside the window. A
    // hidden one counts as absent, which lets tests check that a control went away whether the
    // page deletes it or hides it. Dialogs are found too, since they are looked up as descendants
    // of the same window.
    template <class T = QWidget>
    bool has(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        return found && found->isVisibleTo(window.get());
    }
    // Clicks the named control once the page shows it (it may be rebuilt
    // after the last change); fails the test when it never shows.
    void click(const QString& name, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        // The button is looked up afresh for each click, since one found before a rebuild may be
        // gone. The default arguments for file and line are evaluated at the call, so a failure
        // points to the test's line and not to this helper.
        if (auto* button = waitFor<QAbstractButton>(name, file, line))
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // The named widget once the page shows it, or null after failing the test.
    template <class T>
    T* waitFor(const QString& name, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        // Runs the event loop for up to five seconds and stops as soon as the widget shows. The
        // pointer is fetched after the wait, so it belongs to the widgets that stand now.
        if (QTest::qWaitFor([&] { return has<T>(name); }, 5000))
            return window->findChild<T*>(name);
        // The time is up. Searching from a null root reports the failure even when a hidden widget
        // bears the name, which a search of the window would have returned as a success.
        return test::findIn<T>(nullptr, name, file, line);
    }
    // Waits until the sections were built again after a change.
    void settle() { QTRY_VERIFY(!window->findChildren<QWidget*>(QStringLiteral("zikr-editor-sections")).isEmpty()); }

    // Takes a time on the 24-hour clock and enters it on the dialog's 12-hour one. The schedule
    // must be switched on and the add button still offered, so fewer than twelve reminders may
    // stand. It may be called twice with the same time: the closing wait then finds the chip that
    // is already there.
    void addReminderTime(int hour, int minute)
    {
        VELU_CHECKED(click(QStringLiteral("add-reminder")));
        auto* dialog = VELU_FOUND(waitFor<TimePickerDialog>(QStringLiteral("timePicker")));
        // The picker opens at 6:00 on every call, whatever was added before, so no value carries
        // over from one call to the next.
        QCOMPARE(dialog->time(), QTime(6, 0));
        // Hours 0 and 12 both show as 12 and the others as their remainder: 21 gives 9, 12 gives
        // 12, 0 gives 12. The period box tells them apart, with index 0 before noon and 1 from
        // noon on.
        dialog->hourBox()->setValue(hour % 12 == 0 ? 12 : hour % 12);
        dialog->minuteBox()->setValue(minute);
        dialog->period()->setCurrentIndex(hour >= 12 ? 1 : 0);
        VELU_CHECKED(click(QStringLiteral("timePickerOk")));
        QTRY_VERIFY(!has<TimePickerDialog>(QStringLiteral("timePicker")));
        // Chips are named by minutes since midnight, so 21:15 waits for reminder-1275.
        QTRY_VERIFY(has(QStringLiteral("reminder-%1").arg(hour * 60 + minute)));
    }
    // Fills the prayer dialog by its chips: side 0 is before the prayer and side 1 after it. The
    // minutes must be a value the dialog has a chip for, and 0 stands for the prayer time itself.
    // It does not check that a reminder was added, because an anchor equal to an existing one adds
    // nothing; callers check the list themselves.
    void addAnchor(const QString& prayer, bool before, int minutes)
    {
        VELU_CHECKED(click(QStringLiteral("add-prayer-reminder")));
        VELU_CHECKED(waitFor<AnchorDialog>(QStringLiteral("anchorDialog")));
        VELU_CHECKED(click(QStringLiteral("anchor-") + prayer));
        VELU_CHECKED(click(QStringLiteral("anchor-side-%1").arg(before ? 0 : 1)));
        VELU_CHECKED(click(QStringLiteral("anchor-min-%1").arg(minutes)));
        VELU_CHECKED(click(QStringLiteral("anchor-add")));
        QTRY_VERIFY(!has<AnchorDialog>(QStringLiteral("anchorDialog")));
        // The editor takes the answer on a later turn of the event loop.
        QVERIFY(test::drainEventLoop());
    }
    // Picks a day in the open date dialog and returns the day it was showing before, so a caller
    // can check the starting value and the result in one step. An invalid date means the dialog
    // never came. The waits are written out because the test macros return without a value and
    // cannot stand in a function that returns one.
    QDate pickDay(const QDate& day)
    {
        auto* dialog = waitFor<DatePickerDialog>(QStringLiteral("datePicker"));
        if (!dialog)
            return {};
        // Read before the selection changes, and kept as a value because the dialog is closed by
        // the time of the return.
        const QDate opened = dialog->selectedDate();
        dialog->calendar()->setSelectedDate(day);
        click(QStringLiteral("datePickerOk"));
        (void)QTest::qWaitFor([&] { return !has<DatePickerDialog>(QStringLiteral("datePicker")); }, 5000);
        return opened;
    }
    // Looks the row up at once, without waiting, so call it when the row is known to show. A
    // missing row gives an empty text.
    QString rowTitle(const QString& name, const char* file = __builtin_FILE(), int line = __builtin_LINE()) const
    {
        auto* row = test::findIn<QAbstractButton>(window.get(), name, file, line);
        return row ? row->text() : QString();
    }
};

QString quickPhrase()
{
    return QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ");
}

// Builds the expected date with the application's own formatter, so comparisons with it test the
// words around the date. The format itself is pinned by the literal "Starts Mar 7, 2025" in
// days().
QString english(const QDate& day)
{
    return mediumDateWithYear(day, QStringLiteral("en"));
}

}  // namespace

// Qt Test calls each slot by itself, once per row where a slot of the same name ending in _data
// supplies rows. Each test builds its own Editor or mounted app, so stored zikrs do not pass from
// one test or row to the next. Application-wide state does: the theme, the clipboard and the
// prepared dialog answer.
class ZikrEditorPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test.
    void initTestCase() { test::setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Runs after every test and every data row, also after a failed one. An answer prepared for a
    // dialog that never opened would otherwise be given to a dialog in a later test.
    void cleanup() { ThemedDialog::setNextAnswer(std::nullopt); }

    // The first row has both problems and expects the message about the name, which fixes the
    // order of the checks. The second shows that spaces do not count as a name, with an item
    // present so that nothing else is wrong. The third leaves the items as the only problem.
    void validation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withItem");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty name, no items") << "" << false << "Give your zikr a name.";
        QTest::newRow("blank name, an item") << "   " << true << "Give your zikr a name.";
        QTest::newRow("name, no items") << "Morning" << false << "Add at least one item.";
    }

    // Save names the first problem under the name field and stores nothing.
    void validation()
    {
        QFETCH(QString, name);
        QFETCH(bool, withItem);
        QFETCH(QString, message);
        Editor e;
        e.open();
        VELU_FIND(QLineEdit, e, QStringLiteral("zikr-name"))->setText(name);
        if (withItem)
            VELU_CHECKED(e.click(QStringLiteral("phrase-0")));
        VELU_CHECKED(e.click(QStringLiteral("zikr-save")));
        auto* error = VELU_FIND(ThemedLabel, e, QStringLiteral("zikr-error"));
        // The error label exists from the start but is hidden, so the wait is for its visibility
        // and the text is read after that.
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), message);
        QVERIFY(test::runTask(e.repository()->all()).isEmpty());
        // A successful save would have moved the location to "/zikr"; here the user stays on the
        // form.
        QCOMPARE(e.location(), QStringLiteral("/"));
    }

    // Input that gives no usable number falls back to the smallest target: nothing typed, letters
    // and zero all save 1. Digits of different sets may stand in one number, so "1٢3" reads as
    // 123, and 9999 passes unchanged as the upper bound.
    void repeatFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("saved");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("Arabic-Indic zero") << "٠" << 1;
        QTest::newRow("Extended Arabic-Indic twelve") << "۱۲" << 12;
        QTest::newRow("mixed digits") << "1٢3" << 123;
        QTest::newRow("letters") << "ab" << 1;
        QTest::newRow("largest") << "9999" << 9999;
    }

    // A target reads in any of the three digit sets and is held within 1..9999.
    void repeatFields()
    {
        QFETCH(QString, typed);
        QFETCH(int, saved);
        Editor e;
        e.open();
        // This phrase comes with a target of 33, so a saved 1 can only come from what the test
        // enters and not from the starting value.
        VELU_CHECKED(e.click(QStringLiteral("phrase-4")));
        auto* field = VELU_FOUND(e.waitFor<QLineEdit>(QStringLiteral("repeat-0")));
        QCOMPARE(field->text(), QStringLiteral("33"));
        // The field is emptied first and then filled with insert, which applies the field's
        // validator as typing does, while setText would bypass it. For the empty row the insert
        // adds nothing and the field stays cleared.
        field->clear();
        field->insert(typed);
        // The draft is worked out from the field as it stands, without a save or a change of focus
        // in between.
        QCOMPARE(e.page->draft().items.at(0).repeat, saved);
    }

    // A count typed past the limit is told the limit, in the interface's
    // words and digits, shown under the field and said at once; the count is
    // kept at the limit. Back within it, the message goes.
    void repeatPastTheLimitIsSaid_data()
    {
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "ar", "ur"})
            QTest::addRow("%s", language) << QString::fromLatin1(language);
    }
    void repeatPastTheLimitIsSaid()
    {
        QFETCH(QString, language);
        Editor e;
        e.open(std::nullopt, language);
        // Keyboard focus belongs to the active window. Without activation the focus check further
        // down could fail although the field behaves well.
        QApplication::setActiveWindow(e.window.get());
        QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
        VELU_CHECKED(e.click(QStringLiteral("phrase-4")));
        auto* field = VELU_FOUND(e.waitFor<QLineEdit>(QStringLiteral("repeat-0")));
        auto* limit = VELU_FIND(ThemedLabel, e, QStringLiteral("repeat-limit-0"));
        QVERIFY(!limit->isVisible());
        // The expected sentence comes from the page's own translations, with the limit grouped and
        // written in the language's digits.
        const QString said =
            AppLocalizations::of(e.page).zikrEditorRepeatLimit(localizedGrouped(kMaxZikrRepeat, language));
        // Makes sure the translation really contains the number. Otherwise a sentence that had
        // lost its placeholder would match itself in the comparisons below.
        QVERIFY(said.contains(localizedGrouped(kMaxZikrRepeat, language)));
        // Focus and selection come before the typing, so the first key replaces the 33 and does
        // not add to it.
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        // Listening starts just before the typing, so whatever was announced while the page was
        // built is not counted.
        test::HeardEvents heard;
        QTest::keyClicks(field, QStringLiteral("99999999999"));
        QVERIFY(limit->isVisible());
        QCOMPARE(limit->text(), said);
        // Eleven keys are typed and most of them push against the limit, yet exactly one alert is
        // heard: the message is announced when it appears and not again for each key.
        QCOMPARE(heard.alerts(QStringLiteral("repeat-limit-0")), QStringList{said});
        QCOMPARE(field->accessibleDescription(), said);
        // The field takes one digit more than the limit has and drops the rest. With a limit of
        // 9999 it holds 9999 * 10 + 9 = 99999 after eleven nines. That extra digit is what lets
        // the field show that the limit was passed.
        QCOMPARE(parseLocalizedInt(field->text()).value_or(0), qint64(kMaxZikrRepeat) * 10 + 9);
        // The draft is held at 9999 while the field still shows 99999, so a save at this point
        // would keep the limit.
        QCOMPARE(e.page->draft().items.at(0).repeat, kMaxZikrRepeat);
        QCOMPARE(QApplication::focusWidget(), field);
        // One backspace turns 99999 into 9999, which is allowed again. The label and the
        // accessible description both clear, and the saved value stays the same.
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(!limit->isVisible());
        QVERIFY(field->accessibleDescription().isEmpty());
        QCOMPARE(e.page->draft().items.at(0).repeat, kMaxZikrRepeat);
    }

    void quickAddHeading_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("420") << 420;
        QTest::newRow("1600") << 1600;
    }

    // The "Quick add" heading is as tall as its text, its chips right under
    // it, however much room the window leaves below the editor.
    void quickAddHeading()
    {
        QFETCH(int, width);
        Editor e;
        e.open(std::nullopt, QStringLiteral("en"), width);
        auto* chips = VELU_FOUND(e.waitFor<QWidget>(QStringLiteral("quick-add")));
        // The heading is looked up through the parent of the chips, which ties the check to this
        // section and not to another title on the page.
        auto* heading = VELU_FOUND(chips->parentWidget()->findChild<SectionTitle*>());
        QCOMPARE(heading->title(), QStringLiteral("Quick add"));
        // A layout with room to spare could stretch the heading; being equal to its size hint
        // shows that it did not.
        QCOMPARE(heading->height(), heading->sizeHint().height());
        // QRect::bottom() is the last row of pixels inside the rectangle, one less than top plus
        // height. A heading at y 100 with height 20 has its bottom at 119, so chips directly
        // beneath it start at 120.
        QCOMPARE(chips->y(), heading->geometry().bottom() + 1);
    }

    void nameSitsOnItsField_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        // Two widths by three languages give six rows, named like "420 en".
        for (const int width : {420, 1600}) {
            for (const char* language : {"en", "ar", "ur"})
                QTest::addRow("%d %s", width, language) << width << QString::fromLatin1(language);
        }
    }

    // "Name" stands right above its field at every width: a short editor in a
    // tall window leaves its room below the sections.
    void nameSitsOnItsField()
    {
        QFETCH(int, width);
        QFETCH(QString, language);
        Editor e;
        e.open(std::nullopt, language, width);
        VELU_FOUND(e.waitFor<QWidget>(QStringLiteral("quick-add")));
        // Positions are measured below, so pending events, layout requests among them, are handled
        // first.
        QVERIFY(test::drainEventLoop());
        auto* field = VELU_FIND(QLineEdit, e, QStringLiteral("zikr-name"));
        ThemedLabel* name = nullptr;
        // The label has no name to search by, so it is found by its text, which must equal the
        // field's accessible name. That works in every language and also shows that a screen
        // reader hears the word that is printed above the field.
        for (ThemedLabel* label : e.page->findChildren<ThemedLabel*>()) {
            if (label->text() == field->accessibleName())
                name = label;
        }
        QVERIFY(name);
        // Label and field may sit in different parents, so both are mapped to the window before
        // subtracting. A label at 100 with height 20 and a field at 124 leave a gap of 4, within
        // the allowed 0 to 8; a negative gap would mean that they overlap.
        const int gap = field->mapTo(e.window.get(), QPoint(0, 0)).y()
                        - (name->mapTo(e.window.get(), QPoint(0, 0)).y() + name->height());
        QVERIFY2(gap >= 0 && gap <= 8, qPrintable(QString::number(gap)));
        QCOMPARE(name->height(), name->sizeHint().height());
        test::saveShot(e.window.get(), QStringLiteral("zikr-editor-%1-%2").arg(width).arg(language));
    }

    // The set chip appends the tasbih; rows move one place and the ends cannot move out.
    void tasbihAndMoving()
    {
        Editor e;
        e.open();
        // One phrase goes in before the set, so the three set items must land at places 1 to 3.
        // This tells appending apart from replacing.
        VELU_CHECKED(e.click(QStringLiteral("phrase-1")));
        VELU_CHECKED(e.click(QStringLiteral("preset-33-33-34")));
        QTRY_COMPARE(e.page->items().size(), 4);
        // The item list changes first and the rows are built from it afterwards, so the last row's
        // field is waited for separately before the rows are read.
        QTRY_VERIFY(e.has<QLineEdit>(QStringLiteral("repeat-3")));
        QCOMPARE(VELU_FIND(QLineEdit, e, QStringLiteral("repeat-1"))->text(), QStringLiteral("33"));
        QCOMPARE(VELU_FIND(QLineEdit, e, QStringLiteral("repeat-2"))->text(), QStringLiteral("33"));
        QCOMPARE(VELU_FIND(QLineEdit, e, QStringLiteral("repeat-3"))->text(), QStringLiteral("34"));
        QCOMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("zikr-item-title-3"))->text(), QStringLiteral("اللَّهُ أَكْبَرُ"));
        QVERIFY(!VELU_FIND(QAbstractButton, e, QStringLiteral("move-up-0"))->isEnabled());
        QVERIFY(!VELU_FIND(QAbstractButton, e, QStringLiteral("move-down-3"))->isEnabled());
        QVERIFY(VELU_FIND(QAbstractButton, e, QStringLiteral("move-down-0"))->isEnabled());
        // The 7 is typed but not saved before the move. Finding it in row 1 afterwards shows that
        // a row's text travels with its item when the rows are built again.
        VELU_FIND(QLineEdit, e, QStringLiteral("repeat-0"))->setText(QStringLiteral("7"));
        VELU_CHECKED(e.click(QStringLiteral("move-down-0")));
        // Row 0 and row 1 have changed places: the phrase added first now stands at 1, and the
        // set's first phrase has moved up to 0.
        QTRY_COMPARE(e.page->items().at(1).source, ZikrSource(PhraseSource{QStringLiteral("الْحَمْدُ لِلَّهِ")}));
        QTRY_COMPARE(VELU_FIND(QLineEdit, e, QStringLiteral("repeat-1"))->text(), QStringLiteral("7"));
        QCOMPARE(e.page->items().at(0).source, ZikrSource(PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}));
        VELU_CHECKED(e.click(QStringLiteral("remove-0")));
        QTRY_COMPARE(e.page->items().size(), 3);
    }

    void reminderTimeOnTheAppClock_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("chip");
        QTest::newRow("en") << "en"
                            << "Choose a time"
                            << "6:00 PM";
        QTest::newRow("ar") << "ar" << QString::fromUtf8("اختر وقتًا") << QString::fromUtf8("٦:٠٠ م");
        QTest::newRow("ur") << "ur" << QString::fromUtf8("وقت منتخب کریں") << QString::fromUtf8("۶:۰۰ ب ظ");
    }
    // A reminder's time is asked for under a title and on the 12-hour clock of
    // the prayer times, and its chip reads as they do, on a system whose own
    // clock is the 24-hour one.
    void reminderTimeOnTheAppClock()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, chip);
        Editor e;
        e.open(std::nullopt, language);
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        VELU_CHECKED(e.click(QStringLiteral("add-reminder")));
        auto* dialog = VELU_FOUND(e.waitFor<TimePickerDialog>(QStringLiteral("timePicker")));
        auto* heading = VELU_FIND(QLabel, dialog, QStringLiteral("dialogTitle"));
        QVERIFY(heading->isVisible());
        QCOMPARE(heading->text(), title);
        // The period box together with an hour limit of 12 shows the 12-hour form, even though the
        // scope's system setting says 24 hours.
        QVERIFY(dialog->period());
        QCOMPARE(dialog->hourBox()->maximum(), 12);
        dialog->hourBox()->setValue(6);
        dialog->minuteBox()->setValue(0);
        // Index 1 is the half after noon, so 6 becomes 18:00 and the chip is named 18 * 60 = 1080.
        dialog->period()->setCurrentIndex(1);
        VELU_CHECKED(e.click(QStringLiteral("timePickerOk")));
        QTRY_VERIFY(e.has(QStringLiteral("reminder-1080")));
        QCOMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("reminder-1080-label"))->text(), chip);
    }

    // Reminder times show once each, in clock order; twelve reminders leave no add chips.
    void reminders()
    {
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        // Entered out of order and with 6:00 twice, these four calls must leave three times: 5:30
        // as 330, 6:00 as 360 and 21:00 as 1260.
        VELU_CHECKED(e.addReminderTime(21, 0));
        VELU_CHECKED(e.addReminderTime(5, 30));
        VELU_CHECKED(e.addReminderTime(6, 0));
        VELU_CHECKED(e.addReminderTime(6, 0));
        QTRY_VERIFY(e.has(QStringLiteral("reminder-360")));
        const QList<int> minutes = e.page->draft().schedule->reminderMinutes;
        QCOMPARE(minutes, (QList<int>{330, 360, 1260}));
        QCOMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("reminder-330-label"))->text(), QStringLiteral("5:30 AM"));
        // The chips stand in clock order.
        auto* early = VELU_FIND(QWidget, e, QStringLiteral("reminder-330"));
        auto* late = VELU_FIND(QWidget, e, QStringLiteral("reminder-1260"));
        // The chips may wrap onto several lines, so the earlier one has to stand further left or
        // on a higher line.
        QVERIFY(early->x() < late->x() || early->y() < late->y());
        // Five more clock times make eight. Three different prayer reminders bring the total to
        // eleven, and the repeated fajr one does not count.
        for (int m : {7 * 60, 8 * 60, 9 * 60, 10 * 60, 11 * 60})
            VELU_CHECKED(e.addReminderTime(m / 60, 0));
        VELU_CHECKED(e.addAnchor(QStringLiteral("fajr"), true, 10));
        VELU_CHECKED(e.addAnchor(QStringLiteral("maghrib"), false, 0));
        VELU_CHECKED(e.addAnchor(QStringLiteral("fajr"), true, 10));  // equal: not added again
        VELU_CHECKED(e.addAnchor(QStringLiteral("isha"), false, 30));
        QTRY_COMPARE(e.page->draft().schedule->prayerReminders.size(), 3);
        // At eleven there is still room for one more, so both add chips must show. The asr
        // reminder below is the twelfth and takes them away.
        QTRY_VERIFY(e.has(QStringLiteral("add-reminder")));
        QVERIFY(e.has(QStringLiteral("add-prayer-reminder")));
        VELU_CHECKED(e.addAnchor(QStringLiteral("asr"), true, 5));
        QTRY_VERIFY(!e.has(QStringLiteral("add-reminder")));
        QVERIFY(!e.has(QStringLiteral("add-prayer-reminder")));
        QCOMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("prayer-reminder-0-label"))->text(),
                 QStringLiteral("10 min before Fajr"));
        // Taking one away brings the total back to eleven, and the add chip returns.
        VELU_CHECKED(e.click(QStringLiteral("reminder-360-remove")));
        QTRY_VERIFY(e.has(QStringLiteral("add-reminder")));
        QVERIFY(!e.page->draft().schedule->reminderMinutes.contains(360));
    }

    // Weekly picks the start's weekday at once and keeps at least one weekday.
    void weekdays()
    {
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        VELU_CHECKED(e.click(QStringLiteral("repeat-weekly")));
        QTRY_VERIFY(e.has(QStringLiteral("wd-5")));
        // Weekdays are numbered from Monday as 1 to Sunday as 7, so the fixed start day, a Friday,
        // is 5.
        QVERIFY(VELU_FIND(QAbstractButton, e, QStringLiteral("wd-5"))->isChecked());
        QCOMPARE(VELU_FIND(QAbstractButton, e, QStringLiteral("wd-1"))->text(), QStringLiteral("M"));
        VELU_CHECKED(e.click(QStringLiteral("wd-5")));
        // The click on the last remaining day is expected to change nothing, so there is no new
        // state to wait for. The event loop is emptied instead, which gives a wrong change the
        // chance to appear.
        QVERIFY(test::drainEventLoop());
        QVERIFY(VELU_FIND(QAbstractButton, e, QStringLiteral("wd-5"))->isChecked());
        VELU_CHECKED(e.click(QStringLiteral("wd-1")));
        QTRY_VERIFY(VELU_FIND(QAbstractButton, e, QStringLiteral("wd-1"))->isChecked());
        // With Monday chosen as well, Friday is no longer the last day and can be switched off.
        VELU_CHECKED(e.click(QStringLiteral("wd-5")));
        QTRY_VERIFY(!VELU_FIND(QAbstractButton, e, QStringLiteral("wd-5"))->isChecked());
        QCOMPARE(e.page->draft().schedule->weekdays, (QSet<int>{1}));
        // Another kind keeps the days in the page but saves none.
        VELU_CHECKED(e.click(QStringLiteral("repeat-daily")));
        QTRY_VERIFY(!e.has(QStringLiteral("wd-1")));
        QVERIFY(e.page->draft().schedule->weekdays.isEmpty());
    }

    // The maximum is the highest value the plus button reaches. Both steppers start at 1, which is
    // also their lowest value.
    void steppers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("max");
        QTest::newRow("interval") << "interval" << 99;
        QTest::newRow("times a day") << "times" << 24;
    }

    // Each stepper stops at its bounds.
    void steppers()
    {
        QFETCH(QString, key);
        QFETCH(int, max);
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        QTRY_VERIFY(e.has(key + QStringLiteral("-minus")));
        QVERIFY(!VELU_FIND(QAbstractButton, e, key + QStringLiteral("-minus"))->isEnabled());
        // From 1, max - 1 clicks reach the bound: 98 for the interval and 23 for the times a day.
        // The label is awaited after each click and looked up again each time, so no click is made
        // before the last one has taken effect.
        for (int v = 1; v < max; ++v) {
            VELU_CHECKED(e.click(key + QStringLiteral("-plus")));
            QTRY_VERIFY(
                VELU_FIND(ThemedLabel, e, key + QStringLiteral("-label"))->text().contains(QString::number(v + 1)));
        }
        QVERIFY(!VELU_FIND(QAbstractButton, e, key + QStringLiteral("-plus"))->isEnabled());
        QVERIFY(VELU_FIND(QAbstractButton, e, key + QStringLiteral("-minus"))->isEnabled());
        // Copied out of the draft, because draft() gives the state at the time of the call.
        const ZikrSchedule s = *e.page->draft().schedule;
        QCOMPARE(key == QLatin1String("interval") ? s.interval : s.timesPerDay, max);
        if (key == QLatin1String("interval"))
            QCOMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("interval-label"))->text(),
                     QStringLiteral("Every 99 days"));
    }

    // The count end runs from 1 up; "After 1 time" only for one.
    void occurrences()
    {
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        VELU_CHECKED(e.click(QStringLiteral("ends-count")));
        QTRY_VERIFY(e.has(QStringLiteral("occurrences-minus")));
        QCOMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("occurrences-label"))->text(),
                 QStringLiteral("After 10 times"));
        // The count starts at 10, so nine clicks bring it to 1. The step from 2 to 1 is excused
        // from the loose label check, since its exact singular wording is compared after the loop.
        for (int v = 10; v > 1; --v) {
            VELU_CHECKED(e.click(QStringLiteral("occurrences-minus")));
            QTRY_COMPARE(e.page->draft().schedule->occurrences.value_or(-1), v - 1);
            QTRY_VERIFY(
                VELU_FIND(ThemedLabel, e, QStringLiteral("occurrences-label"))->text().contains(QString::number(v - 1))
                || v == 2);
        }
        QTRY_COMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("occurrences-label"))->text(),
                     QStringLiteral("After 1 time"));
        QVERIFY(!VELU_FIND(QAbstractButton, e, QStringLiteral("occurrences-minus"))->isEnabled());
    }

    // "Once" hides the interval and the end, reads "On <day>" and saves neither end nor count.
    void once()
    {
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        // A count end is chosen first, so that switching to "Once" has something to leave out.
        // Without it the empty occurrences below would prove nothing.
        VELU_CHECKED(e.click(QStringLiteral("ends-count")));
        QTRY_VERIFY(e.has(QStringLiteral("occurrences-plus")));
        VELU_CHECKED(e.click(QStringLiteral("repeat-once")));
        QTRY_VERIFY(!e.has(QStringLiteral("interval-plus")));
        QVERIFY(!e.has(QStringLiteral("ends-never")));
        QVERIFY(!e.has(QStringLiteral("occurrences-plus")));
        QCOMPARE(e.rowTitle(QStringLiteral("zikr-start")), QStringLiteral("On ") + english(QDate(2025, 3, 7)));
        // The draft is what a save would write, so the dropped end and count are checked there as
        // well as on the screen.
        const ZikrSchedule s = *e.page->draft().schedule;
        QCOMPARE(s.repeat, ZikrRepeat::once);
        QVERIFY(!s.end);
        QVERIFY(!s.occurrences);
    }

    // Days come from 2020-01-01..2100-01-01; an end before the start becomes the
    // start, and a start past the end takes the end with it.
    void days()
    {
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        QTRY_VERIFY(e.has(QStringLiteral("zikr-start")));
        QCOMPARE(e.rowTitle(QStringLiteral("zikr-start")), QStringLiteral("Starts Mar 7, 2025"));
        VELU_CHECKED(e.click(QStringLiteral("ends-date")));  // no end day yet: the picker opens at once
        auto* picker = VELU_FOUND(e.waitFor<DatePickerDialog>(QStringLiteral("datePicker")));
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
        // The picker opens at the start day, March 7, since no end is set. February 1 can be
        // chosen, as the picker's own limits are wider, and the editor then raises the end to
        // March 7.
        QCOMPARE(e.pickDay(QDate(2025, 2, 1)), QDate(2025, 3, 7));
        QTRY_COMPARE(e.page->draft().schedule->end, std::optional<LocalDay>(LocalDay{2025, 3, 7}));
        VELU_CHECKED(e.click(QStringLiteral("zikr-end")));
        VELU_CHECKED(e.pickDay(QDate(2025, 4, 10)));
        QTRY_COMPARE(e.rowTitle(QStringLiteral("zikr-end")), QStringLiteral("Ends ") + english(QDate(2025, 4, 10)));
        VELU_CHECKED(e.click(QStringLiteral("zikr-start")));
        // Moving the start to May 1 passes the end of April 10, so the end follows to May 1 and
        // the range never runs backwards.
        QCOMPARE(e.pickDay(QDate(2025, 5, 1)), QDate(2025, 3, 7));
        QTRY_COMPARE(e.page->draft().schedule->start, (LocalDay{2025, 5, 1}));
        QCOMPARE(e.page->draft().schedule->end, std::optional<LocalDay>(LocalDay{2025, 5, 1}));
        // Cancelling changes nothing.
        VELU_CHECKED(e.click(QStringLiteral("zikr-start")));
        VELU_CHECKED(e.waitFor<DatePickerDialog>(QStringLiteral("datePicker")));
        VELU_CHECKED(e.click(QStringLiteral("datePickerCancel")));
        QTRY_VERIFY(!e.has<DatePickerDialog>(QStringLiteral("datePicker")));
        QCOMPARE(e.page->draft().schedule->start, (LocalDay{2025, 5, 1}));
    }

    // The anchor dialog: fajr at the time by default, no sunrise, before negates.
    void anchorDialog()
    {
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        VELU_CHECKED(e.click(QStringLiteral("add-prayer-reminder")));
        VELU_CHECKED(e.waitFor<AnchorDialog>(QStringLiteral("anchorDialog")));
        QVERIFY(!e.has(QStringLiteral("anchor-sunrise")));
        // Confirmed without touching anything, the dialog gives its defaults, fajr with an offset
        // of 0, and its label reads "At Fajr" with no number.
        VELU_CHECKED(e.click(QStringLiteral("anchor-add")));
        QTRY_COMPARE(e.page->draft().schedule->prayerReminders, (QList<PrayerAnchor>{{Prayer::fajr, 0}}));
        QTRY_VERIFY(e.has(QStringLiteral("prayer-reminder-0-label")));
        QCOMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("prayer-reminder-0-label"))->text(),
                 QStringLiteral("At Fajr"));
        VELU_CHECKED(e.addAnchor(QStringLiteral("maghrib"), true, 15));
        // The side is stored as the sign of the offset: 15 minutes before maghrib is -15. The
        // labels turn it back into words, so -15 reads "15 min before" and 20 reads as after, with
        // the number in the language's digits.
        QTRY_COMPARE(e.page->draft().schedule->prayerReminders.value(1), (PrayerAnchor{Prayer::maghrib, -15}));
        QCOMPARE(anchorLabel(lookupAppLocalizations(QStringLiteral("en")), {Prayer::maghrib, -15}),
                 QStringLiteral("15 min before Maghrib"));
        QCOMPARE(anchorLabel(lookupAppLocalizations(QStringLiteral("ar")), {Prayer::maghrib, -15}),
                 QStringLiteral("قبل ") + QStringLiteral("المغرب") + QStringLiteral(" بـ١٥ دقيقة"));
        QCOMPARE(anchorLabel(lookupAppLocalizations(QStringLiteral("ur")), {Prayer::isha, 20}),
                 QStringLiteral("عشاء کے ۲۰ منٹ بعد"));
        // Cancel adds nothing.
        VELU_CHECKED(e.click(QStringLiteral("add-prayer-reminder")));
        VELU_CHECKED(e.waitFor<AnchorDialog>(QStringLiteral("anchorDialog")));
        VELU_CHECKED(e.click(QStringLiteral("anchor-cancel")));
        QTRY_VERIFY(!e.has<AnchorDialog>(QStringLiteral("anchorDialog")));
        // The two reminders added above are still the only ones.
        QCOMPARE(e.page->draft().schedule->prayerReminders.size(), 2);
    }

    // Arabic and Urdu use different digit sets. Some digits look the same in both, such as one,
    // but they are separate characters, U+0661 and U+06F1, so the expected texts cannot be shared
    // between the rows.
    void rangeInInterfaceDigits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("surah");  // "112" as shown
        QTest::addColumn<QString>("four");
        QTest::addRow("ar") << "ar" << QString::fromUtf16(u"١") << QString::fromUtf16(u"١١٢")
                            << QString::fromUtf16(u"٤");
        QTest::addRow("ur") << "ur" << QString::fromUtf16(u"۱") << QString::fromUtf16(u"۱۱۲")
                            << QString::fromUtf16(u"۴");
    }

    // Prefilled and typed in Latin digits, the range dialog's fields show the
    // interface's, and the range still reads.
    void rangeInInterfaceDigits()
    {
        QFETCH(QString, language);
        QFETCH(QString, one);
        QFETCH(QString, surah);
        QFETCH(QString, four);
        Editor e;
        e.open(std::nullopt, language);
        VELU_CHECKED(e.click(QStringLiteral("add-quran")));
        auto* dialog = VELU_FOUND(e.waitFor<QuranRangeDialog>(QStringLiteral("quranRangeDialog")));
        QCOMPARE(VELU_FIND(QLineEdit, e, QStringLiteral("q-from"))->text(), one);
        auto* surahField = VELU_FIND(QLineEdit, e, QStringLiteral("q-surah"));
        surahField->setFocus();
        // Sent as single key presses, so the digits go through the field's handling of typed input
        // as they would from a keyboard.
        QTest::keyClicks(surahField, QStringLiteral("112"));
        QCOMPARE(surahField->text(), surah);
        auto* to = VELU_FIND(QLineEdit, e, QStringLiteral("q-to"));
        to->setFocus();
        QTest::keyClicks(to, QStringLiteral("4"));
        QCOMPARE(to->text(), four);
        QTRY_VERIFY(dialog->range().has_value());
        // Whatever digits are shown, the range holds plain numbers: surah 112, verses 1 to 4.
        QCOMPARE(dialog->range()->from, (AyahRef{112, 1}));
        QCOMPARE(dialog->range()->to, (AyahRef{112, 4}));
        VELU_CHECKED(e.click(QStringLiteral("q-cancel")));
    }

    // An empty end is allowed and gives a valid range. Al-Faatiha has seven verses, so an end of 8
    // is refused; so is an end before the start, as in 114:3-2. In the 2:255-257 row the start and
    // the end use two different digit sets. There are 114 surahs, so 115 has an error and no name,
    // while 0 is refused without an error message.
    void quranRange_data()
    {
        QTest::addColumn<QString>("surah");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("name");
        QTest::newRow("2 from 1, no end") << "2"
                                          << "1"
                                          << "" << true << false << "Al-Baqara";
        QTest::newRow("1:1-8") << "1"
                               << "1"
                               << "8" << false << true << "Al-Faatiha";
        QTest::newRow("114:3-2") << "114"
                                 << "3"
                                 << "2" << false << true << "An-Naas";
        QTest::newRow("Arabic-Indic 2:255-257") << "٢"
                                                << "٢٥٥"
                                                << "۲۵۷" << true << false << "Al-Baqara";
        QTest::newRow("115") << "115"
                             << "1"
                             << "1" << false << true << "";
        QTest::newRow("0") << "0"
                           << "1"
                           << "" << false << false << "";
    }

    // The range dialog takes a range only inside one surah's verses.
    void quranRange()
    {
        QFETCH(QString, surah);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, valid);
        QFETCH(bool, error);
        QFETCH(QString, name);
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("add-quran")));
        auto* dialog = VELU_FOUND(e.waitFor<QuranRangeDialog>(QStringLiteral("quranRangeDialog")));
        QCOMPARE(VELU_FIND(QLineEdit, e, QStringLiteral("q-from"))->text(), QStringLiteral("1"));
        VELU_FIND(QLineEdit, e, QStringLiteral("q-surah"))->setText(surah);
        VELU_FIND(QLineEdit, e, QStringLiteral("q-from"))->setText(from);
        VELU_FIND(QLineEdit, e, QStringLiteral("q-to"))->setText(to);
        // Filled fields keep their labels, each above its field.
        const AppLocalizations& l10n = lookupAppLocalizations(QStringLiteral("en"));
        for (const auto& [key, text] : {std::pair{QStringLiteral("q-surah"), l10n.zikrDialogSurahNumber()},
                                        std::pair{QStringLiteral("q-from"), l10n.zikrDialogFromAyah()},
                                        std::pair{QStringLiteral("q-to"), l10n.zikrDialogToAyah()}}) {
            auto* field = VELU_FIND(QLineEdit, e, key);
            auto* label = VELU_FIND(QLabel, e, key + QStringLiteral("-label"));
            QVERIFY(e.has(key + QStringLiteral("-label")));
            QCOMPARE(label->text(), text);
            // The bottom edge of the label must not lie below the top edge of the field. Both are
            // taken in window coordinates, so they can be compared even with different parents.
            QVERIFY(label->mapTo(e.window.get(), QPoint(0, label->height())).y()
                    <= field->mapTo(e.window.get(), QPoint(0, 0)).y());
        }
        QTRY_COMPARE(dialog->range().has_value(), valid);
        // The surah list may arrive after the fields were filled; the dialog follows it.
        QTRY_COMPARE(VELU_FIND(QAbstractButton, e, QStringLiteral("q-add"))->isEnabled(), valid);
        QTRY_COMPARE(e.has(QStringLiteral("q-surah-name")), !name.isEmpty());
        QCOMPARE(e.has(QStringLiteral("q-error")), error);
        if (!name.isEmpty())
            QVERIFY2(VELU_FIND(ThemedLabel, e, QStringLiteral("q-surah-name"))->text().contains(name),
                     qPrintable(VELU_FIND(ThemedLabel, e, QStringLiteral("q-surah-name"))->text()));
        // A refused range leaves by the cancel button and must leave no item behind. The rest of
        // the test is for ranges that can be added.
        if (!valid) {
            VELU_CHECKED(e.click(QStringLiteral("q-cancel")));
            QTRY_VERIFY(!e.has<QuranRangeDialog>(QStringLiteral("quranRangeDialog")));
            QVERIFY(e.page->items().isEmpty());
            return;
        }
        // Copied before the add button is clicked, because the dialog closes then and can no
        // longer be asked.
        const QuranRangeSource expected = *dialog->range();
        VELU_CHECKED(e.click(QStringLiteral("q-add")));
        QTRY_COMPARE(e.page->items().size(), 1);
        QCOMPARE(e.page->items().at(0).source, ZikrSource(expected));
        // In the page's items the repeat is the text of its field, hence "1" as a string. It
        // becomes a number in the draft.
        QCOMPARE(e.page->items().at(0).repeat, QStringLiteral("1"));
    }

    // The own text: on-screen keys edit a read-only field; blank text adds nothing.
    void ownText()
    {
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("add-own")));
        auto* dialog = VELU_FOUND(e.waitFor<OwnTextDialog>(QStringLiteral("ownTextDialog")));
        auto* field = VELU_FIND(QPlainTextEdit, e, QStringLiteral("own-text"));
        // The dialog gives the text field the focus by itself, and the key presses below rely on
        // that.
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("   "));
        VELU_CHECKED(e.click(QStringLiteral("own-add")));
        QTRY_VERIFY(!e.has<OwnTextDialog>(QStringLiteral("ownTextDialog")));
        // Nothing is expected to arrive, so the event loop is emptied before the list is checked.
        // A late answer from the dialog would be caught here.
        QVERIFY(test::drainEventLoop());
        QVERIFY(e.page->items().isEmpty());

        VELU_CHECKED(e.click(QStringLiteral("add-own")));
        // This is a second dialog, so the dialog and field pointers from the first one are
        // replaced before use.
        dialog = VELU_FOUND(e.waitFor<OwnTextDialog>(QStringLiteral("ownTextDialog")));
        field = VELU_FIND(QPlainTextEdit, e, QStringLiteral("own-text"));
        VELU_CHECKED(e.click(QStringLiteral("arabic-keyboard-toggle")));
        QVERIFY(dialog->isKeyboardShown());
        // While the on-screen keyboard is up the field is read-only, and the letters reach the
        // text through the dialog instead.
        QVERIFY(field->isReadOnly());
        auto* keyboard = VELU_FOUND(e.waitFor<ArabicKeyboard>(QStringLiteral("own-text-keyboard")));
        // The key is taken from the keyboard's own rows, and its button is named after the letter,
        // so a changed key layout does not break the test.
        const QString letter = ArabicKeyboard::letterRows().at(0).at(0);
        QTest::mouseClick(VELU_FIND(QAbstractButton, keyboard, QStringLiteral("ak-") + letter), Qt::LeftButton);
        QCOMPARE(dialog->text(), letter);
        VELU_CHECKED(e.click(QStringLiteral("own-add")));
        QTRY_COMPARE(e.page->items().size(), 1);
        QCOMPARE(e.page->items().at(0).source, ZikrSource(CustomTextSource{letter}));
    }

    // A million letters pasted as the own text keep the long text's bound,
    // which the line under the field says; the item holds the kept text.
    void ownTextKeepsTheBound()
    {
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("add-own")));
        VELU_CHECKED(e.waitFor<OwnTextDialog>(QStringLiteral("ownTextDialog")));
        auto* field = VELU_FIND(QPlainTextEdit, e, QStringLiteral("own-text"));
        QTRY_VERIFY(field->hasFocus());
        // Far more than the bound, so the cut is certain to happen. The text goes in by the paste
        // shortcut, which hands the field all of it at once and not key by key.
        QApplication::clipboard()->setText(QString(1000000, u'w'));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->toPlainText().size(), kLongTextLengthLimit);
        auto* line = VELU_FIND(QLabel, e, QStringLiteral("own-text-limit"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), AppLocalizations::of(e.page).fieldLengthLimit(digitsOf(e.page, kLongTextLengthLimit)));
        VELU_CHECKED(e.click(QStringLiteral("own-add")));
        QTRY_COMPARE(e.page->items().size(), 1);
        // The item must hold exactly the first part that fits, so the cut happens in the field and
        // the item takes what the user could see.
        QCOMPARE(e.page->items().at(0).source, ZikrSource(CustomTextSource{QString(kLongTextLengthLimit, u'w')}));
    }

    // "From my duas": a message without duas; a tapped dua gives its Arabic text, also an empty one.
    void fromMyDuas()
    {
        Editor e;
        e.open();
        VELU_CHECKED(e.click(QStringLiteral("add-my-dua")));
        QTRY_VERIFY(e.has(QStringLiteral("my-duas-empty")));
        // Escape closes the sheet without a choice, and the list must stay empty.
        QTest::keyClick(e.window->findChild<BottomSheet*>(), Qt::Key_Escape);
        QTRY_VERIFY(!e.has(QStringLiteral("my-duas-empty")));
        QVERIFY(e.page->items().isEmpty());

        // The duas are stored after the empty sheet was seen, so the next opening has to read the
        // list again to show them. The ids returned by the saves name the rows to tap.
        const DuasRepositoryPtr duas = e.scope->read(duasRepositoryProvider);
        const qint64 written =
            test::runTask(duas->saveUserDua(UserDuaDraft{std::nullopt,
                                                         QStringLiteral("Ease"),
                                                         QStringLiteral("رَبِّ اشْرَحْ لِي صَدْرِي"),
                                                         QStringLiteral("My Lord, expand for me my chest"),
                                                         {},
                                                         {}}));
        const QString picture = e.folders.path(QStringLiteral("page.png"));
        QImage(8, 8, QImage::Format_RGB32).save(picture);
        // A dua that has a picture but no Arabic text.
        const qint64 picturesOnly = test::runTask(duas->saveUserDua(UserDuaDraft{
            std::nullopt, QStringLiteral("Scan"), QString(), {}, {}, {QStringLiteral("dua_images/1.png")}}));
        VELU_CHECKED(e.click(QStringLiteral("add-my-dua")));
        VELU_CHECKED(e.click(QStringLiteral("my-dua-%1").arg(written)));
        QTRY_COMPARE(e.page->items().size(), 1);
        QCOMPARE(e.page->items().at(0).source, ZikrSource(CustomTextSource{QStringLiteral("رَبِّ اشْرَحْ لِي صَدْرِي")}));
        VELU_CHECKED(e.click(QStringLiteral("add-my-dua")));
        VELU_CHECKED(e.click(QStringLiteral("my-dua-%1").arg(picturesOnly)));
        QTRY_COMPARE(e.page->items().size(), 2);
        // An empty text is still added as an item here, unlike in the own text dialog, where blank
        // text adds nothing.
        QCOMPARE(e.page->items().at(1).source, ZikrSource(CustomTextSource{QString()}));
    }

    // A missing notification permission is told in a snack bar; saving goes on.
    void permissionSnackBar()
    {
        Editor e;
        // Permission is missing and the request will be refused as well. Both are set before the
        // page opens and apply when the save with a reminder asks.
        e.notifications->permitted = false;
        e.notifications->grantOnRequest = false;
        e.open();
        VELU_FIND(QLineEdit, e, QStringLiteral("zikr-name"))->setText(QStringLiteral("Evening"));
        VELU_CHECKED(e.click(QStringLiteral("phrase-2")));
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        VELU_CHECKED(e.addReminderTime(18, 0));
        VELU_CHECKED(e.click(QStringLiteral("zikr-save")));
        // Reaching the list shows that the refusal did not stop the save.
        QTRY_COMPARE(e.location(), QStringLiteral("/zikr"));
        QVERIFY(SnackBar::current(e.window.get()));
        QCOMPARE(
            SnackBar::current(e.window.get())->text(),
            QStringLiteral("Notifications are off for Zelvaro, so reminders won't show. Turn them on in Settings."));
        // The user is asked once for the whole save.
        QCOMPARE(e.notifications->count(QStringLiteral("requestPermission")), 1);
        QCOMPARE(test::runTask(e.repository()->all()).size(), 1);
    }

    // A zikr with an item from each source, a schedule and reminders is saved,
    // re-planned, opened again as it was stored, edited and saved again.
    void createReopenAndEdit()
    {
        Editor e;
        e.open();
        QCOMPARE(e.page->frame()->title(), QStringLiteral("New zikr"));
        QVERIFY(!e.has(QStringLiteral("zikr-delete")));
        // The spaces around the name are there on purpose: the stored name is compared without
        // them further down.
        VELU_FIND(QLineEdit, e, QStringLiteral("zikr-name"))->setText(QStringLiteral("  Morning adhkar "));
        // A Quran range.
        VELU_CHECKED(e.click(QStringLiteral("add-quran")));
        VELU_CHECKED(e.waitFor<QuranRangeDialog>(QStringLiteral("quranRangeDialog")));
        VELU_FIND(QLineEdit, e, QStringLiteral("q-surah"))->setText(QStringLiteral("2"));
        VELU_FIND(QLineEdit, e, QStringLiteral("q-from"))->setText(QStringLiteral("255"));
        VELU_FIND(QLineEdit, e, QStringLiteral("q-to"))->setText(QStringLiteral("257"));
        QTRY_VERIFY(VELU_FIND(QAbstractButton, e, QStringLiteral("q-add"))->isEnabled());
        VELU_CHECKED(e.click(QStringLiteral("q-add")));
        QTRY_COMPARE(e.page->items().size(), 1);
        QTRY_VERIFY(e.has(QStringLiteral("zikr-item-title-0")));
        QCOMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("zikr-item-title-0"))->text(),
                 QStringLiteral("Al-Baqara 255–257"));
        // A phrase.
        VELU_CHECKED(e.click(QStringLiteral("phrase-7")));
        // Own text.
        VELU_CHECKED(e.click(QStringLiteral("add-own")));
        VELU_CHECKED(e.waitFor<OwnTextDialog>(QStringLiteral("ownTextDialog")));
        QTest::keyClicks(VELU_FIND(QPlainTextEdit, e, QStringLiteral("own-text")), QStringLiteral("  My own words "));
        VELU_CHECKED(e.click(QStringLiteral("own-add")));
        QTRY_COMPARE(e.page->items().size(), 3);
        // A picture through the file dialog.
        const QString photo = e.folders.path(QStringLiteral("photo.JPG"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(photo, "JPG"));
        // Set before the click, because the picker answers with whatever stands here when the
        // editor asks.
        e.picker->answer = photo;
        VELU_CHECKED(e.click(QStringLiteral("add-image")));
        QTRY_COMPARE(e.page->items().size(), 4);
        // The item holds a path relative to the image store and not the place the picture was
        // picked from. The store turns it into a real file, which must exist once the item is
        // there.
        const QString stored = e.page->items().at(3).source.as<ImageSource>()->path;
        QVERIFY(stored.startsWith(QStringLiteral("zikr_images/")) && stored.endsWith(QStringLiteral(".JPG")));
        QVERIFY(QFile::exists(e.scope->read(zikrImageStoreProvider)->file(stored)));
        // A dua of the user's.
        const DuasRepositoryPtr duas = e.scope->read(duasRepositoryProvider);
        const qint64 dua = test::runTask(duas->saveUserDua(
            UserDuaDraft{std::nullopt, QStringLiteral("Forgiveness"), QStringLiteral("رَبِّ اغْفِرْ لِي"), {}, {}, {}}));
        VELU_CHECKED(e.click(QStringLiteral("add-my-dua")));
        VELU_CHECKED(e.click(QStringLiteral("my-dua-%1").arg(dua)));
        QTRY_COMPARE(e.page->items().size(), 5);
        // The last row must stand before a field is changed, since adding an item builds the rows
        // again.
        QTRY_VERIFY(e.has<QLineEdit>(QStringLiteral("repeat-4")));
        VELU_FIND(QLineEdit, e, QStringLiteral("repeat-1"))->setText(QStringLiteral("100"));
        // A weekly schedule, twice a day, with a clock and a prayer reminder.
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        VELU_CHECKED(e.click(QStringLiteral("repeat-weekly")));
        // Weekly has already chosen Friday from the start day, so this click on Monday makes the
        // set {1, 5}.
        VELU_CHECKED(e.click(QStringLiteral("wd-1")));
        VELU_CHECKED(e.click(QStringLiteral("times-plus")));
        QTRY_VERIFY(VELU_FIND(ThemedLabel, e, QStringLiteral("times-label"))->text().endsWith(QStringLiteral("2")));
        VELU_CHECKED(e.addReminderTime(21, 15));
        VELU_CHECKED(e.addAnchor(QStringLiteral("fajr"), false, 20));
        VELU_CHECKED(e.click(QStringLiteral("zikr-save")));
        QTRY_COMPARE(e.location(), QStringLiteral("/zikr"));

        const QList<Zikr> all = test::runTask(e.repository()->all());
        QCOMPARE(all.size(), 1);
        const Zikr saved = all.first();
        QCOMPARE(saved.name, QStringLiteral("Morning adhkar"));
        // The expected items in the order they were added. Texts come back trimmed, the picked dua
        // has become a plain text item, and the phrase has the 100 typed into row 1 while the
        // others keep 1.
        const QList<ZikrItem> items{
            {QuranRangeSource{{2, 255}, {2, 257}}, 1},
            {PhraseSource{QStringLiteral("لَا حَوْلَ وَلَا قُوَّةَ إِلَّا بِاللَّهِ")}, 100},
            {CustomTextSource{QStringLiteral("My own words")}, 1},
            {ImageSource{stored}, 1},
            {CustomTextSource{QStringLiteral("رَبِّ اغْفِرْ لِي")}, 1},
        };
        QCOMPARE(saved.items, items);
        QVERIFY(saved.schedule);
        QCOMPARE(saved.schedule->repeat, ZikrRepeat::weekly);
        QCOMPARE(saved.schedule->weekdays, (QSet<int>{1, 5}));
        QCOMPARE(saved.schedule->timesPerDay, 2);
        QCOMPARE(saved.schedule->start, (LocalDay{2025, 3, 7}));
        QCOMPARE(saved.schedule->reminderMinutes, (QList<int>{21 * 60 + 15}));
        QCOMPARE(saved.schedule->prayerReminders, (QList<PrayerAnchor>{{Prayer::fajr, 20}}));
        QVERIFY(!saved.schedule->end && !saved.schedule->occurrences);
        // The re-plan ran: tonight's reminder was handed to the notification service.
        QTRY_VERIFY(e.notifications->count(QStringLiteral("schedule")) > 0);
        // The planning also leaves its list of alert ids in the preferences.
        QVERIFY(e.folders.prefs->getStringList(QStringLiteral("zikr_alert_ids")).has_value());

        // Opened again, the editor shows what was stored; edited, it stores the change.
        e.open(saved.id);
        QVERIFY(e.page->isLoaded());
        QCOMPARE(e.page->frame()->title(), QStringLiteral("Edit zikr"));
        QVERIFY(e.has(QStringLiteral("zikr-delete")));
        // Loading and reading back without a change must give the same zikr, id included. Anything
        // the form could not show would be lost on the next save.
        QCOMPARE(e.page->draft(), saved);
        QCOMPARE(VELU_FIND(QLineEdit, e, QStringLiteral("repeat-1"))->text(), QStringLiteral("100"));
        QVERIFY(VELU_FIND(QAbstractButton, e, QStringLiteral("wd-1"))->isChecked());
        VELU_FIND(QLineEdit, e, QStringLiteral("zikr-name"))->setText(QStringLiteral("Morning"));
        VELU_CHECKED(e.click(QStringLiteral("remove-0")));
        QTRY_COMPARE(e.page->items().size(), 4);
        VELU_CHECKED(e.click(QStringLiteral("ends-count")));
        VELU_CHECKED(e.click(QStringLiteral("zikr-save")));
        // The location is still "/zikr" from the first save, so it cannot tell when this one is
        // done. The stored name can.
        QTRY_VERIFY(test::runTask(e.repository()->get(saved.id))->name == QStringLiteral("Morning"));
        const Zikr edited = *test::runTask(e.repository()->get(saved.id));
        // The first item was removed, so the rest must remain in order with their targets.
        QCOMPARE(edited.items, items.mid(1));
        // Choosing the count end without touching the stepper stores its default of 10.
        QCOMPARE(edited.schedule->occurrences, std::optional<int>(10));
        // Still one zikr: saving an opened one updates it and does not add a second.
        QCOMPARE(test::runTask(e.repository()->all()).size(), 1);
    }

    // Delete asks first, removes the zikr, prunes its pictures and returns to the list.
    void deleting()
    {
        Editor e;
        const QString kept = QStringLiteral("zikr_images/1.jpg");
        const QString dropped = QStringLiteral("zikr_images/2.jpg");
        const std::shared_ptr<ZikrImageStore> store = e.scope->read(zikrImageStoreProvider);
        // The files are written by hand where the store expects them. Their content does not
        // matter, as only their presence is checked.
        QDir().mkpath(store->folderPath());
        for (const QString& path : {kept, dropped}) {
            QFile file(store->file(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // Two zikrs with one picture each, so pruning has one file to remove and one to leave.
        // They are saved with id 0 as new, and save returns the id given to them.
        const qint64 other = test::runTask(
            e.repository()->save(Zikr{0, QStringLiteral("Other"), {ZikrItem{ImageSource{kept}, 1}}, std::nullopt}));
        const qint64 id = test::runTask(
            e.repository()->save(Zikr{0, QStringLiteral("Gone"), {ZikrItem{ImageSource{dropped}, 1}}, std::nullopt}));
        e.open(id);
        // Answer 0 declines and 1 confirms. The answer has to be set before the click, since the
        // dialog takes it instead of waiting for the user.
        ThemedDialog::setNextAnswer(0);
        VELU_CHECKED(e.click(QStringLiteral("zikr-delete")));
        // A declined question changes nothing that could be waited for, so the event loop is
        // emptied before the zikr is looked up.
        QVERIFY(test::drainEventLoop());
        QVERIFY(test::runTask(e.repository()->get(id)));
        ThemedDialog::setNextAnswer(1);
        VELU_CHECKED(e.click(QStringLiteral("zikr-delete")));
        QTRY_COMPARE(e.location(), QStringLiteral("/zikr"));
        QVERIFY(!test::runTask(e.repository()->get(id)));
        QVERIFY(test::runTask(e.repository()->get(other)));
        // The file may go a little after the page has returned to the list, so its removal is
        // awaited. The other picture is checked afterwards, when the pruning is known to have run.
        QTRY_VERIFY(!QFile::exists(store->file(dropped)));
        QVERIFY(QFile::exists(store->file(kept)));
    }

    // The interface language's digits and narrow weekday names, right to left.
    void arabicAndUrdu()
    {
        Editor e;
        e.open(std::nullopt, QStringLiteral("ar"));
        QCOMPARE(e.page->frame()->title(), QStringLiteral("ذكر جديد"));
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        VELU_CHECKED(e.click(QStringLiteral("repeat-weekly")));
        QTRY_VERIFY(e.has(QStringLiteral("wd-1")));
        // Checks Monday and Sunday, the two ends of the numbering, so names shifted by one day
        // would be noticed.
        QCOMPARE(VELU_FIND(QAbstractButton, e, QStringLiteral("wd-1"))->text(), QStringLiteral("ن"));
        QCOMPARE(VELU_FIND(QAbstractButton, e, QStringLiteral("wd-7"))->text(), QStringLiteral("ح"));
        QVERIFY(e.rowTitle(QStringLiteral("zikr-start")).contains(QStringLiteral("٢٠٢٥")));
        VELU_CHECKED(e.click(QStringLiteral("interval-plus")));
        // With weekly chosen the interval counts weeks, so one click on plus must read "every 2
        // weeks" and not days.
        QTRY_COMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("interval-label"))->text(),
                     QStringLiteral("كل ٢ أسابيع"));

        // Replaces the Arabic window; nothing was saved, so the Urdu editor starts from a new zikr
        // again.
        e.open(std::nullopt, QStringLiteral("ur"));
        VELU_CHECKED(e.click(QStringLiteral("zikr-daily")));
        QTRY_VERIFY(e.has(QStringLiteral("zikr-start")));
        QVERIFY(e.rowTitle(QStringLiteral("zikr-start")).contains(QStringLiteral("۲۰۲۵")));
        QCOMPARE(VELU_FIND(ThemedLabel, e, QStringLiteral("times-label"))->text(), QStringLiteral("دن میں بار: ۱"));
        VELU_CHECKED(e.addReminderTime(6, 30));
        // 6:30 is 6 * 60 + 30 = 390 minutes. The chip's name stays in Latin digits while its label
        // uses the Urdu ones.
        QTRY_VERIFY(e.has(QStringLiteral("reminder-390")));
        QVERIFY(
            VELU_FIND(ThemedLabel, e, QStringLiteral("reminder-390-label"))->text().startsWith(QStringLiteral("۶:۳۰")));
    }

    // The editor and its dialogs drawn in each language, theme and width; with
    // VELU_SHOT_DIR set the pictures are written there to be looked at.
    void gallery()
    {
        // Empty when no folder is set. The drawing and the checks still run then, and only the
        // writing is left out.
        const QString out = test::shotDir();
        // Two themes, three languages and two widths make twelve rounds, each with an Editor and a
        // stored zikr of its own.
        for (PaletteKind palette : {PaletteKind::light, PaletteKind::dark}) {
            applyApplicationTheme(buildPaletteTheme(VeluPalette::of(palette)));
            for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")}) {
                for (int width : {600, 1280}) {
                    Editor e;
                    // The zikr has one item of each kind and a schedule that fills most of the
                    // form: an end day, two reminder times, and one prayer reminder before and one
                    // at its time. The picture's file is never written, so its row is drawn
                    // without one.
                    ZikrSchedule schedule;
                    schedule.start = LocalDay{2025, 3, 7};
                    schedule.repeat = ZikrRepeat::weekly;
                    schedule.weekdays = {1, 5};
                    schedule.end = LocalDay{2025, 6, 30};
                    schedule.timesPerDay = 2;
                    schedule.reminderMinutes = {330, 1260};
                    schedule.prayerReminders = {{Prayer::fajr, -10}, {Prayer::maghrib, 0}};
                    const qint64 id = test::runTask(e.repository()->save(Zikr{
                        0,
                        QStringLiteral("Morning"),
                        {ZikrItem{QuranRangeSource{{2, 255}, {2, 257}}, 1}, ZikrItem{PhraseSource{quickPhrase()}, 33},
                         ZikrItem{CustomTextSource{QStringLiteral("رَبِّ زِدْنِي عِلْمًا")}, 7},
                         ZikrItem{ImageSource{QStringLiteral("zikr_images/none.jpg")}, 1}},
                        schedule}));
                    e.open(id, language, width);
                    QTRY_VERIFY(e.has(QStringLiteral("reminder-330")));
                    // The Quran row gets its title once the surah names are there. Waiting for it
                    // keeps an empty row out of the picture.
                    QTRY_VERIFY(!VELU_FIND(ThemedLabel, e, QStringLiteral("zikr-item-title-0"))->text().isEmpty());
                    const QString stem = QStringLiteral("%1/zikr-editor-%2-%3-%4")
                                             .arg(out, language, paletteKindName(palette))
                                             .arg(width);
                    // Events are handled first, so the picture shows the settled state. A failed
                    // check in here leaves the lambda only: the failure counts, but the round goes
                    // on.
                    const auto shot = [&](const QString& name) {
                        QVERIFY(test::drainEventLoop());
                        const QImage image = e.window->grab().toImage();
                        QVERIFY(!image.isNull());
                        if (!out.isEmpty())
                            QVERIFY(image.save(stem + name + QStringLiteral(".png")));
                    };
                    shot(QString());
                    // A value past the end is cut to the scroll bar's maximum, so this goes to the
                    // bottom whatever the height of the form.
                    VELU_FIND(QScrollArea, e, QStringLiteral("zikr-editor"))->verticalScrollBar()->setValue(100000);
                    shot(QStringLiteral("-end"));
                    // The dialogs are drawn at the narrower width only, where room is short.
                    if (width != 600)
                        continue;
                    VELU_CHECKED(e.click(QStringLiteral("add-prayer-reminder")));
                    VELU_CHECKED(e.waitFor<AnchorDialog>(QStringLiteral("anchorDialog")));
                    shot(QStringLiteral("-anchor"));
                    VELU_CHECKED(e.click(QStringLiteral("anchor-cancel")));
                    QTRY_VERIFY(!e.has<AnchorDialog>(QStringLiteral("anchorDialog")));
                    VELU_CHECKED(e.click(QStringLiteral("zikr-start")));
                    auto* dp = VELU_FOUND(e.waitFor<DatePickerDialog>(QStringLiteral("datePicker")));
                    shot(QStringLiteral("-date"));
                    // All seven days of a week fit the dialog.
                    auto* days = dp->calendar()->findChild<QTableView*>();
                    // Columns count from 0, so 6 is the seventh day. Its right edge must lie
                    // inside the visible area, with one pixel allowed for rounding.
                    QVERIFY(days->columnViewportPosition(6) + days->columnWidth(6) <= days->viewport()->width() + 1);
                    VELU_CHECKED(e.click(QStringLiteral("datePickerCancel")));
                    QTRY_VERIFY(!e.has<DatePickerDialog>(QStringLiteral("datePicker")));
                    VELU_CHECKED(e.click(QStringLiteral("add-reminder")));
                    VELU_CHECKED(e.waitFor<TimePickerDialog>(QStringLiteral("timePicker")));
                    shot(QStringLiteral("-time"));
                    VELU_CHECKED(e.click(QStringLiteral("timePickerCancel")));
                    QTRY_VERIFY(!e.has<TimePickerDialog>(QStringLiteral("timePicker")));
                    // Back to the top before the item dialogs, as the form was scrolled to its end
                    // for the reminder controls.
                    VELU_FIND(QScrollArea, e, QStringLiteral("zikr-editor"))->verticalScrollBar()->setValue(0);
                    VELU_CHECKED(e.click(QStringLiteral("add-quran")));
                    VELU_CHECKED(e.waitFor<QuranRangeDialog>(QStringLiteral("quranRangeDialog")));
                    // Verse 9 lies past the seven verses of this surah, so the picture shows the
                    // dialog with its error.
                    VELU_FIND(QLineEdit, e, QStringLiteral("q-surah"))->setText(QStringLiteral("1"));
                    VELU_FIND(QLineEdit, e, QStringLiteral("q-to"))->setText(QStringLiteral("9"));
                    shot(QStringLiteral("-quran"));
                    VELU_CHECKED(e.click(QStringLiteral("q-cancel")));
                    QTRY_VERIFY(!e.has<QuranRangeDialog>(QStringLiteral("quranRangeDialog")));
                    VELU_CHECKED(e.click(QStringLiteral("add-own")));
                    VELU_CHECKED(e.waitFor<OwnTextDialog>(QStringLiteral("ownTextDialog")));
                    VELU_CHECKED(e.click(QStringLiteral("arabic-keyboard-toggle")));
                    shot(QStringLiteral("-own"));
                    VELU_CHECKED(e.click(QStringLiteral("own-cancel")));
                    QTRY_VERIFY(!e.has<OwnTextDialog>(QStringLiteral("ownTextDialog")));
                    // Gives the sheet a row to draw, with a long Arabic text that tests how the
                    // row handles its width.
                    test::runTask(
                        e.scope->read(duasRepositoryProvider)
                            ->saveUserDua(UserDuaDraft{
                                std::nullopt,
                                QStringLiteral("Ease"),
                                QStringLiteral("رَبِّ اشْرَحْ لِي صَدْرِي وَيَسِّرْ لِي أَمْرِي وَاحْلُلْ عُقْدَةً مِنْ لِسَانِي يَفْقَهُوا قَوْلِي"),
                                QStringLiteral("My Lord, expand for me my chest and ease my task for me"),
                                {},
                                {}}));
                    VELU_CHECKED(e.click(QStringLiteral("add-my-dua")));
                    QTRY_VERIFY(e.window->findChild<BottomSheet*>());
                    shot(QStringLiteral("-duas"));
                    QTest::keyClick(e.window->findChild<BottomSheet*>(), Qt::Key_Escape);
                    QTRY_VERIFY(!e.window->findChild<BottomSheet*>());
                }
            }
        }
        // The theme belongs to the whole application, so the light one is put back for the tests
        // that follow.
        applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
    }

    // Through the route table: "/zikr/new" and a stored id edit; an unknown id is not found.
    void routes()
    {
        test::MountedApp app([](PreferenceStore& prefs) {
            test::runTask(prefs.setBool(QStringLiteral("onboarded"), true));
            test::runTask(prefs.setString(QStringLiteral("locale"), QStringLiteral("en")));
        });
        // Stored through the mounted app's own scope, so the edit route can find it.
        const qint64 id = test::runTask(
            app.scope()
                .read(zikrRepositoryProvider)
                ->save(
                    Zikr{0, QStringLiteral("Stored"), {ZikrItem{PhraseSource{QStringLiteral("x")}, 3}}, std::nullopt}));
        // The third address uses the stored id plus 1000, which belongs to no zikr here because
        // only one was saved.
        for (const auto& [location, notFound] :
             {std::pair{QStringLiteral("/zikr/new"), false}, std::pair{QStringLiteral("/zikr/%1/edit").arg(id), false},
              std::pair{QStringLiteral("/zikr/%1/edit").arg(id + 1000), true}}) {
            app.view()->router().go(location);
            QTRY_COMPARE(app.location(), location);
            // The cast gives null when the route shows some other page. The unknown id must pass
            // it as well: the editor itself answers with a not-found page inside it.
            auto* page = qobject_cast<ZikrEditorPage*>(app.page());
            QVERIFY2(page, qPrintable(location));
            QTRY_VERIFY(page->isLoaded() || page->isNotFound());
            QCOMPARE(page->isNotFound(), notFound);
            if (notFound) {
                auto* shown = page->findChild<NotFoundPage*>();
                QVERIFY(shown && shown->isVisible());
                // The form's frame is hidden as well, so nobody can fill in a zikr that does not
                // exist.
                QVERIFY(!page->frame()->isVisible());
            }
        }
    }
};

// Supplies the main function, which creates the application object and runs the slots. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(ZikrEditorPageTest)
#include "test_zikr_editor_page.moc"
