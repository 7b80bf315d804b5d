/*
 * Exercises how verse text is composed, laid out, ruled, coloured and highlighted, from small
 * formatting helpers up to whole widgets. The layout tests build a span from a style and a verse
 * with its marker, lay it out at a chosen width, then query line rectangles, glyph runs or painted
 * pixels. The widget tests change state above the text (scope settings, recitation state, reading
 * mode) and check what reaches the span. They depend on the screen set-up that runs once before
 * the first test. Expected geometry is recomputed from font metrics rather than written down as
 * pixel values.
 */
#include "core/prefs/preference_store.h"
#include "core/theme/fonts.h"
#include "core/ui/theme/palette_theme.h"
#include "features/audio/application/recitation_controller.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_text_settings_controller.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/presentation/mushaf_segment.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/quran/presentation/surah_ornaments.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/tanzil_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using velu::test::runTask;

using namespace velu;

// Test data columns pass values through Qt's metatype system, so a type used with addColumn and
// QFETCH has to be known to it.
Q_DECLARE_METATYPE(Revelation)
Q_DECLARE_METATYPE(QuranFont)

namespace {

// Lets a test drive the recitation state the verse text follows.
class ScriptedRecitation : public RecitationController {
public:
    // Pushes a state straight into the controller, so a test reaches "playing verse 5" without any
    // playback.
    void script(RecitationState state) { setState(std::move(state)); }
};

// Counts the relayout events a dependent receives from its scope.
class ChangeCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The event type is obtained from the scope at run time, so it is compared here rather
        // than used as a switch case.
        if (event->type() == QuranTextScope::changeEventType())
            ++count;
        // Returning false lets the event go on to the watched widget. Returning true would swallow
        // it, and the text would not lay itself out again.
        return false;
    }
};

// The tests vary the reference and the text; the remaining fields hold the same filler for each
// verse.
Ayah ayah(int surah, int n, const QString& text)
{
    return Ayah{0, AyahRef{surah, n}, text, 1, 1};
}

const QString kBismillah = QStringLiteral("بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ");
const QString kLine = QStringLiteral("ذَٰلِكَ ٱلْكِتَٰبُ لَا رَيْبَ");

}  // namespace

class VerseTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    void ayahMarkerUsesArabicIndicDigits()
    {
        // The sign U+06DD comes first and the digits follow in reading order, most significant
        // first: 286 gives 2, 8, 6.
        QCOMPARE(ayahMarker(286), QString(QChar(0x06DD)) + QChar(0x0662) + QChar(0x0668) + QChar(0x0666));
        QCOMPARE(ayahMarker(5), QString(QChar(0x06DD)) + QChar(0x0665));
    }

    void surahMetaByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Revelation>("revelation");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // English changes the noun at one: 1 takes "ayah", 7 and 286 take "ayat".
        QTest::newRow("en 7") << "en" << Revelation::meccan << 7 << "Meccan, 7 ayat";
        QTest::newRow("en 1") << "en" << Revelation::meccan << 1 << "Meccan, 1 ayah";
        QTest::newRow("en medinan") << "en" << Revelation::medinan << 286 << "Medinan, 286 ayat";
        // In Arabic the last two digits choose the noun: 7, 103 (ending in 3) and 110 (ending in
        // 10) take the plural, while 11 and 111 take the singular. 1 and 2 are written as words
        // with no digit.
        QTest::newRow("ar 7") << "ar" << Revelation::meccan << 7 << "مكية، ٧ آيات";
        QTest::newRow("ar 1") << "ar" << Revelation::meccan << 1 << "مكية، آية واحدة";
        QTest::newRow("ar 2") << "ar" << Revelation::meccan << 2 << "مكية، آيتان";
        QTest::newRow("ar 11") << "ar" << Revelation::meccan << 11 << "مكية، ١١ آية";
        QTest::newRow("ar 111") << "ar" << Revelation::medinan << 111 << "مدنية، ١١١ آية";
        QTest::newRow("ar 110") << "ar" << Revelation::medinan << 110 << "مدنية، ١١٠ آيات";
        QTest::newRow("ar 103") << "ar" << Revelation::meccan << 103 << "مكية، ١٠٣ آيات";
        // Urdu has its own forms of the digits, separate code points from the Arabic ones, so ۷
        // here must not be replaced by the ٧ of the Arabic rows.
        QTest::newRow("ur 7") << "ur" << Revelation::meccan << 7 << "مکی، ۷ آیات";
        QTest::newRow("ur 1") << "ur" << Revelation::medinan << 1 << "مدنی، ۱ آیت";
    }
    void surahMetaByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(Revelation, revelation);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QWidget widget;
        // The language is taken from the widget's locale, so it has to be set before the text is
        // asked for.
        widget.setLocale(QLocale(language));
        const Surah surah{1, "الفاتحة", "Al-Fatihah", "The Opening", revelation, count};
        QCOMPARE(surahMeta(&widget, surah), expected);
    }

    // Only English shows the transliterated name.
    void surahNameByLanguage()
    {
        const Surah surah{1, "الفاتحة", "Al-Fatihah", "The Opening", Revelation::meccan, 7};
        QWidget widget;
        widget.setLocale(QLocale("en"));
        QCOMPARE(surahName(&widget, surah), QStringLiteral("Al-Fatihah"));
        widget.setLocale(QLocale("ur"));
        QCOMPARE(surahName(&widget, surah), QStringLiteral("الفاتحة"));
        widget.setLocale(QLocale("ar"));
        QCOMPARE(surahName(&widget, surah), QStringLiteral("الفاتحة"));
        // The widget still has the Arabic locale from the check above, which is why 12 comes out
        // in Arabic-Indic digits.
        QCOMPARE(digitsOf(&widget, 12), QStringLiteral("١٢"));
    }

    void gutterFollowsTheWidth()
    {
        // The step is at exactly 600, which already belongs to the wider gutter.
        QCOMPARE(readingGutter(599.9), 24.0);
        QCOMPARE(readingGutter(600.0), 48.0);
    }

    void cartoucheWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("expected");
        // The expected width is 0.62 of what is left after taking 28 off, capped at 240. For 300
        // that is 0.62 × 272 = 168.64; for 415.1 it is 0.62 × 387.1 = 240.002, just past the cap.
        QTest::newRow("300") << 300.0 << 0.62 * 272;
        QTest::newRow("415.1") << 415.1 << 240.0;
        QTest::newRow("1280") << 1280.0 << 240.0;
    }
    void cartoucheWidth()
    {
        QFETCH(double, width);
        QFETCH(double, expected);
        const QRectF r = SurahHeadpiece::cartoucheRect(width);
        // The width and centre come from floating-point products, so they are compared with a
        // relative tolerance; the height is a constant.
        QVERIFY(qFuzzyCompare(r.width(), expected));
        QCOMPARE(r.height(), 50.0);
        QVERIFY(qFuzzyCompare(r.center().x(), width / 2));
    }

    // A verse's marker ends the line its last word is on, at every width: the
    // space before it does not break (2:257 at size 32 once left it alone on
    // a line of its own).
    void markerStaysWithItsLastWord()
    {
        QString text;
        for (const test::TanzilVerse& verse : test::tanzilVerses(QStringLiteral("quran-uthmani.txt"))) {
            if (verse.ref == AyahRef{2, 257})
                text = verse.text;
        }
        // Stops here if the text source lacks the verse, since the positions below are counted
        // from the end of its text.
        QVERIFY(!text.isEmpty());
        const QuranTextStyle style{"AmiriQuran", 32, 2.0, Qt::black};
        const QuranSpan span{style, ayahSpans(VeluPalette::light(), text, ayahMarker(257))};
        RuledTextLayout layout(span, Qt::AlignLeading);
        // The laid-out string is the verse, one no-break space, then the marker, so the marker
        // begins one past the space at text.size(). For 257 it is four characters long: the sign
        // and three digits.
        const int markerAt = int(text.size()) + 1;
        const int markerLength = int(ayahMarker(257).size());
        // Steps of 3 from 240 to 1239 move the line breaks through many positions. The same layout
        // object is laid out again for each width.
        for (int width = 240; width <= 1240; width += 3) {
            layout.layout(width);
            const QList<QRectF> marker = layout.rangeRects(markerAt, markerLength);
            // The last letter stands for the last word: if it and the marker have the same top,
            // they are on the same line.
            const QList<QRectF> lastLetter = layout.rangeRects(int(text.size()) - 1, 1);
            QVERIFY(!marker.isEmpty() && !lastLetter.isEmpty());
            QVERIFY2(marker.first().y() == lastLetter.first().y(), qPrintable(QStringLiteral("width %1").arg(width)));
        }
    }

    // Three laid-out lines give three rules, each 0.55 × the line's descent
    // (scaled into the line box) below its baseline.
    void threeLinesGiveThreeRules()
    {
        const QuranTextStyle style{"AmiriQuran", 28, 2.0, Qt::black};
        // U+2028 forces a line break inside one paragraph, so the line count does not depend on
        // where words would wrap.
        const QString text = kLine + QChar(0x2028) + kLine + QChar(0x2028) + kLine;
        RuledText ruled(QuranSpan{style, {InlineSpan{text}}}, true, Qt::AlignLeading);
        // The height is asked for at the same width the widget then gets; another width could wrap
        // differently and leave the last line outside the image.
        ruled.resize(600, ruled.heightForWidth(600));
        QCOMPARE(ruled.lineCount(), 3);
        const QList<double> rules = ruled.ruleOffsets();
        QCOMPARE(rules.size(), 3);
        const QFontMetricsF metrics(style.font());
        const double box = 2.0 * 28;
        // The font's ascent and descent are scaled together to fill a line box of 2.0 × 28 = 56.
        const double scale = box / (metrics.ascent() + metrics.descent());
        for (int i = 0; i < 3; ++i) {
            // With an ascent of 40 and a descent of 30, say, the scale is 56 / 70 = 0.8 and the
            // first rule lies at 32 + 13.2 = 45.2, the next one 56 lower.
            const double expected = i * box + metrics.ascent() * scale + 0.55 * metrics.descent() * scale;
            QVERIFY2(qAbs(rules[i] - expected) < 0.01, qPrintable(QString::number(rules[i])));
        }
        // Three line boxes, and room below the last for its glyphs' descent,
        // which a line box smaller than the font leaves past the box.
        const double lastInk = 2 * box + metrics.ascent() * scale + metrics.descent();
        // The descent in lastInk is unscaled. With the same 40 and 30 it reaches 112 + 32 + 30 =
        // 174, past the three boxes' 168, so the ink decides the height; at a scale of 1 or more
        // the boxes do.
        QCOMPARE(ruled.height(), int(std::ceil(std::max(3 * box, lastInk))));

        // Painted across the whole width: the left end, where no glyph stands, shows every rule.
        QImage image(ruled.size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it needs a fill before the widget is drawn on it.
        image.fill(Qt::white);
        // Empty render flags leave out the window background, so the white fill stays wherever the
        // widget itself paints nothing.
        ruled.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // A rule at a fractional height can fall on either of two pixel rows or be shared by both,
        // so a tint in one of them is enough.
        for (const double y : rules)
            QVERIFY(qGray(image.pixel(1, int(y))) < 250 || qGray(image.pixel(1, int(y) + 1)) < 250);

        ruled.setRuled(false);
        QVERIFY(ruled.ruleOffsets().isEmpty());
        // Rendering draws over what is there, so the rules of the first picture must be cleared
        // before checking that none are drawn.
        image.fill(Qt::white);
        ruled.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        for (const double y : rules)
            QCOMPARE(image.pixel(1, int(y)), QColor(Qt::white).rgb());
    }

    // Verse text starts at the right edge, whatever the interface direction.
    void startIsTheRightEdge_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("ltr") << int(Qt::LeftToRight);
        QTest::newRow("rtl") << int(Qt::RightToLeft);
    }
    void startIsTheRightEdge()
    {
        QFETCH(int, direction);
        QWidget host;
        host.setLayoutDirection(Qt::LayoutDirection(direction));
        // The text takes its layout direction from the host. It is declared after the host and so
        // destroyed before it; the other way round, the host would delete a child that lives on
        // the stack.
        RuledText text(QuranSpan{QuranTextStyle{"AmiriQuran", 28, 2.0, Qt::black}, {InlineSpan{kLine}}}, false,
                       Qt::AlignLeading, &host);
        text.resize(700, text.heightForWidth(700));
        QImage image(text.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        text.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        int leftmost = image.width();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Each row is scanned from the left and left at its first dark pixel; the smallest
                // such x over the rows is the left end of the text.
                if (qGray(image.pixel(x, y)) < 128) {
                    leftmost = qMin(leftmost, x);
                    break;
                }
            }
        }
        // 350 is half the width of 700, so the test line must stay short enough to fit in the
        // right half.
        QVERIFY2(leftmost > 350, qPrintable(QString::number(leftmost)));
    }

    // The marker's mark and digits are one run of one font, so the font can
    // enclose the number; also when the verse is in another family.
    void markerIsOneRunOfAmiriQuran_data()
    {
        QTest::addColumn<QuranFont>("font");
        for (const QuranFont font : allQuranFonts())
            QTest::newRow(qPrintable(quranFontName(font))) << font;
    }
    void markerIsOneRunOfAmiriQuran()
    {
        QFETCH(QuranFont, font);
        const QuranTextSettings settings = QuranTextSettings{}.copyWith({.font = font});
        const QuranSpan span{quranTextStyleFor(settings, VeluPalette::light()),
                             ayahSpans(VeluPalette::light(), kLine, ayahMarker(286))};
        RuledTextLayout layout(span, Qt::AlignLeading);
        layout.layout(800);
        const int markerStart = int(kLine.size()) + 1;
        // Four characters are the sign and the three digits of 286. A digit taken from another
        // font would split them into more than one run.
        const QList<QGlyphRun> runs = layout.glyphRuns(markerStart, 4);
        QCOMPARE(runs.size(), 1);
        // Both sides go through QRawFont, so the comparison is between the families actually
        // loaded and not the names asked for.
        QCOMPARE(runs.first().rawFont().familyName(), QRawFont::fromFont(quranFont("AmiriQuran", 28)).familyName());
        const QList<QGlyphRun> verse = layout.glyphRuns(0, int(kLine.size()));
        QVERIFY(!verse.isEmpty());
        QCOMPARE(verse.first().rawFont().familyName(),
                 QRawFont::fromFont(quranFont(quranFontFamily(font), 28)).familyName());
    }

    void styleFollowsTheSettings()
    {
        const QuranTextSettings lateef = QuranTextSettings{}.copyWith({.font = QuranFont::lateef});
        const QuranTextStyle style = quranTextStyleFor(lateef, VeluPalette::dark());
        QCOMPARE(style.family, QStringLiteral("Lateef"));
        // The size is fractional, while QFontInfo reports whole pixels; hence the tolerance of one
        // around 36 below.
        QVERIFY(qFuzzyCompare(style.fontSize, 36.4));
        QCOMPARE(style.lineHeight, 2.0);
        QCOMPARE(style.color, VeluPalette::dark().ink);
        QVERIFY(qAbs(QFontInfo(style.font()).pixelSize() - 36) <= 1);
    }

    // Page sound and page turn reach no verse text; ruled and size lay it out again.
    void scopeRebuildsOnlyOnLayoutFields()
    {
        auto* ayahText = new AyahText(kLine, ayahMarker(2));
        QuranTextScope scope(QuranTextSettings{}, ayahText);
        scope.resize(500, 400);
        ChangeCounter counter;
        // The counter is attached once the text is already in its scope, so events from
        // construction do not count.
        ayahText->installEventFilter(&counter);
        QVERIFY(ayahText->isRuled());
        // Measured while ruled and at the default size, to compare with the height at size 44.
        const double before = ayahText->heightFor(480);

        scope.setSettings(QuranTextSettings{}.copyWith({.pageTurn = QuranPageTurn::slide, .pageSound = false}));
        QCOMPARE(counter.count, 0);

        // Copying from the scope's current settings changes one field at a time, so each step
        // should add exactly one event.
        scope.setSettings(scope.settings().copyWith({.ruled = false}));
        QCOMPARE(counter.count, 1);
        QVERIFY(!ayahText->isRuled());

        scope.setSettings(scope.settings().copyWith({.size = 44}));
        QCOMPARE(counter.count, 2);
        QCOMPARE(ayahText->span().style.fontSize, 44.0);
        QVERIFY(ayahText->heightFor(480) > before);

        // With no scope among its ancestors, a widget gets the default settings.
        QWidget orphan;
        QCOMPARE(QuranTextScope::of(&orphan), QuranTextSettings{});
    }

    void bismillahOpensASurah_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("header");
        // The header belongs to the first verse of a surah, with two exceptions: in surah 1 the
        // bismillah is itself verse 1, and surah 9 has none. 2:6 begins in the middle of a surah.
        QTest::newRow("2:1") << 2 << 1 << true;
        QTest::newRow("1:1") << 1 << 1 << false;
        QTest::newRow("9:1") << 9 << 1 << false;
        QTest::newRow("2:6") << 2 << 6 << false;
    }
    void bismillahOpensASurah()
    {
        QFETCH(int, surah);
        QFETCH(int, first);
        QFETCH(bool, header);
        Scope scope;
        // The verse carries the bismillah in each row. With a header it is cut from the text
        // together with the space after it, leaving الٓمٓ; otherwise the text stays whole.
        const QString text = kBismillah + QStringLiteral(" الٓمٓ");
        MushafSegment segment(scope, {ayah(surah, first, text), ayah(surah, first + 1, kLine)});
        QCOMPARE(segment.findChild<QWidget*>("bismillah") != nullptr, header);
        QCOMPARE(segment.findChild<BismillahHeader*>("bismillah-frame") != nullptr, header);
        const QuranSpan& span = segment.text()->span();
        // Each verse gives two runs, its text and its marker, so two verses make four. The
        // marker's run ends in an ordinary space, where a line may break before the next verse.
        QCOMPARE(span.children.size(), 4);
        QCOMPARE(span.children[0].text, header ? QStringLiteral("الٓمٓ") : text);
        // The space before the marker does not break: the marker stays with its last word.
        QCOMPARE(span.children[1].text, QChar(QChar::Nbsp) + ayahMarker(first) + u' ');
        QCOMPARE(segment.text()->textLayout().glyphRuns(0, 1).isEmpty(), false);
    }

    // The recited verse of the run's surah is highlighted; other surahs and idle show none.
    void recitedVerseIsHighlighted()
    {
        // The override makes the provider create the scripted controller, which is what makes the
        // static_cast below valid.
        Scope scope({recitationProvider.overrideWith([] { return std::make_shared<ScriptedRecitation>(); })});
        auto& recitation = static_cast<ScriptedRecitation&>(scope.notifier(recitationProvider));
        MushafSegment baqarah(scope, {ayah(2, 4, kLine), ayah(2, 5, kLine), ayah(2, 6, kLine)});
        MushafSegment imran(scope, {ayah(3, 1, kLine), ayah(3, 2, kLine)});
        QCOMPARE(baqarah.highlightedAyah(), std::nullopt);

        recitation.script(RecitationState{.status = RecitationStatus::playing, .surah = 2, .ayah = 5});
        QCOMPARE(baqarah.highlightedAyah(), std::optional<int>(5));
        QCOMPARE(imran.highlightedAyah(), std::nullopt);
        const QList<InlineSpan>& runs = baqarah.text()->span().children;
        // Texts sit at even indices and markers at odd ones: verses 4, 5 and 6 have their texts at
        // 0, 2 and 4. Verse 5 is therefore run 2, and its marker at 3 stays plain.
        for (int i = 0; i < runs.size(); ++i)
            QCOMPARE(runs[i].highlight.has_value(), i == 2);
        QCOMPARE(*runs[2].highlight, withAlpha(paletteOf(&baqarah).accent, 0.22));

        // Surah and verse are unchanged, so the status alone has to clear the highlight.
        recitation.script(RecitationState{.status = RecitationStatus::idle, .surah = 2, .ayah = 5});
        QCOMPARE(baqarah.highlightedAyah(), std::nullopt);
    }

    // A verse text under a reading surface takes the surface's palette.
    void readingSurfaceRecolours()
    {
        auto prefs = PreferenceStore::open(QDir::temp().filePath("verse-text-test-prefs.json"));
        Scope scope({sharedPreferencesProvider.overrideWithValue(prefs)});
        auto* text = new AyahText(kLine, ayahMarker(1));
        ReadingSurface surface(scope, text);
        // paletteOf(nullptr) gives the application's palette, which the surface uses until a
        // reading mode is chosen.
        QCOMPARE(text->span().style.color, paletteOf(nullptr).ink);
        runTask(scope.notifier(readingModeProvider).set(ReadingMode::night));
        QCOMPARE(paletteOf(text).kind, PaletteKind::dark);
        // The palette is checked at once, but the span's colour is retried, since it may follow
        // only after events are processed.
        QTRY_COMPARE(text->span().style.color, VeluPalette::dark().ink);
        runTask(scope.notifier(readingModeProvider).set(ReadingMode::app));
        QTRY_COMPARE(text->span().style.color, paletteOf(nullptr).ink);
        // Deletes the file the store was opened on, so a later run does not start from this one's
        // settings.
        QFile::remove(prefs->filePath());
    }
};

// The test class has Q_OBJECT in a .cpp file, so its generated moc source must be included after
// it.
QTEST_MAIN(VerseTextTest)
#include "test_verse_text.moc"
