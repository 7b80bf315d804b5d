// The kit's texts read in their language's direction, and its controls show
// plainly: direction of paragraphs, drop-down lists, the check box, rows in
// rounded cards, the app bar's title, overlays on right-to-left screens.
#include "core/text/paragraph_direction.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/check_box.h"
#include "core/ui/chip.h"
#include "core/ui/drop_down.h"
#include "core/ui/icons.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_frame.h"
#include "core/ui/pill_label.h"
#include "core/ui/segmented_buttons.h"
#include "core/ui/soft_card.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "support/screen_fixture.h"
#include "support/text_audit.h"

#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace velu;

namespace {

// A right-to-left (or left-to-right) screen holding one widget.
struct Screen {
    // Owns whatever hold() puts on it: the widgets become its children through the layout and go
    // when the Screen leaves the test's scope, so a test must not delete them itself.
    QWidget root;
    // The layout is made with root as its parent, which also installs it. That is why hold() can
    // ask for root.layout(), and why tests may cast it back to QVBoxLayout to add a stretch.
    explicit Screen(Qt::LayoutDirection direction, QSize size = {400, 300})
    {
        root.setLayoutDirection(direction);
        root.resize(size);
        new QVBoxLayout(&root);
    }
    // Gives back the same pointer with its own type, so a test can create a widget, place it and
    // keep it for its checks in one statement.
    template <class W>
    W* hold(W* widget)
    {
        root.layout()->addWidget(widget);
        return widget;
    }
    // QVERIFY returns from the function it stands in. If the window is not exposed in time the
    // test is marked as failed, but its body goes on after this call.
    void show()
    {
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
    }
};

// Relative luminance as the WCAG contrast rule defines it: each sRGB channel is made linear, then
// weighted. The weights add up to 1, so black gives 0 and white 1; a middle grey of 0.5 gives
// about 0.21, not 0.5.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter colour goes on top whichever argument it is, so the order of the two does not
// matter. The result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white; the
// 0.05 also keeps the division from meeting zero.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Icons are drawn as characters of a font, so an icon is found among the painted text runs. The
// glyph is one UTF-16 unit; a code point above U+FFFF would not fit the parameter.
bool paintsGlyph(QWidget* widget, char16_t glyph)
{
    for (const test::TextRun& run : test::paintedRuns(widget)) {
        if (run.text.contains(QChar(glyph)))
            return true;
    }
    return false;
}

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. The
// names given to QFETCH must match the column names and types there.
class ReadingDirectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(QLocale(QLocale::English), PaletteKind::beige); }

    // The interface's direction, unless the text holds only the other direction's letters.
    void paragraphDirectionFollowsTheInterface_data()
    {
        // Each row gives the text, the direction of the screen and the direction expected for the
        // paragraph.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtlScreen");
        QTest::addColumn<bool>("rtl");
        // Letters of both directions: the screen decides, here as in the next row, where the Latin
        // word comes first.
        QTest::newRow("Arabic sentence with a Latin word") << QStringLiteral("استخدم GPS لمسافة دقيقة") << true << true;
        QTest::newRow("Urdu starting with a Latin word") << QStringLiteral("GPS درستی ±۱۲ میٹر") << true << true;
        QTest::newRow("Urdu starting with digits") << QStringLiteral("۴ گھنٹے ۵۰ منٹ میں") << true << true;
        // Digits have no strong direction of their own, so there is no letter to overrule the
        // screen.
        QTest::newRow("digits only on a right-to-left screen") << QStringLiteral("۵:۳۴") << true << true;
        QTest::newRow("English credit on an Arabic screen")
            << QStringLiteral("Tanzil Project, tanzil.net.") << true << false;
        // The opposite case to the credit above: the letters are Arabic alone, so they win over a
        // left-to-right screen.
        QTest::newRow("a language's own name on an English screen") << QStringLiteral("العربية") << false << true;
        QTest::newRow("English with an Arabic name on an English screen")
            << QStringLiteral("Surah الفاتحة") << false << false;
        QTest::newRow("empty") << QString() << true << true;
    }
    void paragraphDirectionFollowsTheInterface()
    {
        QFETCH(QString, text);
        QFETCH(bool, rtlScreen);
        QFETCH(bool, rtl);
        const Qt::LayoutDirection screen = rtlScreen ? Qt::RightToLeft : Qt::LeftToRight;
        QCOMPARE(paragraphDirection(text, screen), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // The marked text makes Qt's own first-letter guess come out the same.
        const QString marked = withDirectionMark(text, screen);
        // isRightToLeft() goes by the first strong character. "GPS درستی" starts with a
        // left-to-right G and would give false without a mark, while its row expects true on a
        // right-to-left screen; this checks that the mark comes first and turns the guess.
        const bool guessed = marked.isRightToLeft();
        // For the empty row just the direction itself is checked, not what the marked text looks
        // like to Qt.
        if (!text.isEmpty())
            QCOMPARE(guessed, rtl);
    }

    // Kit widgets and Qt's own, on a right-to-left screen, start their
    // sentences at the right end, whole.
    void kitTextsReadFromTheRight_data()
    {
        // These names choose the branch in the test below. Its last else builds the check box, so
        // a new name needs a branch of its own or it would test a check box again.
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"pill", "label", "button", "row", "segments", "check"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void kitTextsReadFromTheRight()
    {
        QFETCH(QString, kind);
        // Two openings that are easy to get wrong: this one starts with a digit, which has no
        // strong direction, and the other with a Latin word, from which a first-letter guess would
        // take left to right.
        const QString text = QStringLiteral("۴ گھنٹے ۵۰ منٹ میں");
        const QString latinFirst = QStringLiteral("GPS درستی ±۱۲ میٹر");
        Screen screen(Qt::RightToLeft);
        // Has no parent until hold() puts it on the screen, which then owns it.
        QWidget* widget = nullptr;
        if (kind == "pill") {
            auto* pill = new PillLabel(TextStyle::labelLarge, PaletteRole::primary, PaletteRole::onPrimary);
            pill->setText(text);
            widget = pill;
        } else if (kind == "label") {
            widget = new ThemedLabel(latinFirst, TextStyle::bodyMedium);
        } else if (kind == "button") {
            widget = makeOutlinedButton(latinFirst);
        } else if (kind == "row") {
            widget = new ListRow(latinFirst, text);
        } else if (kind == "segments") {
            widget = new SegmentedButtons({latinFirst, text});
        } else {
            widget = new CheckBox(latinFirst);
        }
        screen.hold(widget);
        screen.show();
        QCOMPARE(test::textFaults(&screen.root), QStringList());
    }

    // A subtitle too long for one line wraps, every line whole, and its row
    // grows to hold them, in either direction.
    void rowSubtitleWraps_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void rowSubtitleWraps()
    {
        QFETCH(bool, rtl);
        const QString title = rtl ? QStringLiteral("صوت") : QStringLiteral("Sound");
        const QString subtitle =
            rtl ? QStringLiteral("نغمة خفيفة عند إتمام ذكر والانتقال إلى التالي، وأخرى عند إتمام الأذكار كلها.")
                : QStringLiteral(
                    "A soft chime when you finish one phrase and move to the next, and another when "
                    "the whole zikr is done.");
        // Narrow on purpose: the long subtitle has to break at this width, while the short one
        // still fits on one line.
        Screen screen(rtl ? Qt::RightToLeft : Qt::LeftToRight, {320, 400});
        // The row to compare with: its subtitle fits on one line, so it shows the ordinary height
        // that the wrapped row must exceed.
        auto* oneLine = screen.hold(new SwitchRow(title, rtl ? QStringLiteral("نغمة") : QStringLiteral("A chime")));
        auto* wrapped = screen.hold(new SwitchRow(title, subtitle));
        // Takes up the spare height of the window. Without it the layout could share that height
        // out between the rows, and the heights below would measure the window instead of the
        // text.
        static_cast<QVBoxLayout*>(screen.root.layout())->addStretch();
        screen.show();
        QCOMPARE(oneLine->height(), 72);
        QVERIFY(wrapped->height() > 72);
        // Being taller than 72 is not enough: the row must have exactly the height it asks for at
        // the width it was given, so the layout has followed its height-for-width.
        QCOMPARE(wrapped->height(), wrapped->heightForWidth(wrapped->width()));
        QCOMPARE(test::textFaults(&screen.root), QStringList());
    }

    // Each line of a label is its own paragraph: an English line among Arabic
    // ones ends with its full stop at the right.
    void labelLinesRunInTheirOwnDirection()
    {
        Screen screen(Qt::RightToLeft, {600, 200});
        auto* label = screen.hold(
            new ThemedLabel(QStringLiteral("نص القرآن.\n\nNoto Naskh Arabic, Google."), TextStyle::bodyMedium));
        screen.show();
        QList<test::TextRun> english;
        for (const test::TextRun& run : test::paintedRuns(label)) {
            // Keeps the runs that begin below U+0600, where the Arabic block starts. The blank
            // check comes first, so at(0) is not reached for an empty run.
            if (!run.text.trimmed().isEmpty() && run.text.at(0).unicode() < 0x0600)
                english.append(run);
        }
        QVERIFY(!english.isEmpty());
        // Points into the list above, which must not change while this is in use.
        const test::TextRun* stop = nullptr;
        qreal right = 0;
        for (const test::TextRun& run : english) {
            // The furthest right edge of the English runs. Laid out as a right-to-left paragraph,
            // the line would have its full stop at the left end, and the stop's edge would fall
            // short of this one.
            right = std::max(right, run.box.right());
            if (run.text.endsWith(QLatin1Char('.')))
                stop = &run;
        }
        QVERIFY(stop);
        QCOMPARE(stop->box.right(), right);
    }

    // Every line of a wrapped right-to-left paragraph starts at the right
    // edge; none is pushed in by the space it broke at.
    void wrappedLinesStartAtTheEdge()
    {
        Screen screen(Qt::RightToLeft, {320, 400});
        auto* label = screen.hold(new ThemedLabel(
            QStringLiteral("لا حسابات في زلفارو ولا إعلانات ولا تحليلات. يُستخدم موقعك على الجهاز نفسه لأوقات الصلاة "
                           "والقبلة والتحقق من المطاف، ولا يُرسل إلينا أبدًا."),
            TextStyle::bodyMedium));
        label->setWordWrap(true);
        screen.show();
        // Runs of one line share a baseline, so the rounded baseline serves as the key of the
        // line, and the value is the furthest right edge seen on it.
        QMap<int, qreal> rightByLine;
        for (const test::TextRun& run : test::paintedRuns(label)) {
            // Blank runs are left out because a space that reaches the edge would hide the fault
            // looked for: letters that start further in.
            if (run.text.trimmed().isEmpty())
                continue;
            const int line = qRound(run.baseline);
            rightByLine[line] = std::max(rightByLine.value(line, 0), run.box.right());
        }
        // Makes sure the text did wrap; with a single line the loop below would prove nothing
        // about the lines after a break.
        QVERIFY(rightByLine.size() >= 3);
        // QRect::right() is the last pixel inside, one less than left plus width. A rectangle from
        // 0 with a width of 300 has right() 299, and its edge is at 300.
        const qreal edge = label->contentsRect().right() + 1;
        for (auto it = rightByLine.cbegin(); it != rightByLine.cend(); ++it)
            QVERIFY2(
                edge - it.value() < 2.5,
                qPrintable(QStringLiteral("line at %1 ends %2 from the edge").arg(it.key()).arg(edge - it.value())));
    }

    // The drop-down shows an arrow, opens a list holding every item whole
    // (no scrolling for a short list), mirrored on a right-to-left screen, and
    // a choice reaches activated().
    void dropDownListsTheirItems_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void dropDownListsTheirItems()
    {
        QFETCH(bool, rtl);
        Screen screen(rtl ? Qt::RightToLeft : Qt::LeftToRight, {420, 500});
        auto* field = screen.hold(new DropDown);
        field->setObjectName(QStringLiteral("high-lat"));
        for (const char* item : {"Middle of the night", "One seventh of the night", "Twilight angle"})
            field->addItem(QString::fromLatin1(item));
        // Keeps the field at the top of the window, with free room below it for the list: the
        // checks further down want the items under the field and inside the window.
        static_cast<QVBoxLayout*>(screen.root.layout())->addStretch(1);
        screen.show();
        QVERIFY(paintsGlyph(field, icons::arrowDropDown));
        // Where the arrow was painted, in the field's own coordinates. The empty rectangle at the
        // end is not reached in practice, as the glyph was found just before.
        const QRectF arrow = [&] {
            for (const test::TextRun& run : test::paintedRuns(field)) {
                if (run.text.contains(QChar(icons::arrowDropDown)))
                    return run.box;
            }
            return QRectF();
        }();
        // The arrow belongs in the end half of the field: the left half on a right-to-left screen,
        // the right half otherwise.
        QVERIFY(rtl ? arrow.center().x() < field->width() / 2 : arrow.center().x() > field->width() / 2);

        // Has to listen before the choice is made. activated() tells of a choice by the user,
        // where currentIndexChanged() would also answer to a change made by code.
        QSignalSpy activated(field, &QComboBox::activated);
        field->showPopup();
        QWidget* list = field->openList();
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        const QList<QAbstractButton*> items = list->findChildren<QAbstractButton*>();
        // The count holds as long as an item is one button and the list has no other buttons; the
        // click on items[1] below relies on the same, and on their order.
        QCOMPARE(items.size(), 3);
        auto* scroll = list->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // A maximum of 0 means the content fits in the view and there is nothing to scroll.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        for (QAbstractButton* item : items) {
            QVERIFY(item->isVisible());
            // mapTo() needs root to be an ancestor of the item, so the list must live inside the
            // window and not be a window of its own. The field is a direct child of root, so its
            // geometry() is in the same coordinates.
            const QRect shown(item->mapTo(&screen.root, QPoint(0, 0)), item->size());
            QVERIFY2(screen.root.rect().contains(shown), qPrintable(item->text()));
            QVERIFY(shown.top() >= field->geometry().bottom());
            QVERIFY(shown.left() >= field->geometry().left() && shown.right() <= field->geometry().right());
            QVERIFY(shown.width() >= field->width() - 16);
        }
        QCOMPARE(test::textFaults(list), QStringList());
        QTest::mouseClick(items[1], Qt::LeftButton);
        // One click must give one signal, and index 1, the second item, must arrive both in the
        // signal and in the field's current index.
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().toInt(), 1);
        QCOMPARE(field->currentIndex(), 1);
        // Closing may take further turns of the event loop after the click, so this waits instead
        // of checking at once.
        QTRY_VERIFY(!field->openList());
    }

    // The box stands out from the card in every palette, ticked or not.
    void checkBoxShowsInEveryPalette_data()
    {
        QTest::addColumn<int>("kind");
        // The rows come from the list of palettes itself, so a palette added there is tested
        // without a change here.
        for (PaletteKind kind : VeluPalette::kinds())
            QTest::newRow(qPrintable(paletteKindName(kind))) << int(kind);
    }
    void checkBoxShowsInEveryPalette()
    {
        QFETCH(int, kind);
        const VeluPalette& palette = VeluPalette::of(PaletteKind(kind));
        QWidget card;
        applyPaletteSurface(&card, palette);
        auto* layout = new QVBoxLayout(&card);
        auto* box = new CheckBox(QStringLiteral("I understand this cannot be undone"), &card);
        layout->addWidget(box);
        card.resize(360, 60);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        for (const bool ticked : {false, true}) {
            box->setChecked(ticked);
            // Taken again after each change of state. The positions below are widget coordinates
            // used as image pixels, which agree at a device pixel ratio of 1.
            const QImage shot = box->grab().toImage();
            const QRectF b = box->boxRect();
            // The box's edge, halfway down its leading side.
            const QColor edge = shot.pixelColor(QPoint(int(b.left() + 1), int(b.center().y())));
            // 3:1 is the least contrast WCAG asks of the parts that make a control recognisable.
            // Unticked, the pixel is on the outline; ticked, it may be outline or fill, and the
            // same limit holds.
            QVERIFY2(contrast(edge, palette.card) >= 3.0,
                     qPrintable(QStringLiteral("%1 on %2").arg(edge.name(), palette.card.name())));
            if (ticked) {
                // Near the corner, to meet plain fill: the comparison is exact, so a pixel of the
                // tick or a blended edge would fail it.
                const QColor inside = shot.pixelColor(QPoint(int(b.left() + 4), int(b.top() + 4)));
                QCOMPARE(inside, palette.primary);
            }
        }
    }

    // A pressed row at the top of a card keeps inside the card's rounded corner.
    void rowFillStaysInsideItsCard()
    {
        QWidget host;
        applyPaletteSurface(&host, VeluPalette::beige());
        auto* layout = new QVBoxLayout(&host);
        auto* row = new ListRow(QStringLiteral("Reset the app"), QStringLiteral("Erase everything"));
        row->setDestructive(true);
        auto* card = new SoftCard(row, false);
        // No padding at the sides and 4 above: the row reaches the card's side edges and begins at
        // y 4, high enough for its square corner to meet the card's rounded one.
        card->setPadding(QMargins(0, 4, 0, 4));
        layout->addWidget(card);
        layout->addStretch(1);
        host.resize(400, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Shows the pressed look directly, with no mouse event, and holds it while the picture is
        // taken.
        row->setDown(true);
        const QImage shot = card->grab().toImage();
        QCOMPARE(row->y(), 4);
        // Within the row's rectangle, which starts at y 4, but outside the curve of the card. A
        // fill not clipped to the card would show the highlight here.
        const QColor corner = shot.pixelColor(2, 5);
        QVERIFY2(corner != VeluPalette::beige().highlight, qPrintable(corner.name()));
        // Proves that the pressed fill was painted at all; without it the corner check would also
        // pass for a row that drew nothing.
        const QColor middle = shot.pixelColor(card->width() / 2, 8);
        QCOMPARE(middle, VeluPalette::beige().highlight);
    }

    // Without a back button the title starts 16 from the edge, like the content below.
    void appBarTitleStartsWithTheContent_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void appBarTitleStartsWithTheContent()
    {
        QFETCH(bool, rtl);
        PageFrame page(QStringLiteral("Prayer"));
        page.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        page.resize(400, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* title = page.findChild<QLabel*>(QStringLiteral("titleLabel"));
        const QRect box(title->mapTo(&page, QPoint(0, 0)), title->size());
        // right() is the last pixel of the title, hence the 1 taken off: on a page 400 wide a
        // title ending at pixel 383 leaves 400 - 1 - 383 = 16.
        if (rtl)
            QCOMPARE(page.width() - 1 - box.right(), 16);
        else
            QCOMPARE(box.left(), 16);
    }

    // A sheet opened from a right-to-left page is mirrored like it, though it
    // lives on the window above the page.
    void sheetTakesItsHostsDirection()
    {
        QWidget window;
        window.resize(400, 600);
        auto* page = new QWidget(&window);
        // Direction and locale are set on the page alone. The sheet's parent is the window, so
        // plain inheritance from parent to child would not bring them to the row.
        page->setLayoutDirection(Qt::RightToLeft);
        page->setLocale(QLocale(QLocale::Arabic));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* row = new RadioRow(QStringLiteral("العربية"));
        BottomSheet* sheet = BottomSheet::show(page, row);
        QCOMPARE(sheet->parentWidget(), &window);
        QCOMPARE(row->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(row->locale().language(), QLocale::Arabic);
        sheet->finish(-1);
    }

    // A segmented choice without the check mark shows the selection by its fill alone.
    void wideButtonKeepsItsIconByItsText_data()
    {
        // The role chooses which function builds the button and which palette colour its text is
        // looked for in. Qt Test stores the bare literals as QString, as the column needs.
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("role");
        QTest::newRow("left to right, outlined") << Qt::LeftToRight << QStringLiteral("Use my location") << "outlined";
        QTest::newRow("Arabic, outlined") << Qt::RightToLeft << QStringLiteral("استخدم موقعي") << "outlined";
        QTest::newRow("Urdu, filled") << Qt::RightToLeft << QStringLiteral("شیئر کریں") << "filled";
        QTest::newRow("left to right, filled") << Qt::LeftToRight << QStringLiteral("Share") << "filled";
    }
    // A wide button's icon and text stay together as one group in its middle,
    // the icon on the start side, in both directions.
    void wideButtonKeepsItsIconByItsText()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, text);
        QFETCH(QString, role);
        // As the application runs: its direction is the interface language's.
        const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
        // Puts the application's direction back even when a failed check returns early, so that
        // later tests do not run in this row's direction.
        const auto restore = qScopeGuard([before] { QGuiApplication::setLayoutDirection(before); });
        QGuiApplication::setLayoutDirection(direction);
        Screen screen(direction, {600, 120});
        QPushButton* button =
            screen.hold(role == QLatin1String("filled") ? makeFilledButton(text) : makeOutlinedButton(text));
        // An icon of a colour of its own, told apart from the text in the picture.
        const QColor mark(255, 0, 0);
        button->setIcon(iconOf(icons::myLocation, 20, mark));
        button->setIconSize(QSize(20, 20));
        screen.show();
        const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Read from the picture, so it is what really lies behind the text, whether the button is
        // filled or outlined.
        const QColor ground = shot.pixelColor(shot.width() / 2, 2 + shot.height() / 4);
        const QColor ink = role == QLatin1String("filled") ? paletteOf(button).onPrimary : paletteOf(button).primary;
        // Both ranges start empty, from the far side to -1, and widen with each matching pixel. An
        // end still at -1 means nothing was found, which is checked after the loop.
        int iconFrom = shot.width(), iconTo = -1, textFrom = shot.width(), textTo = -1;
        // Rows clear of the outline's rounded ends.
        for (int y = shot.height() / 4; y < shot.height() * 3 / 4; ++y) {
            for (int x = 30; x < shot.width() - 30; ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Loose limits instead of the exact red, so that partly blended pixels at the
                // icon's edge count too. This is asked before the text so that red is not taken
                // for ink.
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                    iconFrom = std::min(iconFrom, x);
                    iconTo = std::max(iconTo, x);
                } else if (std::abs(c.lightness() - ground.lightness()) > 40
                           && std::abs(c.lightness() - ink.lightness()) < 60) {
                    // Text is well away from the ground and near the ink in lightness. With a
                    // ground of 255 and an ink of 60, a pixel of 110 counts, while a faint edge
                    // pixel of 200 is 140 from the ink and does not.
                    textFrom = std::min(textFrom, x);
                    textTo = std::max(textTo, x);
                }
            }
        }
        QVERIFY2(iconTo >= 0 && textTo >= 0, "icon or text not drawn");
        const bool rtl = direction == Qt::RightToLeft;
        // Measured from the icon's side: left to right, an icon ending at 219 and text starting at
        // 228 give 9. With the icon on the wrong side the result is negative, so the check below
        // covers both the side and the distance.
        const int gap = rtl ? iconFrom - textTo : textFrom - iconTo;
        QVERIFY2(gap > 0 && gap <= 16, qPrintable(QStringLiteral("gap %1").arg(gap)));
        // The middle of icon and text taken together: a group from 200 to 376 has its centre at
        // 288, which passes in a picture 580 wide, whose middle is 290.
        const int centre = (std::min(iconFrom, textFrom) + std::max(iconTo, textTo)) / 2;
        QVERIFY2(std::abs(centre - shot.width() / 2) <= 6,
                 qPrintable(QStringLiteral("group centre %1 of %2").arg(centre).arg(shot.width())));
    }

    void segmentsWithoutCheckMark()
    {
        Screen screen(Qt::LeftToRight);
        auto* segments = screen.hold(new SegmentedButtons({QStringLiteral("Off"), QStringLiteral("Strong")}));
        screen.show();
        segments->setCurrentIndex(1);
        // Checked first with the mark on, which shows that the search can find it; its absence
        // below then comes from the setting. The segment is already selected at that point, so the
        // setting must also act on a current choice.
        QVERIFY(paintsGlyph(segments->segment(1), icons::check));
        segments->setShowsCheckMark(false);
        QVERIFY(!paintsGlyph(segments->segment(1), icons::check));
    }
};

// Creates the QApplication that widgets need. The moc file is included after it because the
// Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(ReadingDirectionTest)
#include "test_reading_direction.moc"
