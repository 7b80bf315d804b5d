/*
 * Exercises the shared interface widgets as a user meets them: they are shown, clicked or sent
 * keys, then checked through signals, geometry, sampled pixels and what the accessibility
 * interface reports. Each test builds its own widgets, but the application theme is shared: it
 * starts as beige, several tests compare against beige, and a test that changes it has to put it
 * back. Child widgets are found by object name, so those names are part of what is tested. Tests
 * that depend on real layout or mouse input wait for the window to be exposed first.
 */
#include "core/shell/navigation_items.h"
#include "core/ui/accessible_role.h"
#include "core/ui/arabic_keyboard.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/brand_mark.h"
#include "core/ui/close_button.h"
#include "core/ui/decorative.h"
#include "core/ui/empty_state.h"
#include "core/ui/icons.h"
#include "core/ui/list_rows.h"
#include "core/ui/mosque_skyline.h"
#include "core/ui/navigation_bar.h"
#include "core/ui/section_title.h"
#include "core/ui/segmented_buttons.h"
#include "core/ui/soft_card.h"
#include "core/ui/soft_shadow.h"
#include "core/ui/star_badge.h"
#include "core/ui/text_editing.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_dialog.h"
#include "l10n/gen/app_localizations.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using velu::test::runTask;

using namespace velu;

// Lets a QVariant carry the struct; QSignalSpy keeps signal arguments as QVariants.
Q_DECLARE_METATYPE(velu::TextEditingValue)

namespace {

// Builds a string from code points, which keeps combining marks and right-to-left letters readable
// in the tables. A code point above 0xFFFF becomes two UTF-16 units, so {0x0627, 0x1F54C} has
// length 3, and caret positions count those units.
QString u(std::initializer_list<char32_t> codepoints)
{
    QString s;
    for (char32_t c : codepoints)
        s += QString::fromUcs4(&c, 1);
    return s;
}

// Searches all descendants, not just direct children. A missing name gives null after a warning
// that names it, so a test that then fails on the pointer can be traced to the child it wanted.
template <class T = QWidget>
T* child(QWidget* root, const QString& name)
{
    T* found = root->findChild<T*>(name);
    if (!found)
        qWarning() << "no child named" << name;
    return found;
}

// Renders the widget with its children into an image and reads one point in the widget's own
// coordinates. The point matches the pixel only at a device pixel ratio of 1.
QColor pixelAt(QWidget* widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

// A row of content of its own: a block of `ink` across its middle.
class BlockRow : public ListRow {
public:
    BlockRow() : ListRow(QStringLiteral("Block")) {}

protected:
    // The band is 8 pixels high around the middle: at a height of 56 it covers y 24 to 31, and the
    // rest is left to the row's own painting.
    void paintContent(QPainter& p) override { p.fillRect(QRect(0, height() / 2 - 4, width(), 8), paletteOf(this).ink); }
};

}  // namespace

class KitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests and fixes the language and palette they take as given.
    void initTestCase() { velu::test::setUpScreens(QLocale(QLocale::English), PaletteKind::beige); }

    void softShadowIsOneTintedShadow()
    {
        const QList<BoxShadow> shadows = softShadow(VeluPalette::beige());
        QCOMPARE(shadows.size(), 1);
        // rgb() reports full opacity whatever the colour's alpha, so this compares the tint alone;
        // the strength is checked on the next line with a tolerance, since alpha is stored in
        // whole steps.
        QCOMPARE(shadows[0].color.rgb(), VeluPalette::beige().shadow.rgb());
        QVERIFY(qAbs(shadows[0].color.alphaF() - 0.1) < 0.005);
        QCOMPARE(shadows[0].offset, QPointF(0, 8));
        QCOMPARE(shadows[0].blurRadius, 24.0);
        QCOMPARE(shadows[0].spread, 0.0);
    }

    // Without a tap action a card is no button; with one it is a single button.
    void cardAccessibilityFollowsTapAction()
    {
        SoftCard card(new QLabel("Al-Fatiha"), false);
        QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(&card);
        QVERIFY(plain->role() != QAccessible::Button);
        QCOMPARE(card.focusPolicy(), Qt::NoFocus);
        int taps = 0;
        card.setTapAction([&] { ++taps; });
        // Asked for again because the tap action changes what the card is to a screen reader.
        QAccessibleInterface* tappable = QAccessible::queryAccessibleInterface(&card);
        QCOMPARE(tappable->role(), QAccessible::Button);
        QCOMPARE(tappable->text(QAccessible::Name), QStringLiteral("Al-Fatiha"));
        // The label's text has become the button's name, so the label must not appear as a child
        // too, or it would be read twice.
        QCOMPARE(tappable->childCount(), 0);
        card.resize(200, 80);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(taps, 1);
        // An empty action takes the tap away again: the same click leaves the count at 1.
        card.setTapAction({});
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(taps, 1);
    }

