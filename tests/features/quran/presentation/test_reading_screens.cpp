// The reading screens mounted in the whole application: the text-settings
// sheet from the More page, the go-to sheet and the bookmarks page.
#include "core/router/router.h"
#include "core/text/digits.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/empty_state.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/list_rows.h"
#include "core/ui/segmented_buttons.h"
#include "features/quran/application/quran_text_settings_controller.h"
#include "features/quran/application/reading_progress.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/bookmarks_page.h"
#include "features/quran/presentation/jump_sheet.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/quran_text_sheet.h"
#include "features/quran/presentation/reader_page.h"
#include "features/quran/presentation/ruled_text.h"
#include "l10n/gen/app_localizations.h"
#include "support/mounted_app.h"
#include "support/picture_diff.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace velu;
using test::runTask;

namespace {

// Shortens the mounted application's setup to a start location, a language and an optional
// callback. The callback receives the preference store, which is how tests put in a stored font
// size, theme or reading mode.
struct App : test::MountedApp {
    explicit App(const QString& at, const QString& locale = QStringLiteral("en"),
                 const std::function<void(PreferenceStore&)>& more = {})
        : MountedApp({.language = locale, .more = more}, at)
    {
    }
    // Searches the widget tree on each call instead of keeping a pointer, so that after a restart
    // it gives the scope that is in the tree then.
    QuranTextScope* textScope() const { return root->findChild<QuranTextScope*>(); }
};

// The colour most pixels of the picture have: the surface under what is drawn.
QColor dominantColour(const QImage& picture)
{
    // One tally per distinct colour. The map is ordered by colour value, so when two colours tie,
    // max_element returns the one with the smaller value.
    std::map<QRgb, int> counts;
    // In RGB32 each pixel is one 32-bit value, which is what lets the scan line below be read as
    // an array of QRgb.
    const QImage x = picture.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        // RGB32 gives no meaning to its top byte, so it is forced to opaque. Otherwise equal
        // colours could be counted under different keys.
        for (int col = 0; col < x.width(); ++col)
            ++counts[p[col] | 0xFF000000u];
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // A picture without pixels leaves the map empty and gives an invalid QColor, which equals no
    // palette colour, so a comparison on it fails.
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// The reader's menu button; none until the reader has built its toolbar, once
// the verses are there.
ReaderMenu* shownReaderMenu(const App& app)
{
    // Hidden buttons are skipped, such as one on a page that is kept but not shown. If several are
    // visible the last one found is returned, and with none the result stays null, which lets
    // callers retry inside QTRY_VERIFY.
    ReaderMenu* shown = nullptr;
    for (ReaderMenu* candidate : app.root->findChildren<ReaderMenu*>()) {
        if (candidate->isVisible())
            shown = candidate;
    }
    return shown;
}

// What `widget` shows, cut from a picture of the whole window.
QImage regionOf(const QImage& window, const QWidget* root, const QWidget* widget)
{
    // `root` has to be an ancestor of `widget` for mapTo, and the picture has to be of `root` at
    // one picture pixel per widget pixel, since copy() counts in picture pixels. Any part outside
    // the picture is filled with blank pixels.
    return window.copy(QRect(widget->mapTo(root, QPoint(0, 0)), widget->size()));
}

// The verse last saved, read afresh from the table.
std::optional<AyahRef> savedPlace(Scope& scope)
{
    // The outer optional tells whether the watch has answered, the inner one whether a verse is
    // stored. An empty table is therefore an answer too and ends the wait.
    std::optional<std::optional<AyahRef>> read;
    // The callback writes to `read` by reference. The watch is declared after it and so is
    // destroyed first, while the variable still exists.
    QueryWatch watch = scope.read(readingProgressRepositoryProvider)->watch([&read](const std::optional<AyahRef>& ref) {
        read = ref;
    });
    (void)QTest::qWaitFor([&] { return read.has_value(); }, 5000);
    // A wait that runs out gives the same nullopt as an empty table, so a caller that expects a
    // verse fails in both cases.
    return read.value_or(std::nullopt);
}

}  // namespace

// The class has no fields: each test builds its App as a local, so stored settings, bookmarks and
// reading place are set up per test. Sheets are started with spawn() and then waited for, because
// their widgets are looked up from the test while the sheet is open.
class ReadingScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // More's row opens the sheet; each control reaches the scope's text at once
    // and the choices are there again after a restart.
    void sheetFromMoreReachesTheText()
    {
        App app("/more");
        VELU_FIND(QAbstractButton, app, "more-quran-text")->click();
        QTRY_VERIFY(app.root->findChild<BottomSheet*>());
        // A verse put on the page beneath the sheet, to show whether a choice reaches text that is
        // already built. The page is its parent and deletes it.
        auto* probe = new AyahText(QStringLiteral("ٱلْحَمْدُ لِلَّهِ"), ayahMarker(2), app.page());
        // With no size chosen yet the text is at 28. One press of the size button adds 2, which
        // gives the 30 checked next in the scope, in the verse and in the sheet's label.
        QCOMPARE(probe->span().style.fontSize, 28.0);

        VELU_FIND(QAbstractButton, app, "quran-size-up")->click();
        QCOMPARE(app.textScope()->settings().size, 30.0);
        QCOMPARE(probe->span().style.fontSize, 30.0);
        QCOMPARE(VELU_FIND(QLabel, app, "quran-size")->text(), QStringLiteral("30"));

        VELU_FIND(QAbstractButton, app, "quran-font-lateef")->click();
        QCOMPARE(probe->span().style.family, QStringLiteral("Lateef"));
        // Ruling starts switched on, so one click turns it off. The frame and page-sound switches
        // further down work the same way, and each ends as false in the expected settings.
        VELU_FIND(QAbstractButton, app, "quran-ruled")->click();
        QVERIFY(!probe->isRuled());
        VELU_FIND(QAbstractButton, app, "quran-spacing-relaxed")->click();
        QCOMPARE(probe->span().style.lineHeight, 2.4);
        VELU_FIND(QAbstractButton, app, "quran-frame")->click();
        VELU_FIND(QAbstractButton, app, "quran-turn-slide")->click();
        VELU_FIND(QAbstractButton, app, "quran-page-sound")->click();
        VELU_FIND(QAbstractButton, app, "reading-night")->click();
        QCOMPARE(app.scope().read(readingModeProvider), ReadingMode::night);
        QVERIFY(VELU_FIND(QAbstractButton, app, "reading-night")->isChecked());

        // The full value that the clicks above add up to: the second font, 28 + 2 = 30, relaxed
        // spacing, the slide turn, and false for each of the three switches clicked once. The
        // reading mode is not part of it and is checked through its own provider.
        const QuranTextSettings chosen{QuranFont::lateef,    30,   false, QuranLineSpacing::relaxed, false,
                                       QuranPageTurn::slide, false};
        QCOMPARE(app.scope().read(quranTextSettingsProvider), chosen);
        VELU_FIND(QAbstractButton, app, "quran-sheet-done")->click();
        QTRY_VERIFY(!app.root->findChild<BottomSheet*>());

        // A restart builds a new scope from the store.
        QTRY_COMPARE(app.prefs->getString("reading_mode"), std::optional<QString>("night"));
        // Done only after the store is seen to hold the night mode. A restart before that write
        // has landed could load the mode from before the click.
        app.scope().read(appRestartProvider)();
        // The scope is looked up again on every retry, because the one found before the restart is
        // no longer the one in use.
        QTRY_COMPARE(app.textScope()->settings(), chosen);
        QCOMPARE(app.scope().read(readingModeProvider), ReadingMode::night);
    }

