// The home page's occasion banner: what it shows on which day, hiding it for
// the day, where a tap leads; and pictures of it in each language and theme.
#include "core/l10n/locale_controller.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/time/clock_provider.h"
#include "core/ui/soft_card.h"
#include "core/ui/theme/palette_theme.h"
#include "features/home/application/occasion_settings.h"
#include "features/home/domain/occasion.h"
#include "features/home/presentation/occasion_banner.h"
#include "features/onboarding/application/onboarding.h"
#include "features/prayer_times/domain/hijri.h"
#include "l10n/gen/app_localizations.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace velu;
using velu::test::runTask;

namespace {

// An ordinary Friday and a day with no occasion. init() starts every test on the Friday; the
// Tuesday is for the empty banner.
const QDate kFriday(2025, 11, 7);
const QDate kTuesday(2025, 11, 4);

// Finds day n of the Ramadan in 2026. Fridays are passed over because the occasion there is
// friday, not ramadan; if day n is one, the result is a null date and the caller's validity check
// fails.
QDate ramadanDayNumber(int n)
{
    for (QDate d(2026, 1, 1); d < QDate(2027, 1, 1); d = d.addDays(1)) {
        const auto h = hijriFor(d);
        if (h && h->month == 9 && h->day == n && d.dayOfWeek() != Qt::Friday)
            return d;
    }
    return {};
}

// A missing label reads as an empty string, so a comparison fails with a message instead of
// crashing on a null pointer.
QString labelText(QWidget* root, const char* name)
{
    auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

}  // namespace

// Each test shows one banner in a small window over a scope of its own. Time is moved by writing
// to *m_now, and a restart is played by replacing the scope while the preferences stay.
class TestOccasionBanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void emptyOnADayWithoutOccasion();
    void fridayShowsItsCard();
    void ramadanShowsTheDay();
    void hidingLastsForTheDay();
    void followsTheLanguage();
    void tapLeadsToTheOccasionsPage();
    void pictures_data();
    void pictures();
    void everyOccasionPicture();

private:
    std::unique_ptr<Scope> makeScope();
    OccasionBanner* makeBanner(Qt::LayoutDirection direction = Qt::LeftToRight);

    // Holds the preference file and deletes it with the folder, so nothing saved reaches the next
    // test.
    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    // Shared with the clock of every scope, so a new value is seen at once by scopes that already
    // exist. Replacing the pointer instead would leave them on the old time.
    std::shared_ptr<QDateTime> m_now;
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<QWidget> m_window;
};

void TestOccasionBanner::initTestCase()
{
    test::setUpScreens(QLocale(QLocale::English), PaletteKind::beige);
}

void TestOccasionBanner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    // Set before makeScope(), which copies this pointer and the preferences into the overrides.
    m_now = std::make_shared<QDateTime>(QDateTime(kFriday, QTime(10, 0)));
    m_scope = makeScope();
    // pictures() may leave the dark theme on the application, so each test sets the light one
    // again.
    applyApplicationTheme(buildPaletteTheme(VeluPalette::beige()));
}

void TestOccasionBanner::cleanup()
{
    // The banner was built on a reference to the scope, so the window that owns it has to go
    // first.
    m_window.reset();
    m_scope.reset();
}

std::unique_ptr<Scope> TestOccasionBanner::makeScope()
{
    // A local copy lets the clock share ownership of the time instead of depending on the test
    // object.
    auto now = m_now;
    return std::make_unique<Scope>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(m_prefs),
        clockProvider.overrideWithValue(Clock([now] { return *now; })),
        deviceLanguagesProvider.overrideWithValue(QStringList{QStringLiteral("en")}),
        needsOnboardingProvider.overrideWithValue(false),  // past the first run
    });
}

// The window owns the banner. The returned pointer is good until m_window is reset or makeBanner()
// is called again, which destroys the window before.
OccasionBanner* TestOccasionBanner::makeBanner(Qt::LayoutDirection direction)
{
    m_window = std::make_unique<QWidget>();
    m_window->setLayoutDirection(direction);
    m_window->resize(420, 200);
    auto* layout = new QVBoxLayout(m_window.get());
    auto* banner = new OccasionBanner(*m_scope, m_window.get());
    layout->addWidget(banner);
    // Takes up the spare height, so the banner keeps its own size at the top.
    layout->addStretch();
    m_window->show();
    return banner;
}