    // A card without its own fill takes the card colour of the palette in force.
    void cardFillFollowsTheme()
    {
        QWidget parent;
        parent.resize(300, 200);
        auto* card = new SoftCard(nullptr, true, &parent);
        // The card covers x 40 to 239 and y 40 to 139, so (140, 90) is its middle and (140, 146)
        // lies a few pixels below its lower edge. The parent is what gets grabbed, because a child
        // cannot paint outside its own rectangle.
        card->setGeometry(40, 40, 200, 100);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(pixelAt(&parent, QPoint(140, 90)).rgb(), VeluPalette::beige().card.rgb());
        // The shadow falls below the card onto the parent.
        const QColor below = pixelAt(&parent, QPoint(140, 146));
        QVERIFY(below != VeluPalette::beige().background);
        // The theme is changed for the whole application and the card is not touched, so the new
        // colour shows that it looks up the palette when painting rather than keeping the one it
        // was built with.
        applyApplicationTheme(buildPaletteTheme(VeluPalette::dark()));
        QCOMPARE(pixelAt(&parent, QPoint(140, 90)).rgb(), VeluPalette::dark().card.rgb());
        // Beige is put back before the last check because later tests in this class compare
        // against it.
        applyApplicationTheme(buildPaletteTheme(VeluPalette::beige()));
        // A fill of its own wins over the palette.
        card->setFill(QColor("#123456"));
        QCOMPARE(pixelAt(&parent, QPoint(140, 90)).rgb(), QColor("#123456").rgb());
    }

    void badgeStarGeometry()
    {
        const QRectF area(0, 0, 40, 40);
        const QPainterPath star = badgeStarPath(area);
        // Half of 40 less a margin of 1. Half a square's side is 0.74 * 19 = 14.06, and its corner
        // is 14.06 * 1.414 = 19.88 from the centre, so the turned square's tip stands at y 0.12.
        // Each corner is probed 0.3 inside and 0.3 outside, which pins its place to within that
        // distance.
        const qreal r = 19;
        const qreal tip = 0.74 * r * std::sqrt(2.0);
        // The centre lies in both squares. With Qt's default odd-even fill, two overlapping
        // outlines in one path would leave a hole here.
        QVERIFY(star.contains(QPointF(20, 20)));
        // The turned square's corner stands straight above the centre.
        QVERIFY(star.contains(QPointF(20, 20 - tip + 0.3)));
        QVERIFY(!star.contains(QPointF(20, 20 - tip - 0.3)));
        // The upright square's corner.
        QVERIFY(star.contains(QPointF(20 + 0.74 * r - 0.3, 20 + 0.74 * r - 0.3)));
        QVERIFY(!star.contains(QPointF(20 + 0.74 * r + 0.3, 20 + 0.74 * r + 0.3)));
        const BadgePainter a{Qt::red, Qt::blue};
        // Equal colours must not ask for a repaint; one differing colour is enough to ask for it.
        QVERIFY(!a.shouldRepaint(BadgePainter{Qt::red, Qt::blue}));
        QVERIFY(a.shouldRepaint(BadgePainter{Qt::red, Qt::green}));
        StarBadge badge(QString::fromUtf8("١٢"));
        QCOMPARE(badge.size(), QSize(40, 40));
    }

    void sectionTitleAction()
    {
        SectionTitle plain("Today");
        // Without an action there is no button at all, not a hidden one, so callers have to check
        // the pointer.
        QVERIFY(!plain.actionButton());
        QCOMPARE(plain.layout()->contentsMargins(), QMargins(0, 0, 0, 8));
        int calls = 0;
        SectionTitle withAction("Today", "See all", [&] { ++calls; });
        QVERIFY(withAction.actionButton());
        withAction.actionButton()->click();
        QCOMPARE(calls, 1);
    }