    // The size buttons stop at the ends; the sheet never takes more than 70 % of the window.
    void sizeButtonsStopAtTheEnds_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("up");
        // 22 and 44 are the two ends of the range, where one button is disabled; 30 lies between
        // them and leaves both enabled.
        QTest::newRow("22") << 22 << false << true;
        QTest::newRow("30") << 30 << true << true;
        QTest::newRow("44") << 44 << true << false;
    }
    void sizeButtonsStopAtTheEnds()
    {
        QFETCH(int, stored);
        QFETCH(bool, down);
        QFETCH(bool, up);
        // The size is stored through the setup callback, so the sheet reads it as an earlier
        // choice. Arabic makes the label check cover digits as well: 22 has to appear as ٢٢.
        App app("/more", "ar", [stored](PreferenceStore& p) { runTask(p.setInt("quran_font_size", stored)); });
        spawn(showQuranTextSheet(app.page()), "test");
        QTRY_VERIFY(app.root->findChild<BottomSheet*>());
        QCOMPARE(VELU_FIND(QAbstractButton, app, "quran-size-down")->isEnabled(), down);
        QCOMPARE(VELU_FIND(QAbstractButton, app, "quran-size-up")->isEnabled(), up);
        QCOMPARE(VELU_FIND(QLabel, app, "quran-size")->text(), localizedDigits(stored, "ar"));
        auto* panel = VELU_FIND(BottomSheet, app.root, QString())->panel();
        // A panel that has not been laid out yet could be so low that the upper limit below would
        // hold without proving anything.
        QTRY_VERIFY(panel->height() > 100);
        // The product is cut to a whole number and one pixel is allowed for rounding. In a window
        // 1001 high the share is 700.7, cut to 700, so the panel may be up to 701.
        QVERIFY(panel->height() <= int(panel->window()->height() * 0.7) + 1);
    }

    // In a 360-wide window the sheet keeps to the window in every language: the
    // mode chips wrap onto further lines and nothing reaches past the panel.
    void textSheetFitsANarrowWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
        QTest::newRow("ur") << "ur";
    }
    void textSheetFitsANarrowWindow()
    {
        QFETCH(QString, language);
        App app("/more", language);
        // The window is narrowed before the sheet opens, and the width is waited for, so that the
        // sheet is laid out for 360 from the start.
        app.root->resize(360, 800);
        QTRY_COMPARE(app.root->width(), 360);
        spawn(showQuranTextSheet(app.page()), "test");
        QTRY_VERIFY(app.root->findChild<BottomSheet*>());
        // The height of a font button serves as the sign that the sheet's content has been laid
        // out. Positions measured before that would mean nothing.
        QTRY_VERIFY(VELU_FIND(QAbstractButton, app, "quran-font-lateef")->height() > 80);
        QWidget* panel = VELU_FIND(BottomSheet, app.root, QString())->panel();
        QTRY_COMPARE(panel->width(), 360);
        auto* sheet = VELU_FIND(QWidget, app, "quran-text-sheet");
        // If the content's minimum width were larger than the panel, no amount of wrapping could
        // make it fit. The failure message gives that width.
        QVERIFY2(sheet->minimumSizeHint().width() <= panel->width(),
                 qPrintable(QString::number(sheet->minimumSizeHint().width())));
        // Side to side; rows further down scroll into view.
        auto within = [&](const QString& key) {
            // A missing control becomes a message like a misplaced one, so the loop can go on to
            // the remaining keys instead of using a null pointer.
            QWidget* w = test::findIn<QWidget>(app.searchRoot(), key, __FILE__, __LINE__);
            if (!w)
                return key + QStringLiteral(" is missing");
            const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
            // QRect::right() is the last column inside the rectangle, hence the strict comparison.
            // In a 360-wide panel a control at 300 with width 60 ends at 359 and fits; with width
            // 61 it ends at 360 and does not.
            return r.left() >= 0 && r.right() < panel->width()
                       ? QString()
                       : key + QStringLiteral(" at ") + QString::number(r.left()) + u'-' + QString::number(r.right());
        };
        // Gathers all the controls that reach outside before the check, so one failure names every
        // one of them with its span.
        QStringList outside;
        for (const QString& key :
             {QStringLiteral("reading-app"), QStringLiteral("reading-sepia"), QStringLiteral("reading-night"),
              QStringLiteral("reading-contrast"), QStringLiteral("quran-sheet-done"), QStringLiteral("quran-size-up"),
              QStringLiteral("quran-font-amiriQuran"), QStringLiteral("quran-font-lateef")}) {
            // An empty string from the lambda means that the control fits.
            if (const QString where = within(key); !where.isEmpty())
                outside << where;
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", ")));
        // The English chips do not fit one line: they wrap.
        if (language == u"en")
            QVERIFY(VELU_FIND(QWidget, app, "reading-contrast")->y() > VELU_FIND(QWidget, app, "reading-app")->y());
        test::saveShot(app.root.get(), QStringLiteral("text-sheet-360-") + language);
    }

    void goToAyah_data()
    {
        // `surah` is the one the sheet opens with. An empty `location` marks input that has to be
        // refused, and then `error` holds the message; an accepted row has it the other way round.
        QTest::addColumn<int>("surah");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("error");
        // Surah 108 has three verses, so 4 is the first number refused, and the message names the
        // range of the chosen surah.
        const QString range108 = "Enter an ayah from 1 to 3";
        QTest::newRow("108:4") << 108 << "4"
                               << "" << range108;
        // The field takes Arabic-Indic digits, while the location is still written with Latin
        // ones: ٣ becomes /quran/108/3.
        QTest::newRow("Arabic-Indic three") << 108 << "٣"
                                            << "/quran/108/3"
                                            << "";
        QTest::newRow("empty") << 108 << ""
                               << "" << range108;
        QTest::newRow("zero") << 108 << "0"
                              << "" << range108;
        QTest::newRow("minus") << 108 << "-1"
                               << "" << range108;
        // The field takes a verse number alone. Text in the surah:verse form is refused even
        // though 108:2 exists.
        QTest::newRow("colon") << 108 << "108:2"
                               << "" << range108;
        QTest::newRow("fraction") << 108 << "1.5"
                                  << "" << range108;
        // Spaces around the number are ignored, and 255 is valid here because this row opens the
        // sheet with surah 2.
        QTest::newRow("spaces") << 2 << "  255 "
                                << "/quran/2/255"
                                << "";
        // These are the extended digits used for Urdu, separate characters from the Arabic-Indic
        // ones above. 286 is also the last verse of surah 2, so the row covers the upper end of
        // the range.
        QTest::newRow("extended digits") << 2 << "۲۸۶"
                                         << "/quran/2/286"
                                         << "";
    }
    // A valid ayah closes the sheet and opens the verse; anything else shows the range.
    void goToAyah()
    {
        QFETCH(int, surah);
        QFETCH(QString, typed);
        QFETCH(QString, location);
        QFETCH(QString, error);
        App app("/quran");
        spawn(showJumpSheet(app.page(), surah), "test");
        QTRY_VERIFY(app.root->findChild<QLineEdit*>("jump-ayah"));
        VELU_FIND(QLineEdit, app, "jump-ayah")->setText(typed);
        VELU_FIND(QAbstractButton, app, "jump-go")->click();
        // A refused entry has to leave three things as they were: the sheet is still open, the
        // location has not changed, and the message is under the field.
        if (location.isEmpty()) {
            QCOMPARE(VELU_FIND(QLabel, app, "jump-ayah-error")->text(), error);
            QVERIFY(app.root->findChild<BottomSheet*>());
            // The sheet grew to show the error under its field.
            auto* panel = VELU_FIND(BottomSheet, app.root, QString())->panel();
            // geometry() is given in the coordinates of the panel's parent, so the label's point
            // is mapped to that parent too. The point (1, 1) lies just inside the label's corner.
            QTRY_VERIFY(panel->geometry().contains(
                VELU_FIND(QLabel, app, "jump-ayah-error")->mapTo(panel->parentWidget(), QPoint(1, 1))));
            // Waits until the panel is at least as high as its content asks for, now that the
            // message takes up room as well.
            QTRY_VERIFY(panel->height() >= panel->sizeHint().height());
            QCOMPARE(app.location(), QStringLiteral("/quran"));
        } else {
            QTRY_COMPARE(app.location(), location);
            QTRY_VERIFY(!app.root->findChild<BottomSheet*>());
        }
    }

    void goToPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("location");
        // 0 and 605 lie directly outside the range 1 to 604. The accepted rows below use 604 and
        // 1, its two ends.
        QTest::newRow("0") << "0"
                           << "";
        QTest::newRow("605") << "605"
                             << "";
        QTest::newRow("letters") << "ten"
                                 << "";
        QTest::newRow("604 extended") << "۶۰۴"
                                      << "/quran/page/604";
        QTest::newRow("1") << "1"
                           << "/quran/page/1";
    }
    void goToPage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, location);
        App app("/quran");
        spawn(showJumpSheet(app.page(), 1), "test");
        QTRY_VERIFY(app.root->findChild<QLineEdit*>("jump-page"));
        VELU_FIND(QLineEdit, app, "jump-page")->setText(typed);
        // Submits with the Return key. The button beside the page field is used in
        // surahChangeClearsTheAyahError(), so both ways in are exercised.
        QTest::keyClick(VELU_FIND(QLineEdit, app, "jump-page"), Qt::Key_Return);
        if (location.isEmpty()) {
            QCOMPARE(VELU_FIND(QLabel, app, "jump-page-error")->text(), QStringLiteral("Enter a page from 1 to 604"));
        } else {
            QTRY_COMPARE(app.location(), location);
        }
    }

    // Another surah clears the ayah error and keeps the typed text; messages take the interface digits.
    void surahChangeClearsTheAyahError()
    {
        App app("/quran", "ar");
        spawn(showJumpSheet(app.page(), 108), "test");
        QTRY_VERIFY(app.root->findChild<QLineEdit*>("jump-ayah"));
        VELU_FIND(QLineEdit, app, "jump-ayah")->setText("4");
        // A filled field keeps its label, above it.
        for (const char* key : {"jump-ayah", "jump-page"}) {
            auto* field = VELU_FIND(QLineEdit, app, key);
            // The label's object name is built from the field's: "jump-ayah" gives
            // "jump-ayah-label".
            auto* label = VELU_FIND(QLabel, app, QString::fromLatin1(key) + "-label");
            // The sheet shows its content once it has been laid out.
            QTRY_VERIFY(label->isVisible());
            QCOMPARE(label->text(), field->accessibleName());
            // Both points are mapped to the root widget so they can be compared: the label's
            // bottom edge may touch the field's top edge but not pass it.
            QVERIFY(label->mapTo(app.root.get(), QPoint(0, label->height())).y()
                    <= field->mapTo(app.root.get(), QPoint(0, 0)).y());
        }
        QCOMPARE(VELU_FIND(QLabel, app, "jump-ayah-label")->text(),
                 lookupAppLocalizations(QStringLiteral("ar")).jumpAyah());
        VELU_FIND(QAbstractButton, app, "jump-go")->click();
        QCOMPARE(VELU_FIND(QLabel, app, "jump-ayah-error")->text(), QStringLiteral("أدخل رقم آية من ١ إلى ٣"));
        // Sets up a second error on purpose. After the surah changes the ayah message has to be
        // gone while this one stays, which shows that the two are cleared separately.
        VELU_FIND(QLineEdit, app, "jump-page")->setText("605");
        VELU_FIND(QAbstractButton, app, "jump-page-go")->click();
        QCOMPARE(VELU_FIND(QLabel, app, "jump-page-error")->text(), QStringLiteral("أدخل رقم صفحة من ١ إلى ٦٠٤"));

        auto* box = VELU_FIND(QComboBox, app, "jump-surah");
        // Index 0 is surah 1, so index 1 chosen below is surah 2.
        QVERIFY(box->itemText(0).startsWith(QStringLiteral("١. ال")));
        box->setCurrentIndex(1);
        // Qt emits activated() when a person picks an entry, not when setCurrentIndex() is called,
        // so the signal is sent by hand to stand for that pick.
        Q_EMIT box->activated(1);
        QCOMPARE(VELU_FIND(QLabel, app, "jump-ayah-error")->text(), QString());
        QVERIFY(!VELU_FIND(QLabel, app, "jump-page-error")->text().isEmpty());
        // The typed digit stays, shown in the interface's digits.
        QCOMPARE(VELU_FIND(QLineEdit, app, "jump-ayah")->text(), QStringLiteral("٤"));
        // The same 4 that was refused for surah 108 is valid for surah 2. The field holds it as ٤,
        // and it still leads to /quran/2/4.
        VELU_FIND(QAbstractButton, app, "jump-go")->click();
        QTRY_COMPARE(app.location(), QStringLiteral("/quran/2/4"));
    }

    // Empty at first; a bookmark appears, opens its verse, and goes with its button.
    void bookmarksPageFollowsTheTable()
    {
        App app("/quran/bookmarks");
        QTRY_VERIFY(app.root->findChild<BookmarksPage*>());
        QTRY_VERIFY(app.root->findChild<EmptyState*>("bookmarks-empty"));
        const auto repository = app.scope().read(bookmarksRepositoryProvider);
        // Written straight to the repository and not through the page, so a row can appear only if
        // the open page follows the table.
        runTask(repository->add({108, 3}));
        runTask(repository->add({2, 255}));
        QTRY_VERIFY(app.root->findChild<QAbstractButton*>("bookmark-2-255"));
        QCOMPARE(VELU_FIND(QAbstractButton, app, "bookmark-108-3")->text(), QStringLiteral("Al-Kawthar 3"));
        QTRY_VERIFY(VELU_FIND(QAbstractButton, app, "bookmark-108-3")->isVisible());

        VELU_FIND(QAbstractButton, app, "bookmark-108-3-remove")->click();
        QTRY_VERIFY(!app.root->findChild<QAbstractButton*>("bookmark-108-3"));
        VELU_FIND(QAbstractButton, app, "bookmark-2-255-remove")->click();
        // Removing the last row has to bring back the empty state, not leave an empty list.
        QTRY_VERIFY(app.root->findChild<EmptyState*>("bookmarks-empty"));

        runTask(repository->add({36, 1}));
        QTRY_VERIFY(app.root->findChild<QAbstractButton*>("bookmark-36-1"));
        // Opening comes last because it leaves the bookmarks page.
        VELU_FIND(QAbstractButton, app, "bookmark-36-1")->click();
        QTRY_COMPARE(app.location(), QStringLiteral("/quran/36/1"));
    }

    // With a long list scrolled far down, a removal drops its row in place:
    // the rows above and the scroll position stay, and the row below moves up.
    void bookmarkRemovalKeepsTheListWhereItWas()
    {
        App app("/quran/bookmarks");
        // A low window, so that 61 rows are far higher than the view and the list can scroll well
        // past the values required below.
        app.root->resize(480, 700);
        QTRY_VERIFY(app.root->findChild<EmptyState*>("bookmarks-empty"));
        const auto repository = app.scope().read(bookmarksRepositoryProvider);
        for (int ayah = 1; ayah <= 61; ++ayah)
            runTask(repository->add({2, ayah}));
        // Newest first: 2:61 at the top, 2:1 at the bottom.
        const auto rows = [&] {
            // The list is not there while the empty state is shown; that counts as 0 rows, so the
            // wait below can begin before the first row exists.
            auto* shown = app.root->findChild<QScrollArea*>("bookmarks-list");
            return shown ? shown->widget()->findChildren<ListRow*>().size() : 0;
        };
        QTRY_COMPARE(rows(), 61);
        auto* list = VELU_FIND(QScrollArea, app, "bookmarks-list");
        // Bookmarks are listed newest first, so 2:11 stands directly above 2:10 and 2:9 directly
        // below it. One has to stay where it is and the other has to move up.
        QWidget* kept = VELU_FIND(QWidget, app, "bookmark-2-11");
        // Row 2:10 near the bottom of the view, once the list is laid out.
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 2000);
        // The parent's y is used because the button's own is relative to its row. With the row at
        // 3000 and a view 600 high the value is 2700, which puts the row halfway down; the scroll
        // bar limits the value to its maximum.
        list->verticalScrollBar()->setValue(VELU_FIND(QWidget, app, "bookmark-2-10")->parentWidget()->y()
                                            - list->viewport()->height() / 2);
        // Lets the scroll and any pending layout take effect, since the positions read next are
        // compared after the removal.
        QApplication::processEvents();
        const int scrolled = list->verticalScrollBar()->value();
        QVERIFY(scrolled > 1000);
        const QPoint keptAt = kept->mapTo(app.root.get(), QPoint(0, 0));
        QAbstractButton* below = VELU_FIND(QAbstractButton, app, "bookmark-2-9");
        const int belowAt = below->mapTo(app.root.get(), QPoint(0, 0)).y();

        VELU_FIND(QAbstractButton, app, "bookmark-2-10-remove")->click();
        QTRY_VERIFY(!app.root->findChild<QAbstractButton*>("bookmark-2-10"));
        QApplication::processEvents();
        // The same QScrollArea has to be there still. A list built anew would have a different
        // address, even if it were scrolled back to the same place.
        QCOMPARE(app.root->findChild<QScrollArea*>("bookmarks-list"), list);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        QCOMPARE(kept->mapTo(app.root.get(), QPoint(0, 0)), keptAt);
        // The new layout may come a little later, so the move is waited for. The rows above were
        // compared at once, as they should not move at all.
        QTRY_VERIFY(below->mapTo(app.root.get(), QPoint(0, 0)).y() < belowAt);
        QCOMPARE(rows(), 60);
        // One divider between two rows, none above the first or below the last.
        runTask(repository->remove({2, 61}));
        // 2:61 was the top row, so this covers the first row's divider: 59 rows have 58 gaps
        // between them.
        QTRY_COMPARE(rows(), 59);
        const QWidget* content = list->widget();
        int dividers = 0;
        // Direct children only, so a divider nested inside a row would not be counted as one
        // between rows.
        for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->property("veluRole") == QStringLiteral("divider"))
                ++dividers;
        }
        QCOMPARE(dividers, 58);
    }

    // The search field lays its text out right to left in every interface
    // language: its hint and a Latin query too stand at its right edge.
    void searchFieldReadsRightToLeft_data()
    {
        QTest::addColumn<QString>("lang");
        for (const char* lang : {"en", "ar", "ur"})
            QTest::newRow(lang) << QString::fromLatin1(lang);
    }
    void searchFieldReadsRightToLeft()
    {
        QFETCH(QString, lang);
        App app("/quran/search", lang);
        auto* field = VELU_FIND(QLineEdit, app, "search-field");
        QTRY_VERIFY(field->isVisible());
        const auto inkSpan = [&] {
            // The columns the field paints in, less its frame.
            const QImage picture = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The background is sampled near the left edge at half height. Text laid out from the
            // right leaves that spot free.
            const QRgb ground = picture.pixel(2, picture.height() / 2);
            // These start values are beyond both ends, so the first differing pixel replaces them.
            // A field with nothing painted keeps right at -1 and fails the check below.
            int left = picture.width(), right = -1;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    if (picture.pixel(x, y) != ground) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            return std::pair{left, right};
        };
        // With the empty text the ink measured is the hint. The other two are a Latin and an
        // Arabic query, so the script of the text must not change the side it stands on.
        for (const QString text : {"", "mercy", "رحمة"}) {
            field->setText(text);
            QApplication::processEvents();
            const auto [left, right] = inkSpan();
            // The ink has to end within 40 pixels of the right edge and begin after the first
            // quarter. In a field 400 wide that means right above 360 and left above 100, so text
            // standing at the left edge fails.
            QVERIFY2(right > field->width() - 40 && left > field->width() / 4,
                     qPrintable(QStringLiteral("\"%1\" painted from %2 to %3 in %4")
                                    .arg(text)
                                    .arg(left)
                                    .arg(right)
                                    .arg(field->width())));
        }
    }

    // The reader's menu: each of its two entries 48 high.
    void readerMenuRowsAre48High()
    {
        App app("/quran/2");
        ReaderMenu* button = nullptr;
        // The assignment is inside the condition so that the search is repeated until the toolbar
        // exists; `button` then holds the one found.
        QTRY_VERIFY((button = shownReaderMenu(app)));
        button->click();
        QTRY_VERIFY(button->menu()->isVisible());
        const QList<QAction*> entries = button->menu()->actions();
        QCOMPARE(entries.size(), 2);
        for (QAction* entry : entries)
            QCOMPARE(button->menu()->actionGeometry(entry).height(), 48);
        button->menu()->hide();
    }

    // Night reading colours on the light application theme: the menu is a window
    // in the application's colours, and its icons stand out from its background
    // (at least 3:1), in every language.
    void readerMenuIconsStandOutOfTheMenu_data()
    {
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "ar", "ur"})
            QTest::newRow(language) << language;
    }
    void readerMenuIconsStandOutOfTheMenu()
    {
        QFETCH(QString, language);
        // Both values are stored before the reader is opened, so the menu is first built with the
        // two colour schemes already in conflict.
        App app("/quran/2", language, [](PreferenceStore& p) {
            runTask(p.setString("theme", "light"));
            runTask(p.setString("reading_mode", "night"));
        });
        ReaderMenu* button = nullptr;
        QTRY_VERIFY((button = shownReaderMenu(app)));
        button->click();
        QMenu* menu = button->menu();
        QTRY_VERIFY(menu->isVisible());
        // The menu is a window of its own, so it is grabbed directly; a picture of the root widget
        // would not contain it.
        const QImage shot = menu->grab().toImage();
        test::saveShot(shot, QStringLiteral("reader-menu-night-on-light-%1").arg(language));
        const QColor ground = dominantColour(shot);
        const bool rtl = menu->layoutDirection() == Qt::RightToLeft;
        for (QAction* entry : menu->actions()) {
            // The icon's end of the row, clear of the text.
            const QRect row = menu->actionGeometry(entry);
            // A strip 48 wide at the end where the row starts. right() is the last column inside
            // the row, so in a right-to-left row from 0 to 199 the strip begins at 152 and ends at
            // 199.
            const QRect iconSide(rtl ? row.right() - 47 : row.left(), row.top(), 48, row.height());
            const double contrast = test::strongestContrast(shot.copy(iconSide), ground);
            QVERIFY2(contrast >= 3, qPrintable(entry->objectName() + QStringLiteral(" ") + QString::number(contrast)));
        }
        menu->hide();
    }

    // Pictures of the three screens in every language, light and dark: into
    // $VELU_SHOT_DIR when set, else a temporary folder.

    void modeReachesTheOpenReader_data()
    {
        QTest::addColumn<QString>("location");
        // The modes are chosen one after another and the last one decides the colours expected.
        // The rows with two modes show that a later choice fully replaces an earlier one.
        QTest::addColumn<QStringList>("modes");
        for (const QString& at : {QStringLiteral("/quran/2"), QStringLiteral("/quran/page/3")}) {
            // Only the mushaf location has the letter p, in "page", so this one character tells
            // the two readers apart.
            const QString reader = at.contains(u'p') ? QStringLiteral("mushaf") : QStringLiteral("list");
            QTest::addRow("%s night", qPrintable(reader)) << at << QStringList{"night"};
            QTest::addRow("%s night, contrast", qPrintable(reader)) << at << QStringList{"night", "contrast"};
            QTest::addRow("%s sepia", qPrintable(reader)) << at << QStringList{"sepia"};
            QTest::addRow("%s night, app", qPrintable(reader)) << at << QStringList{"night", "app"};
        }
    }

    // A reading mode chosen in the sheet over an open reader recolours all of
    // it at once: the bar and the page take the mode's background, and the
    // title, the icons and the verses stand out from it.
    void modeReachesTheOpenReader()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, modes);
        App app(location);
        const bool mushaf = location.contains(QStringLiteral("page"));
        QWidget* text = nullptr;
        QTRY_VERIFY((text = app.root->findChild<QWidget*>(mushaf ? QStringLiteral("mushafSegment")
                                                                 : QStringLiteral("ayah-2-2")))
                    && text->isVisible());
        for (const QString& mode : modes) {
            // The sheet is opened and closed again for each mode, so every choice is made over a
            // reader that already wears the previous one. It also has to be gone before the
            // picture is taken, or it would cover the page.
            VELU_FIND(QuranTextButton, app.page(), QString())->click();
            QTRY_VERIFY(app.root->findChild<BottomSheet*>());
            VELU_FIND(QAbstractButton, app, "reading-" + mode)->click();
            VELU_FIND(QAbstractButton, app, "quran-sheet-done")->click();
            QTRY_VERIFY(!app.root->findChild<BottomSheet*>());
        }
        const std::optional<VeluPalette> reading = readingPaletteOf(*readingModeByName(modes.last()));
        // A mode without a palette of its own leaves the reader in the application's colours, for
        // which the beige palette is expected here. The row that goes from night to app depends on
        // this.
        const VeluPalette expected = reading ? *reading : VeluPalette::beige();
        QWidget* page = app.page();
        // One picture serves all the checks below, so the bar, title, icons and verses are judged
        // at the same moment.
        const QImage shot = app.root->grab().toImage();
        const auto* bar = page->findChild<QWidget*>(QStringLiteral("topBar"));
        QCOMPARE(dominantColour(regionOf(shot, app.root.get(), bar)), expected.background);
        // This widget belongs to the list reader. For the mushaf the bar's background and the
        // contrast of its text are checked instead.
        if (!mushaf)
            QCOMPARE(dominantColour(regionOf(shot, app.root.get(), VELU_FIND(QWidget, app, "reader-list"))),
                     expected.background);
        const double title = test::strongestContrast(
            regionOf(shot, app.root.get(), page->findChild<QWidget*>(QStringLiteral("reader-title"))),
            expected.background);
        // Text has to reach 4.5:1 against the mode's background, here and for the verses below;
        // for the icons 3:1 is enough.
        QVERIFY2(title >= 4.5, qPrintable(QString::number(title)));
        // The cast gives both entries the type QWidget*; with two different pointer types the
        // compiler could not deduce the type of the braced list.
        for (const QWidget* icon : {page->findChild<QWidget*>(QStringLiteral("reader-more")),
                                    static_cast<QWidget*>(page->findChild<QuranTextButton*>())}) {
            const double contrast = test::strongestContrast(regionOf(shot, app.root.get(), icon), expected.background);
            QVERIFY2(contrast >= 3,
                     qPrintable(icon->metaObject()->className() + QStringLiteral(" ") + QString::number(contrast)));
        }
        const double verses = test::strongestContrast(regionOf(shot, app.root.get(), text), expected.background);
        QVERIFY2(verses >= 4.5, qPrintable(QString::number(verses)));
    }

    void wideNight_data()
    {
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "ar", "ur"})
            QTest::newRow(language) << language;
    }

    // In a wide window the night mode colours the whole reader: the sides
    // beside the centred page as well as the page.
    void wideNight()
    {
        QFETCH(QString, language);
        App app(QStringLiteral("/quran/2"), language);
        app.root->resize(1600, 1000);
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("ayah-2-2"))
                    && VELU_FIND(QWidget, app.root, QStringLiteral("ayah-2-2"))->isVisible());
        // Set through the notifier and not in the sheet, so nothing lies over the reader in the
        // picture.
        runTask(app.scope().notifier(readingModeProvider).set(ReadingMode::night));
        // A short fixed pause for the recolouring to be carried out before the picture is taken.
        QTest::qWait(50);
        QWidget* page = app.page();
        const QImage shot = app.root->grab().toImage();
        test::saveShot(shot, QStringLiteral("reader-night-wide-%1").arg(language));
        const QColor night = readingPaletteOf(ReadingMode::night)->background;
        // The page stands centred; beside it on both sides, the window's own.
        const QRect area(page->mapTo(app.root.get(), QPoint(0, 0)), page->size());
        // Makes sure there is room for the samples: 1600 - 240 - 100 = 1260, and a centred page
        // narrower than that leaves more than 170 on each side for a band of 120.
        QVERIFY(area.width() < app.root->width() - 2 * 120 - 100);
        const int band = 120;
        // Each band starts 80 below the page's top and ends 80 above its bottom, which keeps it
        // off the edges. For a page 900 high the band is 740 high.
        const int top = area.top() + 80;
        const int height = area.height() - 160;
        QCOMPARE(dominantColour(shot.copy(QRect(area.left() - band, top, band, height))), night);
        // right() is still inside the page, so the band starts one column further on. The left
        // band likewise ends in the column just before the page.
        QCOMPARE(dominantColour(shot.copy(QRect(area.right() + 1, top, band, height))), night);
        // The most frequent colour is compared, so the verses drawn on the page do not disturb the
        // check.
        QCOMPARE(dominantColour(shot.copy(area)), night);
    }

    void backKeepsTheReadingPlace_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("preset");
        QTest::newRow("the index") << "/quran" << 2;
        QTest::newRow("the reader") << "/quran/2" << 2;
    }

    // After "Go to ayah" 2:200, going back shows the page below without
    // reading it: the place stays 2:200, also after a restart.
    void backKeepsTheReadingPlace()
    {
        QFETCH(QString, from);
        QFETCH(int, preset);
        App app(from);
        QTRY_COMPARE(app.location(), from);
        // An open reader saves its own place, 2:1, once it is shown. That save is waited for here,
        // because one arriving after the jump would overwrite 2:200.
        if (from != QStringLiteral("/quran")) {
            QTRY_VERIFY(app.root->findChild<AyahList*>());
            QTRY_COMPARE(savedPlace(app.scope()), std::optional<AyahRef>(AyahRef{2, 1}));
        }
        spawn(showJumpSheet(app.page(), preset), "test");
        QTRY_VERIFY(app.root->findChild<QLineEdit*>("jump-ayah"));
        VELU_FIND(QLineEdit, app, "jump-ayah")->setText("200");
        VELU_FIND(QAbstractButton, app, "jump-go")->click();
        QTRY_COMPARE(app.location(), QStringLiteral("/quran/2/200"));
        // The new place has to be in the table before going back; without that the later checks
        // could not tell a kept place from one not yet written.
        QTRY_COMPARE(savedPlace(app.scope()), std::optional<AyahRef>(AyahRef{2, 200}));

        auto* reader = qobject_cast<ReaderPage*>(app.page());
        QVERIFY(reader);
        const auto* back = reader->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        QVERIFY(back && back->isVisible());
        const_cast<QAbstractButton*>(back)->click();
        // Back leads to the surah from both starting points. Even when the jump began at the
        // index, the surah's own page lies beneath the verse.
        QTRY_COMPARE(app.location(), QStringLiteral("/quran/2"));
        auto* below = qobject_cast<ReaderPage*>(app.page());
        QVERIFY(below);
        QVERIFY(below->list());
        // Connected before the grab below forces the first paint, so a position announced with
        // that frame is counted.
        QSignalSpy opened(below->list(), &AyahList::positionSaved);
        // Its first frame, and what follows it.
        app.root->grab();
        QCoreApplication::processEvents();
        // Waits until rows are laid out, since the position follows from what the list shows.
        QTRY_VERIFY(!below->list()->list()->laidOutItems().isEmpty());
        // Met on the way back, the list was opened (a surah the person had not
        // read yet) or shown again, and nothing of it is read yet.
        if (from == QStringLiteral("/quran"))
            QTRY_COMPARE(opened.count(), 1);
        else
            QCOMPARE(opened.count(), 0);
        // Started from the index, the list has just announced a position, yet the table still
        // holds 2:200. What the list emits on the way back must not reach the saved place.
        QCOMPARE(savedPlace(app.scope()), std::optional<AyahRef>(AyahRef{2, 200}));

        app.scope().read(appRestartProvider)();
        // The restarted application opens at its home location, not at a reader, so no page being
        // shown can rewrite the place before it is read once more.
        QTRY_COMPARE(app.location(), QStringLiteral("/"));
        QCOMPARE(savedPlace(app.scope()), std::optional<AyahRef>(AyahRef{2, 200}));
    }

    void shots()
    {
        // The folder and what is in it are deleted when the function ends, so pictures saved there
        // do not outlast the test.
        QTemporaryDir temporary;
        const QString dir = test::shotDirOr(temporary.path());
        for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")}) {
            // The night mode chosen while each reader is open.
            for (const QString& at : {QStringLiteral("/quran/2"), QStringLiteral("/quran/page/3")}) {
                App app(at, lang);
                const QString text = at.contains(u'p') ? QStringLiteral("mushafSegment") : QStringLiteral("ayah-2-2");
                QTRY_VERIFY(app.root->findChild<QWidget*>(text) && VELU_FIND(QWidget, app.root, text)->isVisible());
                // The mode is changed after the text is visible, so the picture shows an open
                // reader recoloured and not one built in night colours.
                runTask(app.scope().notifier(readingModeProvider).set(ReadingMode::night));
                const QString name = at.contains(u'p') ? QStringLiteral("mushaf") : QStringLiteral("reader");
                QVERIFY(app.root->grab().save(QStringLiteral("%1/%2-night-%3.png").arg(dir, name, lang)));
            }
            for (const QString& theme : {QStringLiteral("beige"), QStringLiteral("dark")}) {
                // Captures the theme by value, so each App built below can run it during its own
                // setup.
                const auto seed = [theme](PreferenceStore& p) { runTask(p.setString("theme", theme)); };
                {
                    // Each screen has its own block, so that one App is destroyed before the next
                    // is built and no sheet or bookmark carries over into the next picture.
                    App app("/more", lang, seed);
                    spawn(showQuranTextSheet(app.page()), "shot");
                    QTRY_VERIFY(app.root->findChild<BottomSheet*>());
                    QTRY_VERIFY(VELU_FIND(QAbstractButton, app.root, "quran-font-lateef")->height() > 80);
                    QVERIFY(app.root->grab().save(QStringLiteral("%1/text-sheet-%2-%3.png").arg(dir, lang, theme)));
                }
                {
                    App app("/quran", lang, seed);
                    spawn(showJumpSheet(app.page(), 108), "shot");
                    QTRY_VERIFY(app.root->findChild<QLineEdit*>("jump-ayah"));
                    // 4 is outside surah 108, so the picture shows the sheet with its error
                    // message and the height it grows to.
                    VELU_FIND(QLineEdit, app, "jump-ayah")->setText("4");
                    VELU_FIND(QAbstractButton, app, "jump-go")->click();
                    QTRY_VERIFY(VELU_FIND(QWidget, app, "jump-ayah-error")->isVisible());
                    QVERIFY(app.root->grab().save(QStringLiteral("%1/jump-sheet-%2-%3.png").arg(dir, lang, theme)));
                }
                {
                    App app("/quran/bookmarks", lang, seed);
                    QTRY_VERIFY(app.root->findChild<EmptyState*>("bookmarks-empty"));
                    // The empty page is taken first, because the bookmarks added below replace it
                    // with the list.
                    QVERIFY(
                        app.root->grab().save(QStringLiteral("%1/bookmarks-empty-%2-%3.png").arg(dir, lang, theme)));
                    const auto repository = app.scope().read(bookmarksRepositoryProvider);
                    runTask(repository->add({108, 3}));
                    runTask(repository->add({2, 255}));
                    QTRY_VERIFY(app.root->findChild<QAbstractButton*>("bookmark-108-3"));
                    // A row can exist before it is shown, so its visibility is waited for as well;
                    // otherwise the picture could miss it.
                    QTRY_VERIFY(VELU_FIND(QWidget, app, "bookmark-108-3")->isVisible());
                    QVERIFY(app.root->grab().save(QStringLiteral("%1/bookmarks-%2-%3.png").arg(dir, lang, theme)));
                }
            }
        }
    }
};

// Expands to a main() that creates the application object and runs the test class. The .moc file
// is included after it because a class with Q_OBJECT defined in a .cpp file needs its generated
// code in the same file.
QTEST_MAIN(ReadingScreensTest)
#include "test_reading_screens.moc"