void TestOccasionBanner::emptyOnADayWithoutOccasion()
{
    *m_now = QDateTime(kTuesday, QTime(10, 0));
    // The clock was moved first, so the banner sees the Tuesday from the moment it is built.
    auto* banner = makeBanner();
    QCOMPARE(banner->shownOccasion(), std::nullopt);
    QVERIFY(!banner->findChild<SoftCard*>("home-occasion"));
    // With no height of its own, an empty banner takes no room for content on the page.
    QCOMPARE(banner->sizeHint().height(), 0);
}

void TestOccasionBanner::fridayShowsItsCard()
{
    auto* banner = makeBanner();
    QCOMPARE(banner->shownOccasion(), Occasion::friday);
    QVERIFY(banner->findChild<SoftCard*>("home-occasion"));
    QCOMPARE(labelText(banner, "occasionTitleLabel"), QStringLiteral("Jumu\u02BFah Mubarak"));
    QCOMPARE(labelText(banner, "occasionBodyLabel"), QStringLiteral("Read Surah Al-Kahf today"));
    auto* close = banner->findChild<QAbstractButton*>("home-occasion-dismiss");
    QVERIFY(close);
    QCOMPARE(close->toolTip(), QStringLiteral("Hide for today"));
    // The counterpart of the empty day, where the height is 0: a banner with a card must claim
    // real room.
    QVERIFY(banner->sizeHint().height() > 16);
}

// The banner shows "Ramadan, day {n}" on every day of Ramadan.
void TestOccasionBanner::ramadanShowsTheDay()
{
    // Day 5 also gives juz 5, so both labels below depend on the same number.
    const QDate day = ramadanDayNumber(5);
    QVERIFY(day.isValid());
    *m_now = QDateTime(day, QTime(20, 0));
    auto* banner = makeBanner();
    QCOMPARE(banner->shownOccasion(), Occasion::ramadan);
    QCOMPARE(labelText(banner, "occasionTitleLabel"), QStringLiteral("Ramadan, day 5"));
    QCOMPARE(labelText(banner, "occasionBodyLabel"), QStringLiteral("Today's juz: 5"));
}

// Hidden at once, still hidden after a restart the same day, back on the next
// occasion day.
void TestOccasionBanner::hidingLastsForTheDay()
{
    auto* banner = makeBanner();
    QTest::mouseClick(banner->findChild<QAbstractButton*>("home-occasion-dismiss"), Qt::LeftButton);
    // Not retried: the occasion must be gone as soon as the click returns. The saved key and the
    // removal of the card may need the event loop, so those two checks wait.
    QCOMPARE(banner->shownOccasion(), std::nullopt);
    // The value is the day that was hidden, not a flag, which is why hiding ends without anything
    // being cleared.
    QTRY_COMPARE(m_prefs->getString("occasion_dismissed"), QStringLiteral("2025-11-07"));
    QTRY_VERIFY(!banner->findChild<SoftCard*>("home-occasion"));

    // Stands for a restart: window and scope are new, the preferences are the same. The old window
    // is dropped first because its banner still refers to the old scope.
    m_window.reset();
    m_scope = makeScope();
    banner = makeBanner();
    QCOMPARE(banner->shownOccasion(), std::nullopt);

    *m_now = QDateTime(kFriday.addDays(7), QTime(8, 0));
    // Writing to *m_now notifies nobody, so the banner is told to look again. The saved day is 7
    // November and the clock now says the 14th, so the card returns.
    banner->rebuild();
    QCOMPARE(banner->shownOccasion(), Occasion::friday);
}

// A change of the interface language rewrites the card in the new language,
// as the rest of the page does.
void TestOccasionBanner::followsTheLanguage()
{
    auto* banner = makeBanner();
    QCOMPARE(labelText(banner, "occasionBodyLabel"), QStringLiteral("Read Surah Al-Kahf today"));
    runTask(m_scope->notifier(localeControllerProvider).set(QStringLiteral("ar")));
    // Waits for any change first; the lines below then check that the new text is Arabic.
    QTRY_VERIFY(labelText(banner, "occasionBodyLabel") != QStringLiteral("Read Surah Al-Kahf today"));
    const QString arabic = labelText(banner, "occasionBodyLabel");
    // U+0627 is the letter alef, so the text must be in Arabic script and not merely different
    // from the English.
    QVERIFY(arabic.contains(QChar(0x0627)));
    // The tooltip has to change with the labels. Its expected text comes from the Arabic
    // localizations, not from a copy kept here.
    QCOMPARE(VELU_FIND(QAbstractButton, banner, "home-occasion-dismiss")->toolTip(),
             lookupAppLocalizations(QStringLiteral("ar")).occasionHideToday());
    runTask(m_scope->notifier(localeControllerProvider).set(QStringLiteral("en")));
    QTRY_COMPARE(labelText(banner, "occasionBodyLabel"), QStringLiteral("Read Surah Al-Kahf today"));
}

