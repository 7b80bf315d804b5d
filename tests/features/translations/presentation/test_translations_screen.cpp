/*
 * Drives the translations screen in a mounted application against a test pack server, from the
 * offline notice through download, update, failure and deletion to the text blocks a reader sees.
 * A test typically adjusts the server's manifest or mode, builds an App, and then polls with the
 * QTRY_ macros, because fetches and installs finish asynchronously. Pack widgets are found by
 * object names ending in the pack key, and the state behind them is read from the providers in
 * app.scope(). The server and VELU_SERVICE_BASE are renewed around each test, so an App belongs
 * inside a test body, while the packs are built once and shared.
 */
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "core/state/state.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/chip.h"
#include "core/ui/empty_state.h"
#include "core/ui/list_rows.h"
#include "core/ui/progress_ring.h"
#include "core/ui/snack_bar.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "features/translations/application/pack_ops.h"
#include "features/translations/application/shown_translation.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"
#include "features/translations/presentation/pack_tile.h"
#include "features/translations/presentation/translation_block.h"
#include "features/translations/presentation/translation_toggle.h"
#include "features/translations/presentation/translations_page.h"
#include "support/mounted_app.h"
#include "support/pack_server.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/small_disk.h"
#include "support/text_audit.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace velu;
using velu::test::PackServer;
using velu::test::runTask;

// Lets failureLines_data() store a Mode in a test data column and QFETCH take it out again. The
// macro specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(velu::test::PackServer::Mode)

namespace {

// The pack keys also end the object names the tests look up, as in "pack-download-en.t".
const QString kEn = QStringLiteral("en.t");
const QString kUr = QStringLiteral("ur.t");

// The application past its first run on the translations screen, its web
// service pointed at the test server.
struct App : velu::test::MountedApp {
    // Opens on the translations screen unless `at` names another route, as the tests of the toggle
    // and the block do.
    App(const QString& locale, const QString& theme = {}, const QString& at = QStringLiteral("/more/translations"))
        : MountedApp({.language = locale, .theme = theme}, at)
    {
    }
    TranslationsPage* screen() const { return root->findChild<TranslationsPage*>(); }
    // The widget named `name`, or null: for waiting on one to come or go
    // (VELU_FIND where the test goes on to use it).
    template <class T = QWidget>
    T* key(const QString& name) const
    {
        // The search runs anew at each call, so a QTRY_VERIFY around it notices widgets added or
        // removed since the last poll.
        return root->findChild<T*>(name);
    }
};

// Stands in for a long press by sending the tile a context menu event at its centre. sendEvent()
// delivers at once, so the tile's handler has run on return and the event may live on the stack.
void longPress(QWidget* tile)
{
    const QPoint at = tile->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tile->mapToGlobal(at));
    QCoreApplication::sendEvent(tile, &event);
}

}  // namespace

class TranslationsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackServer> m_server;
    // Two versions of the kEn pack and one of kUr, built in initTestCase() and served by each
    // test's own server.
    test::PackFixture m_en;
    test::PackFixture m_en2;
    test::PackFixture m_ur;

    // Builds the manifest the server hands out: kEn first, in version 1 or 2, then kUr. Tests
    // count on this order when they install packs.first() as kEn and packs.at(1) as kUr. Without
    // `withEn` only kUr is left and `enV2` has no effect.
    QByteArray manifest(bool enV2 = false, bool withEn = true)
    {
        QList<QByteArray> entries;
        if (withEn) {
            // Both versions carry the same key, so with version 1 installed the second one is
            // offered as an update and not as another pack.
            entries << (enV2 ? test::manifestEntry(kEn, QStringLiteral("2"), m_en2, QStringLiteral("en-2.gz"),
                                                   QStringLiteral("en"), QStringLiteral("English (Test)"))
                             : test::manifestEntry(kEn, QStringLiteral("1"), m_en, QStringLiteral("en-1.gz"),
                                                   QStringLiteral("en"), QStringLiteral("English (Test)")));
        }
        entries << test::manifestEntry(kUr, QStringLiteral("1"), m_ur, QStringLiteral("ur-1.gz"), QStringLiteral("ur"),
                                       QStringLiteral("اردو ترجمہ"));
        return test::manifestJson(entries);
    }

    // Saves a picture of the application as a PNG in the folder named by VELU_SCREENSHOTS, and
    // does nothing when the variable is unset or empty.
    void screenshot(App& app, const QString& name)
    {
        const QString folder = qEnvironmentVariable("VELU_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // The rebuilt list is shown and laid out by posted events: deliver them first.
        for (int pass = 0; pass < 4; ++pass) {
            // Handling one event may post another, hence several passes before the picture is
            // taken.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        app.root->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The default locale stays "C", as in the application: every text of
        // the screen must come from the catalogue of its place in the tree.
        test::setUpScreens(QLocale::c());
        m_en = test::makePack(kEn, QStringLiteral("1"), 40);
        m_en2 = test::makePack(kEn, QStringLiteral("2"));
        m_ur = test::makePack(kUr, QStringLiteral("1"));
    }

    void init()
    {
        // A failed check leaves a test function early, which would skip the reset at the end of
        // noDeleteWhileUpdating(). Clearing the answer here keeps it from reaching the next test's
        // dialog.
        ThemedDialog::setNextAnswer(std::nullopt);
        m_server = std::make_unique<PackServer>();
        // The three archives are served from the start; the manifest decides which of them the
        // screen offers.
        m_server->setFile("/packs/translations/en-1.gz", m_en.gzipped);
        m_server->setFile("/packs/translations/en-2.gz", m_en2.gzipped);
        m_server->setFile("/packs/translations/ur-1.gz", m_ur.gzipped);
        m_server->setManifest(manifest());
        // Set before the test body builds its App, and again for each test because the server is a
        // new one.
        qputenv("VELU_SERVICE_BASE", m_server->base().toString().toUtf8());
    }
    void cleanup()
    {
        // An App is local to its test function and is gone by now, so the server outlives the
        // client that talks to it.
        m_server.reset();
        qunsetenv("VELU_SERVICE_BASE");
    }

    // Offline with nothing stored: the notice with "Try again"; no display
    // choices. "Try again" fetches again and the packs are listed.
    void offlineThenRetry()
    {
        // Replaced before the App exists, so its first fetch already gets the 503.
        m_server->setManifest("down", 503);
        App app(QStringLiteral("en"));
        QTRY_VERIFY(app.key<EmptyState>(QStringLiteral("translations-offline")));
        QVERIFY(!app.key(QStringLiteral("mode-choice")));
        auto* retry = VELU_FIND(QPushButton, app, QStringLiteral("manifest-retry"));
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        screenshot(app, QStringLiteral("translations-offline-en-light"));
        // The server has to recover before the click, or the retry would fail as well.
        m_server->setManifest(manifest());
        retry->click();
        QTRY_VERIFY(app.key(QStringLiteral("pack-download-") + kEn));
        // Checked without waiting: once the kEn row is there, the notice has to be gone and the
        // kUr row present.
        QVERIFY(!app.key(QStringLiteral("translations-offline")));
        QVERIFY(app.key(QStringLiteral("pack-download-") + kUr));
    }

    // Download from the screen: the ring, then the installed mark, the display
    // choices with the first pack chosen; the toggle and the block show it.
    void downloadInstallChooseShow()
    {
        // Small chunks at a set pace stretch the download, so that the wait for the progress ring
        // has time to see it.
        m_server->setPace(3);
        m_server->setChunkSize(16 * 1024);
        App app(QStringLiteral("en"));
        QTRY_VERIFY(app.key(QStringLiteral("pack-download-") + kEn));
        auto* version = VELU_FIND(QLabel, app, QStringLiteral("pack-version-") + kEn);
        QVERIFY(version->text().startsWith(QStringLiteral("Version 1")));
        QVERIFY(version->text().endsWith(QStringLiteral(" MB")));
        VELU_FIND(QAbstractButton, app, QStringLiteral("pack-download-") + kEn)->click();
        // key() is asked first so that the && stops while there is no ring yet; a ring that exists
        // but is hidden does not count either.
        QTRY_VERIFY(app.key<ProgressRing>(QStringLiteral("pack-progress-") + kEn)
                    && VELU_FIND(ProgressRing, app, QStringLiteral("pack-progress-") + kEn)->isVisible());
        screenshot(app, QStringLiteral("translations-downloading-en-light"));
        // A paced download may outlast the 5 seconds QTRY_VERIFY waits by default, hence 10000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(app.key(QStringLiteral("pack-installed-") + kEn), 10000);
        QCOMPARE(VELU_FIND(QWidget, app, QStringLiteral("pack-installed-") + kEn)->accessibleName(),
                 QStringLiteral("Installed"));
        QTRY_VERIFY(app.key<RadioRow>(QStringLiteral("pack-choice-") + kEn));
        // The test has chosen nothing itself: installing the first pack made it the active one,
        // with both texts shown.
        QVERIFY(VELU_FIND(RadioRow, app, QStringLiteral("pack-choice-") + kEn)->isChecked());
        QVERIFY(VELU_FIND(Chip, app, QStringLiteral("mode-both"))->isChecked());
        // Looked up again because the list may have been rebuilt since `version` was found. The
        // size belongs to the offer of a download and leaves the line once the pack is installed.
        QVERIFY(!VELU_FIND(QWidget, app, QStringLiteral("pack-version-") + kEn)
                     ->property("text")
                     .toString()
                     .contains(QStringLiteral("MB")));

        // The modes go through the settings.
        VELU_FIND(Chip, app, QStringLiteral("mode-translation"))->click();
        QTRY_COMPARE(app.scope().read(translationSettingsProvider).mode, TranslationMode::translation);
        QTRY_VERIFY(app.key<Chip>(QStringLiteral("mode-translation"))
                    && VELU_FIND(Chip, app, QStringLiteral("mode-translation"))->isChecked());
        // The shown translation follows from the mode: translation alone means without the Arabic
        // text.
        QCOMPARE(app.scope().read(shownTranslationProvider)->withArabic, false);

        // The reader's toggle hides and shows.
        TranslationToggle toggle(app.scope(), app.page());
        // Built on the same scope as the screen, so it starts selected from the pack installed
        // above.
        QVERIFY(toggle.isSelected());
        QCOMPARE(toggle.toolTip(), QStringLiteral("Hide translation"));
        toggle.click();
        QTRY_VERIFY(!toggle.isSelected());
        QCOMPARE(toggle.toolTip(), QStringLiteral("Show translation"));
        // Hiding empties the shown translation but leaves the pack installed and active, which is
        // why a second click brings it back.
        QCOMPARE(app.scope().read(shownTranslationProvider), std::nullopt);
        toggle.click();
        QTRY_VERIFY(toggle.isSelected());
        screenshot(app, QStringLiteral("translations-installed-en-light"));

        // What a reader shows: the active pack's entries of a verse range, in blocks.
        const InstalledPackRow active = *app.scope().read(activePackProvider);
        const auto& range = translationRangeProvider(TranslationRange{active.key, 1, 7});
        // The callback is empty because the listener is there to keep the range in use while it
        // loads; the checks read the value from the provider.
        app.scope().listen(
            range, [](const auto&, const auto&) {}, &toggle);
        QTRY_VERIFY(app.scope().read(range).hasValue());
        // Entry 2 of the range goes with verse 2 of AyahRef{1, 2}, and the notes button is named
        // after the same pair: notes-1-2.
        TranslationBlock block(active, AyahRef{1, 2}, app.scope().read(range).value().value(2), app.page());
        QVERIFY(block.entry().text.startsWith(QStringLiteral("Слава Богу")));
        QCOMPARE(block.notesButton()->objectName(), QStringLiteral("notes-1-2"));
    }

    // The update button and its end; the withdrawn pack stays listed; delete through the dialog.
    void updateWithdrawnAndDelete()
    {
        App app(QStringLiteral("en"));
        QTRY_VERIFY(app.key(QStringLiteral("pack-download-") + kEn));
        // Installs through the notifier instead of the button, and runTask() returns once the
        // install has ended. The wait above matters: it shows that the manifest has loaded, so
        // value() has packs to give.
        runTask(
            app.scope().notifier(packOpsProvider).install(app.scope().read(manifestProvider).value().packs.first()));
        QTRY_VERIFY(app.key(QStringLiteral("pack-installed-") + kEn));

        m_server->setManifest(manifest(true));
        // Changing the server's manifest is not noticed by itself; invalidating the provider makes
        // the application fetch it again.
        app.scope().invalidate(manifestProvider);
        QTRY_VERIFY(app.key(QStringLiteral("pack-update-") + kEn));
        // The line keeps naming the installed version, not the offered one, until the update is
        // done.
        QCOMPARE(VELU_FIND(QLabel, app, QStringLiteral("pack-version-") + kEn)->text(), QStringLiteral("Version 1"));
        QCOMPARE(VELU_FIND(QPushButton, app, QStringLiteral("pack-update-") + kEn)->text(), QStringLiteral("Update"));
        VELU_FIND(QPushButton, app, QStringLiteral("pack-update-") + kEn)->click();
        QTRY_VERIFY_WITH_TIMEOUT(app.key(QStringLiteral("pack-installed-") + kEn), 10000);
        // The installed mark does not tell which version it stands for, so the text has to change
        // from Version 1 to Version 2 as well.
        QTRY_COMPARE(VELU_FIND(QLabel, app, QStringLiteral("pack-version-") + kEn)->text(),
                     QStringLiteral("Version 2"));

        // Withdrawn from the manifest: still listed, installed, no size.
        m_server->setManifest(manifest(false, false));
        app.scope().invalidate(manifestProvider);
        // The reload has to be over before value() is read, and the size of 1 shows that it is the
        // new manifest, with kUr alone.
        QTRY_VERIFY(!app.scope().read(manifestProvider).isLoading()
                    && app.scope().read(manifestProvider).value().packs.size() == 1);
        QTRY_VERIFY(app.key(QStringLiteral("pack-installed-") + kEn));
        QVERIFY(app.key(QStringLiteral("pack-language-en")));

        // A long press on a pack that is not installed does nothing.
        QWidget* window = app.root->window();
        longPress(VELU_FIND(QWidget, app, QStringLiteral("pack-tile-") + kUr));
        // Gives a dialog the chance to appear through posted events before its absence is checked.
        QCoreApplication::processEvents();
        QVERIFY(!window->findChild<ThemedDialog*>());
        // The installed one asks, the pack's title as the dialog's content and no title above it.
        longPress(VELU_FIND(QWidget, app, QStringLiteral("pack-tile-") + kEn));
        ThemedDialog* dialog = nullptr;
        // The assignment inside the condition is meant: each poll searches again, and the pointer
        // from the successful one is kept for the checks below.
        QTRY_VERIFY((dialog = window->findChild<ThemedDialog*>()));
        QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("themedDialogTitle")));
        QCOMPARE(VELU_FIND(QLabel, dialog, QStringLiteral("themedDialogMessage"))->text(),
                 QStringLiteral("English (Test)"));
        // Button 1 is Delete, the same index that noDeleteWhileUpdating() passes to
        // setNextAnswer().
        auto* confirm = VELU_FIND(QPushButton, dialog, QStringLiteral("themedDialogButton-1"));
        QCOMPARE(confirm->text(), QStringLiteral("Delete"));
        confirm->click();
        // The tile goes entirely, because the pack is now neither installed nor in the manifest.
        QTRY_VERIFY(!app.key(QStringLiteral("pack-tile-") + kEn));
        // Deleting the active pack also clears the stored choice. As kUr was not installed, no
        // pack is left to display and the display choices go too.
        QCOMPARE(app.scope().read(translationSettingsProvider).packKey, std::nullopt);
        QTRY_VERIFY(!app.key(QStringLiteral("mode-choice")));
    }

    // While an installed pack updates, a long press offers no deletion.
    void noDeleteWhileUpdating()
    {
        App app(QStringLiteral("en"));
        QTRY_VERIFY(app.key(QStringLiteral("pack-download-") + kEn));
        runTask(
            app.scope().notifier(packOpsProvider).install(app.scope().read(manifestProvider).value().packs.first()));
        m_server->setManifest(manifest(true));
        // Stalling starts only after version 1 is installed, or that install would hang too. The
        // manifest is still answered in this mode, as the update button has to appear.
        m_server->setMode(PackServer::Mode::stall);
        app.scope().invalidate(manifestProvider);
        QTRY_VERIFY(app.key(QStringLiteral("pack-update-") + kEn));
        VELU_FIND(QPushButton, app, QStringLiteral("pack-update-") + kEn)->click();
        QTRY_VERIFY(isDownloading(app.scope().read(packOpsProvider), kEn));
        QTRY_VERIFY(app.key<ProgressRing>(QStringLiteral("pack-progress-") + kEn)
                    && VELU_FIND(ProgressRing, app, QStringLiteral("pack-progress-") + kEn)->isVisible());
        auto* tile = VELU_FIND(PackTile, app, QStringLiteral("pack-tile-") + kEn);
        // The spy has to exist before the press to count a request for deletion.
        QSignalSpy asked(tile, &PackTile::deleteRequested);
        // If a dialog did open, it would be answered with Delete, and the count of installed packs
        // below would show the loss.
        ThemedDialog::setNextAnswer(1);
        longPress(tile);
        QCOMPARE(asked.count(), 0);
        // It says why.
        QVERIFY(SnackBar::current(tile));
        QCOMPARE(SnackBar::current(tile)->text(),
                 QStringLiteral("This translation is downloading. You can delete it once the download ends."));
        // Dropped before the client has read the stalled reply's head, the
        // client sends the request again (as it may with a connection closed
        // before any answer), which stalls until the client's own timeout.
        QTRY_VERIFY(m_server->stalledCount() > 0);
        // Progress above 0 proves that the client has read the head and some of the body. The
        // lambda makes one expression for the macro to poll; `op` is a local copy because get_if()
        // returns a pointer into it, or null for another state.
        QTRY_VERIFY([&] {
            const PackOp op = app.scope().read(packOpsProvider).value(kEn);
            const auto* downloading = std::get_if<PackDownloading>(&op);
            return downloading && downloading->progress > 0;
        }());
        m_server->dropStalled();
        QTRY_VERIFY_WITH_TIMEOUT(!isDownloading(app.scope().read(packOpsProvider), kEn), 10000);
        // The broken update leaves the earlier install in place.
        QCOMPARE(app.scope().read(installedPacksProvider).value().size(), 1);
        QTRY_VERIFY(app.key(QStringLiteral("pack-tile-") + kEn));
        // No dialog took the queued answer, so it is withdrawn.
        ThemedDialog::setNextAnswer(std::nullopt);
    }

    // Failure lines: damaged for a checksum failure, else the connection text;
    // the control returns to Download.
    void failureLines_data()
    {
        QTest::addColumn<PackServer::Mode>("mode");
        QTest::addColumn<QString>("text");
        // The string literals are converted to the QString type of the column; QFETCH has to ask
        // for the same names and types.
        QTest::newRow("damaged") << PackServer::Mode::corruptByte
                                 << "The download was damaged and was not installed. Try again.";
        QTest::newRow("other") << PackServer::Mode::notFound << "Download failed. Check your connection and try again.";
    }
    void failureLines()
    {
        QFETCH(PackServer::Mode, mode);
        QFETCH(QString, text);
        // Both modes spoil the archive but not the manifest, since the download button has to
        // appear first.
        m_server->setMode(mode);
        App app(QStringLiteral("en"));
        QTRY_VERIFY(app.key(QStringLiteral("pack-download-") + kEn));
        VELU_FIND(QAbstractButton, app, QStringLiteral("pack-download-") + kEn)->click();
        // Waits for the label to become visible, not merely to exist.
        QTRY_VERIFY(VELU_FIND(QLabel, app, QStringLiteral("pack-failure-") + kEn)->isVisible());
        QCOMPARE(VELU_FIND(QLabel, app, QStringLiteral("pack-failure-") + kEn)->text(), text);
        QVERIFY(VELU_FIND(QWidget, app, QStringLiteral("pack-download-") + kEn)->isVisible());
    }

    // A disk with no room for the download: the tile says so, in each
    // language, and not that the connection failed; once space is freed, the
    // download button installs the pack.
    void fullDiskSaysNoSpace_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << "en"
                            << "Not enough free space on this device. Free some space and try again.";
        QTest::newRow("ar") << "ar"
                            << "لا توجد مساحة خالية كافية على هذا الجهاز. أفرغ بعض المساحة وحاول مرة أخرى.";
        QTest::newRow("ur") << "ur"
                            << "اس آلے پر کافی خالی جگہ نہیں ہے۔ کچھ جگہ خالی کر کے دوبارہ کوشش کریں۔";
    }
    void fullDiskSaysNoSpace()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        App app(locale);
        // Mounted over the packs folder of the cache before the download is clicked, so that the
        // download meets the full disk. Declared after the App, it is also destroyed before it.
        test::SmallDisk disk(256, QDir(standardFolders().cache).filePath(QStringLiteral("packs")));
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        QVERIFY(disk.fill());
        QTRY_VERIFY(app.key(QStringLiteral("pack-download-") + kEn));
        VELU_FIND(QAbstractButton, app, QStringLiteral("pack-download-") + kEn)->click();
        QTRY_VERIFY(VELU_FIND(QLabel, app, QStringLiteral("pack-failure-") + kEn)->isVisible());
        QCOMPARE(VELU_FIND(QLabel, app, QStringLiteral("pack-failure-") + kEn)->text(), text);
        // Checks the state behind the text: noSpace without damage is what separates this failure
        // from a checksum or connection failure.
        QCOMPARE(app.scope().read(packOpsProvider).value(kEn),
                 PackOp(PackFailed{.damaged = false, .cause = StoreError::Cause::noSpace}));
        QVERIFY(app.scope().read(installedPacksProvider).value().isEmpty());

        // The same App and the same button are used again, so the failure must not block a second
        // attempt.
        disk.freeSpace();
        QTRY_VERIFY(VELU_FIND(QWidget, app, QStringLiteral("pack-download-") + kEn)->isVisible());
        VELU_FIND(QAbstractButton, app, QStringLiteral("pack-download-") + kEn)->click();
        QTRY_VERIFY_WITH_TIMEOUT(app.key(QStringLiteral("pack-installed-") + kEn), 10000);
        QCOMPARE(app.scope().read(installedPacksProvider).value().size(), 1);
        // A finished install removes its entry from the operations, leaving no trace of the
        // earlier failure.
        QVERIFY(!app.scope().read(packOpsProvider).contains(kEn));
    }

    // The size in each interface language: Arabic separator and " م.ب" in Arabic.
    void sizeText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("en") << "en"
                            << " MB" << QChar(u'.');
        QTest::newRow("ar") << "ar"
                            << " م.ب" << QChar(u'\u066B');
        QTest::newRow("ur") << "ur"
                            << " MB" << QChar(u'.');
    }
    void sizeText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, suffix);
        QFETCH(QChar, separator);
        App app(locale);
        QTRY_VERIFY(app.key(QStringLiteral("pack-version-") + kUr));
        const QString line = VELU_FIND(QLabel, app, QStringLiteral("pack-version-") + kUr)->text();
        QVERIFY2(line.endsWith(suffix), qPrintable(line));
        // The suffix cannot satisfy this check by itself: " MB" has no dot, and the dot in " م.ب"
        // is not the U+066B expected in Arabic. The separator has to come from the number.
        QVERIFY2(line.contains(separator), qPrintable(line));
    }

    // Without an active pack the toggle opens this screen.
    void toggleWithoutPackOpensScreen()
    {
        App app(QStringLiteral("en"), {}, QStringLiteral("/quran"));
        TranslationToggle toggle(app.scope(), app.page());
        // Nothing is installed in this App, so there is no translation to show and the click
        // navigates instead of toggling.
        QVERIFY(!toggle.isSelected());
        QCOMPARE(toggle.objectName(), QStringLiteral("translation-toggle"));
        toggle.click();
        QTRY_COMPARE(app.location(), QStringLiteral("/more/translations"));
    }

    // The block: its text in the pack's direction; "Notes" only with footnotes,
    // keyed by its verse; the sheet shows the notes and the source line.
    void translationBlock()
    {
        App app(QStringLiteral("en"), {}, QStringLiteral("/more"));
        // The row is filled by position: key, language, direction, title, then after the empty
        // field the version "4" and the time. The title and version return in the source line
        // below.
        InstalledPackRow pack{
            QStringLiteral("ur.t"), QStringLiteral("ur"),           QStringLiteral("rtl"), QStringLiteral("Urdu T"), {},
            QStringLiteral("4"),    QDateTime::currentDateTimeUtc()};
        // The entry's first field holds the footnotes and the second the text, so an empty first
        // field means no notes button.
        TranslationBlock plain(pack, AyahRef{1, 1}, TranslationEntry{{}, QStringLiteral("text")}, app.page());
        QVERIFY(!plain.notesButton());
        TranslationBlock noted(pack, AyahRef{2, 255}, TranslationEntry{QStringLiteral("a note"), QStringLiteral("متن")},
                               app.page());
        QVERIFY(noted.notesButton());
        QCOMPARE(noted.notesButton()->objectName(), QStringLiteral("notes-2-255"));
        QCOMPARE(noted.notesButton()->text(), QStringLiteral("Notes"));
        // The page is English and runs left to right; the label's direction comes from the pack's
        // "rtl".
        QCOMPARE(noted.findChild<QLabel*>(QStringLiteral("translation-text"))->layoutDirection(), Qt::RightToLeft);
        noted.notesButton()->click();
        QTRY_VERIFY(app.root->findChild<BottomSheet*>());
        // The line has to start with U+2068, "Urdu T", U+2069 and then ", version 4, ". The two
        // marks are Unicode's first strong isolate and its end, which keep the title's direction
        // from affecting what follows.
        auto* source = app.root->findChild<QLabel*>(QStringLiteral("notes-source"));
        QVERIFY(source);
        // The title isolated from the line's own text around it.
        QVERIFY(source->text().startsWith(QChar(0x2068) + QStringLiteral("Urdu T") + QChar(0x2069)
                                          + QStringLiteral(", version 4, ")));
        QCOMPARE(VELU_FIND(QLabel, app.root, QStringLiteral("notes-text"))->text(), QStringLiteral("a note"));
    }

    // A title from the server with an unclosed override and control characters:
    // the source line's own text stays in order after it (as painted), and
    // no control reaches a label.
    void outsideTitleKeepsOwnTextInOrder()
    {
        App app(QStringLiteral("en"), {}, QStringLiteral("/more"));
        // U+202E is the right-to-left override. Nothing in the title ends it, so unless contained
        // it would also reverse the text placed after the title.
        const QString title = QStringLiteral("Evil") + QChar(0x202E) + QStringLiteral(" title\x07\x01");
        InstalledPackRow pack{QStringLiteral("en.t"), QStringLiteral("en"),           QStringLiteral("ltr"), title, {},
                              QStringLiteral("4"),    QDateTime::currentDateTimeUtc()};
        TranslationBlock block(pack, AyahRef{2, 255},
                               TranslationEntry{QStringLiteral("a\x1b note"), QStringLiteral("text\x0c")}, app.page());
        block.notesButton()->click();
        QTRY_VERIFY(app.root->findChild<BottomSheet*>());
        auto* source = VELU_FIND(QLabel, app.root, QStringLiteral("notes-source"));
        // Accepts newline, tab and anything from 0x20 up, so \x07, \x01, \x1b and \x0c fail.
        // U+202E passes here; its effect is tested by the painted positions below.
        for (const QLabel* label : app.root->findChildren<QLabel*>()) {
            for (const QChar c : label->text())
                QVERIFY2(c.unicode() >= 0x20 || c == u'\n' || c == u'\t', qPrintable(label->objectName()));
        }
        // The label needs a laid-out width before the positions of its painted runs mean anything.
        QTRY_VERIFY(source->isVisible() && source->width() > 0);
        const QList<test::TextRun> runs = test::paintedRuns(source);
        QVERIFY(!runs.isEmpty());
        // Stays at -1 if no run holds part of the title, which the check for a value above 0 then
        // reports.
        qreal titleRight = -1;
        // Points into `runs`, which is const and outlives it.
        const test::TextRun* own = nullptr;
        for (const test::TextRun& run : runs) {
            // Tested first, so a run that mixes both texts counts as the line's own and is then
            // rejected for containing "title".
            if (run.text.contains(QStringLiteral("version")))
                own = &run;
            else if (run.text.contains(QStringLiteral("Evil")) || run.text.contains(QStringLiteral("title")))
                titleRight = std::max(titleRight, run.box.right());
        }
        QVERIFY(own);
        QVERIFY2(!own->text.contains(QStringLiteral("title")), qPrintable(own->text));
        QVERIFY(titleRight > 0);
        // The line's own text has to begin where the title ends, with half a pixel allowed for
        // rounding: for a title ending at 80, a start at 79.5 passes and one at 79 fails.
        QVERIFY2(own->box.left() >= titleRight - 0.5,
                 qPrintable(QStringLiteral("%1 < %2").arg(own->box.left()).arg(titleRight)));
        screenshot(app, QStringLiteral("outside-title-en"));
    }

    // Screens for the eye: three languages, light and dark, online and offline.
    void looks_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("theme");
        // Three languages by two themes give six rows, from "en-light" to "ur-dark".
        for (const char* locale : {"en", "ar", "ur"}) {
            for (const char* theme : {"light", "dark"})
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(locale, theme))) << locale << theme;
        }
    }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(QString, theme);
        {
            // The inner block ends the offline App before the online one is built.
            m_server->setManifest("down", 503);
            App app(locale, theme);
            QTRY_VERIFY(app.key(QStringLiteral("translations-offline")));
            // Arabic and Urdu lay the page out from right to left, English from left to right.
            QCOMPARE(app.page()->layoutDirection(), locale == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
            screenshot(app, QStringLiteral("offline-%1-%2").arg(locale, theme));
        }
        m_server->setManifest(manifest(true));
        App app(locale, theme);
        QTRY_VERIFY(app.key(QStringLiteral("pack-download-") + kUr));
        // Index 1 is kUr, as manifest() lists kEn first. With kUr installed and kEn still on
        // offer, one picture shows both kinds of row.
        runTask(app.scope().notifier(packOpsProvider).install(app.scope().read(manifestProvider).value().packs.at(1)));
        QTRY_VERIFY(app.key(QStringLiteral("pack-installed-") + kUr));
        screenshot(app, QStringLiteral("online-%1-%2").arg(locale, theme));
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The .moc include
// below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TranslationsScreenTest)
#include "test_translations_screen.moc"