    void emptyStatePictureAndWidth()
    {
        EmptyState skyline("No bookmarks", "Save an ayah.");
        // With no options given, the picture is the skyline and the content sits in a scroll area.
        QVERIFY(skyline.skyline());
        QCOMPARE(skyline.skyline()->width(), 160);
        QVERIFY(skyline.findChild<QWidget*>("emptyStateScroll"));
        skyline.resize(1000, 700);
        skyline.show();
        QVERIFY(QTest::qWaitForWindowExposed(&skyline));
        QVERIFY(skyline.column()->width() <= EmptyState::kMaxWidth);
        // The column is nested deeper in the widget, so its corner is mapped to the outer widget
        // before its centre is compared with 500, half of the width. The tolerance of 2 allows for
        // whole-pixel rounding: a QRect spanning 0 to 999 already reports 499 as its centre.
        const QRect column(skyline.column()->mapTo(&skyline, QPoint(0, 0)), skyline.column()->size());
        QVERIFY(qAbs(column.center().x() - 500) <= 2);
        // An icon takes the place of the skyline, and the scroll area can be left out, for
        // instance where the surroundings already scroll.
        EmptyState icon("Offline", "Try again.", EmptyState::Options{.icon = icons::info, .withoutScroll = true});
        QVERIFY(!icon.skyline());
        QVERIFY(!icon.findChild<QWidget*>("emptyStateScroll"));
    }

    void brandMarkIsDecorative()
    {
        BrandMark mark(36);
        QCOMPARE(mark.size(), QSize(36, 36));
        QVERIFY(isDecorative(&mark));
        QVERIFY(!mark.grab().toImage().isNull());
    }

