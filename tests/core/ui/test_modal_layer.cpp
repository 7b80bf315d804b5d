// The kit's modal layer as a screen reader and a keyboard meet it: every
// sheet and dialog is a modal dialog named by its title, Tab and Shift+Tab
// stay inside, Escape closes it from anywhere in it, the page behind gets no
// key and the focus goes back to what opened it. The sheet's body scrolls and
// its handle drags; Return clicks buttons; focus rings stand out 3:1.
#include "core/ui/bottom_sheet.h"
#include "core/ui/chip.h"
#include "core/ui/content_dialog.h"
#include "core/ui/date_time_pickers.h"
#include "core/ui/drop_down.h"
#include "core/ui/focus_ring.h"
#include "core/ui/icons.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/list_rows.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "support/access_audit.h"
#include "support/find_widget.h"
#include "support/modal_audit.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace velu;

namespace {

// A page behind the overlay: its opener button, a field and a counter of
// every key that reaches any of them.
struct Backdrop : QObject {
    QWidget window;
    QPushButton* opener;
    QLineEdit* field;
    // Counts key presses, not keystrokes: a press that a widget ignores goes on to its parent and
    // may be counted again there. The tests therefore only compare it with 0.
    int keys = 0;

    // Arabic and Urdu locales turn the window right to left. The height of 860 is what the sheet
    // tests multiply by their fractions, so a change here changes the heights they expect.
    explicit Backdrop(const QLocale& locale)
    {
        window.setLocale(locale);
        window.setLayoutDirection(locale.textDirection());
        window.resize(480, 860);
        auto* column = new QVBoxLayout(&window);
        opener = makeFilledButton(QStringLiteral("Open"), &window);
        opener->setObjectName(QStringLiteral("opener"));
        field = new QLineEdit(&window);
        column->addWidget(opener);
        column->addWidget(field);
        column->addWidget(makeTextButton(QStringLiteral("Behind"), &window));
        column->addStretch(1);
        // Runs after the three controls are in place, because only widgets that exist now get the
        // filter. Overlays, and fields or buttons that a test adds later, are not watched.
        for (QWidget* w : window.findChildren<QWidget*>())
            w->installEventFilter(this);
        window.installEventFilter(this);
        window.show();
        // Focus needs an active window, so the tests also wait for the window to become active
        // before they rely on focusWidget().
        QApplication::setActiveWindow(&window);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++keys;
        // False lets the event go on to its widget, so counting does not change what the page does
        // with a key.
        return false;
    }
};

// The dialog a screen reader finds around the focus: the nearest ancestor
// whose accessible role is Dialog (or List, for a drop-down).
QAccessibleInterface* dialogAround(QWidget* focus)
{
    // The walk starts at the focused widget itself and goes up, so of nested dialogs the innermost
    // is found. A null focus, or no Dialog role up to the top, gives null.
    QAccessibleInterface* at = focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
    for (; at; at = at->parent()) {
        if (at->role() == QAccessible::Dialog)
            return at;
    }
    return nullptr;
}

// What an opener hands back: the overlay through its common base class, and the title that its
// accessible name must equal.
struct Opened {
    ModalOverlay* overlay;
    QString title;
};

using Opener = std::function<Opened(QWidget* host)>;

// Builds a heading and numbered radio rows: controls(4, "choice-") gives rows choice-0 to
// choice-3, by text and by object name. The content has no parent; the tests pass it on to
// BottomSheet::show.
QWidget* controls(int count, const QString& prefix)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(new ThemedLabel(prefix, TextStyle::titleLarge, PaletteRole::ink, content));
    for (int i = 0; i < count; ++i) {
        auto* row = new RadioRow(prefix + QString::number(i), QString(), content);
        row->setObjectName(prefix + QString::number(i));
        column->addWidget(row);
    }
    return content;
}

