// Every landed screen mounted in the whole application, in English, Arabic and
// Urdu at two widths: each text reads in its own direction and none is cut or
// elided.
// With VELU_SHOT_DIR set, `shots` also saves every screen in three languages,
// light and dark, at both widths, for looking at.
#include "core/app/licenses.h"
#include "core/l10n/locale_controller.h"
#include "core/router/router.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/modal_overlay.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/domain/place.h"
#include "features/quran/presentation/reader_page.h"
#include "features/tawaf/application/tawaf_session.h"
#include "support/event_loop.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/screen_tour.h"
#include "support/shots.h"
#include "support/text_audit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

using velu::test::runTask;

using namespace velu;

namespace {

using test::Screen;

// Initialised before main builds the QApplication, so tourPlace() has to work without one. It is
// also the place that the language and place test puts back after its change.
const Place kLondon = test::tourPlace();

// Pairs a location with the object name handed to openScreen; `{}` leaves that name empty. Both
// the audit in screensRead and the pictures in shots walk this list, so an entry added here is
// covered by both.
const QList<Screen>& screens()
{
    static const QList<Screen> all = {
        {"/", "page-home"},
        {"/prayer", "page-prayer"},
        {"/prayer/settings", "page-prayer-settings"},
        {"/prayer/place", "page-place"},
        {"/qibla", "page-qibla"},
        {"/tawaf", {}},
        {"/quran", "surah-list"},
        {"/quran/bookmarks", "bookmarks-empty"},
        {"/quran/search", "page-search"},
        {"/quran/2", "reader-text"},
        {"/quran/page/3", "mushaf-pages"},
        {"/duas", {}},
        {"/zikr", {}},
        {"/more", "page-more"},
        {"/more/translations", "page-translations"},
        {"/more/counter", "page-counter"},
        {"/more/about", "page-about"},
        {"/more/terms", "page-terms"},
        {"/more/credits", "page-credits"},
        {"/no/such/place", {}},
    };
    return all;
}

// The largest reading text size of the settings.
constexpr int kLargestQuranSize = 44;

// The whole application mounted with chosen preferences. `withPlace` false starts it with no place
// at all, `onboarded` false starts it before onboarding, and a `quranSize` of 0 leaves the reading
// size preference unwritten, so the default applies.
struct App : test::MountedApp {
    App(const QString& lang, const QString& theme, bool withPlace, bool onboarded = true, int quranSize = 0)
        : MountedApp({.language = lang,
                      .theme = theme,
                      .onboarded = onboarded,
                      .place = withPlace ? std::optional<Place>(kLondon) : std::nullopt,
                      .more = [quranSize](PreferenceStore& p) {
                          // Writing the preference is a task, so runTask drives it here instead of
                          // leaving it pending while the screens are tested.
                          if (quranSize > 0)
                              runTask(p.setInt("quran_font_size", quranSize));
                      }})
    {
    }

    // The height follows the width: 1280 gives 1280x800, while 600 and 320 give windows 900 high.
    void setWidth(int width) { root->resize(width, width > 1000 ? 800 : 900); }

    // Goes to `screen` and waits until it shows its data and stops changing.
    bool open(const Screen& screen) { return test::openScreen(*this, screen); }

