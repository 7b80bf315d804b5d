/*
 * Drives the tawaf page as a user would, with clicks and keys, and checks what it shows, stores
 * and plays. Most tests seed the preference store or the fake location service first, then call
 * open(), which builds the page on a Scope whose store, location and haptics are the test's own.
 * Two tests mount the whole application instead, to cover the route, a restart and the home tile,
 * and two call the distance text and the ring painter directly. Much of the page's work finishes
 * in the event loop, so checks wait with QTRY_ macros where a result may come late.
 */
#include "app.h"
#include "core/haptics/haptics.h"
#include "core/l10n/locale_controller.h"
#include "core/location/location_service.h"
#include "core/platform/assets.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/state/state.h"
#include "core/theme/palette.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "features/qibla/domain/qibla_geometry.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/data/quran_repository.h"
#include "features/quran/data/quran_repository_provider.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/tawaf/application/tawaf_ayah.h"
#include "features/tawaf/application/tawaf_session.h"
#include "features/tawaf/presentation/mataf_status_card.h"
#include "features/tawaf/presentation/tawaf_page.h"
#include "features/tawaf/presentation/tawaf_ring.h"
#include "l10n/gen/app_localizations.h"
#include "support/env.h"
#include "support/fake_location.h"
#include "support/mounted_app.h"
#include "support/recording_impacts.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <GeographicLib/Geodesic.hpp>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace velu;
using velu::test::FakeLocationService;
using velu::test::RecordingImpacts;

namespace {

// The fix `metres` from the Kaaba (due north-east) with the given accuracy.
LocationFix fixAt(double metres, double accuracy)
{
    double lat = 0;
    double lon = 0;
    // The point is laid out on the WGS84 ellipsoid, so a fix made for 30 m is expected to read "30
    // m from the Kaaba" on the card.
    GeographicLib::Geodesic::WGS84().Direct(kKaabaLatitude, kKaabaLongitude, 45, metres, lat, lon);
    return {lat, lon, accuracy};
}

// Compares the sum of the three channel differences and ignores alpha. Differences of 10, 10 and
// 20 add up to 40, which is no longer near at the default tolerance.
bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < tolerance;
}

// The default arguments are evaluated where text() is called, so a failed lookup is reported at
// the caller's line and not in here. A missing label gives an empty string.
QString text(QWidget* root, const QString& name, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    auto* label = test::findIn<QLabel>(root, name, file, line);
    return label ? label->text() : QString();
}

}  // namespace

class TawafPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // Runs before each test function and again before each data row, so no row sees the rounds,
    // location calls or pulses of another. The page is not built here, because tests seed the
    // store and the fakes before open().
    void init()
    {
        m_folders = std::make_unique<test::ScreenFolders>();
        m_location = std::make_shared<FakeLocationService>();
        m_impacts = std::make_shared<RecordingImpacts>();
    }
    void cleanup()
    {
        // The planned answer is static and would otherwise carry over to the next test that opens
        // a dialog.
        ThemedDialog::setNextAnswer(std::nullopt);
        // The page was built on the scope, so it has to go first.
        m_page.reset();
        m_scope.reset();
    }

    // The route "/tawaf" of the whole application is the tawaf page, and the
    // rounds counted there are on disk and back after a restart.
    void roundsSurviveARestart()
    {
        test::MountedApp app(test::AppSeed{});
        app.view()->router().go(QStringLiteral("/tawaf"));
        QTRY_VERIFY(app.has<TawafPage>("page-tawaf"));
        auto* tap = VELU_FIND(TawafTapArea, app, "tawaf-tap");
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(tap, Qt::LeftButton, {}, tap->rect().center());
        QCOMPARE(tap->rounds(), 3);
        // The count on screen is ahead of the file while writes are pending; opening the file
        // earlier could read an older count.
        QTRY_COMPARE(app.prefs->pendingWrites(), 0);
        // A new process reads the file.
        QCOMPARE(PreferenceStore::open(app.prefs->filePath())->getInt("tawaf_rounds"), std::optional<qint64>(3));

        // The application's restart builds a new scope over the same store.
        app.scope().read(appRestartProvider)();
        // Without this wait the next lookup could find the page from before the restart, and the
        // test would pass without a restart having happened.
        QTRY_VERIFY(!app.has<TawafPage>("page-tawaf"));
        app.view()->router().go(QStringLiteral("/tawaf"));
        QTRY_VERIFY(app.has<TawafPage>("page-tawaf"));
        // Looked up afresh, since the earlier pointer belonged to the page that is gone.
        QCOMPARE(VELU_FIND(TawafTapArea, app, "tawaf-tap")->rounds(), 3);
        QCOMPARE(app.scope().read(tawafProvider).rounds, 3);
    }

    // A stored count outside 0..7 shows clamped.
    void storedRoundsAreClamped_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("nine") << qint64(9) << 7;
        QTest::newRow("minus two") << qint64(-2) << 0;
        QTest::newRow("four") << qint64(4) << 4;
    }
    void storedRoundsAreClamped()
    {
        QFETCH(qint64, stored);
        QFETCH(int, shown);
        // Written straight to the store, past the clamping of the session, and finished before the
        // page is built. A stored 9 must show as 7 with undo enabled, a stored -2 as 0 with undo
        // disabled.
        test::runTask(m_folders->prefs->setInt("tawaf_rounds", stored));
        open("en");
        QCOMPARE(VELU_FIND(TawafTapArea, m_page, "tawaf-tap")->rounds(), shown);
        QCOMPARE(text(m_page.get(), "tawafCount"), QString::number(shown));
        QCOMPARE(VELU_FIND(QPushButton, m_page, "tawafUndoButton")->isEnabled(), shown > 0);
    }

    // Each tap counts a round with a tap pulse, the seventh with the complete
    // pulse; a tap at seven changes and plays nothing.
    void countingToSeven()
    {
        open("en");
        QVERIFY(!VELU_FIND(QPushButton, m_page, "tawafUndoButton")->isEnabled());
        QVERIFY(!VELU_FIND(QPushButton, m_page, "tawafStartOverButton")->isEnabled());
        QCOMPARE(text(m_page.get(), "tawafOf"), QStringLiteral("of 7"));
        QCOMPARE(text(m_page.get(), "tawafHint"), QStringLiteral("Tap anywhere here after each round"));
        for (int i = 0; i < 6; ++i)
            VELU_CHECKED(clickTap());
        QCOMPARE(VELU_FIND(TawafTapArea, m_page, "tawaf-tap")->rounds(), 6);
        // The count changes within the click, but the pulses may be recorded later, so only they
        // are waited for.
        QTRY_COMPARE(m_impacts->impacts.size(), 6);
        QVERIFY(std::all_of(m_impacts->impacts.begin(), m_impacts->impacts.end(),
                            [](HapticImpact i) { return i == HapticImpact::light; }));
        // The tap lands anywhere in the area, the hint below the ring too.
        auto* tap = VELU_FIND(TawafTapArea, m_page, "tawaf-tap");
        // Eight pixels in from the bottom left corner, well away from the ring's centre that
        // clickTap() uses.
        QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(8, tap->height() - 8));
        QCOMPARE(VELU_FIND(TawafTapArea, m_page, "tawaf-tap")->rounds(), 7);
        QTRY_COMPARE(m_impacts->impacts.size(), 7);
        QCOMPARE(m_impacts->impacts.last(), HapticImpact::heavy);
        QVERIFY(VELU_FIND(QWidget, m_page.get(), "tawafDoneIcon")->isVisible());
        // At seven the done icon is shown and the "of 7" label is hidden.
        QVERIFY(!VELU_FIND(QWidget, m_page.get(), "tawafOf")->isVisible());
        QCOMPARE(text(m_page.get(), "tawafHint"), QStringLiteral("Tawaf complete"));
        test::saveShot(m_page.get(), "tawaf-complete-en");

        VELU_CHECKED(clickTap());
        // A waiting compare would pass at once here, since the size is already 7. Running the
        // event loop first gives an unwanted eighth pulse the chance to show up.
        QCoreApplication::processEvents();
        QCOMPARE(VELU_FIND(TawafTapArea, m_page, "tawaf-tap")->rounds(), 7);
        QCOMPARE(m_impacts->impacts.size(), 7);
        QTRY_COMPARE(m_folders->prefs->getInt("tawaf_rounds"), std::optional<qint64>(7));

        QTest::mouseClick(VELU_FIND(QPushButton, m_page, "tawafUndoButton"), Qt::LeftButton);
        QCOMPARE(VELU_FIND(TawafTapArea, m_page, "tawaf-tap")->rounds(), 6);
        QTRY_COMPARE(m_folders->prefs->getInt("tawaf_rounds"), std::optional<qint64>(6));
        // Undo plays no pulse, so the total stays at the seven from counting.
        QCOMPARE(m_impacts->impacts.size(), 7);
    }

    // At no rounds "Undo" and "Start over" are drawn in the disabled ink, text
    // and icon; with a round counted, in the primary colour.
    void disabledButtonsTakeTheDisabledInk()
    {
        open("en");
        const VeluPalette palette = paletteOf(m_page.get());
        // Counts the pixels of the button whose summed channel difference from the colour is below
        // 24. Blended edge pixels of text and icon mostly fall outside that, so callers compare
        // with a rough number and not an exact one.
        const auto pixelsNear = [](QWidget* button, const QColor& colour) {
            const QImage picture = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int count = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = QColor::fromRgb(picture.pixel(x, y));
                    if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                            + std::abs(c.blue() - colour.blue())
                        < 24)
                        ++count;
                }
            }
            return count;
        };
        for (const char* key : {"tawafUndoButton", "tawafStartOverButton"}) {
            auto* button = VELU_FIND(QPushButton, m_page, key);
            QVERIFY(!button->isEnabled());
            // One pixel in the primary colour is enough to fail, which catches an icon that keeps
            // the enabled ink while the text changes.
            QVERIFY2(pixelsNear(button, palette.primary) == 0, key);
        }
        VELU_CHECKED(clickTap());
        for (const char* key : {"tawafUndoButton", "tawafStartOverButton"}) {
            auto* button = VELU_FIND(QPushButton, m_page, key);
            QTRY_VERIFY(button->isEnabled());
            // More than 20 matching pixels are asked for, so a few stray ones can't pass for drawn
            // text.
            QVERIFY2(pixelsNear(button, palette.primary) > 20, key);
        }
    }

    // Start over resets only on a yes, and the caller waits for it.
    void startOverAsksFirst_data()
    {
        // The answer is the index of the dialog button, as in the names themedDialogButton-0
        // (cancel) and themedDialogButton-1 (start over); -1 stands for closing the dialog without
        // a choice.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rounds");
        QTest::newRow("start over") << 1 << 0;
        QTest::newRow("cancel") << 0 << 4;
        QTest::newRow("dismissed") << -1 << 4;
    }
    void startOverAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, rounds);
        // A count other than zero, so that a reset and an untouched count look different
        // afterwards.
        test::runTask(m_folders->prefs->setInt("tawaf_rounds", 4));
        open("en");
        // Set before startOver() runs, so the question is answered without a click and the task
        // can finish.
        ThemedDialog::setNextAnswer(answer);
        // Runs the task to its end. The plain compares below then also prove that the new count is
        // in the store by the time the caller continues.
        test::runTask(m_page->startOver());
        QCOMPARE(VELU_FIND(TawafTapArea, m_page, "tawaf-tap")->rounds(), rounds);
        QCOMPARE(m_folders->prefs->getInt("tawaf_rounds"), std::optional<qint64>(rounds));
    }

    // The dialog itself: its question and buttons, the filled one resets.
    void startOverDialog()
    {
        test::runTask(m_folders->prefs->setInt("tawaf_rounds", 2));
        open("en");
        QTest::mouseClick(VELU_FIND(QPushButton, m_page, "tawafStartOverButton"), Qt::LeftButton);
        // The dialog is searched from the window, not the page, and appears only some time after
        // the click.
        QTRY_VERIFY(m_page->window()->findChild<QWidget*>("themedDialog"));
        QWidget* dialog = m_page->window()->findChild<QWidget*>("themedDialog");
        QCOMPARE(VELU_FIND(QLabel, dialog, "themedDialogTitle")->text(),
                 QStringLiteral("Start the count again from zero?"));
        QCOMPARE(VELU_FIND(QPushButton, dialog, "themedDialogButton-0")->text(), QStringLiteral("Cancel"));
        auto* yes = VELU_FIND(QPushButton, dialog, "themedDialogButton-1");
        QCOMPARE(yes->text(), QStringLiteral("Start over"));
        QTest::mouseClick(yes, Qt::LeftButton);
        // The reset follows the dialog's answer, so it may come after the click has returned.
        QTRY_COMPARE(VELU_FIND(TawafTapArea, m_page, "tawaf-tap")->rounds(), 0);
        QVERIFY(!VELU_FIND(QPushButton, m_page, "tawafStartOverButton")->isEnabled());
    }

    // With the permission held the card checks at once; its answer for a
    // place near the Kaaba and far from it.
    void matafCheck_data()
    {
        // A result is either a fix or one of the failure values, and both kinds share this table.
        // An empty detail marks a row without a fix, for which matafCheck() expects the detail and
        // note lines to be hidden.
        QTest::addColumn<LocationResult>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("role");
        QTest::newRow("in the court") << LocationResult(fixAt(30, 12)) << "You're in the Mataf (المطاف)"
                                      << "30 m from the Kaaba, GPS ±12 m" << int(PaletteRole::tertiary);
        // The error circle spans 20 to 100 m from the Kaaba, on both sides of the court's edge, so
        // the card won't commit itself.
        QTest::newRow("coarse near the court")
            << LocationResult(fixAt(60, 40)) << "Can't tell if you're in the Mataf (المطاف) yet"
            << "60 m from the Kaaba, GPS ±40 m" << int(PaletteRole::primary);
        // This fix is far coarser than the one above, yet the answer is definite: even its nearest
        // point, 2400 - 1500 = 900 m, is far outside the court. The distance is rounded to whole
        // kilometres, while the accuracy stays in metres.
        QTest::newRow("in the city") << LocationResult(fixAt(2400, 1500)) << "You're not in the Mataf (المطاف)"
                                     << "2 km from the Kaaba, GPS ±1,500 m" << int(PaletteRole::error);
        QTest::newRow("London") << LocationResult(LocationFix{51.5074, -0.1278, 20})
                                << "You're not in the Mataf (المطاف)"
                                << "4,795 km from the Kaaba, GPS ±20 m" << int(PaletteRole::error);
        QTest::newRow("denied") << LocationResult(kLocationDeniedForever)
                                << "Turn on location for Zelvaro to check if you are in the Mataf."
                                << "" << int(PaletteRole::error);
        QTest::newRow("unavailable") << LocationResult(kLocationUnavailable)
                                     << "Couldn't get your location. Try again in the open or near a window."
                                     << "" << int(PaletteRole::error);
    }
    void matafCheck()
    {
        QFETCH(LocationResult, result);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(int, role);
        // Held before the page opens, so the check has to start without a click.
        m_location->permission = true;
        m_location->nextResult = result;
        open("en");
        auto* card = VELU_FIND(MatafStatusCard, m_page.get(), "mataf-status");
        QTRY_VERIFY(card->result().has_value());
        // Exactly one request: opening the page must not ask for the location twice.
        QCOMPARE(m_location->currentCalls, 1);
        QCOMPARE(text(card, "matafMessage"), message);
        QCOMPARE(int(VELU_FIND(ThemedLabel, card, "matafMessage")->role()), role);
        QCOMPARE(VELU_FIND(QWidget, card, "matafDetail")->isVisible(), !detail.isEmpty());
        QCOMPARE(VELU_FIND(QWidget, card, "matafNote")->isVisible(), !detail.isEmpty());
        if (!detail.isEmpty()) {
            QCOMPARE(text(card, "matafDetail"), detail);
            QCOMPARE(text(card, "matafNote"), QStringLiteral("GPS can't tell which floor you're on."));
        }
        // The button offers another try after any answer, failures included.
        QCOMPARE(VELU_FIND(QPushButton, m_page, "matafCheckButton")->text(), QStringLiteral("Check again"));
        // The border takes the status colour.
        const QImage shot = card->grab().toImage();
        // Middle of the bottom edge, clear of the corners. The position comes from the picture's
        // own size, because a grab on a scaled screen has more pixels than the card has units.
        const QColor border = shot.pixelColor(shot.width() / 2, shot.height() - 1);
        // Uses a wider tolerance than the default 40, leaving room for an edge pixel blended with
        // its surroundings.
        QVERIFY2(near(border, paletteOf(card).color(PaletteRole(role)), 60), qPrintable(border.name()));
        // The row's name goes into the file name with dashes for spaces, so "in the court" is
        // saved as tawaf-mataf-in-the-court.
        test::saveShot(
            m_page.get(),
            QStringLiteral("tawaf-mataf-%1").arg(QString::fromLatin1(QTest::currentDataTag())).replace(u' ', u'-'));
    }

    // Without the permission the card waits for the button; while checking it
    // says so; leaving the screen forgets the answer.
    void matafCheckWaitsForTheUser()
    {
        open("en");
        auto* card = VELU_FIND(MatafStatusCard, m_page.get(), "mataf-status");
        // Once the permission has been looked at, zero location calls means the card chose not to
        // ask. Checked earlier, it could just mean that nothing had run yet.
        QTRY_COMPARE(m_location->permissionChecks, 1);
        QCOMPARE(m_location->currentCalls, 0);
        QVERIFY(!card->result());
        auto* button = VELU_FIND(QPushButton, m_page, "matafCheckButton");
        QCOMPARE(button->text(), QStringLiteral("Check if I'm in the Mataf"));
        QVERIFY(!VELU_FIND(QWidget, card, "matafMessage")->isVisible());

        // Holds back the fake's answer until the timer fires. Since the test starts the timer
        // itself, it can look at the checking state for as long as it needs.
        QTimer gate;
        gate.setSingleShot(true);
        m_location->gate = &gate;
        m_location->nextResult = fixAt(10, 5);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(card->isChecking());
        QVERIFY(VELU_FIND(QWidget, card, "matafChecking")->isVisible());
        QCOMPARE(text(card, "matafChecking"), QStringLiteral("Checking your location…"));
        QVERIFY(VELU_FIND(QWidget, card, "matafSpinner")->isVisible());
        QVERIFY(!button->isVisible());
        // A zero timeout fires on the next pass of the event loop and lets the answer through.
        gate.start(0);
        QTRY_VERIFY(!card->isChecking());
        QCOMPARE(matafStatusOf(*card->result()), MatafStatus::inside);

        // A card removed while its request is pending takes the answer with it.
        m_location->gate = &gate;
        QTest::mouseClick(button, Qt::LeftButton);
        // The second request must really be under way before the page is destroyed; otherwise
        // there would be no late answer to test.
        QTRY_COMPARE(m_location->currentCalls, 2);
        // Destroys the card while its request is still held by the gate.
        m_page.reset();
        gate.start(0);
        QTRY_VERIFY(!gate.isActive());
        // The timer has fired by now; this pass delivers what is still queued, so a late answer
        // that touches the destroyed card would show up here.
        QCoreApplication::processEvents();

        // With the gate still set, the check of the next page would wait on a timer that nobody
        // starts.
        m_location->gate = nullptr;
        m_location->permission = true;
        // The scope is kept from the first open(), so an answer stored there would survive. The
        // third location call below shows that the new card asked again.
        open("en");
        card = VELU_FIND(MatafStatusCard, m_page.get(), "mataf-status");
        QTRY_VERIFY(card->result().has_value());
        QCOMPARE(m_location->currentCalls, 3);
    }

    // Pressed by keys, the check button keeps the focus through the check
    // it hides for: the focus waits in the card, is on the button again with
    // the answer, and Tab goes on to what follows it.
    void matafCheckKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("language");
        // English runs left to right, Arabic and Urdu right to left, so the focus order is tried
        // in both directions.
        for (const char* language : {"en", "ar", "ur"})
            QTest::addRow("%s", language) << QString::fromLatin1(language);
    }
    void matafCheckKeepsTheFocus()
    {
        QFETCH(QString, language);
        open(language);
        // QApplication reports a focus widget only while one of its windows is active.
        QApplication::setActiveWindow(m_page.get());
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        auto* card = VELU_FIND(MatafStatusCard, m_page.get(), "mataf-status");
        QTRY_COMPARE(m_location->permissionChecks, 1);
        auto* button = VELU_FIND(QPushButton, m_page, "matafCheckButton");
        const QList<QWidget*> stops = tabStops(m_page.get());
        const qsizetype at = stops.indexOf(button);
        // Were the button missing from the list, -1 + 1 would pick the first stop and the test
        // would compare against the wrong widget.
        QVERIFY(at >= 0);
        // Wraps round at the end: as the last of five stops, index 4, the button is followed by (4
        // + 1) % 5 = 0.
        QWidget* after = stops.value((at + 1) % stops.size());
        // Both passes use the same page. The first leaves the focus alone during the check, the
        // second moves on with Tab before the answer arrives.
        for (const bool tabWhileChecking : {false, true}) {
            QTimer gate;
            gate.setSingleShot(true);
            m_location->gate = &gate;
            m_location->nextResult = fixAt(10, 5);
            button->setFocus(Qt::TabFocusReason);
            // Space presses the focused button, so the check starts from the keyboard and not from
            // a mouse click.
            QTest::keyClick(button, Qt::Key_Space);
            QTRY_VERIFY(card->isChecking());
            QVERIFY(!button->isVisible());
            QWidget* waiting = QApplication::focusWidget();
            // Hiding a focused widget makes Qt move the focus elsewhere. It has to land on
            // something visible inside the card, or a keyboard user would lose their place.
            QVERIFY2(waiting && waiting->isVisible() && card->isAncestorOf(waiting),
                     qPrintable(waiting ? waiting->objectName() : QStringLiteral("no focus")));
            if (tabWhileChecking) {
                QTest::keyClick(waiting, Qt::Key_Tab);
                // From the waiting place Tab leads to the same stop as from the hidden button, so
                // the detour doesn't change the order.
                QCOMPARE(QApplication::focusWidget(), after);
            }
            gate.start(0);
            QTRY_VERIFY(!card->isChecking());
            QVERIFY(button->isVisible());
            if (tabWhileChecking) {
                // Gone on meanwhile: the answer leaves the focus there.
                QCOMPARE(QApplication::focusWidget(), after);
                continue;
            }
            QCOMPARE(QApplication::focusWidget(), button);
            QTest::keyClick(button, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), after);
        }
        // The last timer died with its loop pass, so the fake must not keep a pointer to it.
        m_location->gate = nullptr;
    }

    // The unit is chosen before rounding: 999.6 m stays in metres and reads "1000 m", without a
    // group separator. Kilometres round to the nearest whole number, so 1499 m gives 1 km and 1500
    // m gives 2 km; 12345678 m is 12345.678 km and shows as 12346 in Arabic digits with the Arabic
    // separator.
    void distanceText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("metres");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1499 m") << "en" << 1499.0 << "1 km";
        QTest::newRow("1500 m") << "en" << 1500.0 << "2 km";
        QTest::newRow("999.6 m") << "en" << 999.6 << "1000 m";
        QTest::newRow("grouped km") << "en" << 4794000.0 << "4,794 km";
        QTest::newRow("ar m") << "ar" << 42.4 << QString::fromUtf16(u"\u0664\u0662 م");
        QTest::newRow("ar km") << "ar" << 12345678.0 << QString::fromUtf16(u"\u0661\u0662\u066C\u0663\u0664\u0666 كم");
        QTest::newRow("ur km") << "ur" << 2600.0 << QString::fromUtf16(u"\u06F3 کلومیٹر");
        QTest::newRow("ur m") << "ur" << 7.0 << QString::fromUtf16(u"\u06F7 میٹر");
    }
    void distanceText()
    {
        QFETCH(QString, language);
        QFETCH(double, metres);
        QFETCH(QString, shown);
        const AppLocalizations& l10n = lookupAppLocalizations(qlocaleOf(AppLocale(language)));
        QCOMPARE(matafDistanceText(l10n, language, metres), shown);
    }

    // The page in each interface language, with its direction and digits, and
    // the verse 2:201 with its surah and number.
    void threeLanguages_data()
    {
        // Arabic and Urdu use different code points for their digits (U+0663 and U+06F3 for
        // three), which is why they are written as escapes. The number column starts with a space
        // so that endsWith() matches the whole verse number and not the tail of a longer one.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("of");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("number");
        QTest::newRow("en") << "en"
                            << "Tawaf"
                            << "3"
                            << "of 7"
                            << "Tap anywhere here after each round"
                            << "Undo"
                            << "Between the Yemeni Corner and the Black Stone"
                            << "Check if I'm in the Mataf"
                            << " 201";
        QTest::newRow("ar") << "ar" << QString::fromUtf16(u"الطواف") << QString::fromUtf16(u"\u0663")
                            << QString::fromUtf16(u"من \u0667") << QString::fromUtf16(u"اضغط في أي مكان هنا بعد كل شوط")
                            << QString::fromUtf16(u"تراجع") << QString::fromUtf16(u"بين الركن اليماني والحجر الأسود")
                            << QString::fromUtf16(u"تحقق إن كنت في المطاف")
                            << QString::fromUtf16(u" \u0662\u0660\u0661");
        QTest::newRow("ur") << "ur" << QString::fromUtf16(u"طواف") << QString::fromUtf16(u"\u06F3")
                            << QString::fromUtf16(u"میں سے \u06F7")
                            << QString::fromUtf16(u"ہر چکر کے بعد یہاں کہیں بھی ٹیپ کریں")
                            << QString::fromUtf16(u"کالعدم کریں")
                            << QString::fromUtf16(u"رکنِ یمانی اور حجرِ اسود کے درمیان")
                            << QString::fromUtf16(u"چیک کریں کہ میں مطاف میں ہوں")
                            << QString::fromUtf16(u" \u06F2\u06F0\u06F1");
    }
    void threeLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, count);
        QFETCH(QString, of);
        QFETCH(QString, hint);
        QFETCH(QString, undo);
        QFETCH(QString, heading);
        QFETCH(QString, prompt);
        QFETCH(QString, number);
        test::runTask(m_folders->prefs->setInt("tawaf_rounds", 3));
        open(language);
        QCOMPARE(m_page->title(), title);
        QCOMPARE(text(m_page.get(), "tawafCount"), count);
        QCOMPARE(text(m_page.get(), "tawafOf"), of);
        QCOMPARE(text(m_page.get(), "tawafHint"), hint);
        QCOMPARE(VELU_FIND(QPushButton, m_page, "tawafUndoButton")->text(), undo);
        QCOMPARE(text(m_page.get(), "tawafDuaHeading"), heading);
        QCOMPARE(VELU_FIND(QPushButton, m_page, "matafCheckButton")->text(), prompt);
        QCOMPARE(m_page->layoutDirection(), language == "en" ? Qt::LeftToRight : Qt::RightToLeft);

        // The verse is loaded after the page is shown, so its widget may not exist at first.
        QTRY_VERIFY(m_page->findChild<AyahText*>("tawafDuaVerse"));
        // The expected text comes from the same repository as the page's, so the test needs no
        // copy of the verse.
        const Ayah verse = test::runTask(m_scope->read(quranRepositoryProvider)->range({2, 201}, {2, 201})).first();
        auto* ayah = m_page->findChild<AyahText*>("tawafDuaVerse");
        QCOMPARE(ayah->text(), verse.text);
        QCOMPARE(ayah->marker(), ayahMarker(201));
        QTRY_VERIFY(ayah->isVisible());
        QTRY_VERIFY(VELU_FIND(QWidget, m_page.get(), "tawafDuaCaption")->isVisible());
        QVERIFY(text(m_page.get(), "tawafDuaCaption").endsWith(number));
        if (language == "en")
            QCOMPARE(text(m_page.get(), "tawafDuaCaption"), QStringLiteral("Al-Baqara 201"));
        // Undo sits at the start edge, start over at the end.
        const int undoX = VELU_FIND(QPushButton, m_page, "tawafUndoButton")->mapTo(m_page.get(), QPoint()).x();
        const int overX = VELU_FIND(QPushButton, m_page, "tawafStartOverButton")->mapTo(m_page.get(), QPoint()).x();
        QCOMPARE(undoX < overX, language == "en");
    }

    // Pictures of the screen in each language, light and dark, narrow and wide.
    void screenshots_data() { test::addShotRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        test::runTask(m_folders->prefs->setInt("tawaf_rounds", 3));
        // With the permission held and a fix ready, the card answers by itself and the picture
        // shows a finished check.
        m_location->permission = true;
        m_location->nextResult = fixAt(30, 12);
        // The theme belongs to the whole application and is set before the page is built.
        if (dark)
            applyApplicationTheme(buildPaletteTheme(VeluPalette::dark()));
        open(language, QSize(width, 1100));
        QTRY_VERIFY(m_page->findChild<AyahText*>("tawafDuaVerse"));
        QTRY_VERIFY(VELU_FIND(MatafStatusCard, m_page.get(), "mataf-status")->result().has_value());
        // The column stays at a readable width on a wide window, centred.
        auto* column = VELU_FIND(QWidget, m_page.get(), "tawafColumn");
        QVERIFY(column->width() <= 640);
        const int left = column->mapTo(m_page.get(), QPoint()).x();
        // Compares the left margin with the right one. A 640 wide column in a 1000 wide page
        // leaves 180 on each side; the 2 pixels of slack cover rounding.
        QVERIFY(std::abs(left - (m_page->width() - left - column->width())) <= 2);
        // Taken while the dark theme still applies. The theme is put back to light straight after,
        // before the picture is saved, so the next row starts from light.
        const QImage shot = m_page->grab().toImage();
        if (dark)
            applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
        test::saveShot(shot, QStringLiteral("tawaf-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // The ring for three rounds: solid arcs for the rounds done, faint ones
    // after them, the star at the top; all in the done colour at seven.
    void ringPicture()
    {
        const VeluPalette& palette = VeluPalette::light();
        const QRectF box(0, 0, tawaf_ring::kSide, tawaf_ring::kSide);
        // Finds the middle of a round's arc: half a sweep past its start, in radians, on the outer
        // ellipse. In image coordinates y grows downwards, so a positive sine lies below the
        // centre.
        const auto onArc = [&](int round) {
            const double angle = tawaf_ring::arcStart(round) + tawaf_ring::arcSweep() / 2;
            const QRectF o = tawaf_ring::outer(box);
            return QPoint(int(std::lround(o.center().x() + o.width() / 2 * std::cos(angle))),
                          int(std::lround(o.center().y() + o.height() / 2 * std::sin(angle))));
        };
        // Fills the image with the background first, so that any pixel the ring leaves alone has a
        // known colour to compare with.
        const auto paint = [&](int rounds) {
            QImage image(int(box.width()), int(box.height()), QImage::Format_ARGB32_Premultiplied);
            image.fill(palette.background);
            QPainter p(&image);
            paintTawafRing(p, box, rounds, palette);
            return image;
        };
        const QImage three = paint(3);
        // Round 0 lies to the left of the top: the rounds go counter-clockwise.
        QVERIFY(onArc(0).x() < box.center().x() && onArc(0).y() < box.center().y());
        // Seven equal steps are about 51.4 degrees each. The middle of round 2 is then about 128.6
        // degrees counter-clockwise from the top, which is past the leftmost point and so in the
        // lower left.
        QVERIFY(onArc(2).x() < box.center().x() && onArc(2).y() > box.center().y());
        for (int i = 0; i < 3; ++i)
            QVERIFY2(near(three.pixelColor(onArc(i)), palette.primary), qPrintable(QString::number(i)));
        // The remaining arcs must be visible but not mistaken for done ones: away from the primary
        // colour, yet at least 10 from the background.
        for (int i = 3; i < 7; ++i) {
            const QColor faint = three.pixelColor(onArc(i));
            QVERIFY2(!near(faint, palette.primary) && !near(faint, palette.background, 10), qPrintable(faint.name()));
        }
        const QPoint star = tawaf_ring::startMark(box).toPoint();
        QVERIFY(near(three.pixelColor(star), palette.accent));
        const QImage seven = paint(7);
        for (int i = 0; i < 7; ++i)
            QVERIFY(near(seven.pixelColor(onArc(i)), palette.tertiary));
        // At seven the star gives up its accent colour as well.
        QVERIFY(near(seven.pixelColor(star), palette.tertiary));
        // The gap between round 0 and round 6 at the top keeps the background.
        const QPoint gap(int(std::lround(box.center().x())), int(std::lround(tawaf_ring::outer(box).top())) + 12);
        // The sample is 12 pixels below the top of the outer ring; arc colour there would mean
        // that the first and last rounds run into each other.
        QVERIFY(near(three.pixelColor(gap), palette.background, 10));
    }

    // Home's tawaf tile follows the rounds counted here.
    void homeTileFollowsTheRounds()
    {
        // The count is put in the store through the seed callback, so the tile's first text has to
        // come from the stored value.
        test::MountedApp app([](PreferenceStore& p) {
            test::runTask(p.setBool("onboarded", true));
            test::runTask(p.setInt("tawaf_rounds", 2));
        });
        QTRY_VERIFY(app.has<QAbstractButton>("home-card-tawaf"));
        QTRY_COMPARE(VELU_FIND(QAbstractButton, app, "home-card-tawaf")->accessibleName(),
                     QStringLiteral("Tawaf, 2 of 7 rounds"));
        // Counts through the provider and not the page, which shows that the tile follows the
        // shared state while home stays mounted.
        test::runTask(app.scope().notifier(tawafProvider).next());
        QTRY_COMPARE(VELU_FIND(QAbstractButton, app, "home-card-tawaf")->accessibleName(),
                     QStringLiteral("Tawaf, 3 of 7 rounds"));
    }

private:
    // Builds and shows a page in the given language. The scope is created on the first call only,
    // so a second open() in one test gets a new page over the same provider state. Anything the
    // page should find in the store or the fakes must be set before the call.
    void open(const QString& language, QSize size = QSize(480, 1100))
    {
        if (!m_scope) {
            m_scope = std::make_unique<Scope>(std::vector<Override>{
                sharedPreferencesProvider.overrideWithValue(m_folders->prefs),
                locationServiceProvider.overrideWithValue(m_location),
                hapticImpactsProvider.overrideWithValue(m_impacts),
            });
        }
        m_page = std::make_unique<TawafPage>(*m_scope);
        // Locale and direction are set on the page itself before it is shown, so the application's
        // own language stays as it is.
        m_page->setLocale(qlocaleOf(AppLocale(language)));
        m_page->setLayoutDirection(directionOf(AppLocale(language)));
        m_page->resize(size);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    // Counts one round by clicking the middle of the ring, the way a user would most likely tap.
    void clickTap()
    {
        auto* tap = VELU_FIND(TawafTapArea, m_page, "tawaf-tap");
        QTest::mouseClick(tap, Qt::LeftButton, {}, tap->ringRect().center().toPoint());
    }

    std::unique_ptr<test::ScreenFolders> m_folders;
    // Shared with the scope's overrides, so the test can steer and inspect the same objects that
    // the page uses.
    std::shared_ptr<FakeLocationService> m_location;
    std::shared_ptr<RecordingImpacts> m_impacts;
    // Declared after the store and the fakes and before the page: members are destroyed in reverse
    // order, so the page goes first, then the scope, then what the scope was given.
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<TawafPage> m_page;
};

// Widgets need a full QApplication, unlike the domain tests.
QTEST_MAIN(TawafPageTest)
#include "test_tawaf_page.moc"