void TestOccasionBanner::tapLeadsToTheOccasionsPage()
{
    auto* banner = makeBanner();
    // Read from the banner's own scope, so this is the router that the tap moves.
    auto router = m_scope->read(routerProvider);
    auto* card = banner->findChild<SoftCard*>("home-occasion");
    // Aimed near the left edge at half height, away from the centre that a click without a point
    // would use.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, card->height() / 2));
    QTRY_COMPARE(router->location(), QStringLiteral("/quran/18"));
}

void TestOccasionBanner::pictures_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    // Three languages in two themes make six rows. addRow() builds each name from its format.
    for (const char* lang : {"en", "ar", "ur"}) {
        QTest::addRow("%s light", lang) << QString::fromLatin1(lang) << false;
        QTest::addRow("%s dark", lang) << QString::fromLatin1(lang) << true;
    }
}

// Renders the Friday banner for looking at (build/shots/occasion_banner).
void TestOccasionBanner::pictures()
{
    QFETCH(QString, language);
    QFETCH(bool, dark);
    // Saved before the banner is built, as a language chosen in an earlier run would be.
    runTask(m_prefs->setString("locale", language));
    applyApplicationTheme(buildPaletteTheme(dark ? VeluPalette::dark() : VeluPalette::beige()));
    // This bare window has no page around it to set the direction, so it is derived from the
    // language and passed in.
    auto* banner = makeBanner(directionOf(language));
    m_window->setAutoFillBackground(true);
    QPalette p = m_window->palette();
    // The window is painted in the theme's background colour; otherwise the banner would stand on
    // the default window colour in the picture.
    p.setColor(QPalette::Window, paletteOf(m_window.get()).background);
    m_window->setPalette(p);
    // Without an occasion the picture would be saved all the same, only empty.
    QVERIFY(banner->shownOccasion());
    const QString dir = QStringLiteral(VELU_BUNDLE_DIR "/../shots/occasion_banner");
    // Saving an image does not create folders, so the path is made first.
    QDir().mkpath(dir);
    QVERIFY(m_window->grab().toImage().save(
        QStringLiteral("%1/%2-%3.png").arg(dir, language, dark ? QStringLiteral("dark") : QStringLiteral("light"))));
}

// One banner of each occasion, to look at their icons.
void TestOccasionBanner::everyOccasionPicture()
{
    QWidget window;
    window.resize(420, 560);
    window.setAutoFillBackground(true);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, paletteOf(&window).background);
    window.setPalette(p);
    auto* layout = new QVBoxLayout(&window);
    // Each banner keeps a reference to its scope, so every scope is held here until the banners
    // are deleted at the end.
    std::vector<std::unique_ptr<Scope>> scopes;
    QSet<int> seen;
    // Walks through 2026 and takes the first day of each occasion, stopping once all six have been
    // seen.
    for (QDate d(2026, 1, 1); d < QDate(2027, 1, 1) && seen.size() < 6; d = d.addDays(1)) {
        const auto o = occasionOn(d);
        if (!o || seen.contains(int(*o)))
            continue;
        seen.insert(int(*o));
        *m_now = QDateTime(d, QTime(10, 0));
        // All the scopes share one clock, so it is set just before each banner is built and the
        // result is compared before the next day moves it.
        scopes.push_back(makeScope());
        auto* banner = new OccasionBanner(*scopes.back(), &window);
        QCOMPARE(banner->shownOccasion(), o);
        layout->addWidget(banner);
    }
    // A year that lacked one of the occasions would leave the picture incomplete, so the count is
    // checked before anything is drawn.
    QCOMPARE(seen.size(), 6);
    layout->addStretch();
    window.show();
    // Gives the layout and the first paint a chance to run before the window is grabbed.
    QCoreApplication::processEvents();
    const QString dir = QStringLiteral(VELU_BUNDLE_DIR "/../shots/occasion_banner");
    QDir().mkpath(dir);
    QVERIFY(window.grab().toImage().save(dir + QStringLiteral("/every-occasion.png")));
    // Locals are destroyed in reverse order, so the scopes would go before the window and its
    // banners. Deleting the banners here keeps them from outliving the scopes they refer to.
    qDeleteAll(window.findChildren<OccasionBanner*>());
}

QTEST_MAIN(TestOccasionBanner)
#include "test_occasion_banner.moc"
