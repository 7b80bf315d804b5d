/*
 * Checks how the Quran text settings and the reading mode are read from, published over and
 * written to a preference file. Each case gets an empty store in a new temporary directory and a
 * Scope whose preferences provider is overridden with that store. Changes go through the
 * notifiers; what reached the disk is seen by opening a second store on the same path. The later
 * cases check pure functions of the settings: font scaling, layout changes and palettes.
 */
#include "core/prefs/preference_store.h"
#include "features/quran/application/quran_text_settings_controller.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using test::errorAs;
using test::failureOf;
using test::runTask;

// QTest carries column values as meta-types, so the enum is declared as one for the "font" column.
Q_DECLARE_METATYPE(QuranFont)

class QuranTextSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this before each function and also before each data row, so no row sees what an
    // earlier one stored.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath("prefs.json");
        m_prefs = PreferenceStore::open(m_path);
    }

    // An empty store gives the documented defaults.
    void emptyStoreReadsAsDefaults()
    {
        Scope scope = makeScope();
        const QuranTextSettings s = scope.read(quranTextSettingsProvider);
        QCOMPARE(s.font, QuranFont::amiriQuran);
        QCOMPARE(s.size, 28.0);
        QVERIFY(s.ruled);
        QCOMPARE(s.spacing, QuranLineSpacing::normal);
        QVERIFY(s.frame);
        QCOMPARE(s.pageTurn, QuranPageTurn::paper);
        QVERIFY(s.pageSound);
        QCOMPARE(scope.read(readingModeProvider), ReadingMode::app);
        // Ties the provider's defaults to those of the struct, so the two cannot drift apart.
        QCOMPARE(s, QuranTextSettings{});
    }

    // Stored values that name nothing, or a size out of range, read as defaults or clamped.
    void storedValuesAreCheckedOnReading()
    {
        runTask(m_prefs->setString("quran_font", "comicSans"));
        // 60 is above the upper bound and reads as 44.0: a size is clamped to the nearest bound,
        // while an unknown name falls back to the default.
        runTask(m_prefs->setInt("quran_font_size", 60));
        runTask(m_prefs->setString("quran_line_spacing", "double"));
        runTask(m_prefs->setString("quran_page_turn", "curl"));
        runTask(m_prefs->setString("reading_mode", "dark"));
        Scope scope = makeScope();
        const QuranTextSettings s = scope.read(quranTextSettingsProvider);
        QCOMPARE(s.font, QuranFont::amiriQuran);
        QCOMPARE(s.size, 44.0);
        QCOMPARE(s.spacing, QuranLineSpacing::normal);
        QCOMPARE(s.pageTurn, QuranPageTurn::paper);
        QCOMPARE(scope.read(readingModeProvider), ReadingMode::app);
    }

    void sizeSteps_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("expected");
        // One step is 2: 23 + 2 = 25 and 28 - 2 = 26. 43 + 2 = 45 is cut to 44, and 22 - 2 = 20 is
        // raised to 22. The last row takes no step, so its 22 comes from the clamping alone.
        QTest::newRow("23 + 1 step") << 23 << 1 << 25.0;
        QTest::newRow("28 - 1 step") << 28 << -1 << 26.0;
        QTest::newRow("43 clamps at 44") << 43 << 1 << 44.0;
        QTest::newRow("44 stays 44") << 44 << 1 << 44.0;
        QTest::newRow("22 stays 22") << 22 << -1 << 22.0;
        QTest::newRow("10 reads 22") << 10 << 0 << 22.0;
    }
    // step publishes size + 2·delta clamped to 22..44 and stores it rounded, even when unchanged.
    void sizeSteps()
    {
        QFETCH(int, stored);
        QFETCH(int, delta);
        QFETCH(double, expected);
        runTask(m_prefs->setInt("quran_font_size", stored));
        Scope scope = makeScope();
        // This read must come before the key is removed, so that the notifier already holds the
        // stored size; afterwards it would start from the default 28.
        scope.read(quranTextSettingsProvider);
        // With the key gone, only a write by step can bring it back. Without this, the row "44
        // stays 44" would pass even if step skipped the write.
        runTask(m_prefs->remove("quran_font_size"));
        runTask(scope.notifier(quranTextSettingsProvider).step(delta));
        QCOMPARE(scope.read(quranTextSettingsProvider).size, expected);
        // A new store on the same path reads the file and not the memory of m_prefs.
        QCOMPARE(PreferenceStore::open(m_path)->getInt("quran_font_size"), std::optional<qint64>(qint64(expected)));
    }

    // Every setter publishes at once, then its key survives a new store (a restart).
    void settersPublishThenPersist()
    {
        {
            Scope scope = makeScope();
            auto& c = scope.notifier(quranTextSettingsProvider);
            // The task is held instead of run to its end, so the next line can look at the state
            // before the write is waited for.
            auto task = c.setFont(QuranFont::lateef);
            QCOMPARE(scope.read(quranTextSettingsProvider).font, QuranFont::lateef);  // before the write lands
            runTask(std::move(task));
            runTask(c.setRuled(false));
            runTask(c.setSpacing(QuranLineSpacing::relaxed));
            runTask(c.setFrame(false));
            runTask(c.setPageTurn(QuranPageTurn::slide));
            runTask(c.setPageSound(false));
            runTask(scope.notifier(readingModeProvider).set(ReadingMode::night));
        }
        m_prefs = PreferenceStore::open(m_path);
        Scope scope = makeScope();
        const QuranTextSettings s = scope.read(quranTextSettingsProvider);
        // The values stand in field order: font, size, ruled, spacing, frame, page turn, page
        // sound. Size was not set, so it is still the default 28.
        QCOMPARE(s, (QuranTextSettings{QuranFont::lateef, 28, false, QuranLineSpacing::relaxed, false,
                                       QuranPageTurn::slide, false}));
        QCOMPARE(scope.read(readingModeProvider), ReadingMode::night);
        // Enum values are stored by name. Renaming one would make saved files fall back to the
        // default, as "comicSans" does above.
        QCOMPARE(m_prefs->getString("quran_font"), std::optional<QString>("lateef"));
        QCOMPARE(m_prefs->getString("reading_mode"), std::optional<QString>("night"));
    }

    // A write that cannot land fails the setter; the published state stays.
    void failedWriteSurfacesFromTheSetter()
    {
        // A plain file takes the place of the directory that the store's path needs, so the
        // preference file cannot be created there. Unlike removed permissions, this also holds for
        // a privileged user.
        QFile blocker(m_dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_prefs = PreferenceStore::open(m_dir->filePath("blocker/prefs.json"));
        Scope scope = makeScope();
        // After the failed write, ruled reads as the default true again and not as the false that
        // was asked for.
        const auto error = failureOf(scope.notifier(quranTextSettingsProvider).setRuled(false));
        QVERIFY(errorAs<PreferenceWriteError>(error));
        // Nothing was saved: the settings read as the file (here, the defaults) has them.
        QCOMPARE(scope.read(quranTextSettingsProvider).ruled, QuranTextSettings{}.ruled);
        QVERIFY(errorAs<PreferenceWriteError>(failureOf(scope.notifier(readingModeProvider).set(ReadingMode::sepia))));
        QVERIFY(scope.read(readingModeProvider) != ReadingMode::sepia);
    }

    void fontsScaleTheSize_data()
    {
        QTest::addColumn<QuranFont>("font");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("pixels");
        // The pixel size is the chosen size times a factor for the font, here with the default
        // size 28: Lateef gives 28 × 1.3 = 36.4, Harmattan 28 × 1.05 = 29.4, and the other three
        // keep 28.
        QTest::newRow("amiri") << QuranFont::amiriQuran << "AmiriQuran" << 28.0;
        QTest::newRow("scheherazade") << QuranFont::scheherazadeNew << "ScheherazadeNew" << 28.0;
        QTest::newRow("noto") << QuranFont::notoNaskhArabic << "NotoNaskhArabic" << 28.0;
        QTest::newRow("lateef") << QuranFont::lateef << "Lateef" << 36.4;
        QTest::newRow("harmattan") << QuranFont::harmattan << "Harmattan" << 29.4;
    }
    void fontsScaleTheSize()
    {
        QFETCH(QuranFont, font);
        QFETCH(QString, family);
        QFETCH(double, pixels);
        const QuranTextSettings s = QuranTextSettings{}.copyWith({.font = font});
        QCOMPARE(quranFontFamily(font), family);
        // Products such as 28 × 1.3 are not exact in binary, so the comparison allows for
        // rounding.
        QVERIFY(qFuzzyCompare(s.fontPixelSize(), pixels));
        // The name written to the store must lead back to the same font, or a saved choice would
        // be lost on the next start.
        QCOMPARE(quranFontByName(quranFontName(font)), std::optional<QuranFont>(font));
    }

    // Only font, size, ruled, spacing and frame lay text out.
    void layoutFieldsAreTheFirstFive()
    {
        // Each line changes one field to a value other than its default, such as size 30 against
        // 28; the default itself would count as no change and prove nothing.
        const QuranTextSettings base;
        QVERIFY(!base.copyWith({.pageTurn = QuranPageTurn::slide}).changesLayoutFrom(base));
        QVERIFY(!base.copyWith({.pageSound = false}).changesLayoutFrom(base));
        QVERIFY(base.copyWith({.ruled = false}).changesLayoutFrom(base));
        QVERIFY(base.copyWith({.frame = false}).changesLayoutFrom(base));
        QVERIFY(base.copyWith({.size = 30}).changesLayoutFrom(base));
        QVERIFY(base.copyWith({.spacing = QuranLineSpacing::compact}).changesLayoutFrom(base));
        QVERIFY(base.copyWith({.font = QuranFont::lateef}).changesLayoutFrom(base));
    }

    void readingPalettes()
    {
        // The app mode has no palette of its own and gives an empty result, so callers test it
        // before dereferencing. Night maps to the dark kind.
        QVERIFY(!readingPaletteOf(ReadingMode::app));
        QCOMPARE(readingPaletteOf(ReadingMode::sepia)->kind, PaletteKind::sepia);
        QCOMPARE(readingPaletteOf(ReadingMode::night)->kind, PaletteKind::dark);
        QCOMPARE(readingPaletteOf(ReadingMode::contrast)->kind, PaletteKind::contrast);
    }

private:
    // The override takes the store m_prefs points to at this moment, so a case that replaces
    // m_prefs makes its scope afterwards.
    Scope makeScope() { return Scope({sharedPreferencesProvider.overrideWithValue(m_prefs)}); }

    // Owns the directory and deletes it from disk when replaced by the next init or destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    PreferenceStorePtr m_prefs;
};

QTEST_GUILESS_MAIN(QuranTextSettingsTest)
#include "test_quran_text_settings.moc"
