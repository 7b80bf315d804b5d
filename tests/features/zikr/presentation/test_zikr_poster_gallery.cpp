// The zikr poster as pictures: its share screen reached from the zikr card's
// share button in the whole application, in three languages, light and dark,
// with the shared PNG beside it; and the poster in every design. No text of
// the poster runs the wrong way or is cut. With VELU_SHOT_DIR set the pictures
// are saved to look at.
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/quran/presentation/quran_screen_setup.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/zikr_image.h"
#include "features/zikr/presentation/zikr_list_page.h"
#include "features/zikr/presentation/zikr_share_page.h"
#include "support/event_loop.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/shots.h"
#include "support/text_audit.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace velu;
using velu::test::runTask;

namespace {

// A zikr of every kind of item, named in `locale`'s language; its picture is
// written to the documents folder.
Zikr everyKind(const QString& locale)
{
    const QString picture = QStringLiteral("zikr_images/poster.png");
    QDir().mkpath(standardFolders().documents + QStringLiteral("/zikr_images"));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0x2f, 0x6f, 0x5e));
    image.save(standardFolders().documents + u'/' + picture);
    const QString name = locale == u"en"   ? QStringLiteral("Evening routine")
                         : locale == u"ar" ? QStringLiteral("أذكار المساء")
                                           : QStringLiteral("شام کے اذکار");
    return Zikr{0,
                name,
                {ZikrItem{QuranRangeSource{AyahRef{112, 1}, AyahRef{112, 4}}, 3},
                 ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ")}, 100},
                 ZikrItem{CustomTextSource{QStringLiteral("اللهم اغفر لي ولوالدي")}, 7},
                 ZikrItem{ImageSource{picture}, 1}, ZikrItem{LibrarySource{QStringLiteral("q:2:201-201")}, 33}},
                {}};
}

// Whether the poster shows everything it will: the verses and the picture.
bool filled(const Poster* poster)
{
    const auto* picture = poster->findChild<ZikrImage*>(QStringLiteral("zikr-poster-picture"));
    return poster->findChild<RuledText*>(QStringLiteral("zikr-poster-verses")) && picture
           && picture->status() == PictureView::Status::ready;
}

}  // namespace

class ZikrPosterGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screens_data() { test::addShotRows({480}); }

    // The share button of the zikr's card opens its share screen.
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        const QString& locale = language;
        test::MountedApp app(test::onboardedIn(language, dark));
        app.root->resize(width, 860);
        const qint64 id = runTask(app.scope().read(zikrRepositoryProvider)->save(everyKind(locale)));
        app.view()->router().go(QStringLiteral("/zikr"));
        QTRY_VERIFY(app.root->findChild<ZikrListPage*>());
        QTRY_VERIFY(app.has(QStringLiteral("zikr-share-%1").arg(id)));
        VELU_FIND(QAbstractButton, app, QStringLiteral("zikr-share-%1").arg(id))->click();
        QTRY_COMPARE(app.location(), QStringLiteral("/zikr/%1/share").arg(id));
        const auto sharePage = [&app]() -> PosterSharePage* {
            auto* page = app.root->findChild<ZikrSharePage*>();
            return page ? page->sharePage() : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sharePage(), 10000);
        PosterSharePage* share = sharePage();
        auto* poster = qobject_cast<ZikrPoster*>(share->poster());
        QTRY_VERIFY_WITH_TIMEOUT(poster && filled(poster), 10000);
        QCOMPARE(share->layoutDirection(), locale == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
        QCOMPARE(poster->layoutDirection(), share->layoutDirection());
        QTRY_VERIFY(share->previewScale() > 0.3);
        QVERIFY(test::drainEventLoop());
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        test::saveShot(app.root.get(), QStringLiteral("zikr-share-") + tag);
        const QImage image = QImage::fromData(share->capturePng(), "PNG");
        QCOMPARE(image.width(), 360);
        test::saveShot(image, QStringLiteral("zikr-poster-") + tag);
        const QString faults = test::textFaults(poster).join(u'\n');
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    void designs_data()
    {
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("aspect");
        for (PosterDesign design : allPosterDesigns())
            QTest::newRow(qPrintable(posterDesignName(design))) << int(design) << int(PosterAspect::portrait);
        QTest::newRow("paper story") << int(PosterDesign::paper) << int(PosterAspect::story);
    }

    // The poster in every design, as shared.
    void designs()
    {
        QFETCH(int, design);
        QFETCH(int, aspect);
        QVERIFY(test::setUpQuranScreens());
        test::ScreenScope env(QStringLiteral("/zikr"));
        // Shown on its own, as the share page shows it: a hidden poster's
        // layouts are not told when a picture or the verses arrive.
        auto poster = std::make_unique<ZikrPoster>(*env.scope, everyKind(QStringLiteral("en")),
                                                   PosterOptions{PosterAspect(aspect), PosterDesign(design), false});
        poster->setLocale(QLocale(QLocale::English));
        poster->show();
        QTRY_VERIFY_WITH_TIMEOUT(filled(poster.get()), 10000);
        QVERIFY(test::drainEventLoop());
        const QImage image = poster->renderImage();
        QCOMPARE(image.width(), 360);
        QVERIFY(image.height() >= posterSizeFor(PosterAspect(aspect)).height());
        test::saveShot(image, QStringLiteral("zikr-poster-%1-%2")
                                  .arg(posterDesignName(PosterDesign(design)), posterAspectName(PosterAspect(aspect))));
    }
};

QTEST_MAIN(ZikrPosterGalleryTest)
#include "test_zikr_poster_gallery.moc"
