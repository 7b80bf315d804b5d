// Renders the ayah poster in every design and aspect, and the share screen in
// the three languages on the light and the dark theme, to PNG files: into
// $VELU_SHOT_DIR when set, else a temporary folder. The pictures are for
// looking at; the checks guard their size and that the screen is right to left
// in Arabic and Urdu.
#include "core/router/router.h"
#include "features/posters/presentation/ayah_share_page.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/posters/presentation/quran_range_poster.h"
#include "features/quran/presentation/quran_screen_setup.h"
#include "support/mounted_app.h"
#include "support/shots.h"

#include <QAbstractButton>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace velu;

class PosterGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test::setUpQuranScreens());
        m_out = test::shotDirOr(m_root.filePath(QStringLiteral("gallery")));
    }

    void designs_data()
    {
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("aspect");
        for (PosterDesign design : allPosterDesigns())
            QTest::newRow(qPrintable(posterDesignName(design))) << int(design) << int(PosterAspect::portrait);
        QTest::newRow("emerald square") << int(PosterDesign::emerald) << int(PosterAspect::square);
        QTest::newRow("midnight story") << int(PosterDesign::midnight) << int(PosterAspect::story);
    }

    // 2:255 with an English translation, as shared.
    void designs()
    {
        QFETCH(int, design);
        QFETCH(int, aspect);
        test::ScreenScope env(QStringLiteral("/quran"));
        test::installChosenPack(*env.scope, QStringLiteral("en.gallery"),
                                {{262, QStringLiteral("Allah - there is no deity except Him, the Ever-Living, the "
                                                      "Sustainer of existence. Neither drowsiness overtakes Him nor "
                                                      "sleep.")}});
        QWidget host;
        host.setLocale(QLocale(QLocale::English));
        auto* poster = new QuranRangePoster(*env.scope, {2, 255}, {2, 255},
                                            PosterOptions{PosterAspect(aspect), PosterDesign(design), true});
        poster->setParent(&host);
        QTRY_VERIFY_WITH_TIMEOUT(poster->hasVerses() && !poster->translationText().isEmpty(), 10000);
        const QImage image = poster->renderImage();
        QCOMPARE(image.width(), 360);
        QVERIFY(image.height() >= posterSizeFor(PosterAspect(aspect)).height());
        QVERIFY(image.save(QDir(m_out).filePath(
            QStringLiteral("poster-%1-%2.png")
                .arg(posterDesignName(PosterDesign(design)), posterAspectName(PosterAspect(aspect))))));
    }

    void screens_data() { test::addShotRows({480}); }

    // The share screen of 2:1 in the whole application.
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        const QString& locale = language;
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        test::MountedApp app(test::onboardedIn(language, dark));
        app.root->resize(480, 860);
        app.view()->router().go(QStringLiteral("/quran/2/1/share"));
        QTRY_VERIFY_WITH_TIMEOUT(app.root->findChild<PosterSharePage*>(), 10000);
        auto* page = app.root->findChild<PosterSharePage*>();
        auto* poster = qobject_cast<QuranRangePoster*>(page->poster());
        QTRY_VERIFY_WITH_TIMEOUT(poster && poster->hasVerses(), 10000);
        // The verses are laid out on a later turn than they arrive.
        QTRY_VERIFY(poster->findChild<QWidget*>(QStringLiteral("ayah-poster-text"))
                    && VELU_FIND(QWidget, poster, QStringLiteral("ayah-poster-text"))->height() > 0);
        QCOMPARE(page->layoutDirection(), locale == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
        QCOMPARE(poster->layoutDirection(), page->layoutDirection());
        QTRY_VERIFY(page->previewScale() > 0.3);
        QVERIFY(app.root->grab().save(QDir(m_out).filePath(QStringLiteral("share-%1-%2.png").arg(locale, theme))));
    }

private:
    QTemporaryDir m_root;
    QString m_out;
};

QTEST_MAIN(PosterGalleryTest)
#include "test_poster_gallery.moc"
