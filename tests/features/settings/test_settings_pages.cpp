/*
 * Runs the More page and the pages reached from it the way a user does: it clicks rows found by
 * their object names, then compares what the screen shows with what the scope publishes and the
 * preferences store. Many tests mount the application through App; others build one page on a
 * Scope of their own, so that links or vibrations can be recorded. Changes may arrive after the
 * click that causes them, so results are often polled with QTRY macros. Asset root, licence
 * registry, channel handlers and clipboard belong to the process, so tests that use them set them
 * up or put them back.
 */
#include "app.h"
#include "core/app/licenses.h"
#include "core/haptics/haptics.h"
#include "core/l10n/locale_controller.h"
#include "core/notifications/notification_facility.h"
#include "core/platform/assets.h"
#include "core/platform/link_opener.h"
#include "core/platform/method_channel.h"
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/sounds/chimes.h"
#include "core/state/state.h"
#include "core/theme/theme_controller.h"
#include "core/ui/list_rows.h"
#include "core/ui/notice_line.h"
#include "core/ui/router/router_view.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_swatch.h"
#include "data/db/app_database.h"
#include "features/home/application/occasion_settings.h"
#include "features/onboarding/application/onboarding.h"
#include "features/onboarding/presentation/welcome_page.h"
#include "features/settings/presentation/counter_settings_page.h"
#include "features/settings/presentation/info_pages.h"
#include "features/settings/presentation/license_page.h"
#include "features/settings/presentation/more_page.h"
#include "features/settings/presentation/reset_dialog.h"
#include "features/settings/presentation/settings_widgets.h"
#include "features/zikr/application/zikr_defaults.h"
#include "l10n/gen/app_localizations.h"
#include "support/event_loop.h"
#include "support/mounted_app.h"
#include "support/notification_server.h"
#include "support/recording_impacts.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace velu;
using velu::test::RecordingImpacts;

namespace {

// The application past its first run, on `at`, with a saved language and theme.
struct App : velu::test::MountedApp {
    // With the defaults no language or theme is saved. The tests below then find the device's
    // language checked in the language sheet and beige checked in the theme sheet.
    explicit App(const QString& at = QStringLiteral("/more"), const QString& locale = {}, const QString& theme = {})
        : MountedApp({.language = locale, .theme = theme}, at)
    {
    }
};

// Takes the place of the system's link opener, so a click on a link row starts no browser or mail
// program and the test can read which address was asked for.
class RecordingLinks : public LinkOpener {
public:
    QList<QUrl> opened;
    // The answer given to the page. A test sets it to false before the click to play a machine
    // where nothing takes the link.
    bool handled = true;
    bool open(const QUrl& uri) override
    {
        // Noted before answering, so a refused link counts too: linkNobodyOpensIsSaid expects one
        // entry although handled is false.
        opened << uri;
        return handled;
    }
};

}  // namespace

