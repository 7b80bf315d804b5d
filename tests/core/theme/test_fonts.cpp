/*
 * Checks that the application's font names lead to the bundled faces and that the interface font's
 * digits keep equal widths. Registration runs once in initTestCase; the font tests then build a
 * QFont from an application name and ask QRawFont, QFontMetricsF or QTextLayout what was really
 * picked or measured. A slot ending in "_data" supplies the rows for the slot of the same name,
 * and digitRows fills two of these tables. The licence test reads files through assetPath and uses
 * no font.
 */
#include "core/theme/fonts.h"

#include "core/platform/assets.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace velu;

namespace {

// QFont::family() would only give back the requested name, so the answer is taken from QRawFont,
// which holds the face that font matching ended on.
QString resolvedFamily(const QString& family, int weight = 400)
{
    QFont font(family);
    font.setWeight(QFont::Weight(weight));
    font.setPixelSize(20);
    return QRawFont::fromFont(font).familyName();
}

// Advances of the ten digits from `zero` as laid out by the shaper.
QList<qreal> shapedAdvances(const QFont& font, char16_t zero)
{
    QString digits;
    for (int i = 0; i < 10; ++i)
        digits += QChar(char16_t(zero + i));
    QTextLayout layout(digits, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<qreal> advances;
    // Ten digits in one glyph run give nine gaps; the last digit's own width is not measured. Gaps
    // are taken inside a run only, so digits split over two runs would give eight and fail the
    // caller's size check. qAbs makes a gap positive whichever way the positions run.
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<QPointF> positions = run.positions();
        for (int i = 1; i < positions.size(); ++i)
            advances << qAbs(positions[i].x() - positions[i - 1].x());
    }
    return advances;
}

// One row per weight of the interface font and digit set (by its zero).
void digitRows(const QList<int>& zeros)
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("zero");
    for (int weight : {400, 500, 600, 700}) {
        // Rows are named by weight and code point, as in "w500-0660"; three zeros give 4 x 3 = 12
        // rows.
        for (int zero : zeros)
            QTest::addRow("w%d-%04X", weight, zero) << weight << zero;
    }
}

}  // namespace

class FontsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs no test function once initTestCase has failed, so a failed registration shows
    // here and not as many wrong faces below.
    void initTestCase() { QVERIFY(registerAppFonts()); }

    // Every application family name reaches a bundled face, not a system fallback.
    void familiesResolveToBundledFaces_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("declared");
        QTest::newRow("interface") << kInterfaceFontFamily << "Velu Sans Arabic";
        QTest::newRow("amiri") << kAmiriQuranFamily << "Amiri Quran";
        QTest::newRow("scheherazade") << kScheherazadeNewFamily << "Scheherazade New";
        QTest::newRow("noto") << kNotoNaskhArabicFamily << "Noto Naskh Arabic";
        QTest::newRow("lateef") << kLateefFamily << "Lateef";
        QTest::newRow("harmattan") << kHarmattanFamily << "Harmattan";
    }
    void familiesResolveToBundledFaces()
    {
        QFETCH(QString, family);
        QFETCH(QString, declared);
        // A prefix is enough, because a face may report a longer family name than the declared
        // one.
        QVERIFY2(resolvedFamily(family).startsWith(declared, Qt::CaseInsensitive), qPrintable(resolvedFamily(family)));
    }

    void interfaceWeightsPickTheirOwnFace_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("style");
        QTest::newRow("400") << 400 << "Regular";
        QTest::newRow("500") << 500 << "Medium";
        QTest::newRow("600") << 600 << "SemiBold";
        QTest::newRow("700") << 700 << "Bold";
    }
    void interfaceWeightsPickTheirOwnFace()
    {
        QFETCH(int, weight);
        QFETCH(QString, style);
        QFont font(kInterfaceFontFamily);
        font.setWeight(QFont::Weight(weight));
        font.setPixelSize(20);
        const QRawFont raw = QRawFont::fromFont(font);
        QCOMPARE(int(raw.weight()), weight);
        QVERIFY2(raw.familyName().startsWith("Velu Sans Arabic", Qt::CaseInsensitive), qPrintable(raw.familyName()));
        // The style name tells the faces apart, so a neighbouring weight standing in for the
        // requested one would show.
        QCOMPARE(raw.styleName(), style);
    }

    // Latin, Arabic-Indic and Extended Arabic-Indic figures are tabular in every weight.
    void digitsShareOneAdvance_data() { digitRows({0x30, 0x660, 0x6F0}); }
    void digitsShareOneAdvance()
    {
        QFETCH(int, weight);
        QFETCH(int, zero);
        QFont font(kInterfaceFontFamily);
        font.setWeight(QFont::Weight(weight));
        font.setPixelSize(24);
        const QFontMetricsF metrics(font);
        const qreal first = metrics.horizontalAdvance(QChar(char16_t(zero)));
        for (int i = 1; i < 10; ++i)
            QCOMPARE(metrics.horizontalAdvance(QChar(char16_t(zero + i))), first);
        // Single characters were measured above; a row of ten also shows spacing that shaping adds
        // between neighbours.
        const QList<qreal> shaped = shapedAdvances(font, char16_t(zero));
        QCOMPARE(shaped.size(), 9);
        for (qreal advance : shaped)
            QVERIFY2(qAbs(advance - first) < 0.01, qPrintable(QString::number(advance)));
    }

    // Each digit's outline sits in the middle of its cell, and an Arabic set's
    // cell is no wider than its widest digit needs: a thin one beside a wide
    // one ("۱۵") reads as one number.
    void digitsSitCentredInNarrowCells_data() { digitRows({0x660, 0x6F0}); }
    void digitsSitCentredInNarrowCells()
    {
        QFETCH(int, weight);
        QFETCH(int, zero);
        QFont font(kInterfaceFontFamily);
        font.setWeight(QFont::Weight(weight));
        // At this size a pixel is a hundredth of the font size, so the limits below mean one and
        // three percent of it.
        font.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(font);
        qreal widestInk = 0;
        qreal advance = 0;
        for (int i = 0; i < 10; ++i) {
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(char16_t(zero + i))));
            QCOMPARE(glyphs.size(), 1);
            const QRectF ink = raw.boundingRect(glyphs[0]);
            advance = raw.advancesForGlyphIndexes(glyphs).value(0).x();
            // With an advance of 60 and ink from 10 to 49.5 the sides are 10 and 10.5, which
            // passes; ink ending at 48 leaves 12 on the right and fails.
            const qreal left = ink.left();
            const qreal right = advance - ink.right();
            QVERIFY2(qAbs(left - right) <= 1.0,
                     qPrintable(
                         QStringLiteral("U+%1: %2 | %3").arg(zero + i, 4, 16, QLatin1Char('0')).arg(left).arg(right)));
            widestInk = qMax(widestInk, ink.width());
        }
        // The advance is the last digit's; it can stand for the whole set because
        // digitsShareOneAdvance holds all ten equal.
        QVERIFY2(advance - widestInk <= 3.0, qPrintable(QString::number(advance - widestInk)));
    }

    void licenceTextsAreShipped_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* name :
             {"AmiriQuran", "IBMPlexSansArabic", "ScheherazadeNew", "NotoNaskhArabic", "Lateef", "Harmattan"})
            QTest::newRow(name) << QStringLiteral("assets/fonts/%1-OFL.txt").arg(name);
    }
    void licenceTextsAreShipped()
    {
        QFETCH(QString, file);
        QFile text(assetPath(file));
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QByteArray body = text.readAll();
        QVERIFY(body.startsWith("Copyright"));
        QVERIFY(body.contains("SIL OPEN FONT LICENSE Version 1.1"));
    }
};

QTEST_MAIN(FontsTest)
#include "test_fonts.moc"
