// The verse being recited, highlighted on the mushaf page: the recitation
// state picks the segment's verse, and only that verse's text is painted
// over the ornament colour.
#include "core/platform/assets.h"
#include "core/state/state.h"
#include "features/audio/application/recitation_controller.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/presentation/mushaf/mushaf_page.h"
#include "features/quran/presentation/mushaf_segment.h"
#include "features/quran/presentation/ruled_text.h"
#include "support/env.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QTest>

using namespace velu;

namespace {

// The recitation as a test sets it, without a player behind it.
class ScriptedRecitation final : public RecitationController {
public:
    explicit ScriptedRecitation(RecitationState initial) : m_initial(std::move(initial)) {}
    RecitationState build() override { return m_initial; }
    void script(RecitationState state) { setState(std::move(state)); }

private:
    RecitationState m_initial;
};

RecitationState reciting(RecitationStatus status, int surah, int ayah)
{
    RecitationState state;
    state.status = status;
    state.surah = surah;
    state.ayah = ayah;
    return state;
}

// Where verse `ayah` of the segment's paragraph stands, line by line: its
// text runs from after the previous verse's marker to the end of its own.
// Each box is trimmed by a few pixels, away from the neighbours' edges.
QList<QRectF> verseBands(const RuledText& text, int firstAyah, int ayah)
{
    const QString plain = text.span().plainText();
    const QString previous = ayahMarker(ayah - 1);
    const int from = ayah == firstAyah ? 0 : int(plain.indexOf(previous) + previous.size());
    const int to = int(plain.indexOf(ayahMarker(ayah)) + ayahMarker(ayah).size());
    QList<QRectF> bands;
    for (const QRectF& box : text.textLayout().rangeRects(from, to - from))
        bands.append(box.adjusted(4, 4, -4, -4));
    return bands;
}

// How many pixels of the bands differ between two pictures.
int changedPixels(const QImage& a, const QImage& b, const QList<QRectF>& bands)
{
    int changed = 0;
    for (const QRectF& band : bands) {
        const QRect r = band.toAlignedRect().intersected(a.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                changed += a.pixel(x, y) != b.pixel(x, y);
    }
    return changed;
}

double area(const QList<QRectF>& bands)
{
    double total = 0;
    for (const QRectF& band : bands)
        total += band.width() * band.height();
    return total;
}

}  // namespace

class MushafHighlightTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // Page 3 holds 2:6 to 2:16; the state decides which verse, if any, is lit.
    void recitedVerseIsHighlighted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("highlighted");  // 0: none
        QTest::newRow("playing 2:10") << int(RecitationStatus::playing) << 2 << 10;
        QTest::newRow("paused at 2:10") << int(RecitationStatus::paused) << 2 << 10;
        QTest::newRow("loading 2:10") << int(RecitationStatus::loading) << 2 << 10;
        QTest::newRow("another surah") << int(RecitationStatus::playing) << 3 << 0;
        QTest::newRow("idle") << int(RecitationStatus::idle) << 2 << 0;
    }
    void recitedVerseIsHighlighted()
    {
        QFETCH(int, status);
        QFETCH(int, surah);
        QFETCH(int, highlighted);
        test::ScreenFolders folders;
        auto recitation = std::make_shared<ScriptedRecitation>(reciting(RecitationStatus(status), surah, 10));
        Scope scope({sharedPreferencesProvider.overrideWithValue(folders.prefs),
                     recitationProvider.overrideWith([recitation] { return recitation; })});
        MushafPage page(scope, 3);
        page.resize(800, 1400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.isLoaded());
        const QList<MushafSegment*> segments = page.findChildren<MushafSegment*>(QStringLiteral("mushafSegment"));
        QCOMPARE(segments.size(), 1);
        MushafSegment* segment = segments.first();
        QCOMPARE(segment->highlightedAyah(), highlighted ? std::optional<int>(highlighted) : std::nullopt);
        RuledText* text = segment->text();
        const QImage shown = text->grab().toImage();
        test::saveShot(&page, QStringLiteral("mushaf-highlight-%1")
                                  .arg(QString::fromLatin1(QTest::currentDataTag()))
                                  .replace(u' ', u'-')
                                  .replace(u':', u'-'));

        // The recitation stops: the light goes, the text stays where it was.
        recitation->script(RecitationState{});
        QTRY_COMPARE(segment->highlightedAyah(), std::nullopt);
        QTRY_VERIFY(text->grab().toImage() != shown || !highlighted);
        const QImage plain = text->grab().toImage();
        const QList<QRectF> lit = verseBands(*text, 6, 10);
        const QList<QRectF> other = verseBands(*text, 6, 7);
        QVERIFY(!lit.isEmpty() && !other.isEmpty());
        QCOMPARE(changedPixels(shown, plain, other), 0);
        const int changed = changedPixels(shown, plain, lit);
        if (highlighted)
            QVERIFY2(changed > area(lit) / 4, qPrintable(QString::number(changed)));
        else
            QCOMPARE(changed, 0);

        // A later verse moves the light to its own text.
        recitation->script(reciting(RecitationStatus::playing, 2, 7));
        QTRY_COMPARE(segment->highlightedAyah(), std::optional<int>(7));
        const QImage moved = text->grab().toImage();
        QVERIFY(changedPixels(moved, plain, other) > area(other) / 4);
        // Text beside the light may be antialiased a little differently at its edge, no more.
        QVERIFY(changedPixels(moved, plain, lit) < area(lit) / 20);
    }
};

QTEST_MAIN(MushafHighlightTest)
#include "test_mushaf_highlight.moc"
