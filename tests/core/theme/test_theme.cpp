/*
 * Checks the colour palettes, the stored theme choice, the type scale and the way a change of
 * theme reaches the application. The path runs from the "theme" text in a PreferenceStore, through
 * themeChoiceProvider in a Scope, to AppTheme, which combines the choice with SystemAppearance and
 * sets the palette that paletteOf reads. Tests that store a choice use a temporary folder of their
 * own. The application palette, the system override and the reduced-motion switch are shared by
 * the whole process, so slot order matters and the tests that change the last two set them back.
 */
#include "core/prefs/preference_store.h"
#include "core/theme/fonts.h"
#include "core/theme/system_appearance.h"
#include "core/theme/theme_controller.h"
#include "core/ui/motion.h"
#include "core/ui/theme/app_theme.h"
#include "core/ui/theme/palette_theme.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using velu::test::runTask;

using namespace velu;

namespace {

// Gives a scope whose providers read the given store, so two scopes over two stores can play the
// runs before and after a restart.
std::unique_ptr<Scope> scopeWith(const PreferenceStorePtr& prefs)
{
    return std::make_unique<Scope>(std::vector<Override>{sharedPreferencesProvider.overrideWithValue(prefs)});
}

// HexRgb leaves out the alpha, which is why palettesAreAsTabled checks it separately; upper case
// matches the spelling of the table.
QStringList hexRoles(const VeluPalette& p)
{
    QStringList out;
    for (const QColor& c : p.roles())
        out << c.name(QColor::HexRgb).toUpper();
    return out;
}

}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(registerAppFonts());
        // With motion reduced a theme change is complete as soon as the call returns, and
        // systemChoiceFollowsSimulatedChange compares palettes straight after each change on that
        // ground.
        QVERIFY(reducedMotion());  // tests run with VELU_REDUCED_MOTION=1
    }

    // Runs before any application theme is applied: a plain colour scheme
    // without the palette extension gives the light or the dark palette.
    void paletteOfPlainSchemeFollowsItsBrightness()
    {
        QWidget plain;
        QCOMPARE(paletteOf(&plain).kind, PaletteKind::light);
        QPalette dark;
        // Only the Window colour is changed, so this colour alone has to tip the result from light
        // to dark.
        dark.setColor(QPalette::Window, QColor("#101010"));
        plain.setPalette(dark);
        QCOMPARE(paletteOf(&plain).kind, PaletteKind::dark);
    }

    void palettesAreAsTabled_data()
    {
        // The kind is both the enum value and the position in VeluPalette::kinds(). Each roles
        // text holds 14 colours in the order of roleNames(): for "light" the first, #F7F4EC, is
        // the background and the last, #E8EDE3, the highlight. The space at the end of the first
        // literal is needed, as the two halves are joined and then split at spaces.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("roles");
        QTest::newRow("light") << 0 << false
                               << "#F7F4EC #EFEADF #E4DDCF #1F2721 #575E58 #1C4B3F #FFFFFF #C5A46D #7D5F2C #17734A "
                                  "#B42318 #FFFDF8 #1C4B3F #E8EDE3";
        QTest::newRow("dark") << 1 << true
                              << "#0F1714 #1C2924 #2A3A33 #EEF1EA #B4BEB6 #8FC7A9 #0F1714 #C5A46D #D9BE8A #5FD39B "
                                 "#F97066 #16211C #000000 #22332B";
        QTest::newRow("beige") << 2 << false
                               << "#F4EEE3 #EAE1D0 #DDD0B9 #2A241D #5C5348 #7A5A2B #FFFFFF #B8955A #75562A #17734A "
                                  "#B42318 #FFFCF7 #7A5A2B #EBDDC4";
        QTest::newRow("green") << 3 << false
                               << "#F3F6F2 #E7EFE9 #DDE6DF #1E2A23 #56635B #2F6B4F #FFFFFF #8DB39C #2F6B4F #067647 "
                                  "#B42318 #FFFFFF #2F6B4F #E3EEE6";
        QTest::newRow("sepia") << 4 << false
                               << "#F4ECD8 #EADFC4 #DCCDAA #2B2118 #5E4E3A #6B4E1F #FFFFFF #A98248 #6B4E1F #067647 "
                                  "#B42318 #FBF6EA #6B4E1F #E6D7B5";
        QTest::newRow("contrast") << 5 << false
                                  << "#FFFFFF #F2F2F2 #8A8A8A #000000 #333333 #0B4D33 #FFFFFF #0B4D33 #0B4D33 "
                                     "#05603A #A3130F #FFFFFF #000000 #E0EEE5";
    }
    void palettesAreAsTabled()
    {
        QFETCH(int, kind);
        QFETCH(bool, dark);
        QFETCH(QString, roles);
        const VeluPalette& p = VeluPalette::of(PaletteKind(kind));
        // Ties the list order to the enum values, so a kind inserted in the middle of either one
        // fails here.
        QCOMPARE(VeluPalette::kinds().at(kind), PaletteKind(kind));
        QCOMPARE(int(p.kind), kind);
        QCOMPARE(p.isDark(), dark);
        QCOMPARE(hexRoles(p), roles.split(' '));
        for (const QColor& c : p.roles())
            QCOMPARE(c.alpha(), 255);
    }

    void roleNamesInOrder()
    {
        // The colour rows of palettesAreAsTabled carry no names, so this order is what gives each
        // of their positions a meaning.
        QCOMPARE(VeluPalette::roleNames(),
                 (QStringList{"background", "tint", "line", "ink", "inkMuted", "primary", "onPrimary", "accent",
                              "secondary", "tertiary", "error", "card", "shadow", "highlight"}));
    }

    void choiceMappings_data()
    {
        // The choice number is the enum value and the place in allThemeChoices(). The "light"
        // column is the palette used while the mode is not dark; for the dark choice it is the
        // dark palette too, so that choice has no light side.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("light");
        QTest::addColumn<int>("mode");
        QTest::newRow("system") << 0 << "system" << int(PaletteKind::beige) << int(ThemeMode::system);
        QTest::newRow("beige") << 1 << "beige" << int(PaletteKind::beige) << int(ThemeMode::light);
        QTest::newRow("light") << 2 << "light" << int(PaletteKind::light) << int(ThemeMode::light);
        QTest::newRow("dark") << 3 << "dark" << int(PaletteKind::dark) << int(ThemeMode::dark);
        QTest::newRow("green") << 4 << "green" << int(PaletteKind::green) << int(ThemeMode::light);
    }
    void choiceMappings()
    {
        QFETCH(int, choice);
        QFETCH(QString, name);
        QFETCH(int, light);
        QFETCH(int, mode);
        const auto c = ThemeChoice(choice);
        QCOMPARE(allThemeChoices().at(choice), c);
        QCOMPARE(themeChoiceName(c), name);
        // The name must lead back to the same choice, because the name is the text kept in the
        // preferences.
        QCOMPARE(themeChoiceFromName(name), std::optional<ThemeChoice>(c));
        QCOMPARE(int(lightPalette(c)), light);
        QCOMPARE(int(themeMode(c)), mode);
    }

    void effectivePaletteBySystemSetting()
    {
        // The flag tells whether the system is dark. It decides only for the system choice: green
        // stays green on a dark system, and dark stays dark on a light one.
        QCOMPARE(effectivePalette(ThemeChoice::system, false), PaletteKind::beige);
        QCOMPARE(effectivePalette(ThemeChoice::system, true), PaletteKind::dark);
        QCOMPARE(effectivePalette(ThemeChoice::green, true), PaletteKind::green);
        QCOMPARE(effectivePalette(ThemeChoice::dark, false), PaletteKind::dark);
    }

    // The stored text must be exactly a value name; anything else reads as beige.
    void storedChoiceReads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // A null text stands for a store in which the key was never written; the test then skips
        // the write.
        QTest::newRow("absent") << QString() << int(ThemeChoice::beige);
        QTest::newRow("capitalised") << "Dark" << int(ThemeChoice::beige);
        QTest::newRow("unknown") << "purple" << int(ThemeChoice::beige);
        QTest::newRow("green") << "green" << int(ThemeChoice::green);
        QTest::newRow("system") << "system" << int(ThemeChoice::system);
    }
    void storedChoiceReads()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("prefs.json"));
        // isNull, not isEmpty: an empty text would be a stored value, while null means that
        // nothing is stored.
        if (!stored.isNull())
            QVERIFY(runTask(prefs->setString("theme", stored)));
        auto scope = scopeWith(prefs);
        QCOMPARE(int(scope->read(themeChoiceProvider)), expected);
    }

    // Written first, then published; a new scope on the reopened file reads it back.
    void choiceSurvivesRestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.json");
        {
            // The inner block ends the first store and scope before the file is opened again, so
            // the second read can't be answered from their memory.
            auto prefs = PreferenceStore::open(path);
            auto scope = scopeWith(prefs);
            QList<ThemeChoice> published;
            scope->listen(themeChoiceProvider, [&](const ThemeChoice&, const ThemeChoice& next) {
                published << next;
                // The store is read at the moment of publishing, so a choice announced before it
                // was written would fail here.
                QCOMPARE(prefs->getString("theme").value_or(""), QStringLiteral("dark"));
            });
            runTask(scope->notifier(themeChoiceProvider).set(ThemeChoice::dark));
            // Exactly one notice is expected; a second one for the same choice would make the list
            // longer.
            QCOMPARE(published, QList<ThemeChoice>{ThemeChoice::dark});
        }
        auto reopened = PreferenceStore::open(path);
        auto scope = scopeWith(reopened);
        QCOMPARE(scope->read(themeChoiceProvider), ThemeChoice::dark);
    }

    void failedWritePublishesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("prefs");
        QVERIFY(QDir().mkpath(folder));
        auto prefs = PreferenceStore::open(folder + "/prefs.json");
        auto scope = scopeWith(prefs);
        // Reads the choice before the folder is broken, so the provider already holds beige and
        // the last check shows that the failed write left it alone.
        QCOMPARE(scope->read(themeChoiceProvider), ThemeChoice::beige);
        // The folder turns into a file: no write can land any more.
        QVERIFY(QDir(folder).removeRecursively());
        // An empty file now has the folder's name, so "prefs/prefs.json" has a parent that is no
        // directory and can't be created as one.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // QCoro 0.8's waitFor never returns when the awaited task throws, so
        // the failure is caught inside a task of our own.
        auto attempt = [&]() -> QCoro::Task<bool> {
            // True means that set() threw a std::runtime_error, false that it finished; the test
            // needs true, so a silently lost write fails as well.
            try {
                co_await scope->notifier(themeChoiceProvider).set(ThemeChoice::green);
            } catch (const std::runtime_error&) {
                co_return true;
            }
            co_return false;
        };
        QVERIFY(runTask(attempt()));
        QCOMPARE(scope->read(themeChoiceProvider), ThemeChoice::beige);
    }

    void everyThemeCarriesItsPalette_data()
    {
        QTest::addColumn<int>("kind");
        for (PaletteKind kind : VeluPalette::kinds())
            QTest::newRow(qPrintable(paletteKindName(kind))) << int(kind);
    }
    void everyThemeCarriesItsPalette()
    {
        QFETCH(int, kind);
        const VeluPalette& palette = VeluPalette::of(PaletteKind(kind));
        const PaletteTheme theme = buildPaletteTheme(palette);
        QCOMPARE(theme.palette(), palette);
        // A few standard roles stand for the mapping from palette to QPalette: background to
        // Window, ink to Text and primary to Highlight.
        QCOMPARE(theme.colorScheme.color(QPalette::Window), palette.background);
        QCOMPARE(theme.colorScheme.color(QPalette::Text), palette.ink);
        QCOMPARE(theme.colorScheme.color(QPalette::Highlight), palette.primary);
        QCOMPARE(theme.font.family(), kInterfaceFontFamily);
        // Widgets are styled through a veluRole property, so each role needs its selector in the
        // sheet. This is a text search: it shows that a selector is present, not what its rule
        // sets.
        for (const char* role : {"divider", "appBar", "appBarTitle", "filled", "outlined", "text", "chip", "sheet",
                                 "dialog", "navigationBar"})
            QVERIFY2(theme.styleSheet.contains(QStringLiteral("veluRole=\"%1\"").arg(role)), role);
        QVERIFY(theme.styleSheet.contains("QLineEdit"));
        QVERIFY(theme.styleSheet.contains(palette.card.name()));
        QVERIFY(theme.styleSheet.contains("border-radius: 24px"));
        QVERIFY(theme.styleSheet.contains("border-radius: 16px"));
    }

    void typeScale_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<qreal>("lineHeight");
        // One step of pixel size, weight and line height per style, in enum order: style 7 takes
        // {20, 600, 1.25} and style 11 takes {12, 400, 1.5}. A style added to the enum needs its
        // step at the same place, since the table is indexed by the enum value.
        const QList<std::tuple<int, int, qreal>> steps{
            {36, 600, 1.25}, {36, 600, 1.25}, {36, 600, 1.25}, {24, 600, 1.25}, {24, 600, 1.25},
            {24, 600, 1.25}, {24, 600, 1.25}, {20, 600, 1.25}, {14, 500, 1.5},  {14, 500, 1.5},
            {14, 500, 1.5},  {12, 400, 1.5},  {16, 400, 1.5},  {16, 400, 1.5},  {12, 400, 1.5}};
        for (TextStyle s : allTextStyles()) {
            const auto [size, weight, line] = steps[int(s)];
            QTest::newRow(qPrintable(textStyleName(s))) << int(s) << size << weight << line;
        }
    }
    void typeScale()
    {
        QFETCH(int, style);
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(qreal, lineHeight);
        QCOMPARE(allTextStyles().size(), 15);
        const TextStyleSpec shape = textStyle(TextStyle(style));
        QCOMPARE(shape.font.pixelSize(), size);
        QCOMPARE(int(shape.font.weight()), weight);
        QCOMPARE(shape.lineHeight, lineHeight);
        QCOMPARE(shape.font.family(), kInterfaceFontFamily);
        // family() above only repeats the requested name; this asks which face the style really
        // gets.
        QVERIFY(QRawFont::fromFont(shape.font).familyName().startsWith("Velu Sans Arabic", Qt::CaseInsensitive));
    }

    // Figures are tabular in every style, for all three digit sets: a clock
    // does not change width as it ticks.
    void digitsShareOneAdvanceInEveryStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("zero");
        for (TextStyle s : allTextStyles()) {
            // The three sets start at the Latin, Arabic-Indic and Extended Arabic-Indic zero; with
            // 15 styles that makes 45 rows.
            for (int zero : {0x30, 0x660, 0x6F0})
                QTest::addRow("%s-%04X", qPrintable(textStyleName(s)), zero) << int(s) << zero;
        }
    }
    void digitsShareOneAdvanceInEveryStyle()
    {
        QFETCH(int, style);
        QFETCH(int, zero);
        const QFontMetricsF metrics(textFont(TextStyle(style)));
        const qreal first = metrics.horizontalAdvance(QChar(char16_t(zero)));
        // Without this, digits that all measure zero would count as equal.
        QVERIFY(first > 0);
        for (int i = 1; i < 10; ++i)
            QCOMPARE(metrics.horizontalAdvance(QChar(char16_t(zero + i))), first);
        // "11" against "88" in the row's digit set: a narrow and a wide digit, doubled so that
        // kerning between neighbours would show, which single characters can't.
        QString clock = QString(QChar(char16_t(zero + 1))) + QChar(char16_t(zero + 1));
        QString wide = QString(QChar(char16_t(zero + 8))) + QChar(char16_t(zero + 8));
        QCOMPARE(metrics.horizontalAdvance(clock), metrics.horizontalAdvance(wide));
    }

    // A reading surface carries its own palette for its subtree.
    void surfacePaletteWinsBelowIt()
    {
        QWidget root;
        auto* surface = new QWidget(&root);
        auto* inner = new QWidget(surface);
        // The palette is set on the parent and read on its child, so the test covers inheritance
        // and not just the widget it was applied to.
        applyPaletteSurface(surface, VeluPalette::sepia());
        QCOMPARE(paletteOf(inner).kind, PaletteKind::sepia);
        QCOMPARE(inner->palette().color(QPalette::Window), VeluPalette::sepia().background);
        clearPaletteSurface(surface);
        // Only "not sepia" is asked, as what shows instead is the application's palette, which
        // depends on the themes applied earlier in the process.
        QVERIFY(paletteOf(inner).kind != PaletteKind::sepia);
    }

    // "system" follows the operating system live, without a restart.
    void systemChoiceFollowsSimulatedChange()
    {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("prefs.json"));
        QVERIFY(runTask(prefs->setString("theme", "system")));
        auto scope = scopeWith(prefs);
        // Set before AppTheme is built, so its first target comes from a known setting and not
        // from the desktop the test runs on.
        SystemAppearance::instance().setOverride(true);
        AppTheme theme(*scope);
        QCOMPARE(theme.target(), PaletteKind::dark);
        // A null widget asks for the application-wide palette, the one AppTheme sets.
        QCOMPARE(paletteOf(nullptr).kind, PaletteKind::dark);
        QCOMPARE(QGuiApplication::palette().color(QPalette::Window), VeluPalette::dark().background);
        SystemAppearance::instance().setOverride(false);
        QCOMPARE(theme.target(), PaletteKind::beige);
        // Compares the whole palette: a blend carries its target's kind from early on, so the kind
        // alone would not prove that the change is complete.
        QCOMPARE(paletteOf(nullptr), VeluPalette::beige());
        // A fixed choice ignores the system.
        runTask(scope->notifier(themeChoiceProvider).set(ThemeChoice::green));
        SystemAppearance::instance().setOverride(true);
        QCOMPARE(theme.target(), PaletteKind::green);
        // The instance outlives this test, so the override is cleared for those that follow.
        SystemAppearance::instance().setOverride(std::nullopt);
    }

    // With motion on, a change blends over 200 ms and ends on the new palette;
    // with reduced motion it switches at once.
    void themeChangeAnimatesUnlessMotionIsReduced()
    {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("prefs.json"));
        auto scope = scopeWith(prefs);
        AppTheme theme(*scope);
        // Nothing is stored yet, so the blend below starts from the default, beige.
        QCOMPARE(paletteOf(nullptr), VeluPalette::beige());

        // Must come before the choice is set, as the switch decides whether that change is
        // animated.
        setReducedMotion(false);
        QSignalSpy frames(&theme, &AppTheme::paletteChanged);
        runTask(scope->notifier(themeChoiceProvider).set(ThemeChoice::dark));
        QVERIFY(theme.isAnimating());
        // The choice is already written and published, yet the colours are still on their way.
        QVERIFY(paletteOf(nullptr) != VeluPalette::dark());
        QTRY_VERIFY(!theme.isAnimating());
        QCOMPARE(paletteOf(nullptr), VeluPalette::dark());
        // One signal could be a plain jump to the end; two or more show that steps in between were
        // published.
        QVERIFY(frames.count() >= 2);

        // Puts back the setting initTestCase expects and tests the immediate switch with it.
        setReducedMotion(true);
        runTask(scope->notifier(themeChoiceProvider).set(ThemeChoice::light));
        QVERIFY(!theme.isAnimating());
        QCOMPARE(paletteOf(nullptr), VeluPalette::light());
        QCOMPARE(motionDuration(200), 0);
    }

    void blendEndsOnTarget()
    {
        const VeluPalette half = blendPalettes(VeluPalette::light(), VeluPalette::dark(), 0.5);
        // A blend takes the kind of its target even halfway, while its colours belong to neither
        // end.
        QCOMPARE(half.kind, PaletteKind::dark);
        QVERIFY(half.background != VeluPalette::light().background);
        QVERIFY(half.background != VeluPalette::dark().background);
        // The last step must equal the target in every field, or a finished change would leave the
        // application on a palette that is nearly dark but compares unequal.
        QCOMPARE(blendPalettes(VeluPalette::light(), VeluPalette::dark(), 1.0), VeluPalette::dark());
    }
};

// Palettes, fonts and QWidget need a full application object, so this is not the GUI-less main.
QTEST_MAIN(ThemeTest)
#include "test_theme.moc"
