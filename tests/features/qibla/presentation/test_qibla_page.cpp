/*
 * Shows the real qibla page in a scope whose preferences, location service, compass, haptics and
 * clock are replaced, then checks its texts, its dial state, the taps recorded and the provider
 * values. A test first sets on the fakes whatever the page needs at opening, then calls open(),
 * which builds the scope once and a page on top of it; fixes and readings are pushed in
 * afterwards. The page reacts partly through the event loop, so values that arrive late are polled
 * with QTRY macros while provider values are often read at once. Two tests leave the page out and
 * paint the dial straight into an image, comparing single pixels.
 */
#include "core/haptics/haptics.h"
#include "core/l10n/locale_controller.h"
#include "core/prefs/preference_store.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/sensors/compass_sensors.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/theme/palette.h"
#include "core/theme/text_styles.h"
#include "core/time/clock_provider.h"
#include "core/ui/notice_line.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme/palette_theme.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/qibla/application/qibla_origin_controller.h"
#include "features/qibla/application/qibla_providers.h"
#include "features/qibla/domain/qibla_geometry.h"
#include "features/qibla/presentation/compass_dial.h"
#include "features/qibla/presentation/qibla_page.h"
#include "support/fake_location.h"
#include "support/recording_impacts.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace velu;
using velu::test::FakeCompassSensors;
using velu::test::FakeLocationService;
using velu::test::RecordingImpacts;

namespace {

// The closing false is the fromGps flag: the place counts as a chosen city.
// savedLocationFromTheDevice copies this constant and turns the flag on.
const Place kLondon{"London", QStringLiteral("لندن"), "United Kingdom", 51.5074, -0.1278, "Europe/London", false};
// A fixed instant returned by the clock override, so whatever reads clockProvider gets the same
// date on every run.
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

// Looks through all descendants. A missing name gives null, which callers dereference straight
// away, so the warning is what tells which name was wrong.
template <class T>
T* child(QWidget* root, const QString& name)
{
    T* found = root->findChild<T*>(name);
    if (!found) {
        qWarning() << "no child named" << name;
    }
    return found;
}

// Rounds to the nearest whole pixel, so a position computed with sines and cosines can be passed
// as it is.
QColor pixel(const QImage& image, QPointF at)
{
    return image.pixelColor(at.toPoint());
}

// Adds up the differences of the three channels, ignores alpha and compares strictly. Differences
// of 10, 15 and 14 sum to 39 and pass the default of 40; one more step in any channel fails. The
// slack absorbs antialiasing at painted edges.
bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < tolerance;
}

}  // namespace

class QiblaPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // Qt Test runs this before each test function and before each data row, so no preference,
    // recorded tap or call count carries over. The scope is not made here: open() has to store the
    // place first, and tests still have to set up the fakes.
    void init()
    {
        m_folders = std::make_unique<test::ScreenFolders>();
        m_prefs = m_folders->prefs;
        m_location = std::make_shared<FakeLocationService>();
        m_sensors = std::make_shared<FakeCompassSensors>();
        m_impacts = std::make_shared<RecordingImpacts>();
    }
    // The page was built on a reference to the scope, so it has to go first.
    void cleanup()
    {
        m_page.reset();
        m_scope.reset();
    }

    // Windows: no compass, a still dial with north up, the bearing in words and the distance.
    void noCompassWithSavedCity_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("bearing");
        QTest::addColumn<QString>("origin");
        QTest::newRow("en") << "en"
                            << "This device has no compass. Face 119° clockwise from north."
                            << "119° from true north"
                            << "Measured from the centre of London";
        // Arabic expects the digits U+0660 to U+0669 and Urdu the separate set U+06F0 to U+06F9.
        // Several of them look the same on screen but compare as different, hence the escapes.
        QTest::newRow("ar") << "ar"
                            << QString::fromUtf16(
                                   u"لا توجد بوصلة في هذا الجهاز. اتجه \u0661\u0661\u0669° مع عقارب الساعة من الشمال.")
                            << QString::fromUtf16(u"\u0661\u0661\u0669° من الشمال الحقيقي")
                            << QString::fromUtf16(u"محسوبة من وسط لندن");
        QTest::newRow("ur") << "ur"
                            << QString::fromUtf16(
                                   u"اس آلے میں کمپاس نہیں۔ شمال سے گھڑی کی سمت \u06F1\u06F1\u06F9° رخ کریں۔")
                            << QString::fromUtf16(u"حقیقی شمال سے \u06F1\u06F1\u06F9°")
                            << QString::fromUtf16(u"لندن کے مرکز سے ناپا گیا");
    }
    void noCompassWithSavedCity()
    {
        QFETCH(QString, language);
        QFETCH(QString, notice);
        QFETCH(QString, bearing);
        QFETCH(QString, origin);
        open(kLondon, language);
        QVERIFY(child<QWidget>(m_page.get(), "qiblaNotice")->isVisible());
        QCOMPARE(child<NoticeLine>(m_page.get(), "qiblaNotice")->text(), notice);
        QCOMPARE(child<QLabel>(m_page.get(), "qiblaBearingText")->text(), bearing);
        QVERIFY(!child<QLabel>(m_page.get(), "qiblaStatusText")->isVisible());
        const DialState dial = child<CompassDial>(m_page.get(), "compassDial")->state();
        QCOMPARE(dial.heading, 0.0);
        // The dial gets the unrounded bearing, while the text above it shows the whole number 119.
        QCOMPARE(dial.bearing, qiblaFrom(kLondon.lat, kLondon.lng).bearing);
        QVERIFY(!dial.aligned);
        // Arabic and Urdu share one letter for north, so every language but English expects it.
        QCOMPARE(dial.northLabel, language == "en" ? QStringLiteral("N") : QString::fromUtf16(u"ش"));
        QCOMPARE(child<QLabel>(m_page.get(), "qiblaOriginLine")->text(), origin);
        QVERIFY(child<QLabel>(m_page.get(), "qibla-kaaba-photo")->isVisible());
        QVERIFY(!child<QLabel>(m_page.get(), "qibla-kaaba-photo")->pixmap().isNull());
        // The no-place page has a button with this same object name, so the search starts at the
        // compass page and not at the root.
        QVERIFY(child<QPushButton>(m_compass(), "qiblaGpsButton")->isVisible());
        if (language == "en") {
            // Nine characters reach just past "km ", which leaves the metres out of the
            // comparison.
            QCOMPARE(child<QLabel>(m_page.get(), "qiblaDistanceMain")->text().left(9), QStringLiteral("4,794 km "));
            QCOMPARE(m_page->title(), QStringLiteral("Qibla"));
        }
        QCOMPARE(m_impacts->impacts.size(), 0);
        QVERIFY(!m_scope->read(qiblaAlignedProvider));
        test::saveShot(m_page.get(), "qibla-no-compass-" + language);
    }

    // Only the flag differs from the saved city, yet the line changes from the centre of London to
    // a saved location near it. The place goes through encodePlace and the preference store, so
    // the flag has to survive that trip.
    void savedLocationFromTheDevice()
    {
        Place here = kLondon;
        here.fromGps = true;
        open(here, "en");
        QCOMPARE(child<QLabel>(m_page.get(), "qiblaOriginLine")->text(),
                 QStringLiteral("Measured from your saved location near London"));
    }

    void noPlaceOffersTheCityAndGps()
    {
        // Nothing is written to the new preference store, so the page starts without a place and
        // the stack shows its other page.
        open(std::nullopt, "en");
        auto* stack = m_page->findChild<QStackedWidget*>();
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("qiblaNoPlace"));
        QCOMPARE(child<QPushButton>(m_page.get(), "qiblaChooseCityButton")->text(), QStringLiteral("Choose your city"));
        // A fix from the button shows the compass without saving a place.
        m_location->nextResult = LocationFix{51.5, -0.12, 20.4};
        // Searched from the current stack page, because the compass page has a button of the same
        // name. The fix above carries an accuracy of 20.4, which the origin line shows as ±20 m.
        auto* gps = stack->currentWidget()->findChild<QPushButton*>("qiblaGpsButton");
        QCOMPARE(gps->text(), QStringLiteral("Use GPS for the exact distance"));
        QTest::mouseClick(gps, Qt::LeftButton);
        // The click only starts the request; the stack changes page once the answer has been
        // handled in the event loop.
        QTRY_COMPARE(stack->currentWidget()->objectName(), QStringLiteral("qiblaCompass"));
        QCOMPARE(child<QLabel>(m_page.get(), "qiblaOriginLine")->text(), QStringLiteral("GPS accuracy ±20 m"));
        QVERIFY(!m_scope->read(placeProvider));
        QVERIFY(!SnackBar::current(m_page.get()));
    }

    // With permission held, opening the screen follows the live position.
    void livePositionTakesOver()
    {
        // Has to be set before open(), since the page starts following the position as it opens,
        // without a click.
        m_location->permission = true;
        open(kLondon, "en");
        // The feed appears some time after opening. Emitting before it exists would go through a
        // null pointer.
        QTRY_VERIFY(m_location->feed);
        Q_EMIT m_location->feed->positionReceived(LocationFix{51.51, -0.13, 1234.4});
        // Read without waiting: the origin is already live when the emit returns. The widgets may
        // follow later, so the next check polls. The accuracy of 1234.4 is rounded and grouped to
        // ±1,234 m.
        QVERIFY(m_scope->read(qiblaOriginProvider)->isLive);
        QTRY_VERIFY(child<QWidget>(m_page.get(), "qibla-live")->isVisible());
        QCOMPARE(child<QLabel>(m_page.get(), "qiblaLiveText")->text(),
                 QString::fromUtf16(u"Live GPS, updating as you move · ±1,234 m"));
        QVERIFY(!child<QLabel>(m_page.get(), "qiblaOriginLine")->isVisible());
        test::saveShot(m_page.get(), "qibla-live-en");
        // Leaving the screen stops the stream; the origin stays.
        m_page.reset();
        QTRY_VERIFY(!m_location->feed);
        QVERIFY(m_scope->read(qiblaOriginProvider)->isLive);
    }

    void refusedGpsShowsASnackBar_data()
    {
        // 0 makes the fake answer that location is denied, any other value that it is unavailable.
        // The two differ in the message but share the action.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("action");
        QTest::newRow("denied en") << 0 << "en"
                                   << "Location is off for Zelvaro. Search for your city instead."
                                   << "Search for your city";
        QTest::newRow("unavailable en") << 1 << "en"
                                        << "Couldn't get your location. Search for your city instead."
                                        << "Search for your city";
        QTest::newRow("unavailable ar") << 1 << "ar"
                                        << "تعذّر تحديد موقعك. ابحث عن مدينتك بدلًا من ذلك."
                                        << "ابحث عن مدينتك";
        QTest::newRow("unavailable ur") << 1 << "ur"
                                        << "آپ کا مقام معلوم نہیں ہو سکا۔ اس کے بجائے اپنا شہر تلاش کریں۔"
                                        << "اپنا شہر تلاش کریں";
    }
    // A refused or failed fix says so in a bar that stays as long as the other
    // failure bars and leads on to the city search.
    void refusedGpsShowsASnackBar()
    {
        QFETCH(int, kind);
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(QString, action);
        // Past the first run, so the router goes where the bar sends it.
        test::runTask(m_prefs->setBool(QStringLiteral("onboarded"), true));
        open(kLondon, language);
        // A copy taken before the click, compared after the failure: a failed fix must leave the
        // saved city as the origin.
        const QiblaOrigin before = *m_scope->read(qiblaOriginProvider);
        m_location->nextResult = kind == 0 ? LocationResult(kLocationDenied) : LocationResult(kLocationUnavailable);
        QTest::mouseClick(child<QPushButton>(m_compass(), "qiblaGpsButton"), Qt::LeftButton);
        QTRY_VERIFY(SnackBar::current(m_page.get()));
        SnackBar* bar = SnackBar::current(m_page.get());
        QCOMPARE(bar->text(), message);
        QVERIFY(bar->action());
        QCOMPARE(bar->action()->text(), action);
        auto* timer = bar->findChild<QTimer*>(QStringLiteral("snackBarHideTimer"));
        QVERIFY(timer);
        // A bar with an action has to stay longer than the usual kShownMs, so the user has time to
        // press it.
        QVERIFY2(timer->interval() > SnackBar::kShownMs, qPrintable(QString::number(timer->interval())));
        QVERIFY(*m_scope->read(qiblaOriginProvider) == before);
        // A second answer replaces the snack bar shown.
        QTest::mouseClick(child<QPushButton>(m_compass(), "qiblaGpsButton"), Qt::LeftButton);
        // Waits until the second request has reached the service. Without this the check for a
        // single bar could pass on the first bar alone.
        QTRY_COMPARE(m_location->currentCalls, 2);
        QTRY_COMPARE(m_page->window()->findChildren<SnackBar*>("snackBar").size(), 1);
        // The bar is looked up again here, as the pointer taken earlier may belong to the bar that
        // was replaced.
        QTRY_VERIFY(SnackBar::current(m_page.get()) && SnackBar::current(m_page.get())->action());
        SnackBar::current(m_page.get())->action()->click();
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), location::prayerPlace());
    }

    void leavingBeforeTheAnswerShowsNothing()
    {
        open(kLondon, "en");
        // Holds back the answer: the timer is handed to the fake unstarted and is started only
        // after the page has been destroyed.
        QTimer gate;
        gate.setSingleShot(true);
        m_location->gate = &gate;
        m_location->nextResult = LocationResult(kLocationDenied);
        bool done = false;
        // The page and the flag are parameters, not captures. Captures live in the lambda object,
        // a temporary that ends with this statement, whereas parameters are kept in the coroutine
        // frame while it is suspended. The flag is a reference to a local that outlives the wait.
        auto task = [](QiblaPage* page, bool& finished) -> QCoro::Task<void> {
            co_await page->useGps();
            finished = true;
        }(m_page.get(), done);
        // The request must be under way before the page is deleted, otherwise the case of leaving
        // in the middle of it would not be reached.
        QTRY_COMPARE(m_location->currentCalls, 1);
        m_page.reset();
        gate.start(0);
        // Becomes true only if useGps() runs to its end after its page has gone. The page can no
        // longer be searched, so the loop below looks through every top-level window for a bar.
        QTRY_VERIFY(done);
        QCOMPARE(QApplication::topLevelWidgets().size() >= 0, true);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QVERIFY(!w->findChild<SnackBar*>("snackBar"));
        }
    }

    // The origin equals the target coordinates, so there is no distance to show and its widget is
    // hidden. The bearing is still written, as 0°.
    void atTheKaaba()
    {
        const Place kaaba{"Makkah",        std::nullopt,  "Saudi Arabia", kKaabaLatitude,
                          kKaabaLongitude, "Asia/Riyadh", false};
        open(kaaba, "en");
        QVERIFY(child<QLabel>(m_page.get(), "qiblaAtKaabaText")->isVisible());
        QCOMPARE(child<QLabel>(m_page.get(), "qiblaAtKaabaText")->text(), QStringLiteral("You are at the Kaaba"));
        QVERIFY(!child<QWidget>(m_page.get(), "qiblaDistance")->isVisible());
        QCOMPARE(child<QLabel>(m_page.get(), "qiblaBearingText")->text(), QStringLiteral("0° from true north"));
    }

    // Readings turn the dial; turning into the qibla taps once and highlights.
    void readingsAndAlignment()
    {
        // Set before open() so that the page finds a compass; with no stream set, the other tests
        // get the no-compass notice.
        m_sensors->headingStream = std::make_shared<HeadingStream>();
        open(kLondon, "en");
        QVERIFY(!child<QWidget>(m_page.get(), "qiblaNotice")->isVisible());  // starting: no notice
        const QiblaTarget target = *m_scope->read(qiblaTargetProvider);
        Q_EMIT m_sensors->headingStream->eventReceived({5, 10});
        // The second number of a reading is the magnetic heading, and the dial shows it with the
        // declination added, which makes it relative to true north. The first reading arrives
        // unsmoothed, so the sum can be compared directly.
        QTRY_COMPARE(child<CompassDial>(m_page.get(), "compassDial")->state().heading, 10 + target.declinationDeg);
        QCOMPARE(child<QLabel>(m_page.get(), "qiblaStatusText")->text(),
                 QStringLiteral("Turn until the star is at the top"));
        QCOMPARE(m_impacts->impacts.size(), 0);

        // Leaving stops the sensors; opening again starts a fresh smoother.
        m_page.reset();
        // The scope lives on and open() will use it again, so the compass state must really have
        // been dropped from it. Otherwise the smoother would blend the next reading with the old
        // heading of 10.
        QTRY_VERIFY(!m_scope->contains(compassProvider));
        open(kLondon, "en");
        // Takes the declination off beforehand, so that adding it back lands exactly on the
        // bearing. With a bearing of 119 and a declination of 1, the reading is 118 and the dial
        // shows 119.
        const double magnetic = target.bearingDeg - target.declinationDeg;
        Q_EMIT m_sensors->headingStream->eventReceived({5, magnetic});
        QVERIFY(m_scope->read(qiblaAlignedProvider));
        QTRY_COMPARE(m_impacts->impacts.size(), 1);
        QCOMPARE(m_impacts->impacts.first(), HapticImpact::light);
        // Uses findChild directly, since child() would print a warning on each poll until the
        // label exists.
        QTRY_VERIFY(m_page->findChild<QLabel*>("qibla-aligned"));
        auto* aligned = child<QLabel>(m_page.get(), "qibla-aligned");
        QVERIFY(aligned->isVisible());
        QCOMPARE(aligned->text(), QStringLiteral("You're facing the qibla"));
        QVERIFY(child<CompassDial>(m_page.get(), "compassDial")->state().aligned);
        Q_EMIT m_sensors->headingStream->eventReceived({5, magnetic + 1});
        // Gives a tap that might be queued the chance to arrive before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_impacts->impacts.size(), 1);  // staying aligned taps no more
        test::saveShot(m_page.get(), "qibla-aligned-en");

        // The heading is still on the qibla; raising the first number from 5 to 50 is enough to
        // bring up the notice.
        Q_EMIT m_sensors->headingStream->eventReceived({50, magnetic});  // disturbed
        QTRY_COMPARE(
            child<NoticeLine>(m_page.get(), "qiblaNotice")->text(),
            QStringLiteral("The compass is disturbed. Move away from metal and wave your phone in a figure 8."));
    }

    // The screen in the dark palette follows it (pictures to look at).
    void darkPalette()
    {
        // The theme belongs to the whole application. It is set back right after the grab and
        // before any check, as a failing check returns at once and would leave later tests dark.
        applyApplicationTheme(buildPaletteTheme(VeluPalette::dark()));
        open(kLondon, "ar");
        const QImage shot = m_page->grab().toImage();
        applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
        const QRectF dial = child<CompassDial>(m_page.get(), "compassDial")->squareRect();
        // A point 40 below the centre, mapped from the dial to the page. The needle points to
        // about 119°, so its line passes roughly 35 away and the sample hits the bare face.
        const QPoint face = child<CompassDial>(m_page.get(), "compassDial")
                                ->mapTo(m_page.get(), (dial.center() + QPointF(0, 40)).toPoint());
        QVERIFY(near(shot.pixelColor(face), VeluPalette::dark().card));
        test::saveShot(shot, "qibla-dark-ar");
    }

    // The painted dial for a known bearing: north up, the needle's star at the bearing.
    void dialPicture()
    {
        const VeluPalette& palette = VeluPalette::light();
        const double side = 320;
        QImage image(static_cast<int>(side), static_cast<int>(side) + 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(palette.background);
        QPainter p(&image);
        // The square starts 10 down, which puts the centre m at (160, 170). With the rim taken 16
        // inside the edge, r is 144: the star is sampled at (274, 170), the needle at (217, 170)
        // and the index pointer at (160, 12).
        const QRectF square(0, 10, side, side);
        paintCompassDial(p, square, {0, 90, false, "N"}, palette, textFont(TextStyle::labelLarge));
        p.end();
        const QPointF m = square.center();
        const double r = side / 2 - 16;
        QVERIFY(near(pixel(image, m + QPointF(r - 30, 0)), palette.accent));         // the star at 90°, east
        QVERIFY(near(pixel(image, m + QPointF((r - 30) / 2, 0)), palette.primary));  // the needle
        QVERIFY(!near(pixel(image, m + QPointF(-(r - 30) / 2, 0)), palette.primary));
        QVERIFY(near(pixel(image, QPointF(m.x(), m.y() - r - 14)), palette.primary));  // index pointer
        // The turn arc runs clockwise from the top to the east.
        const QPointF onArc = m + QPointF(std::sin(M_PI / 4) * r, -std::cos(M_PI / 4) * r);
        const QPointF notOnArc = m + QPointF(-std::sin(M_PI / 4) * r, -std::cos(M_PI / 4) * r);
        QVERIFY(!near(pixel(image, onArc), pixel(image, notOnArc), 30));
        test::saveShot(image, "dial-90");

        // Turned to heading 90 the needle points up under the index pointer.
        QImage turned(static_cast<int>(side), static_cast<int>(side) + 10, QImage::Format_ARGB32_Premultiplied);
        turned.fill(palette.background);
        QPainter q(&turned);
        // Bearing minus heading is 0, so the star moves to the top, at (160, 56). The aligned flag
        // changes the needle and the pointer from primary to tertiary; the star keeps the accent
        // colour.
        paintCompassDial(q, square, {90, 90, true, "N"}, palette, textFont(TextStyle::labelLarge));
        q.end();
        QVERIFY(near(pixel(turned, m + QPointF(0, -(r - 30))), palette.accent));
        QVERIFY(near(pixel(turned, m + QPointF(0, -(r - 30) / 2)), palette.tertiary));
        QVERIFY(near(pixel(turned, QPointF(m.x(), m.y() - r - 14)), palette.tertiary));
        QCOMPARE(pixel(turned, onArc), pixel(turned, notOnArc));  // no arc while aligned
        test::saveShot(turned, "dial-aligned");
    }

    // Pins that an offset of 0.4° draws no arc and one of 3° does. Where the limit lies between
    // them is left open.
    void smallOffsetDrawsNoArc()
    {
        const VeluPalette& palette = VeluPalette::light();
        auto paint = [&](double bearing) {
            QImage image(340, 350, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            paintCompassDial(p, QRectF(10, 10, 320, 320), {0, bearing, false, "N"}, palette,
                             textFont(TextStyle::labelLarge));
            return image;
        };
        const QImage none = paint(0);
        const QImage small = paint(0.4);
        const QImage large = paint(3);
        // The rim just clockwise of the top: the rim alone, unless the arc covers it.
        const double r = 160 - 16;
        // At 1.5° the sample is inside an arc of 3° but beyond one of 0.4°. With the centre at
        // (170, 170) and r at 144 it rounds to the pixel (174, 26). The comparison is exact, since
        // the rim is painted alike in all three images.
        const double a = 1.5 * M_PI / 180;
        const QPoint rim = (QPointF(170, 170) + QPointF(std::sin(a) * r, -std::cos(a) * r)).toPoint();
        QCOMPARE(small.pixelColor(rim), none.pixelColor(rim));
        QVERIFY(large.pixelColor(rim) != none.pixelColor(rim));
    }

private:
    // Looks the page up anew on each call, so it stays right after m_page has been replaced.
    QWidget* m_compass() { return m_page->findChild<QWidget*>("qiblaCompass"); }

    // Stores the place before the scope exists, so the providers find it on their first read. A
    // second call in the same test keeps the scope and its state and ignores the place. The new
    // page is built before the old one is released, so a test that needs the old one gone resets
    // m_page first.
    void open(const std::optional<Place>& place, const QString& language)
    {
        if (!m_scope) {
            if (place) {
                test::runTask(m_prefs->setString("place", encodePlace(*place)));
            }
            m_scope = std::make_unique<Scope>(std::vector<Override>{
                sharedPreferencesProvider.overrideWithValue(m_prefs),
                locationServiceProvider.overrideWithValue(m_location),
                compassSensorsProvider.overrideWithValue(m_sensors),
                hapticImpactsProvider.overrideWithValue(m_impacts),
                clockProvider.overrideWithValue(Clock([] { return kNow; })),
            });
        }
        m_page = std::make_unique<QiblaPage>(*m_scope);
        m_page->setLocale(qlocaleOf(language));
        m_page->setLayoutDirection(directionOf(language));
        m_page->resize(420, 980);
        m_page->show();
        // isVisible() is true only inside a shown window, so the tests need this. A failure here
        // is recorded but returns from open() alone, not from the calling test.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    // Declared so that implicit destruction, which runs in reverse, also removes the page first,
    // then the scope, then the fakes.
    std::unique_ptr<test::ScreenFolders> m_folders;
    std::shared_ptr<PreferenceStore> m_prefs;
    std::shared_ptr<FakeLocationService> m_location;
    std::shared_ptr<FakeCompassSensors> m_sensors;
    std::shared_ptr<RecordingImpacts> m_impacts;
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<QiblaPage> m_page;
};

// Creates a QApplication, which widgets need.
QTEST_MAIN(QiblaPageTest)
#include "test_qibla_page.moc"
