// A picture item's thumbnail is decoded away from the interface thread, at
// the size shown, and kept: shown again, it is there without a decode.
#include "core/ui/picture_view.h"
#include "features/zikr/presentation/zikr_thumbnail.h"
#include "support/screen_fixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

class TestZikrThumbnail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    void decodedAwayFromTheInterfaceThreadAndKept()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("photo.png"));
        QImage photo(2000, 1500, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        QVERIFY(photo.save(file));

        const int before = PictureView::decodeCount();
        ZikrThumbnail first(file);
        QTRY_VERIFY(first.isLoaded());
        QCOMPARE(PictureView::decodeCount(), before + 1);
        QVERIFY(!PictureView::decodedOnInterfaceThread());
        // Cropped to fill 44 logical pixels at twice the density: never the whole photograph.
        QCOMPARE(first.image().height(), 88);
        QVERIFY(first.image().width() <= 2 * 88);

        ZikrThumbnail again(file);
        QVERIFY(again.isLoaded());
        QCOMPARE(again.image(), first.image());
        QCOMPARE(PictureView::decodeCount(), before + 1);
    }

    // A file that is no picture shows the placeholder once read.
    void unreadableFileIsLoadedAsNone()
    {
        ZikrThumbnail missing(QStringLiteral("/nonexistent/picture.png"));
        QTRY_VERIFY(missing.isLoaded());
        QVERIFY(missing.image().isNull());
    }
};

QTEST_MAIN(TestZikrThumbnail)
#include "test_zikr_thumbnail.moc"