// A note is 93 characters long with a one-digit number and 94 with two digits, so the thirty make
// 9 × 93 + 21 × 94 = 2811. longSheetScrollsToItsEnd asks for at least 2700, which 29 notes still
// reach (2717) and 28 do not (2623).
QString longNotes()
{
    QString text;
    for (int i = 1; i <= 30; ++i)
        text += QStringLiteral(
                    "[%1] A footnote of this verse, long enough to wrap over two lines of the sheet at this width. ")
                    .arg(i);
    return text;
}

QLabel* notesLabel(QWidget* parent)
{
    auto* label = new ThemedLabel(longNotes(), TextStyle::bodyLarge, PaletteRole::ink, parent);
    label->setObjectName(QStringLiteral("notes"));
    // Without wrapping the text would be one very wide line and there would be no height to
    // scroll.
    label->setWordWrap(true);
    return label;
}

QWidget* notesContent()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 24);
    column->addWidget(notesLabel(content));
    return content;
}

// Notes what the field shows each time the focus comes to it.
class FocusInProbe : public QObject {
public:
    // The filter sees the event before the field does, so it records the text the field already
    // held when the focus arrived. A value that was set only after the focus came back would show
    // up here as the old one.
    explicit FocusInProbe(QComboBox* field) : m_field(field) { field->installEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            seen << m_field->currentText();
        // The field must still get its focus event, so the filter only looks on.
        return false;
    }

private:
    QComboBox* m_field;
};

}  // namespace

