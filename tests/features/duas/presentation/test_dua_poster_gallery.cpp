// Renders the dua posters and their share screen in the three languages on
// the light and the dark theme, to PNG files: into $VELU_SHOT_DIR when
// set, else a temporary folder. The pictures are for looking at; the checks
// guard their width and the screen's direction.
#include "core/platform/standard_folders.h"
#include "core/router/locations.h"
#include "duas_screen_fixture.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/dua_posters.h"
#include "features/duas/presentation/dua_share_page.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/quran/presentation/quran_screen_setup.h"
#include "support/mounted_app.h"
#include "support/shots.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>

using namespace velu;

// Goes through rows of language and theme, building a fresh app for each, storing two user duas
// with pictures made on the spot and visiting the share screen of both and of a Quranic dua. Each
// screen is saved as a PNG; on light rows each of the three duas is also exported in four designs.
// A share screen is filled in steps, so the test waits for the route, its inner page and the
// verses before it grabs anything.
class DuaPosterGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the rows, which could not show Quranic text without
        // this setup.
        QVERIFY(test::setUpQuranScreens());
        m_out = test::shotDirOr(m_root.filePath(QStringLiteral("gallery")));
    }

    void screens_data() { test::addShotRows({480}); }

    // A user dua with a title, a picture and a translation, and a Quranic
    // dua, each on its share screen and as shared in a few designs.
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        const QString& locale = language;
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        test::MountedApp app(test::onboardedIn(language, dark));
        app.root->resize(480, 860);
        // Saving an image does not create folders, so this one has to exist first.
        QDir().mkpath(QDir(standardFolders().documents).filePath(QStringLiteral("dua_images")));
        // The dua stores this path relative to the documents folder; only writing the file needs
        // the full one.
        const QString picture = QStringLiteral("dua_images/gallery.png");
        test::makePicture(QDir(standardFolders().documents).filePath(picture), QSize(600, 360), QColor(200, 170, 120));
        // Without an id the dua is stored as a new one, and the id that comes back builds its
        // share key.
        const qint64 id = test::runTask(
            app.scope()
                .read(duasRepositoryProvider)
                ->saveUserDua({std::nullopt,
                               QStringLiteral("For my parents"),
                               QStringLiteral("رَبِّ ارْحَمْهُمَا كَمَا رَبَّيَانِي صَغِيرًا"),
                               QStringLiteral("My Lord, have mercy upon them as they brought me up when I was small."),
                               QString(),
                               {picture}}));

        // Pages of a PDF with an Urdu title and translation, and no Arabic text.
        QStringList pages;
        for (int i = 0; i < 2; ++i) {
            pages << QStringLiteral("dua_images/page-%1.png").arg(i);
            test::makePicture(QDir(standardFolders().documents).filePath(pages.last()), QSize(600, 850),
                              QColor(245, 240, 228));
        }
        const qint64 pagesId = test::runTask(
            app.scope()
                .read(duasRepositoryProvider)
                ->saveUserDua({std::nullopt, QStringLiteral("سفر کی دعا"), QString(),
                               QStringLiteral("پاک ہے وہ ذات جس نے اسے ہمارے بس میں کر دیا۔"), QString(), pages}));

        // The share key of a user dua has no colon, as in "u7", unlike the "u:7" form used for
        // favourites; a Quranic dua keeps its full key.
        const QList<std::pair<QString, QString>> shares{
            {QStringLiteral("user"), QStringLiteral("u") + QString::number(id)},
            {QStringLiteral("pages"), QStringLiteral("u") + QString::number(pagesId)},
            {QStringLiteral("quran"), QStringLiteral("q:20:25-28")}};
        for (const auto& [name, key] : shares) {
            app.view()->router().go(location::duaShare(key));
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<DuaSharePage*>(app.page()), 10000);
            auto* route = qobject_cast<DuaSharePage*>(app.page());
            // Tells this round's page from the share page of the round before.
            QCOMPARE(route->key(), key);
            QTRY_VERIFY_WITH_TIMEOUT(route->sharePage(), 10000);
            PosterSharePage* page = route->sharePage();
            auto* quranic = qobject_cast<QuranicDuaPoster*>(page->poster());
            // Null for the user duas, which have no verses to wait for. The poster is read again
            // on each poll, so one that was replaced meanwhile is not followed through an old
            // pointer.
            QTRY_VERIFY_WITH_TIMEOUT(!quranic || qobject_cast<QuranicDuaPoster*>(page->poster())->hasVerses(), 10000);
            // Arabic and Urdu run right to left, and the poster must agree with the screen around
            // it.
            QCOMPARE(page->layoutDirection(), locale == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
            QCOMPARE(page->poster()->layoutDirection(), page->layoutDirection());
            QTRY_VERIFY(page->previewScale() > 0.3);
            QVERIFY(app.root->grab().save(
                QDir(m_out).filePath(QStringLiteral("dua-share-%1-%2-%3.png").arg(name, locale, theme))));
            // The poster file names carry no theme, so a dark row would write over the pictures of
            // the light one.
            if (theme != u"light")
                continue;
            for (PosterDesign design :
                 {PosterDesign::emerald, PosterDesign::paper, PosterDesign::midnight, PosterDesign::sunset}) {
                VELU_FIND(QAbstractButton, page, QStringLiteral("poster-style-") + posterDesignName(design))->click();
                // Choosing a design may bring a new poster, whose verses have to arrive again
                // before the capture.
                QTRY_VERIFY(!qobject_cast<QuranicDuaPoster*>(page->poster())
                            || qobject_cast<QuranicDuaPoster*>(page->poster())->hasVerses());
                const QImage image = QImage::fromData(page->capturePng(), "PNG");
                // The export is 360 wide whatever the window's 480 or the preview's scale. Bytes
                // that do not decode give a null image of width 0, so they fail here too.
                QCOMPARE(image.width(), 360);
                QVERIFY(image.save(QDir(m_out).filePath(
                    QStringLiteral("dua-poster-%1-%2-%3.png").arg(name, locale, posterDesignName(design)))));
            }
        }
    }

private:
    // Deleted together with the test object, so pictures written below it do not outlast the run.
    QTemporaryDir m_root;
    QString m_out;
};

QTEST_MAIN(DuaPosterGalleryTest)
#include "test_dua_poster_gallery.moc"