// QTest runs the private slots in the order they are declared and gives each "_data" slot's rows
// to the slot of the same name. The bus and the notification server live as long as this object,
// so the tests share them.
class SettingsPagesTest : public QObject {
    Q_OBJECT
    velu::test::TestSessionBus m_bus;
    // Declared after the bus on purpose of lifetime: members are destroyed in reverse order, so
    // the server goes before the bus it is connected to.
    velu::test::NotificationServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        // Pages built outside the root view take the default locale.
        velu::test::setUpScreens(QLocale(QStringLiteral("en")));
        // The reset cancels every notification: a private bus with a notification service.
        QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
        // The address comes from the bus, so the bus has to be started first.
        QVERIFY(m_server.start(m_bus.address()));
        NotificationFacility::instance().registerPlugin({QStringLiteral(VELU_BUNDLE_DIR "/lib")});
        // When a check in initTestCase fails, QTest runs none of the test functions, so a plugin
        // that did not load stops the run here and not in the middle of a reset.
        QVERIFY(NotificationFacility::instance().isLoaded());
    }

    // Follows one choice through its whole path: the sheet's row, the published locale, the
    // subtitle on the page behind, the direction of the page, and the closing of the sheet.
    void languageSubtitleFollowsTheSavedLanguage()
    {
        App app;
        QVERIFY(app.page()->objectName() == QStringLiteral("page-more"));
        QCOMPARE(VELU_FIND(ListRow, app, "more-language")->subtitle(), QStringLiteral("Same as the phone"));
        auto* more = app.root->findChild<MorePage*>();
        // The coroutine is started and not awaited, so the test goes on while the sheet is open.
        // The next line looks for a row without polling, which needs the sheet to be built before
        // the coroutine first suspends.
        spawn(more->pickLanguage(), "test");
        auto* device = VELU_FIND(RadioRow, app, "lang-device");
        QVERIFY(device);
        QVERIFY(device->isChecked());
        VELU_FIND(RadioRow, app, "lang-ar")->click();
        QTRY_COMPARE(app.scope().read(localeControllerProvider), std::optional<AppLocale>("ar"));
        // The change of language may replace the row, so it is looked up afresh on each poll. The
        // has() test stands first because && then skips the subtitle while there is no row to ask.
        QTRY_VERIFY(app.has<ListRow>("more-language")
                    && VELU_FIND(ListRow, app, "more-language")->subtitle() == QStringLiteral("العربية"));
        QCOMPARE(app.page()->layoutDirection(), Qt::RightToLeft);
        QTRY_VERIFY(!app.has<RadioRow>("lang-ar"));  // the sheet closed
    }

    // The three steps cover each kind of change in direction: en to ar turns the page from
    // left-to-right to right-to-left, ar to ur keeps it right-to-left, and ur to en turns it back.
    void languageChangeKeepsTheScroll_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("en to ar") << "en"
                                  << "ar";
        QTest::newRow("ar to ur") << "ar"
                                  << "ur";
        QTest::newRow("ur to en") << "ur"
                                  << "en";
    }

    // The language row lies far down the More page: after choosing another
    // language there the page is filled again in it and stays scrolled where
    // it was, the language row in view.
    void languageChangeKeepsTheScroll()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        App app(QStringLiteral("/more"), from);
        QTRY_VERIFY(app.has<ListRow>("more-language"));
        // Once active, as a person's window is before they scroll: the
        // activation's first focus (and its reveal) comes before.
        QVERIFY(QTest::qWaitForWindowActive(app.root.get()));
        // Lets events still queued from the activation run out, so that none of them moves the
        // list after its position is noted.
        QVERIFY(test::drainEventLoop());
        QScrollArea* list = VELU_FIND(QScrollArea, app, "more-list");
        // A scroll bar's maximum stays 0 until the content is laid out taller than the viewport,
        // and until then ensureWidgetVisible would have nowhere to scroll to.
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        list->ensureWidgetVisible(VELU_FIND(ListRow, app, "more-language"));
        const int scrolled = list->verticalScrollBar()->value();
        // Guards the test itself: if the row were in view without scrolling, a page that jumped
        // back to the top would pass unnoticed.
        QVERIFY(scrolled > 0);
        // Pressed as a person does, which gives the row the focus.
        QTest::mouseClick(VELU_FIND(ListRow, app, "more-language"), Qt::LeftButton);
        QTRY_VERIFY(app.has<RadioRow>("lang-" + to));
        VELU_FIND(RadioRow, app, "lang-" + to)->click();
        QTRY_COMPARE(app.scope().read(localeControllerProvider), std::optional<AppLocale>(to));
        QTRY_VERIFY(!app.has<RadioRow>("lang-" + to));
        // Accepts either outcome of the refill: a new list, or the old one still scrolled. The old
        // pointer is followed only when the lookup has just returned that same pointer, so a
        // deleted list is not touched.
        QTRY_VERIFY(app.has<QScrollArea>("more-list")
                    && (VELU_FIND(QScrollArea, app, "more-list") != list || list->verticalScrollBar()->value() > 0));
        list = VELU_FIND(QScrollArea, app, "more-list");
        // The page filled again is laid out before the scroll can be compared.
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        // The new language may make the page shorter, and a scroll bar can't pass its maximum.
        // With 500 noted before and a new maximum of 420, the expected value is 420; with a
        // maximum of 700 it stays 500.
        QTRY_COMPARE(list->verticalScrollBar()->value(), std::min(scrolled, list->verticalScrollBar()->maximum()));
        QVERIFY(list->verticalScrollBar()->value() > 0);
        auto* language = VELU_FIND(ListRow, app, "more-language");
        // The row's rectangle is moved into the viewport's coordinates, where the visible part
        // starts at 0. Overlap is enough: in a viewport 600 high, a row 64 high at y 580 is cut
        // off at the bottom and still counts as in view.
        const QRect row(language->mapTo(list->viewport(), QPoint(0, 0)), language->size());
        QVERIFY(list->viewport()->rect().intersects(row));
    }

    // The first column is the stored word and the last is the name shown, and the two need not be
    // alike: "light" reads Emerald and "green" reads Sage in English.
    void themeSubtitleNamesTheChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("light, en") << "light"
                                   << "en"
                                   << "Emerald";
        QTest::newRow("green, en") << "green"
                                   << "en"
                                   << "Sage";
        QTest::newRow("system, en") << "system"
                                    << "en"
                                    << "Same as the phone";
        QTest::newRow("dark, ar") << "dark"
                                  << "ar"
                                  << "داكن";
        QTest::newRow("beige, ur") << "beige"
                                   << "ur"
                                   << "بیج";
    }
    // Both choices are saved before the application starts, so this checks the subtitle as first
    // built. The change while running is checked by themeSheetChoosesAndCloses.
    void themeSubtitleNamesTheChoice()
    {
        QFETCH(QString, choice);
        QFETCH(QString, locale);
        QFETCH(QString, subtitle);
        App app(QStringLiteral("/more"), locale, choice);
        QCOMPARE(VELU_FIND(ListRow, app, "more-theme")->subtitle(), subtitle);
    }

    void themeSheetChoosesAndCloses()
    {
        App app;
        spawn(VELU_FIND(MorePage, app.root, QString())->pickTheme(), "test");
        // No theme was saved, so this also pins beige as the choice of a fresh install. The reset
        // test relies on the same default when it expects beige after the erase.
        QVERIFY(VELU_FIND(RadioRow, app, "theme-beige")->isChecked());
        VELU_FIND(RadioRow, app, "theme-green")->click();
        QTRY_COMPARE(app.scope().read(themeChoiceProvider), ThemeChoice::green);
        // Polled separately from the provider, because the choice being published does not mean
        // that the row has already been given its new subtitle.
        QTRY_COMPARE(VELU_FIND(ListRow, app, "more-theme")->subtitle(), QStringLiteral("Sage"));
    }

    // The swatch of system: beige background ringed in beige primary, then the dark side.
    void systemSwatchShowsBothSides()
    {
        QCOMPARE(ThemeSwatch::first(ThemeChoice::system).fill, VeluPalette::beige().background);
        QCOMPARE(ThemeSwatch::first(ThemeChoice::system).ring, VeluPalette::beige().primary);
        QCOMPARE(ThemeSwatch::second(ThemeChoice::system).fill, VeluPalette::dark().primary);
        QCOMPARE(ThemeSwatch::second(ThemeChoice::system).ring, VeluPalette::dark().accent);
        // A theme that is not system takes its second swatch from its own palette; the split
        // between beige and dark belongs to system.
        QCOMPARE(ThemeSwatch::second(ThemeChoice::green).fill, VeluPalette::green().primary);
    }

    void otherSubtitles()
    {
        App app;
        // The website row shows the host alone, without scheme or path. The email row below shows
        // the URL's path, since a mail URL has no host part and carries the mailbox in its path.
        QCOMPARE(VELU_FIND(ListRow, app, "more-website")->subtitle(), websiteUrl().host());
        QCOMPARE(VELU_FIND(ListRow, app, "more-email")->subtitle(), supportEmail().path());
        QVERIFY(supportEmail().path().contains(QLatin1Char('@')));
        QCOMPARE(VELU_FIND(ListRow, app, "more-translations")->subtitle(),
                 QStringLiteral("Download a translation to read with the Quran"));
        QCOMPARE(VELU_FIND(ListRow, app, "more-reset")->subtitle(), QStringLiteral("Erase everything and start again"));
        // A row with nothing to explain has an empty subtitle, not a missing row.
        QCOMPARE(VELU_FIND(ListRow, app, "more-prayer")->subtitle(), QString());
    }

    // Each row fills either the location or the link and leaves the other empty; the test reads
    // the empty one as "this must not happen".
    void rowsNavigateOrOpenLinks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("link");
        QTest::newRow("prayer") << "more-prayer"
                                << "/prayer"
                                << "";
        QTest::newRow("qibla") << "more-qibla"
                               << "/qibla"
                               << "";
        QTest::newRow("tawaf") << "more-tawaf"
                               << "/tawaf"
                               << "";
        QTest::newRow("translations") << "more-translations"
                                      << "/more/translations"
                                      << "";
        QTest::newRow("plans") << "more-plans"
                               << "/quran/plans"
                               << "";
        QTest::newRow("bookmarks") << "more-bookmarks"
                                   << "/quran/bookmarks"
                                   << "";
        QTest::newRow("counter") << "more-counter"
                                 << "/more/counter"
                                 << "";
        QTest::newRow("about") << "more-about"
                               << "/more/about"
                               << "";
        QTest::newRow("terms") << "more-terms"
                               << "/more/terms"
                               << "";
        QTest::newRow("credits") << "more-credits"
                                 << "/more/credits"
                                 << "";
        // The addresses are asked from the same functions the application offers, so a changed
        // address needs no change here. What is tested is which row opens which one.
        QTest::newRow("privacy") << "more-privacy"
                                 << "" << privacyPolicyUrl().toString();
        QTest::newRow("support") << "more-support"
                                 << "" << supportUrl().toString();
        QTest::newRow("website") << "more-website"
                                 << "" << websiteUrl().toString();
        QTest::newRow("email") << "more-email"
                               << "" << supportEmail().toString();
    }
    // The page stands alone on its own scope, with no root view around it. The router is therefore
    // read directly: its location shows where a click led, though no page is built for it here.
    void rowsNavigateOrOpenLinks()
    {
        QFETCH(QString, key);
        QFETCH(QString, location);
        QFETCH(QString, link);
        QTemporaryDir dir;
        auto links = std::make_shared<RecordingLinks>();
        // The preferences go to a file in the temporary folder, and the first run is declared
        // past. The folder is declared before the scope and the page after it, so destruction runs
        // page, scope, folder, and the file's folder outlives its users.
        Scope scope({sharedPreferencesProvider.overrideWithValue(PreferenceStore::open(dir.filePath("p.json"))),
                     needsOnboardingProvider.overrideWithValue(false),
                     linkOpenerProvider.overrideWithValue(std::shared_ptr<LinkOpener>(links))});
        const auto router = scope.read(routerProvider);
        router->go(QStringLiteral("/more"));
        MorePage page(scope);
        page.setLocale(QLocale(QStringLiteral("en")));
        QTest::mouseClick(page.findChild<ListRow*>(key), Qt::LeftButton);
        // Both effects are checked for each row. "prayer" must end on /prayer with no link opened;
        // "website" must stay on /more with exactly one link opened.
        QTRY_COMPARE(router->location(), location.isEmpty() ? QStringLiteral("/more") : location);
        QCOMPARE(links->opened, link.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(link)});
    }

    void linkNobodyOpensIsSaid_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("copied");
        const QString support = supportUrl().toString();
        // The mail rows expect the bare mailbox in the message and on the clipboard, while the
        // link handed to the opener is the full URL.
        const QString mail = supportEmail().path();
        // U+2068 and U+2069 are Unicode's first strong isolate and pop directional isolate.
        // Between them the address keeps its own left-to-right order and does not get mixed into
        // an Arabic or Urdu sentence.
        const auto isolated = [](const QString& text) { return QChar(0x2068) + text + QChar(0x2069); };
        QTest::newRow("support en") << "en"
                                    << "more-support" << support
                                    << "No program here opens this link. Its address: " + isolated(support)
                                    << "Copy address"
                                    << "Address copied";
        QTest::newRow("email en") << "en"
                                  << "more-email" << mail
                                  << "No program here opens this link. Its address: " + isolated(mail) << "Copy address"
                                  << "Address copied";
        QTest::newRow("support ar") << "ar"
                                    << "more-support" << support
                                    << QStringLiteral("لا يوجد هنا برنامج يفتح هذا الرابط. عنوانه: ")
                                           + isolated(support)
                                    << QStringLiteral("نسخ العنوان") << QStringLiteral("نُسخ العنوان");
        QTest::newRow("website ur") << "ur"
                                    << "more-website" << websiteUrl().toString()
                                    << QStringLiteral("یہاں کوئی پروگرام یہ لنک نہیں کھولتا۔ اس کا پتا: ")
                                           + isolated(websiteUrl().toString())
                                    << QStringLiteral("پتا کاپی کریں") << QStringLiteral("پتا کاپی ہو گیا");
    }
    // On a machine where no program takes a link (no browser, no mail
    // program), the row says so with the address, and a button copies it.
    void linkNobodyOpensIsSaid()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, address);
        QFETCH(QString, said);
        QFETCH(QString, copy);
        QFETCH(QString, copied);
        QTemporaryDir dir;
        auto links = std::make_shared<RecordingLinks>();
        links->handled = false;
        Scope scope({sharedPreferencesProvider.overrideWithValue(PreferenceStore::open(dir.filePath("p.json"))),
                     needsOnboardingProvider.overrideWithValue(false),
                     linkOpenerProvider.overrideWithValue(std::shared_ptr<LinkOpener>(links))});
        scope.read(routerProvider)->go(QStringLiteral("/more"));
        // Without the root view nobody sets language and direction, so the window gets them by
        // hand. Qt passes both on to child widgets, and the page is created as a child afterwards,
        // so it has them from the start.
        QWidget window;
        window.setLocale(qlocaleOf(language));
        window.setLayoutDirection(directionOf(language));
        auto* column = new QVBoxLayout(&window);
        auto* page = new MorePage(scope, &window);
        column->addWidget(page);
        window.resize(480, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Rows of this test share addresses ("support en" and "support ar" copy the same one), so
        // text left by the row before could make the clipboard check pass without any copying.
        QGuiApplication::clipboard()->clear();
        auto* row = page->findChild<ListRow*>(key);
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        // The link was tried once before the page gave up on it; the message doesn't replace the
        // attempt.
        QCOMPARE(links->opened.size(), 1);
        QTRY_VERIFY(SnackBar::current(page));
        SnackBar* bar = SnackBar::current(page);
        QCOMPARE(bar->text(), said);
        QVERIFY(bar->action());
        QCOMPARE(bar->action()->text(), copy);
        bar->action()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        // The confirmation may come in another bar, so the current one is asked for on each poll
        // and the earlier pointer is not used after its button was clicked.
        QTRY_VERIFY(SnackBar::current(page) && SnackBar::current(page)->text() == copied);
    }

    // The switch is on while nothing is stored. After the click the provider and the switch are
    // checked at once, but the preference is polled: the new value is published first and written
    // afterwards.
    void occasionSwitchPublishesAndStores()
    {
        App app;
        auto* toggle = VELU_FIND(SwitchRow, app, "more-occasions");
        QVERIFY(toggle->isChecked());
        toggle->click();
        QCOMPARE(app.scope().read(occasionRemindersProvider), false);
        QVERIFY(!toggle->isChecked());
        QTRY_COMPARE(app.prefs->getBool("occasion_reminders"), std::optional<bool>(false));
    }

    void licencePageListsTheRegistry()
    {
        App app;
        // The registry is shared by the whole process. Emptying it before registering gives this
        // test a known list, whatever earlier tests left in it.
        LicenseRegistry::reset();
        registerVeluLicenses();
        VELU_FIND(ListRow, app, "more-licenses")->click();
        auto* page = app.root->findChild<LicensePage*>("page-licenses");
        QVERIFY(page);
        QCOMPARE(page->entryCount(), int(LicenseRegistry::collectAll().size()));
        // The comparison above would also hold if both sides were empty; this lower bound makes
        // sure that licences were really registered.
        QVERIFY(page->entryCount() >= 15);
        QVERIFY(!page->failed());
        QVERIFY(!page->findChild<QLabel*>("licenses-error"));
        page->close();
        QTRY_VERIFY(!app.root->findChild<LicensePage*>("page-licenses"));
    }

    // An install missing one licence text: the page opens with the entries
    // before it and a line saying the rest could not be read, in the interface
    // language; the program goes on.
    void licencePageWithAMissingText_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("line");
        QTest::newRow("en") << "en"
                            << "The remaining licences couldn't be read. Reinstalling the app restores them.";
        QTest::newRow("ar") << "ar"
                            << "تعذّرت قراءة بقية الرخص. إعادة تثبيت التطبيق تعيدها.";
        QTest::newRow("ur") << "ur"
                            << "باقی لائسنس پڑھے نہیں جا سکے۔ ایپ دوبارہ انسٹال کرنے سے یہ واپس آ جائیں گے۔";
    }
    // Builds a second asset root out of links, takes one licence away, and points the application
    // at it. The real assets are only read.
    void licencePageWithAMissingText()
    {
        QFETCH(QString, lang);
        QFETCH(QString, line);
        // The install: every asset there but Qt's licence text.
        QTemporaryDir root;
        const QDir assets(QStringLiteral(VELU_SOURCE_DIR "/assets"));
        for (const QString& folder : assets.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // The folders are created for real and just their contents are linked. Were the folder
            // itself a link, removing Qt.txt below would reach through it and delete the source
            // file.
            QDir().mkpath(root.filePath("assets/" + folder));
            const QDir from(assets.filePath(folder));
            for (const QString& name : from.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
                QVERIFY(QFile::link(from.filePath(name), root.filePath("assets/" + folder + "/" + name)));
        }
        QVERIFY(QFile::remove(root.filePath("assets/licenses/Qt.txt")));
        setAssetRoot(root.path());
        LicenseRegistry::reset();
        registerVeluLicenses();
        {
            // The inner block ends the application before the asset root is put back, so it reads
            // from the incomplete install for its whole life.
            App app(QStringLiteral("/more"), lang);
            VELU_FIND(ListRow, app, "more-licenses")->click();
            auto* page = app.root->findChild<LicensePage*>("page-licenses");
            QVERIFY(page);
            QVERIFY(page->isVisible());
            QVERIFY(page->failed());
            // The fonts, Material Icons and GeographicLib come before Qt.
            QCOMPARE(page->entryCount(), 8);
            // Sections are numbered from 0, so the last of the 8 entries is license-7. It must be
            // shown along with the error line, not replaced by it.
            QVERIFY(VELU_FIND(InfoSection, page, "license-7")->isVisibleTo(page));
            auto* error = VELU_FIND(QLabel, page, "licenses-error");
            QCOMPARE(error->text(), line);
            QVERIFY(error->isVisibleTo(page));
            page->close();
            QTRY_VERIFY(!app.root->findChild<LicensePage*>("page-licenses"));
        }
        // The asset root is process-wide and the temporary folder disappears when this function
        // returns, so later tests need the usual root back.
        setAssetRoot(QString());
    }

    // The confirm button follows the tick in both directions: ticking enables it and unticking
    // disables it again. Cancel then closes the dialog and leaves the stored "onboarded" flag
    // true, which a reset would have removed.
    void confirmNeedsTheTick()
    {
        App app;
        VELU_FIND(ListRow, app, "more-reset")->click();
        auto* dialog = app.root->findChild<ResetDialog*>();
        QVERIFY(dialog);
        auto* confirm = VELU_FIND(QPushButton, app, "reset-confirm");
        auto* understand = VELU_FIND(QCheckBox, app, "reset-understand");
        QVERIFY(!confirm->isEnabled());
        understand->click();
        QVERIFY(confirm->isEnabled());
        understand->click();
        QVERIFY(!confirm->isEnabled());
        VELU_FIND(QPushButton, app, "reset-cancel")->click();
        QTRY_VERIFY(!app.root->findChild<ResetDialog*>());
        QCOMPARE(app.prefs->getBool("onboarded"), std::optional<bool>(true));
    }

    // Escape takes another way out of the dialog than the cancel button, and must leave both the
    // stored flag and the place in the application as they were.
    void dismissingErasesNothing()
    {
        App app;
        VELU_FIND(ListRow, app, "more-reset")->click();
        auto* dialog = app.root->findChild<ResetDialog*>();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!app.root->findChild<ResetDialog*>());
        QCOMPARE(app.prefs->getBool("onboarded"), std::optional<bool>(true));
        QCOMPARE(app.location(), QStringLiteral("/more"));
    }

    // After the erase the application starts over: welcome pages, beige, the device's language.
    void resetStartsOverOnTheWelcomePages()
    {
        // Starts from Urdu and dark so that the theme, at least, has to change: the end state is
        // beige with no saved language.
        App app(QStringLiteral("/more"), QStringLiteral("ur"), QStringLiteral("dark"));
        QCOMPARE(app.scope().read(themeChoiceProvider), ThemeChoice::dark);
        // The root's key goes up by one when the application starts over, so the number noted here
        // tells a restart from a page that was merely refreshed.
        const quint64 key = app.root->key();
        VELU_FIND(ListRow, app, "more-reset")->click();
        VELU_FIND(QCheckBox, app, "reset-understand")->click();
        VELU_FIND(QPushButton, app, "reset-confirm")->click();
        // Waits up to ten seconds, longer than the macro's usual five, because the erase and the
        // restart both lie between the click and the new key.
        QTRY_VERIFY_WITH_TIMEOUT(app.root->key() == key + 1, 10000);
        // The view is asked for first, since there may be none for a moment while the new one is
        // put in place.
        QTRY_VERIFY(app.view() && app.location() == QStringLiteral("/welcome"));
        QCOMPARE(app.page()->objectName(), QStringLiteral("page-welcome"));
        QCOMPARE(app.scope().read(themeChoiceProvider), ThemeChoice::beige);
        QCOMPARE(app.scope().read(localeControllerProvider), std::nullopt);
        // The expected language is worked out from this machine's own list with no saved choice,
        // so the test holds on a system of any language.
        const AppLocale device = resolveLocale(QLocale::system().uiLanguages(), std::nullopt);
        QCOMPARE(app.scope().read(resolvedLocaleProvider), device);
        // Compares the language without the territory: "en_US" and "en_GB" both shorten to "en".
        QCOMPARE(app.page()->locale().name().left(2), qlocaleOf(device).name().left(2));
        // The new scope may store its own plans again; the user's choices are gone.
        for (const char* key : {"onboarded", "theme", "locale"})
            QVERIFY2(!app.prefs->keys().contains(QLatin1String(key)), key);
    }

    void failedResetShowsANoticeAndStaysUsable()
    {
        App app;
        // The presets installed after the first frame open the database; let them finish
        // first, or their open re-creates the folder removed below.
        QTRY_VERIFY(app.prefs->getBool(ZikrDefaults::flagKey).value_or(false));
        // The database cannot open: its folder is a file.
        QDir(standardFolders().documents).removeRecursively();
        // With a plain file at the folder's path, the folder can't be created again, so opening
        // the database inside it has to fail.
        QFile blocker(standardFolders().documents);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const quint64 key = app.root->key();
        VELU_FIND(ListRow, app, "more-reset")->click();
        VELU_FIND(QCheckBox, app, "reset-understand")->click();
        VELU_FIND(QPushButton, app, "reset-confirm")->click();
        // The line is found before the failure has been reported, so it is part of the page from
        // the start and is merely hidden. The poll waits for it to be shown.
        auto* notice = VELU_FIND(NoticeLine, app, "more-reset-failed");
        QTRY_VERIFY(notice->isVisible());
        // An unchanged key means that the application did not start over, and the flag below shows
        // that the failed reset left the preferences in place. The click on About then proves the
        // page still responds.
        QCOMPARE(app.root->key(), key);
        QCOMPARE(app.prefs->getBool("onboarded"), std::optional<bool>(true));
        VELU_FIND(ListRow, app, "more-about")->click();
        QTRY_COMPARE(app.location(), QStringLiteral("/more/about"));
    }

    // Off gives no sample; Strong after Light gives one tap at the strong impact.
    void counterStrengthPlaysOneSample()
    {
        QTemporaryDir dir;
        auto impacts = std::make_shared<RecordingImpacts>();
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        Scope scope({sharedPreferencesProvider.overrideWithValue(prefs),
                     hapticImpactsProvider.overrideWithValue(std::shared_ptr<HapticImpacts>(impacts))});
        CounterSettingsPage page(scope);
        page.setLocale(QLocale(QStringLiteral("en")));
        auto* off = page.findChild<QAbstractButton*>("strength-off");
        auto* strong = page.findChild<QAbstractButton*>("strength-strong");
        // Light is the strength when nothing is stored. That is why the test goes to Off first: a
        // click on the choice already made would be no change to observe.
        QVERIFY(off && strong && page.findChild<QAbstractButton*>("strength-light")->isChecked());
        off->click();
        QTRY_COMPARE(scope.read(counterSettingsProvider).strength, HapticStrength::off);
        // Proving that nothing happens needs a point to look from. The setting is published, its
        // write finished and the event loop drained, so a sample on its way would have arrived by
        // the next check.
        QTRY_COMPARE(prefs->pendingWrites(), 0);
        QVERIFY(test::drainEventLoop());
        QCOMPARE(impacts->impacts, QList<HapticImpact>());
        page.findChild<QAbstractButton*>("strength-light")->click();
        QTRY_COMPARE(impacts->impacts, QList<HapticImpact>{HapticImpact::light});
        strong->click();
        // The whole list is compared, so a second tap for one choice would fail as well. Strong is
        // stored under the word "strong" and played as the heavy impact.
        QTRY_COMPARE(impacts->impacts, (QList<HapticImpact>{HapticImpact::light, HapticImpact::heavy}));
        QCOMPARE(prefs->getString("counter_haptics"), std::optional<QString>("strong"));
        QVERIFY(strong->isChecked());
        QVERIFY(!off->isChecked());
    }

    void chimeSampleOnlyWhenTurnedOn()
    {
        App app(QStringLiteral("/more/counter"));
        QStringList chimes;
        // The test answers on the chime channel in place of a player and notes the name of each
        // requested sound. The handler holds a reference to the local list, so it has to be taken
        // out before this function returns, as the last line does.
        MethodChannelRegistry::instance().setHandler(
            PlatformChimes::channelName, [&chimes](const QString&, const QVariant& args) -> QCoro::Task<QVariant> {
                chimes << args.toString();
                co_return QVariant();
            });
        auto* chime = VELU_FIND(SwitchRow, app, "counter-chime");
        QVERIFY(chime->isChecked());
        chime->click();
        QTRY_COMPARE(app.prefs->getBool("counter_chime"), std::optional<bool>(false));
        QCOMPARE(chimes, QStringList());
        chime->click();
        // Turning the switch on asks for one sample, "item"; turning it off just before asked for
        // none. The list is compared again at the end to show that the milestone and keep-awake
        // switches add no sound.
        QTRY_COMPARE(chimes, QStringList{"item"});
        VELU_FIND(SwitchRow, app, "milestone-33")->click();
        QCOMPARE(app.scope().read(counterSettingsProvider).milestone, false);  // published before the write
        VELU_FIND(SwitchRow, app, "keep-awake")->click();
        QCOMPARE(app.scope().read(counterSettingsProvider).keepAwake, false);
        QCOMPARE(chimes, QStringList{"item"});
        MethodChannelRegistry::instance().setHandler(PlatformChimes::channelName, {});
    }

    // Works on the text alone, with no page built.
    void creditsSectionsSeparateEntriesByOneBlankLine()
    {
        const auto& l10n = lookupAppLocalizations(QStringLiteral("en"));
        const QList<CreditSection> sections = creditSections(l10n);
        QCOMPARE(sections.size(), 7);
        QCOMPARE(sections[0].heading, QStringLiteral("Quran text"));
        QCOMPARE(sections[3].heading, QStringLiteral("Fonts"));
        QVERIFY(sections[3].entries.contains(
            QStringLiteral("Scheherazade New, SIL International. SIL Open Font License 1.1.")));
        const QString fonts = sections[3].body();
        // Entries are joined by one empty line, so there is one separator fewer than entries:
        // three entries give two. The checks below rule out a trailing line break and wider gaps,
        // which an entry with a line break of its own would cause.
        QCOMPARE(fonts.count(QStringLiteral("\n\n")), sections[3].entries.size() - 1);
        QVERIFY(!fonts.endsWith(QLatin1Char('\n')));
        QVERIFY(!fonts.contains(QStringLiteral("\n\n\n")));
        // The fonts read the same in every language.
        QCOMPARE(creditSections(lookupAppLocalizations(QStringLiteral("ar")))[3].entries, sections[3].entries);
    }

    void informationPagesHaveTheirKeys_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("about") << "/more/about"
                               << "page-about"
                               << "About Zelvaro";
        QTest::newRow("terms") << "/more/terms"
                               << "page-terms"
                               << "Terms of service";
        QTest::newRow("credits") << "/more/credits"
                                 << "page-credits"
                                 << "Credits";
        QTest::newRow("counter") << "/more/counter"
                                 << "page-counter"
                                 << "Counter and vibration";
    }
    // The cast gives null for a page of another kind, which is checked before the title is read.
    // The key is looked up as the name of the page's scroll area, not of the page.
    void informationPagesHaveTheirKeys()
    {
        QFETCH(QString, location);
        QFETCH(QString, key);
        QFETCH(QString, title);
        App app(location);
        auto* page = qobject_cast<ListPage*>(app.page());
        QVERIFY(page);
        QCOMPARE(page->title(), title);
        QVERIFY(app.root->findChild<QScrollArea*>(key));
    }

    // Writes pictures for people to look at and compares none of them. Three languages, two themes
    // and five pages start 30 applications; /more adds four further pictures each time, so a full
    // run gives 54 files.
    void shots()
    {
        const QString shots = test::shotDir();
        if (shots.isEmpty())
            QSKIP("VELU_SHOT_DIR not set");
        const QStringList pages = {"/more", "/more/counter", "/more/about", "/more/terms", "/more/credits"};
        for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")}) {
            for (const QString& theme : {QStringLiteral("beige"), QStringLiteral("dark")}) {
                for (const QString& at : pages) {
                    App app(at, lang, theme);
                    QTRY_COMPARE(app.location(), at);
                    QVERIFY(test::drainEventLoop());
                    // Slashes can't stand in a file name: "/more/counter" becomes "more-counter",
                    // and the English beige picture is saved as more-counter-en-beige.png.
                    QString name = at.mid(1).replace('/', '-');
                    app.root->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(shots, name, lang, theme));
                    if (at == QLatin1String("/more")) {
                        VELU_FIND(ListRow, app, "more-reset")->click();
                        QTRY_VERIFY(app.root->findChild<ResetDialog*>());
                        QVERIFY(test::drainEventLoop());
                        app.root->grab().save(QStringLiteral("%1/reset-%2-%3.png").arg(shots, lang, theme));
                        QTest::keyClick(app.root->findChild<ResetDialog*>(), Qt::Key_Escape);
                        // The dialog has to be gone before the next steps, which scroll and click
                        // the page behind it.
                        QTRY_VERIFY(!app.root->findChild<ResetDialog*>());
                        auto* list = app.root->findChild<QScrollArea*>("more-list");
                        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
                        QVERIFY(test::drainEventLoop());
                        app.root->grab().save(QStringLiteral("%1/more-end-%2-%3.png").arg(shots, lang, theme));
                        VELU_FIND(ListRow, app, "more-licenses")->click();
                        QTRY_VERIFY(app.root->findChild<LicensePage*>());
                        QVERIFY(test::drainEventLoop());
                        app.root->grab().save(QStringLiteral("%1/licenses-%2-%3.png").arg(shots, lang, theme));
                        VELU_FIND(LicensePage, app.root, QString())->close();
                        QVERIFY(test::drainEventLoop());
                        // The theme sheet comes last because it is left open: the application is
                        // destroyed at the end of this round, and no later picture needs the page
                        // uncovered.
                        spawn(VELU_FIND(MorePage, app.root, QString())->pickTheme(), "shot");
                        QTRY_VERIFY(app.has("theme-sheet"));
                        QVERIFY(test::drainEventLoop());
                        app.root->grab().save(QStringLiteral("%1/themesheet-%2-%3.png").arg(shots, lang, theme));
                    }
                }
            }
        }
    }
};

// Supplies main() with the application object that widgets need. The class is defined in this
// source file, so its generated meta-object code is included right after.
QTEST_MAIN(SettingsPagesTest)
#include "test_settings_pages.moc"
