// Renders verse text with its ornaments in every Quran font, in the four
// reading palettes and the light application palette, to PNG files: into
// $VELU_SHOT_DIR when set, else a temporary folder. The pictures are for
// looking at; the checks only guard that each one holds ink and ornament.
#include "core/platform/standard_folders.h"
#include "core/ui/theme/palette_theme.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/presentation/mushaf_segment.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/quran/presentation/surah_ornaments.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace velu;

// Needed for the font to travel as a test data column.
Q_DECLARE_METATYPE(QuranFont)

class VerseTextGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens(QLocale(QStringLiteral("ar")));
        // The standard folders are redirected before the scope exists, so providers created
        // through it look them up under the temporary root.
        setStandardFolders(StandardFolders::under(m_root.path()));
        m_out = test::shotDirOr(m_root.filePath("gallery"));
        m_scope = std::make_unique<Scope>();
        auto repository = m_scope->read(quranRepositoryProvider);
        // The texts are loaded once here and shared by the rows; each row builds its own widgets
        // from them.
        m_baqarah = test::runTask(repository->surah(2));
        m_page = test::runTask(repository->page(2));
        // A range with equal ends holds one verse. first() needs a list that is not empty, so the
        // repository must have 2:255.
        m_throne = test::runTask(repository->range(AyahRef{2, 255}, AyahRef{2, 255})).first();
    }

    void render_data()
    {
        QTest::addColumn<QuranFont>("font");
        QTest::addColumn<int>("palette");
        for (const QuranFont font : allQuranFonts()) {
            for (const PaletteKind kind :
                 {PaletteKind::light, PaletteKind::sepia, PaletteKind::dark, PaletteKind::contrast}) {
                // The row name pairs font and palette, and the picture's file name is built from
                // the same two parts, so a failing row points to its picture.
                const QString name = quranFontName(font) + u'-' + paletteKindName(kind);
                QTest::newRow(qPrintable(name)) << font << int(kind);
            }
        }
    }
    void render()
    {
        QFETCH(QuranFont, font);
        QFETCH(int, palette);
        const VeluPalette colours = VeluPalette::of(PaletteKind(palette));
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(24, 0, 24, 24);
        layout->setSpacing(12);
        layout->addWidget(new SurahIntro(m_baqarah));
        layout->addWidget(new MushafSegment(*m_scope, m_page));
        layout->addWidget(new AyahText(m_throne.text, ayahMarker(m_throne.ref.ayah)));
        // The widgets were built without naming a font; they take it from the scope once the
        // column is placed in it.
        QuranTextScope scope(QuranTextSettings{}.copyWith({.font = font}), column);
        scope.setLocale(QLocale("ar"));
        applyPaletteSurface(&scope, colours);
        scope.resize(720, 100);
        // The first resize sets the width with a provisional height of 100; the second gives the
        // height the content needs at 720. A result of zero or less means no height for that
        // width, and the size hint is used.
        scope.resize(720, scope.heightForWidth(720) > 0 ? scope.heightForWidth(720) : scope.sizeHint().height());
        scope.show();
        // Grabbing waits until the window is exposed, so that layout and polishing of the shown
        // widgets are done.
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QImage image = scope.grab().toImage();
        const QString path = QDir(m_out).filePath(
            QStringLiteral("verse-%1-%2.png").arg(quranFontName(font), paletteKindName(PaletteKind(palette))));
        QVERIFY(image.save(path));
        // Ink stands for the words and accent for the ornaments, so a picture lacking either
        // colour fails.
        QVERIFY(contains(image, colours.ink));
        QVERIFY(contains(image, colours.accent));
    }

private:
    static bool contains(const QImage& image, const QColor& colour)
    {
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                // The distance is the sum of the three channel differences: 4 + 4 + 3 = 11 still
                // matches, 4 + 4 + 4 = 12 does not. Sampling alternate rows and columns reads
                // about a quarter of the pixels.
                const int distance =
                    qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue());
                if (distance < 12)
                    return true;
            }
        }
        return false;
    }

    // Declared first and so destroyed last, after the scope that may still use files in it. Its
    // folder is deleted then, along with pictures written to the default place.
    QTemporaryDir m_root;
    QString m_out;
    std::unique_ptr<Scope> m_scope;
    Surah m_baqarah;
    QList<Ayah> m_page;
    Ayah m_throne;
};

QTEST_MAIN(VerseTextGalleryTest)
#include "test_verse_text_gallery.moc"
