// The page reader as it looks: each reading mode, narrow and wide, and a
// paper turn stopped half way (pictures under VELU_SHOT_DIR).
#include "core/router/router.h"
#include "core/ui/router/router_view.h"
#include "core/ui/theme/palette_theme.h"
#include "features/quran/application/quran_text_settings_controller.h"
#include "features/quran/domain/quran_text_settings.h"
#include "features/quran/presentation/mushaf/mushaf_page.h"
#include "features/quran/presentation/mushaf/page_reader.h"
#include "features/quran/presentation/page_turn/page_turn_view.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QPainter>
#include <QTest>

using velu::test::runTask;

using namespace velu;

namespace {

std::unique_ptr<test::MountedApp> readerAt(const QString& location, const QString& language, ReadingMode mode,
                                           int width)
{
    auto app = std::make_unique<test::MountedApp>(test::AppSeed{
        .language = language,
        .more = [mode](PreferenceStore& p) { runTask(p.setString("reading_mode", readingModeName(mode))); }});
    app->root->resize(width, 860);
    app->view()->router().go(location);
    return app;
}

MushafPage* loadedPage(test::MountedApp& app)
{
    PageReader* reader = nullptr;
    MushafPage* page = nullptr;
    const bool loaded = QTest::qWaitFor(
        [&] {
            reader = app.root->findChild<PageReader*>();
            page = reader ? reader->findChild<MushafPage*>(QStringLiteral("mushaf-page-")
                                                           + QString::number(reader->currentPage()))
                          : nullptr;
            return page && page->isLoaded() && page->isVisible();
        },
        5000);
    return loaded ? page : nullptr;
}

}  // namespace

class MushafGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The reading fonts are registered after the application's first frame; a
    // picture may be taken before that.
    void initTestCase() { test::setUpScreens(); }

    // The page takes the mode's own paper: its palette's background shows
    // between the frame and the text.
    void readingModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        for (const ReadingMode mode : allReadingModes()) {
            for (const int width : {480, 1280})
                QTest::addRow("%s-%d", qPrintable(readingModeName(mode)), width) << int(mode) << width;
        }
    }
    void readingModes()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        const auto app = readerAt(QStringLiteral("/quran/page/262"), QStringLiteral("en"), ReadingMode(mode), width);
        MushafPage* page = loadedPage(*app);
        QVERIFY(page);
        QVERIFY(page->width() > 0 && page->width() <= width);
        const QImage shot = app->root->grab().toImage();
        test::saveShot(shot, QStringLiteral("mushaf-mode-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        const VeluPalette paper = readingPaletteOf(ReadingMode(mode)).value_or(paletteOf(page));
        const QPoint corner = page->mapTo(app->root.get(), QPoint(4, page->height() / 2));
        QCOMPARE(shot.pixelColor(corner).name(), paper.background.name());
        // Inside the frame, between the lines, the paper too (its glow is a
        // few percent off at most): never the application's own fill.
        const QColor inside =
            shot.pixelColor(page->mapTo(app->root.get(), QPoint(page->width() / 2, page->height() - 70)));
        const auto distance = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        QVERIFY2(distance(inside, paper.background) < 40, qPrintable(inside.name()));
    }

    // Half way through a turn to the next page, in each interface language.
    void midTurn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char* language : {"en", "ar", "ur"}) {
            for (const int width : {480, 1280})
                QTest::addRow("%s-%d", language, width) << QString::fromLatin1(language) << width;
        }
    }
    void midTurn()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        const auto app = readerAt(QStringLiteral("/quran/page/262"), language, ReadingMode::app, width);
        QVERIFY(loadedPage(*app));
        auto* view = app->root->findChild<PageTurnView*>();
        QVERIFY(view);
        // Just before and after half way: at exactly half the leaf stands edge on.
        for (const double value : {0.4, 0.6}) {
            QImage frame(view->size(), QImage::Format_ARGB32_Premultiplied);
            frame.fill(Qt::transparent);
            QPainter painter(&frame);
            view->paintTurn(painter, value);
            painter.end();
            test::saveShot(frame, QStringLiteral("mushaf-turn-%1-%2")
                                      .arg(QString::fromLatin1(QTest::currentDataTag()))
                                      .arg(int(value * 100)));
            const QColor left = frame.pixelColor(view->width() / 4, view->height() / 2);
            const QColor right = frame.pixelColor(3 * view->width() / 4, view->height() / 2);
            QVERIFY(left.alpha() > 0 && right.alpha() > 0);
        }
    }
};

QTEST_MAIN(MushafGalleryTest)
#include "test_mushaf_gallery.moc"