    void keyboardEdits_data()
    {
        // Start and end are UTF-16 positions with the end exclusive, and -1 for both means the
        // field has no selection. The caret column is where both ends must stand after the edit.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("key");  // "<bs>" for backspace
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");
        const QString ba = u({0x0628});
        const QString fatha = u({0x064E});
        QTest::newRow("letter on empty field") << "" << 0 << 0 << ba << ba << 1;
        // Without a selection the edit happens at the end of the text: the letter goes in at 1 and
        // the caret ends at 2.
        QTest::newRow("no selection appends") << u({0x0627}) << -1 << -1 << ba << u({0x0627, 0x0628}) << 2;
        QTest::newRow("mark is inserted bare") << ba << 1 << 1 << fatha << u({0x0628, 0x064E}) << 2;
        QTest::newRow("replace selection")
            << u({0x0627, 0x0628, 0x062A}) << 1 << 2 << u({0x062B}) << u({0x0627, 0x062B, 0x062A}) << 2;
        // One backspace removes the letter together with the mark on it: from caret 3 two units
        // go, leaving the first letter and the caret at 1.
        QTest::newRow("backspace letter with mark")
            << u({0x0627, 0x0628, 0x064E}) << 3 << 3 << "<bs>" << u({0x0627}) << 1;
        QTest::newRow("backspace selection") << u({0x0627, 0x0628, 0x062A}) << 0 << 2 << "<bs>" << u({0x062A}) << 0;
        QTest::newRow("backspace at start") << ba << 0 << 0 << "<bs>" << ba << 0;
        QTest::newRow("backspace without selection") << u({0x0627, 0x0628}) << -1 << -1 << "<bs>" << u({0x0627}) << 1;
        // The second character takes two units, so the caret moves from 3 to 1. Removing a single
        // unit would leave half a character behind.
        QTest::newRow("backspace surrogate pair") << u({0x0627, 0x1F54C}) << 3 << 3 << "<bs>" << u({0x0627}) << 1;
        QTest::newRow("backspace mid text")
            << u({0x0627, 0x0628, 0x062A}) << 2 << 2 << "<bs>" << u({0x0627, 0x062A}) << 1;
    }
    void keyboardEdits()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(int, caret);
        const TextEditingValue before{text, start, end};
        // Both edits take a value and return a new one, so they can be tested with no field or
        // keyboard present.
        const TextEditingValue after = key == "<bs>" ? backspaceText(before) : insertText(before, key);
        QCOMPARE(after.text, expected);
        // Both ends must equal the caret: after an edit nothing stays selected, even when a
        // selection was replaced.
        QCOMPARE(after.selectionStart, caret);
        QCOMPARE(after.selectionEnd, caret);
    }

    // Keys are found by their stable keys, stand right to left, and each tap
    // is one change of the bound field.
    void keyboardKeysTypeIntoField()
    {
        QWidget page;
        // The keys' names come in the interface language of the page.
        page.setLocale(QLocale(QLocale::Arabic));
        auto* layout = new QVBoxLayout(&page);
        auto* field = new QLineEdit;
        layout->addWidget(field);
        TextEditingController controller;
        controller.bind(field);
        auto* keyboard = new ArabicKeyboard(&controller);
        layout->addWidget(keyboard);
        page.resize(600, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The spy starts after the field is bound, so only changes made by the key taps are
        // counted.
        QSignalSpy changes(&controller, &TextEditingController::valueChanged);
        auto* dad = child<QAbstractButton>(keyboard, "ak-" + u({0x0636}));
        auto* jeem = child<QAbstractButton>(keyboard, "ak-" + u({0x062C}));
        QVERIFY(dad && jeem);
        // Positions are mapped to the keyboard so that keys can be compared even if they sit in
        // containers of their own.
        QVERIFY(dad->mapTo(keyboard, QPoint(0, 0)).x() > jeem->mapTo(keyboard, QPoint(0, 0)).x());
        QTest::mouseClick(dad, Qt::LeftButton);
        QCOMPARE(changes.count(), 1);
        auto* fatha = child<QAbstractButton>(keyboard, "ak-" + u({0x064E}));
        // The key's face shows the mark on a stretching stroke (0x0640), since a bare mark is hard
        // to see, but the text typed below contains only the mark.
        QCOMPARE(fatha->text(), u({0x0640, 0x064E}));
        QTest::mouseClick(fatha, Qt::LeftButton);
        QTest::mouseClick(child<QAbstractButton>(keyboard, "ak- "), Qt::LeftButton);
        QCOMPARE(field->text(), u({0x0636, 0x064E, 0x20}));
        QCOMPARE(changes.count(), 3);
        QTest::mouseClick(child<QAbstractButton>(keyboard, "ak-backspace"), Qt::LeftButton);
        // The field holds letter, mark and space. The first backspace takes the space and the
        // second takes the mark with its letter, so two taps empty three characters and the change
        // count goes from 3 to 5.
        QTest::mouseClick(child<QAbstractButton>(keyboard, "ak-backspace"), Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QCOMPARE(changes.count(), 5);
        // The space bar takes three quarters of its row.
        auto* space = child<QWidget>(keyboard, "ak- ");
        auto* back = child<QWidget>(keyboard, "ak-backspace");
        // Three quarters against one quarter means three times the width of the backspace key; the
        // tolerance of 3 covers rounding in the layout.
        QVERIFY(qAbs(space->width() - 3 * back->width()) <= 3);
        QCOMPARE(space->accessibleName(), QStringLiteral("مسافة"));
        QCOMPARE(back->accessibleName(), QStringLiteral("حذف"));
        QCOMPARE(ArabicKeyboard::letterRows().size(), 4);
        for (const QStringList& row : ArabicKeyboard::letterRows())
            QCOMPARE(row.size(), 11);
    }

    void switchAndRadioRows()
    {
        QWidget box;
        auto* layout = new QVBoxLayout(&box);
        auto* sw = new SwitchRow("Alerts");
        auto* a = new RadioRow("With sound");
        auto* b = new RadioRow("Silent");
        layout->addWidget(sw);
        layout->addWidget(a);
        layout->addWidget(b);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Created before the click, since a spy sees only what is emitted after it exists.
        QSignalSpy toggled(sw, &QAbstractButton::toggled);
        QTest::mouseClick(sw, Qt::LeftButton);
        QCOMPARE(toggled.count(), 1);
        QVERIFY(sw->isChecked());
        // The switch is reported as a check box with a checked state, so its setting is read out
        // along with its name.
        QCOMPARE(QAccessible::queryAccessibleInterface(sw)->role(), QAccessible::CheckBox);
        QVERIFY(QAccessible::queryAccessibleInterface(sw)->state().checked);
        QTest::mouseClick(a, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
        // No button group is set up here: choosing one of two radio rows under the same parent is
        // enough to clear the other.
        QVERIFY(!a->isChecked());
        QVERIFY(b->isChecked());
        QCOMPARE(QAccessible::queryAccessibleInterface(b)->role(), QAccessible::RadioButton);
    }

    // A row painting its own content keeps the row's wash, name and role;
    // one marked as a single choice is read as marked.
    void rowOfItsOwnContent()
    {
        BlockRow row;
        row.setAccessibleDescription(QStringLiteral("a block"));
        row.resize(200, 56);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        const VeluPalette palette = paletteOf(&row);
        // The row is 56 high, so the band covers y 24 to 31. The point at 28 is inside it, and the
        // one at 4 must show the row's own background.
        QCOMPARE(pixelAt(&row, QPoint(100, 28)), palette.ink);
        QVERIFY(pixelAt(&row, QPoint(100, 4)) != palette.ink);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&row);
        QCOMPARE(read->role(), QAccessible::Button);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Block"));
        QCOMPARE(read->text(QAccessible::Description), QStringLiteral("a block"));
        QSignalSpy clicked(&row, &QAbstractButton::clicked);
        QTest::mouseClick(&row, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        BlockRow choice;
        // Changes only how the row is reported: the same class that was a button above is now read
        // as a radio button.
        markSingleChoice(&choice);
        choice.setCheckable(true);
        QCOMPARE(QAccessible::queryAccessibleInterface(&choice)->role(), QAccessible::RadioButton);
    }

    // The one close button, in its two looks, read by the name its caller gives.
    void closeButtonLooks()
    {
        CloseButton plain(CloseButton::Look::plain);
        CloseButton onPicture(CloseButton::Look::onPicture);
        // The sizes are fixed by the look and hold before the button is shown, so a caller can lay
        // out around them.
        QCOMPARE(plain.size(), QSize(40, 40));
        QCOMPARE(onPicture.size(), QSize(28, 28));
        onPicture.setAccessibleName(QStringLiteral("Remove"));
        onPicture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&onPicture));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&onPicture);
        QCOMPARE(read->role(), QAccessible::Button);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Remove"));
        QSignalSpy clicked(&onPicture, &QAbstractButton::clicked);
        QTest::mouseClick(&onPicture, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void segmentedButtonsSelect()
    {
        SegmentedButtons segments({"List", "Pages"});
        segments.setObjectName("readingMode");
        // The labels are given once more after the object has its name; the click below finds its
        // segment by that name followed by a zero-based index.
        segments.setLabels({"List", "Pages"});
        QCOMPARE(segments.currentIndex(), 0);
        QSignalSpy selected(&segments, &SegmentedButtons::selected);
        segments.show();
        QVERIFY(QTest::qWaitForWindowExposed(&segments));
        QTest::mouseClick(child<QAbstractButton>(&segments, "readingMode-1"), Qt::LeftButton);
        // One click gives exactly one signal, carrying the new index, and the widget's own index
        // has moved as well.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toInt(), 1);
        QCOMPARE(segments.currentIndex(), 1);
    }

    void dialogAnswers()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Sets the answer beforehand, so that ask finishes with 1 although nothing is clicked. The
        // dialog opened after it is answered by a real click instead.
        ThemedDialog::setNextAnswer(1);
        QCOMPARE(runTask(ThemedDialog::ask(&window, "Delete?", "", {"Cancel", "Delete"})), 1);
        ThemedDialog* dialog = ThemedDialog::open(&window, "Delete?", "Gone for good.", {"Cancel", "Delete"});
        QSignalSpy finished(dialog, &ModalOverlay::finished);
        // Buttons are named by their zero-based place in the list, so number 1 is "Delete", and
        // that same number is the answer.
        QTest::mouseClick(child<QPushButton>(dialog, "themedDialogButton-1"), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
    }

    // A dialog destroyed with its window answers −1 rather than never.
    void dialogDestroyedWithWindowAnswersDismissed()
    {
        // On the heap because the timer deletes it; a window on the stack would be destroyed a
        // second time at the end of the test.
        auto* window = new QWidget;
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Fires only once events are processed, which is while runTask waits for the answer. The
        // window therefore goes away under an open dialog, and a task that never finished would
        // leave the test hanging.
        QTimer::singleShot(0, window, [window] { delete window; });
        QCOMPARE(runTask(ThemedDialog::ask(window, "Delete?", "", {"Cancel", "Delete"})), -1);
    }

    void sheetDismissesOnEscape()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A guarded pointer, because the sheet deletes itself after it closes; it turns null at
        // that moment and the last check waits for it.
        QPointer<BottomSheet> sheet = BottomSheet::show(&window, new QLabel("Choose"));
        QSignalSpy finished(sheet.data(), &ModalOverlay::finished);
        QCOMPARE(sheet->geometry(), window.rect());
        QVERIFY(sheet->panel()->width() <= BottomSheet::kMaxWidth);
        // The sheet covers the whole window and only its panel sits at the lower edge.
        // QRect::bottom() is the last row inside, so a height of 600 gives 599.
        QCOMPARE(sheet->panel()->geometry().bottom(), window.height() - 1);
        QTest::keyClick(sheet.data(), Qt::Key_Escape);
        // The signal comes at once with -1 for dismissed, while the sheet is deleted only later.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), -1);
        QTRY_VERIFY(sheet.isNull());
    }

    // Below 840 the bar, from 840 the rail with the brand mark; the content is
    // at most 960 wide beside the rail.
    void navigationByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rail");
        // 839 and 840 stand on either side of the switch, so a comparison that is off by one fails
        // here.
        QTest::newRow("839") << 839 << false;
        QTest::newRow("840") << 840 << true;
        QTest::newRow("1400") << 1400 << true;
        QTest::newRow("400") << 400 << false;
    }
    void navigationByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, rail);
        NavigationBarAndRail frame(navigationItems(lookupAppLocalizations(QStringLiteral("en"))));
        auto* content = new QWidget;
        frame.setContent(content);
        frame.resize(width, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.showsRail(), rail);
        QCOMPARE(bool(frame.findChild<BrandMark*>()), rail);
        // Exactly one button for each tab: the bar and the rail must not both hold the
        // destinations, or a lookup by key would be ambiguous.
        for (const char* key : {"nav-home", "nav-quran", "nav-duas", "nav-zikr", "nav-more"})
            QCOMPARE(frame.findChildren<QAbstractButton*>(key).size(), 1);
        if (rail) {
            QVERIFY(content->width() <= NavigationBarAndRail::kMaxContentWidth);
            // Left to right the rail starts at the left edge; the right-to-left case is checked in
            // the next test.
            QCOMPARE(frame.rail()->geometry().left(), 0);
        } else {
            QCOMPARE(frame.bar()->height(), VeluNavBar::kHeight);
            QCOMPARE(frame.bar()->geometry().bottom(), 699);
            // With the bar the content takes the full width, since the bar lies below it and not
            // beside it.
            QCOMPARE(content->width(), width);
        }
    }

    void navigationSelectsAndAnnounces()
    {
        NavigationBarAndRail frame(navigationItems(lookupAppLocalizations(QStringLiteral("ar"))));
        frame.setLocale(QLocale(QStringLiteral("ar")));
        frame.setLayoutDirection(Qt::RightToLeft);
        frame.resize(600, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QSignalSpy selected(&frame, &NavigationBarAndRail::tabSelected);
        auto* duas = child<NavigationDestination>(&frame, "nav-duas");
        // A click near the lower left corner, away from the icon and the pill: the whole area of
        // the destination must respond.
        QTest::mouseClick(duas, Qt::LeftButton, {}, QPoint(4, duas->height() - 4));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toInt(), 2);
        // The test sets the index itself, and the selected state, the pill and later the rail are
        // checked against it. Counting from zero, home is 0 and this tab is 2.
        frame.setCurrentIndex(2);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(duas);
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->text(QAccessible::Name), QString::fromUtf8("الأدعية"));
        QVERIFY(node->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(child<QWidget>(&frame, "nav-home"))->state().selected);
        QCOMPARE(duas->pillOpacity(), 1.0);
        // The selected pill is highlight; the others carry none.
        const QImage image = duas->grab().toImage();
        // The point lies 4 pixels in from the pill's left side and 16 down, clear of the rounded
        // corner, where the background would show through.
        QCOMPARE(image.pixelColor(duas->pillRect().topLeft().toPoint() + QPoint(4, 16)).rgb(),
                 VeluPalette::beige().highlight.rgb());
        // Right to left, the first tab stands at the right.
        QVERIFY(child<QWidget>(&frame, "nav-home")->x() > child<QWidget>(&frame, "nav-more")->x());
        // Growing past 840 swaps the bar for the rail during the resize itself, so no waiting is
        // needed. In a right-to-left layout the rail stands at the right edge, and it must take
        // over the selected index, or changing the window's width would lose the user's place.
        frame.resize(900, 700);
        QVERIFY(frame.showsRail());
        QVERIFY(frame.rail()->x() > 800);
        QCOMPARE(frame.rail()->currentIndex(), 2);
    }
};

QTEST_MAIN(KitTest)
#include "test_kit.moc"
