// The stored picture of an item: no space until the file is read, the
// picture from either picture folder, the broken-picture icon for a missing,
// undecodable or escaping path; zoom bounds; the personal dua text style; and
// the verses of a Quran range from the real Quran database.
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/state/state.h"
#include "core/ui/line_spaced_text.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/user_dua_style.h"
#include "features/zikr/application/range_ayat.h"
#include "features/zikr/presentation/zikr_image.h"
#include "support/env.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using namespace velu;
using velu::test::runTask;

class TestZikrImage : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFolders> m_folders;
    std::unique_ptr<Scope> m_scope;

    // A 40 × 20 picture at <documents>/<relative>.
    void writePicture(const QString& relative, const QByteArray& format = "PNG")
    {
        const QString file = standardFolders().documents + u'/' + relative;
        QDir().mkpath(QFileInfo(file).path());
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file, format.constData()));
    }

private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }
    void init()
    {
        m_folders = std::make_unique<test::ScreenFolders>();
        m_scope = std::make_unique<Scope>(
            std::vector<Override>{sharedPreferencesProvider.overrideWithValue(m_folders->prefs)});
    }
    void cleanup()
    {
        m_scope.reset();
        // Writes still in flight land before their folder goes.
        QTRY_COMPARE(m_folders->prefs->pendingWrites(), 0);
        m_folders.reset();
    }

    // A picture of either folder shows once read; before, it takes no space.
    void showsPicturesOfEitherFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("zikr") << QStringLiteral("zikr_images/1700000000000000.png");
        QTest::newRow("dua") << QStringLiteral("dua_images/1700000000000001.png");
    }
    void showsPicturesOfEitherFolder()
    {
        QFETCH(QString, path);
        writePicture(path);
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* image = new ZikrImage(*m_scope, path, PictureFit::contain, &host);
        column->addWidget(image);
        QCOMPARE(image->status(), PictureView::Status::loading);
        QCOMPARE(image->sizeHint(), QSize(0, 0));
        QCOMPARE(image->heightForWidth(200), 0);
        QTRY_COMPARE(image->status(), PictureView::Status::ready);
        QCOMPARE(image->image().size(), QSize(40, 20));
        QCOMPARE(image->heightForWidth(200), 100);
        image->resize(200, 100);
        QCOMPARE(image->pictureRect(), QRectF(0, 0, 200, 100));
        const QImage shot = image->grab().toImage();
        QCOMPARE(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(Qt::red));
    }

    // A missing file, one that is no picture and a path that leaves the
    // documents folder all give the broken-picture icon.
    void unreadableShowsBrokenIcon_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing") << QStringLiteral("zikr_images/none.png") << QByteArray();
        QTest::newRow("not a picture") << QStringLiteral("zikr_images/bad.png") << QByteArray("not a picture");
        QTest::newRow("escaping") << QStringLiteral("../outside.png") << QByteArray();
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void unreadableShowsBrokenIcon()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        if (!bytes.isEmpty()) {
            const QString file = standardFolders().documents + u'/' + path;
            QDir().mkpath(QFileInfo(file).path());
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        // A real picture beside the documents folder must not be reached.
        QImage outside(10, 10, QImage::Format_RGB32);
        outside.fill(Qt::blue);
        outside.save(QDir(standardFolders().documents).filePath(QStringLiteral("../outside.png")));
        ZikrImage image(*m_scope, path);
        QSignalSpy loaded(&image, &PictureView::loaded);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(image.status(), PictureView::Status::broken);
        QCOMPARE(image.sizeHint(), QSize(PictureView::kBrokenIconSize, PictureView::kBrokenIconSize));
        image.resize(60, 60);
        const QImage shot = image.grab().toImage();
        // Something (the icon) is drawn in the centre, nothing in the corner.
        bool inked = false;
        for (int x = 18; x < 42 && !inked; ++x)
            for (int y = 18; y < 42 && !inked; ++y)
                inked = shot.pixelColor(x, y) != shot.pixelColor(0, 0);
        QVERIFY(inked);
    }

    // The wheel zooms up to four times and never below the whole picture.
    void zoomIsBounded()
    {
        writePicture(QStringLiteral("zikr_images/z.png"));
        ZikrImage image(*m_scope, QStringLiteral("zikr_images/z.png"));
        image.setZoomable(true);
        image.resize(200, 100);
        QTRY_COMPARE(image.status(), PictureView::Status::ready);
        auto wheel = [&](int delta) {
            QWheelEvent event(QPointF(100, 50), image.mapToGlobal(QPointF(100, 50)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&image, &event);
        };
        for (int i = 0; i < 20; ++i)
            wheel(120);
        QCOMPARE(image.zoom(), PictureView::kMaxZoom);
        QCOMPARE(image.pictureRect().size(), QSizeF(800, 400));
        for (int i = 0; i < 40; ++i)
            wheel(-120);
        QCOMPARE(image.zoom(), 1.0);
        QCOMPARE(image.pictureRect(), QRectF(0, 0, 200, 100));
    }

    // The personal dua style: the interface family at 22, line height 1.9, the
    // palette's text colour; its text lays lines 1.9 × the size apart, right to left.
    void userDuaStyleIsTheSpecifiedOne()
    {
        QWidget host;
        applyPaletteSurface(&host, VeluPalette::dark());
        const UserDuaStyle style = userDuaStyle(&host);
        QCOMPARE(style.font.family(), QStringLiteral("IBMPlexSansArabic"));
        QCOMPARE(style.font.pixelSize(), 22);
        QCOMPARE(style.lineHeight, 1.9);
        QCOMPARE(style.color, VeluPalette::dark().ink);
        QCOMPARE(style.withSize(34).font.pixelSize(), 34);

        LineSpacedText* text = userDuaText(QStringLiteral("سُبْحَانَ اللَّهِ"), &host, 34);
        QCOMPARE(text->textDirection(), Qt::RightToLeft);
        QCOMPARE(text->heightForWidth(1000), int(std::ceil(34 * 1.9)));
        QCOMPARE(text->lineCount() >= 1, true);
        const int oneLine = text->heightForWidth(1000);
        QVERIFY(text->heightForWidth(60) >= 2 * oneLine - 1);
    }

    // The verses of a range come from the Quran database, in order.
    void rangeAyatReadsTheRange()
    {
        const QuranRangeSource range{AyahRef{2, 255}, AyahRef{2, 257}};
        Subscription keep = m_scope->listen(rangeAyatProvider(range), [](const auto&, const auto&) {});
        const QList<Ayah> ayat = runTask(awaitValue(*m_scope, rangeAyatProvider(range)));
        QCOMPARE(ayat.size(), 3);
        QCOMPARE(ayat.first().ref.surah, 2);
        QCOMPARE(ayat.first().ref.ayah, 255);
        QCOMPARE(ayat.last().ref.ayah, 257);
        QVERIFY(&rangeAyatProvider(range) == &rangeAyatProvider(QuranRangeSource{AyahRef{2, 255}, AyahRef{2, 257}}));
        QVERIFY(&rangeAyatProvider(range) != &rangeAyatProvider(QuranRangeSource{AyahRef{2, 255}, AyahRef{2, 256}}));
    }

    // A range outside the Quran fails and is not retried.
    void rangeAyatFailsForABadRange()
    {
        const QuranRangeSource range{AyahRef{115, 1}, AyahRef{115, 2}};
        Subscription keep = m_scope->listen(rangeAyatProvider(range), [](const auto&, const auto&) {});
        QTRY_VERIFY(m_scope->read(rangeAyatProvider(range)).hasError());
    }
};

QTEST_MAIN(TestZikrImage)
#include "test_zikr_image.moc"