// Each test that opens widgets builds its own Backdrop on the stack, so window, focus and key
// count start fresh. The theme belongs to the application and does carry over, which is why
// focusRingsStandOut sets it back at its end.
class ModalLayerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens();
        installKeyboardRules();
    }

    void overlaysAreModal_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("kind");
        // The position in this array is the kind that overlaysAreModal uses as an index into its
        // list of openers, so both must keep the same order and length. Two languages times six
        // kinds give 12 rows.
        const char* kinds[] = {"sheet",          "reading-sheet", "themed-dialog",
                               "content-dialog", "date-picker",   "time-picker"};
        for (const char* lang : {"en", "ar"}) {
            for (int k = 0; k < 6; ++k)
                QTest::addRow("%s-%s", lang, kinds[k]) << QString::fromLatin1(lang) << k;
        }
    }

    void overlaysAreModal()
    {
        QFETCH(QString, lang);
        QFETCH(int, kind);
        // The braces matter: with round ones, Backdrop back(QLocale(lang)) would declare a
        // function with a parameter called lang, and no page would be built.
        Backdrop back{QLocale(lang)};
        QVERIFY(QTest::qWaitForWindowActive(&back.window));
        // The opener must hold the focus before the overlay opens, as this is where the focus has
        // to return at the end.
        back.opener->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), back.opener);

        // Entry k belongs to name k in overlaysAreModal_data. The sheet and the themed dialog come
        // from a static call that also opens them, while the content dialog and the two pickers
        // are constructed first and opened by present().
        const QList<Opener> openers = {
            [](QWidget* host) -> Opened {
                return {BottomSheet::show(host, controls(4, "choice-"), "Theme"), "Theme"};
            },
            [](QWidget* host) -> Opened {
                return {BottomSheet::show(host, notesContent(), "Notes", {0.5, 0.9}), "Notes"};
            },
            [](QWidget* host) -> Opened {
                return {ThemedDialog::open(host, "Erase everything?", "Gone for good.", {"Cancel", "Erase"}),
                        "Erase everything?"};
            },
            [](QWidget* host) -> Opened {
                auto* dialog = new ContentDialog(host, "Add a phrase", new QLineEdit, {"Cancel", "Add"});
                dialog->present();
                return {dialog, "Add a phrase"};
            },
            [](QWidget* host) -> Opened {
                auto* dialog = new DatePickerDialog(host, QDate(2026, 3, 10), QDate(2026, 1, 1), QDate(2026, 12, 31));
                dialog->present();
                return {dialog, dialog->title()};
            },
            [](QWidget* host) -> Opened {
                auto* dialog = new TimePickerDialog(host, QTime(9, 30), false);
                dialog->present();
                return {dialog, dialog->title()};
            },
        };
        const Opened opened = openers[kind](back.opener);
        // A QPointer, because the overlay is deleted when it closes; the last check of this test
        // sees it turn null by itself.
        QPointer<ModalOverlay> overlay = opened.overlay;
        QSignalSpy finished(overlay.data(), &ModalOverlay::finished);
        QVERIFY(!opened.title.isEmpty());

        // Opens with the focus on its first control, inside a named modal dialog.
        QWidget* first = QApplication::focusWidget();
        QVERIFY(first && overlay->isAncestorOf(first));
        QCOMPARE(first, overlay->initialFocus());
        QAccessibleInterface* dialog = dialogAround(first);
        QVERIFY2(dialog, "no dialog around the focus");
        // The Dialog role has to sit on the overlay itself, not on some widget between it and the
        // focused control.
        QCOMPARE(dialog->object(), overlay.data());
        QCOMPARE(dialog->text(QAccessible::Name), opened.title);
        QVERIFY(dialog->state().modal);
        // Kind 4 is the date picker, which makes the cast below valid. Down moves one week in the
        // calendar: from 10 March to 17 March 2026, well inside the range the picker was given.
        if (kind == 4) {
            QVERIFY2(qobject_cast<QTableView*>(first), "the date grid takes the arrows when it opens");
            auto* picker = static_cast<DatePickerDialog*>(overlay.data());
            QTest::keyClick(first, Qt::Key_Down);
            QCOMPARE(picker->selectedDate(), QDate(2026, 3, 17));
        }

        // What lies behind takes no key typed at it.
        QTest::keyClick(back.field, Qt::Key_A);
        QCOMPARE(back.field->text(), QString());
        // The key was sent straight to the field, which does not have the focus. A count of 0 says
        // more than the empty text: the press was stopped before it even reached the filter on the
        // field.
        QCOMPARE(back.keys, 0);
        // Tab and Shift+Tab go round inside, the page behind takes neither the
        // focus nor a key, Escape from its last stop closes it, the focus goes home.
        const QStringList faults = test::modalFaults(overlay, opened.title, back.opener);
        // The faults are joined into one message, so a single failing run lists them together.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The spy has listened since just after opening, so a close that reported twice, or not at
        // all, fails here.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(back.keys, 0);
        QVERIFY(overlay.isNull());
    }

    // In a single choice the arrows, Home and End move the focus between the
    // options and choose nothing (Left and Right as the text reads); Space
    // chooses, once.
    void singleChoiceWaitsForSpace_data()
    {
        QTest::addColumn<QString>("lang");
        for (const char* lang : {"en", "ar", "ur"})
            QTest::addRow("%s", lang) << QString::fromLatin1(lang);
    }
    void singleChoiceWaitsForSpace()
    {
        QFETCH(QString, lang);
        Backdrop back{QLocale(lang)};
        QVERIFY(QTest::qWaitForWindowActive(&back.window));
        back.opener->setFocus(Qt::TabFocusReason);
        QWidget* content = controls(4, "choice-");
        // The rows are direct children of the content, and findChildren returns them in the order
        // they were created, so rows[i] is choice-i.
        const QList<RadioRow*> rows = content->findChildren<RadioRow*>();
        QCOMPARE(rows.size(), 4);
        // Checked before the sheet opens, because the focus is expected to start on the checked
        // row and not on the first one.
        rows[1]->setChecked(true);
        int clicks = 0;
        // clicked comes from activating a button, not from setChecked, so the line above adds
        // nothing to the count.
        for (RadioRow* row : rows)
            connect(row, &QAbstractButton::clicked, &back, [&clicks] { ++clicks; });
        QPointer<BottomSheet> sheet = BottomSheet::show(back.opener, content, "Choice");
        QCOMPARE(QApplication::focusWidget(), rows[1]);
        // In Arabic and Urdu the next option lies to the left, so Left and Right trade places
        // there.
        const bool rtl = back.window.layoutDirection() == Qt::RightToLeft;
        const Qt::Key forward = rtl ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key backward = rtl ? Qt::Key_Right : Qt::Key_Left;
        // The focus starts on row 1. Down goes to 2 and 3 and then stays at 3, as the ends do not
        // wrap. Up gives 2, Home 0, another Up stays at 0, End gives 3, and the two sideways keys
        // go to 2 and back to 3.
        const struct {
            Qt::Key key;
            int focus;
        } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}, {Qt::Key_Home, 0},
                     {Qt::Key_Up, 0},   {Qt::Key_End, 3},  {backward, 2},     {forward, 3}};
        for (const auto& step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key);
            QCOMPARE(QApplication::focusWidget(), rows[step.focus]);
            // Checked after each key, so an option that was chosen for a moment and then set back
            // would still be caught by the click count.
            QVERIFY(rows[1]->isChecked());
            QCOMPARE(clicks, 0);
            QVERIFY(sheet && sheet->isVisible());
        }
        // The last step left the focus on row 3, so this is the row that Space has to choose.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(rows[3]->isChecked());
        QCOMPARE(clicks, 1);
        sheet->close(-1);
        // The sheet may be deleted only once the event loop runs, so this waits instead of
        // checking at once.
        QTRY_VERIFY(sheet.isNull());
    }

    // The drop-down's list is a single choice: its items are radio buttons
    // with their state, the current one its only Tab stop, it opens on it,
    // the arrows, Home and End move without choosing, Return chooses, and the
    // field holds its new value when the focus comes back to it. The arrows on
    // the closed field open the list.
    void dropDownWaitsForReturn()
    {
        Backdrop back(QLocale(QLocale::English));
        auto* field = new DropDown(&back.window);
        // The items of the list are looked up below by this name with "-item-" and their index
        // added, as in method-item-0.
        field->setObjectName(QStringLiteral("method"));
        field->setAccessibleName(QStringLiteral("Method"));
        for (int i = 0; i < 5; ++i)
            field->addItem(QStringLiteral("Method %1").arg(i));
        field->setCurrentIndex(1);
        back.window.layout()->addWidget(field);
        QVERIFY(QTest::qWaitForWindowActive(&back.window));
        field->setFocus(Qt::TabFocusReason);
        // QComboBox emits activated when the user chooses an item, not when the index is set by
        // code, so setCurrentIndex above would not count.
        QSignalSpy activated(field, &QComboBox::activated);
        FocusInProbe probe(field);
        QTest::keyClick(field, Qt::Key_Down);
        // A plain combo box would step to item 2 on this key. Here the index has to stay 1 while
        // the list opens.
        QCOMPARE(field->currentIndex(), 1);
        auto* list = qobject_cast<ModalOverlay*>(field->openList());
        QVERIFY(list);
        // The items, in order: only the current one takes Tab, as in any single choice.
        QList<QWidget*> stops;
        for (int i = 0; i < 5; ++i)
            stops << VELU_FIND(QWidget, list, QStringLiteral("method-item-%1").arg(i));
        // A single Tab stop means that Tab leaves the group in one step, and the arrows do the
        // moving inside it.
        QCOMPARE(tabStops(list->panel()), QList<QWidget*>{stops[1]});
        for (int i = 0; i < stops.size(); ++i) {
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(stops[i]);
            QCOMPARE(item->role(), QAccessible::RadioButton);
            QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Method %1").arg(i));
            QVERIFY(item->state().checkable);
            // The state flags are bit fields, so the cast gives QCOMPARE two values of the same
            // type.
            QCOMPARE(bool(item->state().checked), i == 1);
        }
        QCOMPARE(QApplication::focusWidget(), stops[1]);
        // From item 1 the focus goes to 2, 4, stays at 4, then to 0, stays at 0, then to 1 and 2.
        // It ends on an item other than the current one, so the Return below makes a real change.
        const struct {
            Qt::Key key;
            int focus;
        } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_End, 4},  {Qt::Key_Down, 4}, {Qt::Key_Home, 0},
                     {Qt::Key_Up, 0},   {Qt::Key_Down, 1}, {Qt::Key_Down, 2}};
        for (const auto& step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key);
            QCOMPARE(QApplication::focusWidget(), stops[step.focus]);
            QCOMPARE(field->currentIndex(), 1);
            QCOMPARE(activated.count(), 0);
        }
        // Drops what was noted earlier, so the list holds just the return of the focus after the
        // choice.
        probe.seen.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!field->openList());
        QCOMPARE(field->currentIndex(), 2);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(QApplication::focusWidget(), field);
        // One entry with the new text shows two things: the focus came back once, and the value
        // was set before it did. In the other order a screen reader would read out the old value.
        QCOMPARE(probe.seen, QStringList{QStringLiteral("Method 2")});
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Value), QStringLiteral("Method 2"));
    }

    // A field named by its label alone opens a list read as a group of that name.
    void dropDownListNamedByItsLabel()
    {
        Backdrop back(QLocale(QLocale::Arabic));
        auto* label = new QLabel(QStringLiteral("طريقة الحساب"), &back.window);
        auto* field = new DropDown(&back.window);
        field->setObjectName(QStringLiteral("method"));
        for (const QString& item : {QStringLiteral("رابطة العالم الإسلامي"), QStringLiteral("أم القرى")})
            field->addItem(item);
        // The field gets no accessible name of its own here; this link to the label is its one
        // source for a name, and the opened list must take over the same text.
        label->setBuddy(field);
        back.window.layout()->addWidget(label);
        back.window.layout()->addWidget(field);
        QVERIFY(QTest::qWaitForWindowActive(&back.window));
        field->showPopup();
        auto* list = qobject_cast<ModalOverlay*>(field->openList());
        QVERIFY(list);
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), label->text());
        const QStringList faults = test::accessFaults(list, QStringLiteral("ar"));
        // Runs the general access check on the open list in Arabic, beyond the name compared
        // above.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // An overlay opened over another takes the input; closing it hands it back.
    void stackedOverlays()
    {
        Backdrop back(QLocale(QLocale::English));
        QVERIFY(QTest::qWaitForWindowActive(&back.window));
        back.opener->setFocus();
        QPointer<BottomSheet> sheet = BottomSheet::show(back.opener, controls(2, "row-"), "Rows");
        QWidget* row = QApplication::focusWidget();
        QVERIFY(sheet->isAncestorOf(row));
        // The host is a row inside the sheet, so the dialog is opened from within an overlay that
        // is itself still open.
        QPointer<ThemedDialog> dialog = ThemedDialog::open(row, "Sure?", QString(), {"No", "Yes"});
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        // Tries to pull the focus down into the covered sheet. The check after it expects the
        // focus to be in the dialog still.
        row->setFocus();
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The first Escape may close the dialog alone: the focus returns to the row that had it,
        // and the sheet is still there. The second one closes the sheet and leads back to the
        // page, so the overlays come off in the reverse of the order they went on.
        QCOMPARE(QApplication::focusWidget(), row);
        QVERIFY(sheet);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), back.opener);
    }

    // Return and Enter click the focused button, as Space does, once.
    void returnClicksButtons()
    {
        Backdrop back(QLocale(QLocale::English));
        QVERIFY(QTest::qWaitForWindowActive(&back.window));
        auto* icon = new RoundIconButton(icons::share, PaletteRole::ink, &back.window);
        // A child added to a window that is already visible stays hidden until it is shown, and a
        // hidden button cannot take the focus.
        icon->show();
        for (QAbstractButton* button :
             {static_cast<QAbstractButton*>(back.opener), static_cast<QAbstractButton*>(icon)}) {
            // A new spy for each button, so the counts 1, 2 and 3 start over.
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
            QCOMPARE(clicked.count(), 1);
            // Key_Enter is the key on the number pad, so it comes with the keypad modifier, as
            // from a real keyboard.
            QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(clicked.count(), 2);
            QTest::keyClick(button, Qt::Key_Space);
            QCOMPARE(clicked.count(), 3);
        }
    }

    // A long body (2,700 characters of notes at 480 × 860) scrolls to its
    // last line, by the scroll bar and by the keys of its focused body.
    void longSheetScrollsToItsEnd()
    {
        Backdrop back(QLocale(QLocale::English));
        QVERIFY(QTest::qWaitForWindowActive(&back.window));
        // Guards the test itself: with a much shorter text the sheet might not need to scroll and
        // the rest would prove nothing.
        QVERIFY(longNotes().size() >= 2700);
        QPointer<BottomSheet> sheet = BottomSheet::show(back.opener, notesContent(), "Notes", {0.5, 0.9});
        QScrollArea* body = sheet->body();
        // The content is a single label with nothing to focus, so the scroll area takes the focus
        // itself. That is what lets the paging keys work.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(body));
        // The scroll range is known only after the layout has run, hence the wait.
        QTRY_VERIFY(body->verticalScrollBar()->maximum() > 0);
        // Half of the window's 860 is 430.
        QCOMPARE(sheet->panel()->height(), int(860 * 0.5));
        auto* label = sheet->findChild<QLabel*>("notes");
        // The limit of 200 presses ends the loop when a key has no effect; the comparison below
        // then fails instead of the test hanging.
        for (int i = 0; i < 200 && body->verticalScrollBar()->value() < body->verticalScrollBar()->maximum(); ++i)
            QTest::keyClick(body, Qt::Key_PageDown);
        QCOMPARE(body->verticalScrollBar()->value(), body->verticalScrollBar()->maximum());
        // A scroll bar at its maximum does not prove that the text can be read to its end, as the
        // label could be cut off. So the lower edge of the label is mapped into the visible area
        // and must not lie below it.
        const int labelBottom = label->mapTo(body->viewport(), QPoint(0, label->height())).y();
        QVERIFY2(
            labelBottom <= body->viewport()->height(),
            qPrintable(QStringLiteral("text ends at %1, view at %2").arg(labelBottom).arg(body->viewport()->height())));
        test::saveShot(&back.window, QStringLiteral("sheet-long-notes-end"));
    }

    // Dragging the handle up grows the sheet to its maximum; a short drag
    // leaves it; dragging it down past the threshold closes it.
    void handleDrags_data()
    {
        // The fractions are of the window's height of 860: the notes open at 430 and grow to 774,
        // the reciter sheet opens at 602 and grows to 817.
        QTest::addColumn<bool>("fill");
        QTest::addColumn<double>("initial");
        QTest::addColumn<double>("maximum");
        QTest::addRow("notes") << false << 0.5 << 0.9;
        QTest::addRow("reciter") << true << 0.7 << 0.95;
    }

    void handleDrags()
    {
        QFETCH(bool, fill);
        QFETCH(double, initial);
        QFETCH(double, maximum);
        Backdrop back(QLocale(QLocale::English));
        QVERIFY(QTest::qWaitForWindowActive(&back.window));
        QWidget* content = fill ? controls(2, "reciter-") : notesContent();
        QPointer<BottomSheet> sheet = BottomSheet::show(back.opener, content, "Sheet", {initial, maximum, fill});
        QSignalSpy finished(sheet.data(), &ModalOverlay::finished);
        QCOMPARE(sheet->panel()->height(), int(860 * initial));
        QWidget* handle = sheet->handle();
        const QPoint grip = handle->rect().center();
        // Presses in the middle of the handle, moves half the way and lets go at the full
        // distance; negative values go up. The move event is built by hand so that it carries the
        // left button as held down.
        const auto drag = [&](int dy) {
            QTest::mousePress(handle, Qt::LeftButton, {}, grip);
            QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, dy / 2)),
                             handle->mapToGlobal(QPointF(grip + QPoint(0, dy / 2))), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, dy));
        };
        // Ten pixels are too few to count as a decision, so the sheet must be back at its first
        // height.
        drag(-10);
        QCOMPARE(sheet->panel()->height(), int(860 * initial));
        drag(-300);
        QVERIFY(sheet->isExpanded());
        QCOMPARE(sheet->panel()->height(), int(860 * maximum));
        // QRect::bottom() is top plus height minus 1, so in a window 860 high a panel resting on
        // the lower edge ends at 859. A panel that grew without moving up would fail here.
        QCOMPARE(sheet->panel()->geometry().bottom(), 859);
        test::saveShot(&back.window, QStringLiteral("sheet-dragged-up-%1").arg(fill ? "reciter" : "notes"));
        // From the expanded state a pull of 60 down goes back to the first height and does not
        // close the sheet.
        drag(60);
        QVERIFY(sheet);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(sheet->panel()->height(), int(860 * initial));
        // Slightly more than a third of the panel, which is at its first height again: 430 / 3 + 4
        // = 147 for the notes and 602 / 3 + 4 = 204 for the reciter sheet.
        drag(sheet->panel()->height() / 3 + 4);
        QCOMPARE(finished.count(), 1);
        // The result given by the signal is -1, the same value that singleChoiceWaitsForSpace
        // passes when it closes its sheet without a choice.
        QCOMPARE(finished.first().first().toInt(), -1);
        QCOMPARE(QApplication::focusWidget(), back.opener);
    }

    // The ring's colour stands out 3:1 from every surface of every palette,
    // and the ring painted around a focused button does, pixel by pixel.
    void focusRingsStandOut_data()
    {
        QTest::addColumn<int>("kind");
        for (PaletteKind kind : VeluPalette::kinds())
            QTest::addRow("%s", qPrintable(paletteKindName(kind))) << int(kind);
    }

    void focusRingsStandOut()
    {
        QFETCH(int, kind);
        const VeluPalette& palette = VeluPalette::of(PaletteKind(kind));
        // The colour is first checked by calculation against the three surfaces. The loop further
        // down then checks what is really painted, where a wrong place or a missing ring would
        // show.
        const QColor ring = focusRingColor(palette);
        for (const QColor& surface : {palette.background, palette.tint, palette.card})
            QVERIFY2(contrastRatio(ring, surface) >= 3.0, qPrintable(surface.name()));
        // The fields' own focus border: primary on their card fill.
        QVERIFY(contrastRatio(palette.primary, palette.card) >= 3.0);

        applyApplicationTheme(buildPaletteTheme(palette));
        Backdrop back(QLocale(QLocale::English));
        back.window.setAutoFillBackground(true);
        auto* icon = new RoundIconButton(icons::share, PaletteRole::ink, &back.window);
        back.window.layout()->addWidget(icon);
        QVERIFY(QTest::qWaitForWindowActive(&back.window));
        for (QWidget* target : {static_cast<QWidget*>(back.opener), static_cast<QWidget*>(icon)}) {
            // Shift moves no focus by itself, but it makes a key the latest input before the focus
            // is set. The mouse click at the end is the opposite case, after which the ring must
            // go.
            QTest::keyClick(&back.window, Qt::Key_Shift);
            target->setFocus(Qt::TabFocusReason);
            // The ring may follow the focus a little later, so this waits until it is shown and
            // belongs to this very button, not to the one before.
            QTRY_VERIFY(FocusRing::shown() && FocusRing::shown()->target() == target);
            const QImage picture = back.window.grab().toImage();
            // Samples the ring 2 pixels above the button's top edge, at its middle, and the page 3
            // pixels higher still, 5 above the button. A ring drawn wider or farther out needs new
            // offsets. The points are used directly as picture pixels, which holds at a device
            // pixel ratio of 1.
            const QPoint top = target->mapTo(&back.window, QPoint(target->width() / 2, -2));
            const QColor painted = picture.pixelColor(top);
            const QColor behind = picture.pixelColor(top - QPoint(0, 3));
            QVERIFY2(contrastRatio(painted, behind) >= 3.0,
                     qPrintable(QStringLiteral("%1 on %2").arg(painted.name(), behind.name())));
        }
        test::saveShot(&back.window, QStringLiteral("focus-ring-%1").arg(paletteKindName(PaletteKind(kind))));
        QTest::mouseClick(&back.window, Qt::LeftButton);
        QTRY_VERIFY(!FocusRing::shown());
        // The theme applies to the whole application, so the light one is put back for whatever
        // runs next.
        applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
    }
};

QTEST_MAIN(ModalLayerTest)
#include "test_modal_layer.moc"