    // Handles what is already queued, then drains the event loop for what that work queued in
    // turn. Callers use it after a change made without open(), before they read or picture the
    // widgets.
    bool settle()
    {
        QApplication::processEvents();
        return test::drainEventLoop(4);
    }
};

// Makes a location usable as part of a file name, where a slash would mean a folder:
// "/quran/page/3" becomes "quran-page-3". "/" is empty once its first character is dropped, so it
// becomes "home".
QString tagOf(const QString& location)
{
    QString tag = location.mid(1);
    tag.replace(QLatin1Char('/'), QLatin1Char('-'));
    return tag.isEmpty() ? QStringLiteral("home") : tag;
}

// Opens each overlay the More page and the prayer settings own and hands it to `visit`.
void forEachOverlay(App& app, const std::function<void(const QString&)>& visit)
{
    // Overlays have to be gone before the next round, because each wait below ends as soon as any
    // ModalOverlay is found under the root; a leftover one would end it at once and be visited
    // under the wrong key.
    const auto closeOverlays = [&] {
        const auto overlays = app.root->findChildren<ModalOverlay*>();
        // findChildren returned a separate list, so the loop does not depend on the widget tree,
        // and deleteLater leaves each overlay alive until the event loop runs in the settle that
        // follows.
        for (ModalOverlay* overlay : overlays)
            overlay->deleteLater();
        app.settle();
    };
    for (const QString key : {"more-theme", "more-language", "more-quran-text", "more-reset"}) {
        // Opens the page again for each key, so every overlay starts from the same screen whatever
        // the previous visit left behind.
        app.open({"/more", "page-more"});
        VELU_FIND(QAbstractButton, app, key)->click();
        (void)QTest::qWaitFor([&] { return app.root->findChild<ModalOverlay*>() != nullptr; }, 5000);
        app.settle();
        // The visitor is called while the overlay is still open over its page, so an audit or
        // picture of the root takes in both.
        visit(key);
        closeOverlays();
    }
    for (const QString key : {"method", "high-lat"}) {
        app.open({"/prayer/settings", "page-prayer-settings"});
        auto* field = VELU_FIND(QComboBox, app, key);
        // showPopup is virtual, and the wait after it looks for a ModalOverlay under the root:
        // these fields are expected to show their choices in an overlay inside the window.
        field->showPopup();
        (void)QTest::qWaitFor([&] { return app.root->findChild<ModalOverlay*>() != nullptr; }, 5000);
        app.settle();
        visit(key);
        closeOverlays();
    }
    // The licences are awaited by object name as a page, not as a ModalOverlay, so closeOverlays
    // is not used for them. They come last because they are left open when the function returns.
    app.open({"/more", "page-more"});
    VELU_FIND(QAbstractButton, app, "more-licenses")->click();
    (void)QTest::qWaitFor(
        [&] {
            // Looked up again on every poll, since the page may not exist yet when the wait
            // begins, and it counts only once visible.
            auto* w = app.root->findChild<QWidget*>("page-licenses");
            return w && w->isVisible();
        },
        5000);
    app.settle();
    visit("more-licenses");
}

}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. The tests build their own App, and most gather faults in a list and fail
// once at the end, so one run reports every bad text instead of stopping at the first.
class ScreenTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test, so the set-up is shared by all of them.
    void initTestCase() { test::setUpScreens(); }

    // The audit itself: a sentence laid out left to right on a right-to-left
    // screen, and one cut at its end, are both found.
    void auditFindsWhatAReaderSees()
    {
        // Paints one string with a paragraph direction chosen apart from the widget's own, which
        // is always right to left. That lets the test produce a wrongly ordered sentence on
        // purpose, next to a correct one.
        class Painted : public QWidget {
        public:
            Painted(const QString& text, Qt::LayoutDirection paragraph) : m_paragraph(paragraph)
            {
                // The accessible name doubles as storage for the text, and paintEvent reads it
                // back from there.
                setAccessibleName(text);
                setLayoutDirection(Qt::RightToLeft);
            }

        protected:
            void paintEvent(QPaintEvent*) override
            {
                QPainter p(this);
                // A painter starts with its widget's direction, so without this line both samples
                // would be laid out right to left.
                p.setLayoutDirection(m_paragraph);
                // AlignAbsolute keeps Qt from mirroring AlignRight in a right-to-left layout. Both
                // samples therefore stand at the right edge and differ only in the order of their
                // words.
                p.drawText(rect(), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, accessibleName());
            }

        private:
            Qt::LayoutDirection m_paragraph;
        };
        // The Latin word between Arabic ones is what makes the paragraph direction visible: left
        // to right, the opening Arabic word lands at the left end instead of the right.
        const QString sentence = QStringLiteral("استخدم GPS لمسافة دقيقة");
        Painted wrong(sentence, Qt::LeftToRight);
        wrong.resize(400, 40);
        // The size is checked first because QCOMPARE leaves the test on failure, so first() below
        // is never called on an empty list. One fault exactly also means 400 pixels are wide
        // enough not to add a clipping fault.
        QCOMPARE(test::textFaults(&wrong).size(), 1);
        QVERIFY(test::textFaults(&wrong).first().contains(QStringLiteral("order")));
        Painted right(sentence, Qt::RightToLeft);
        right.resize(400, 40);
        QCOMPARE(test::textFaults(&right), QStringList());
        right.resize(60, 40);
        // value(0) gives an empty string when no fault was found, so a missed clip fails the check
        // instead of reading past the list.
        QVERIFY(test::textFaults(&right).value(0).contains(QStringLiteral("clipped")));
    }

    // Makes six rows, three languages at two widths, named like "ar-600". Two other tests borrow
    // these rows, so a change here changes what they cover too.
    void screensRead_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("width");
        for (const char* lang : {"en", "ar", "ur"}) {
            for (int width : {1280, 600})
                QTest::addRow("%s-%d", lang, width) << QString::fromLatin1(lang) << width;
        }
    }

    // Each label and button reads from its start edge, whole.
    void screensRead()
    {
        QFETCH(QString, lang);
        QFETCH(int, width);
        QStringList faults;
        // Two passes with a fresh App each. The one without a place visits only home, prayer and
        // qibla; the other screens are audited once, with a place.
        for (const bool withPlace : {true, false}) {
            App app(lang, QStringLiteral("beige"), withPlace);
            app.setWidth(width);
            for (const Screen& screen : screens()) {
                if (!withPlace && screen.location != "/" && screen.location != "/prayer" && screen.location != "/qibla")
                    continue;
                // A screen that fails to open ends this row at once, whereas text faults are only
                // collected.
                QVERIFY2(app.open(screen), qPrintable(screen.location));
                for (const QString& fault : test::textFaults(app.root.get()))
                    faults << screen.location + QStringLiteral(": ") + fault;
            }
            // One pass over the overlays is enough; they are audited with a place set.
            if (withPlace) {
                forEachOverlay(app, [&](const QString& key) {
                    for (const QString& fault : test::textFaults(app.root.get()))
                        faults << key + QStringLiteral(": ") + fault;
                });
            }
        }
        {
            // With onboarding not done the application is expected to reach the welcome page by
            // itself, so the test waits for that page and opens no location.
            App app(lang, QStringLiteral("beige"), false, false);
            app.setWidth(width);
            QVERIFY(QTest::qWaitFor([&] { return app.has("page-welcome"); }, 5000));
            app.settle();
            for (const QString& fault : test::textFaults(app.root.get()))
                faults << QStringLiteral("/welcome: ") + fault;
        }
        // Home, prayer and qibla are audited in both passes under the same prefix, so a fault that
        // does not depend on the place would be listed twice.
        faults.removeDuplicates();
        for (const QString& fault : faults)
            qWarning().noquote() << fault;
        // The comparison reports only a number; the warnings printed just before it carry the
        // texts at fault.
        QCOMPARE(faults.size(), 0);
    }

    // At the narrowest window the information pages keep to it: every text
    // whole and every control inside the window, the terms page's two links
    // one above the other where they do not fit side by side.
    void narrowPagesRead_data()
    {
        QTest::addColumn<QString>("lang");
        for (const char* lang : {"en", "ar", "ur"})
            QTest::newRow(lang) << QString::fromLatin1(lang);
    }
    void narrowPagesRead()
    {
        QFETCH(QString, lang);
        App app(lang, QStringLiteral("beige"), true);
        app.setWidth(320);
        // A window cannot be narrower than its minimum size, so a page that forced a wider window
        // would fail here, before its contents are measured against the wrong width.
        QTRY_COMPARE(app.root->width(), 320);
        QStringList faults;
        // Gathers the text faults of one page and then checks where each of its widgets lies. Only
        // the left and right edges count, so content that runs below the window is no fault.
        const auto audit = [&](const QString& what, QWidget* page) {
            for (const QString& fault : test::textFaults(page))
                faults << what + QStringLiteral(": ") + fault;
            const QRect window = app.root->rect();
            for (QWidget* widget : page->findChildren<QWidget*>()) {
                // isVisibleTo asks whether a widget would show whenever the root does, which
                // leaves out widgets hidden themselves or inside a hidden parent. Scroll bars are
                // not held to the rule.
                if (!widget->isVisibleTo(app.root.get()) || qobject_cast<QScrollBar*>(widget))
                    continue;
                // Moves the box into the root's coordinates, the same ones as `window`, however
                // deeply the widget is nested.
                const QRect box(widget->mapTo(app.root.get(), QPoint(0, 0)), widget->size());
                // QRect::right() is the last column inside the box, so a 320 pixel window ends at
                // 319. A control at 16 that is 304 wide ends at 319 and passes; at 305 wide it
                // ends at 320 and is reported.
                if (box.left() < window.left() || box.right() > window.right())
                    faults << what
                                  + QStringLiteral(": %1 runs from %2 to %3")
                                        .arg(widget->objectName())
                                        .arg(box.left())
                                        .arg(box.right());
            }
        };
        QVERIFY(app.open({"/more/terms", "page-terms"}));
        audit("/more/terms", app.page());
        auto* privacy = VELU_FIND(QWidget, app, "terms-open-privacy");
        auto* terms = VELU_FIND(QWidget, app, "terms-open-terms");
        // Measures from the row just past the privacy link to the top of the terms link: with
        // privacy at 100 and 40 high, and terms at 148, the gap is 148 - 140 = 8.
        const int gap = terms->mapTo(app.root.get(), QPoint(0, 0)).y()
                        - privacy->mapTo(app.root.get(), QPoint(0, privacy->height())).y();
        // Links at the same height stand side by side, where the figure would be negative and
        // means nothing, so the spacing of 8 is asked only when they are stacked.
        if (privacy->y() != terms->y() && gap != 8)
            faults << QStringLiteral("/more/terms: the links are %1 apart").arg(gap);
        test::saveShot(app.root.get(), QStringLiteral("terms-320-") + lang);
        // Emptied and filled again before the licences open, so the page is measured with the
        // application's own registrations whatever the registry held before.
        LicenseRegistry::reset();
        registerVeluLicenses();
        QVERIFY(app.open({"/more", "page-more"}));
        VELU_FIND(QAbstractButton, app, "more-licenses")->click();
        // Set from inside the wait and used after it; the QVERIFY around the wait ensures it
        // points to a visible page by then.
        QWidget* licences = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                licences = app.root->findChild<QWidget*>("page-licenses");
                return licences && licences->isVisible();
            },
            5000));
        app.settle();
        audit("licences", licences);
        test::saveShot(app.root.get(), QStringLiteral("licenses-320-") + lang);
        for (const QString& fault : faults)
            qWarning().noquote() << fault;
        QCOMPARE(faults.size(), 0);
    }

    void largestTextAndMenusRead_data() { screensRead_data(); }

    // At the largest text size every line of a mushaf page and of the list
    // reader shows whole (a verse's marker beside its last word), and each
    // reader's menu opens inside the window under its button, every entry's
    // text beside its icon; the home tiles' subtitles (tawaf rounds) read whole.
    void largestTextAndMenusRead()
    {
        QFETCH(QString, lang);
        QFETCH(int, width);
        QStringList faults;
        // A place is set and onboarding is done; the last argument stores the largest reading size
        // before the readers are opened.
        App app(lang, QStringLiteral("beige"), true, true, kLargestQuranSize);
        app.setWidth(width);
        // Three mushaf pages, then the list reader opened at a verse; the last entry therefore
        // names that verse's widget and not the whole reader.
        const QList<Screen> readers = {{"/quran/page/3", "mushaf-pages"},
                                       {"/quran/page/49", "mushaf-pages"},
                                       {"/quran/page/604", "mushaf-pages"},
                                       {"/quran/2/257", "ayah-2-257"}};
        for (const Screen& screen : readers) {
            QVERIFY2(app.open(screen), qPrintable(screen.location));
            for (const QString& fault : test::textFaults(app.root.get()))
                faults << screen.location + QStringLiteral(": ") + fault;
            ReaderMenu* button = nullptr;
            // More than one ReaderMenu can be in the tree at once, so the visible one is picked.
            // Clicking a hidden one would test a reader that is not on screen.
            for (ReaderMenu* candidate : app.root->findChildren<ReaderMenu*>()) {
                if (candidate->isVisible())
                    button = candidate;
            }
            QVERIFY2(button, qPrintable(screen.location));
            button->click();
            QMenu* menu = button->menu();
            // The menu may appear only after some events have run, so its visibility is polled
            // before anything is measured.
            QTRY_VERIFY(menu->isVisible());
            app.settle();
            // Where the reader asks for it: under the button, its end edges
            // level with the button's, inside the window (the offscreen screen
            // is smaller than a wide window and moves a popup onto itself).
            const QRect asked(button->menuPosition(), menu->sizeHint());
            // The button and the window are both mapped to global coordinates because
            // menuPosition() is compared with them directly.
            const QRect under(button->mapToGlobal(QPoint(0, 0)), button->size());
            const QRect window(app.root->mapToGlobal(QPoint(0, 0)), app.root->size());
            // bottom() is the last row inside the button, so the menu should begin one row lower:
            // a button at 10 that is 40 high ends at 49 and its menu starts at 50. The end edge is
            // the left one when the button reads right to left, and the right one otherwise.
            if (!window.contains(asked) || asked.top() != under.bottom() + 1
                || (button->isRightToLeft() ? asked.left() != under.left() : asked.right() != under.right()))
                faults << screen.location
                              + QStringLiteral(": the menu is asked at %1,%2 for a button at %3,%4")
                                    .arg(asked.x())
                                    .arg(asked.y())
                                    .arg(under.x())
                                    .arg(under.y());
            for (const QString& fault : test::menuFaults(menu, app.root.get()))
                faults << screen.location + QStringLiteral(": ") + fault;
            for (const QString& fault : test::textFaults(menu))
                faults << screen.location + QStringLiteral(" menu: ") + fault;
            // Closed before the next location opens, so the menu does not stay over the following
            // screen.
            menu->hide();
            app.settle();
        }
        // Three rounds done: the tawaf tile says so under its label.
        runTask(app.scope().notifier(tawafProvider).set(TawafSession{3}));
        // Opened after the session is set, so the audit sees the home tiles with the three rounds
        // in place.
        QVERIFY(app.open({"/", "page-home"}));
        for (const QString& fault : test::textFaults(app.root.get()))
            faults << QStringLiteral("/ with tawaf rounds: ") + fault;
        faults.removeDuplicates();
        for (const QString& fault : faults)
            qWarning().noquote() << fault;
        QCOMPARE(faults.size(), 0);
    }

    // Every tab's title stands where the others' do: the same start edge and
    // the same baseline.
    void tabTitlesLineUp_data() { screensRead_data(); }
    // Measures the title on each of four tabs and then compares all of them with the first,
    // /quran. Measuring and comparing are separate loops, so every title has been found before any
    // is judged.
    void tabTitlesLineUp()
    {
        QFETCH(QString, lang);
        QFETCH(int, width);
        App app(lang, QStringLiteral("beige"), true);
        app.setWidth(width);
        // The rectangles are used as plain records, not as areas: x holds the start edge, y the
        // baseline, width the text's advance and height the font's ascent.
        QList<std::pair<QString, QRect>> titles;
        // The zikr tab names its title differently from the other three, so each location carries
        // its own object name.
        for (const auto& [location, key] : {std::pair{QStringLiteral("/quran"), QStringLiteral("titleLabel")},
                                            std::pair{QStringLiteral("/duas"), QStringLiteral("titleLabel")},
                                            std::pair{QStringLiteral("/zikr"), QStringLiteral("zikrListTitle")},
                                            std::pair{QStringLiteral("/more"), QStringLiteral("titleLabel")}}) {
            QVERIFY(app.open({location, {}}));
            QLabel* title = nullptr;
            // Several labels on a page can share the name, so only a visible one is accepted.
            for (QLabel* label : app.page()->findChildren<QLabel*>(key)) {
                if (label->isVisible())
                    title = label;
            }
            QVERIFY2(title, qPrintable(location));
            // The text's own box: its start edge and its line, as painted.
            const QFontMetrics metrics(title->font());
            const int advance = metrics.horizontalAdvance(title->text());
            const QPoint origin = title->mapTo(app.root.get(), QPoint(0, 0));
            // Right to left, the text starts at the right side of the label, so the label's width
            // is added; otherwise its own x is the start.
            const int start = title->layoutDirection() == Qt::RightToLeft ? origin.x() + title->width() : origin.x();
            // Assumes the line is centred vertically in the label. For a label at y 10 and 40
            // high, with a font 24 high and an ascent of 19, the baseline is 10 + 8 + 19 = 37.
            const int baseline = origin.y() + (title->height() - metrics.height()) / 2 + metrics.ascent();
            titles.append({location, QRect(start, baseline, advance, metrics.ascent())});
        }
        for (const auto& [location, box] : titles) {
            // One pixel of difference is allowed for rounding in start edge and baseline.
            QVERIFY2(std::abs(box.x() - titles.first().second.x()) <= 1,
                     qPrintable(QStringLiteral("%1 starts at %2, /quran at %3")
                                    .arg(location)
                                    .arg(box.x())
                                    .arg(titles.first().second.x())));
            QVERIFY2(std::abs(box.y() - titles.first().second.y()) <= 1,
                     qPrintable(QStringLiteral("%1 has its baseline at %2, /quran at %3")
                                    .arg(location)
                                    .arg(box.y())
                                    .arg(titles.first().second.y())));
            // The ascent must match exactly, which catches a title set in another font size. The
            // advance is not compared, since the titles are different words.
            QCOMPARE(box.height(), titles.first().second.height());
        }
    }

    // A language and a place changed elsewhere (on the More tab) and in place:
    // the prayer and home screens show their new texts whole.
    void textsFollowALanguageAndPlaceChange()
    {
        App app(QStringLiteral("en"), QStringLiteral("beige"), true);
        app.setWidth(600);
        // Prayer and home are each shown once in English before anything changes, and More is the
        // current screen when it does. The later visits thus test screens that had already shown
        // the old texts.
        QVERIFY(app.open({"/prayer", "page-prayer"}));
        QVERIFY(app.open({"/", "page-home"}));
        QVERIFY(app.open({"/more", "page-more"}));
        // Has a longer name than most and an Arabic one beside it, and lies south and west of
        // zero, unlike the usual place.
        const Place rio{"Rio de Janeiro",
                        QStringLiteral("ريو دي جانيرو"),
                        "Brazil",
                        -22.9068,
                        -43.1729,
                        "America/Sao_Paulo",
                        false};
        runTask(app.scope().notifier(localeControllerProvider).set(QStringLiteral("ar")));
        runTask(app.scope().notifier(placeProvider).set(rio));
        QStringList faults;
        // The order matters: "/" comes last, so home is the screen on view when the second change
        // is made below.
        for (const QString location : {"/prayer", "/"}) {
            QVERIFY(app.open({location, {}}));
            for (const QString& fault : test::textFaults(app.root.get()))
                faults << location + QStringLiteral(" after the change: ") + fault;
        }
        runTask(app.scope().notifier(localeControllerProvider).set(QStringLiteral("ur")));
        runTask(app.scope().notifier(placeProvider).set(kLondon));
        // No location is opened here on purpose. Home has to take the new language and place while
        // it stays on screen, and settling only gives it time to do so.
        app.settle();
        for (const QString& fault : test::textFaults(app.root.get()))
            faults << QStringLiteral("/ changed in place: ") + fault;
        QVERIFY(app.open({"/prayer", {}}));
        for (const QString& fault : test::textFaults(app.root.get()))
            faults << QStringLiteral("/prayer after the change in place: ") + fault;
        for (const QString& fault : faults)
            qWarning().noquote() << fault;
        QCOMPARE(faults.size(), 0);
    }

    // Pictures of every screen for looking at; checks nothing beyond opening them.
    void shots()
    {
        // Skipped, not failed, when no folder is named, so an ordinary run does not spend time on
        // the pictures.
        if (test::shotDir().isEmpty())
            QSKIP("VELU_SHOT_DIR names no folder");
        for (const QString lang : {"en", "ar", "ur"}) {
            for (const QString theme : {"beige", "dark"}) {
                for (const int width : {1280, 600}) {
                    // The ending shared by all pictures of one round, such as "ar-dark-600"; what
                    // is put before it tells the screens and states apart.
                    const QString tag = QStringLiteral("%1-%2-%3").arg(lang, theme).arg(width);
                    {
                        // Each inner block has its own App, destroyed at the closing brace before
                        // the next one is mounted with other preferences.
                        App app(lang, theme, true);
                        app.setWidth(width);
                        for (const Screen& screen : screens()) {
                            QVERIFY2(app.open(screen), qPrintable(screen.location));
                            test::saveShot(app.root.get(), tagOf(screen.location) + "-" + tag);
                        }
                        forEachOverlay(app,
                                       [&](const QString& key) { test::saveShot(app.root.get(), key + "-" + tag); });
                    }
                    {
                        App app(lang, theme, false);
                        app.setWidth(width);
                        // These are the same three locations that screensRead visits without a
                        // place; the "noplace-" prefix keeps them from overwriting the pictures
                        // taken with one.
                        for (const QString location : {"/", "/qibla", "/prayer"}) {
                            QVERIFY(app.open({location, {}}));
                            test::saveShot(app.root.get(), "noplace-" + tagOf(location) + "-" + tag);
                        }
                    }
                    {
                        // The readers at a large text size.
                        App app(lang, theme, true, true, 32);
                        app.setWidth(width);
                        // Both readers also appear in other pictures or tests at other sizes, so
                        // "-size32-" in the name marks the reading size used here.
                        for (const Screen& screen :
                             {Screen{"/quran/page/3", "mushaf-pages"}, Screen{"/quran/2/257", "ayah-2-257"}}) {
                            QVERIFY2(app.open(screen), qPrintable(screen.location));
                            test::saveShot(app.root.get(), tagOf(screen.location) + "-size32-" + tag);
                        }
                    }
                    {
                        // Neither a place nor onboarding, which is the state the welcome page is
                        // awaited in.
                        App app(lang, theme, false, false);
                        app.setWidth(width);
                        QVERIFY(QTest::qWaitFor([&] { return app.has("page-welcome"); }, 5000));
                        app.settle();
                        test::saveShot(app.root.get(), "welcome-" + tag);
                    }
                }
            }
        }
    }
};

// Supplies a main that creates the QApplication and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ScreenTextsTest)
#include "test_screen_texts.moc"
