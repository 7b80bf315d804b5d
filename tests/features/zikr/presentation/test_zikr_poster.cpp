/*
 * Saves zikrs through the repository, builds their share page in a widget and checks what comes
 * out: the poster's child widgets, its PNG and the file handed to the save picker. Each test
 * starts from a fresh scope and picker, and most call save() for an id and then open(), which
 * waits until the page has its inner poster page. Verses and pictures arrive later still, so the
 * tests poll for them before they look at sizes or pixels. Errors nobody caught are counted by a
 * handler that stays installed for the whole run.
 */
#include "core/platform/standard_folders.h"
#include "core/router/route_pages.h"
#include "core/router/route_table.h"
#include "core/shell/not_found_page.h"
#include "core/state/errors.h"
#include "core/text/digits.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/quran/data/quran_repository_provider.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/quran_screen_setup.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/zikr_image.h"
#include "features/zikr/presentation/zikr_share_page.h"
#include "support/fake_save_picker.h"
#include "support/picture_diff.h"
#include "support/poster_preview.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace velu;

namespace {

// A picture of `size` at <documents>/zikr_images/<name>; its path as a zikr stores it.
QString writePicture(const QString& name, QSize size, QColor colour)
{
    // The zikr stores the path relative to the documents folder, while the file is written through
    // the absolute one.
    const QString relative = QStringLiteral("zikr_images/") + name;
    const QString file = QDir(standardFolders().documents).filePath(relative);
    // QImage::save does not create folders, so the directory has to exist first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // Ends the whole run: a picture that was not written would otherwise show up later as a
    // confusing "broken" status.
    if (!image.save(file))
        qFatal("cannot write %s", qPrintable(file));
    return relative;
}

QStringList textsOf(const QWidget* root, const QString& name)
{
    // findChildren searches the whole subtree and returns object-tree order, not screen order. The
    // list comparisons below therefore also fix the order in which the poster holds its items.
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>(name))
        texts << label->text();
    return texts;
}

}  // namespace

class ZikrPosterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // When this fails, Qt Test runs none of the test functions.
        QVERIFY(test::setUpQuranScreens());
        // The handler only counts, so an uncaught error fails a test only where that test compares
        // m_uncaught with 0. The handler it replaces is kept for cleanupTestCase().
        m_previousHandler = setUncaughtErrorHandler([this](std::exception_ptr, const QString&) { ++m_uncaught; });
    }

    // The counting handler captures `this`, so it has to be replaced before the test object goes
    // away.
    void cleanupTestCase() { setUncaughtErrorHandler(m_previousHandler); }

    void init()
    {
        // Made before the scope, whose override takes it. The test and the scope share this one
        // object, so a test can set `answer` and read `asked` from outside.
        m_picker = std::make_shared<test::FakeSaveFilePicker>();
        m_env = std::make_unique<test::ScreenScope>(
            QStringLiteral("/zikr"), std::vector<Override>{saveFilePickerProvider.overrideWithValue(m_picker)});
        // init() also runs before each data row, so the count covers one row. It is cleared last,
        // which leaves out anything reported while the scope was being made.
        m_uncaught = 0;
    }

    void cleanup()
    {
        // The pages in the host were built with a reference to the scope, so the widgets go first.
        m_host.reset();
        m_env.reset();
    }

    void unknownZikr_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::newRow("never stored") << qint64(4242);
        QTest::newRow("negative") << qint64(-1);
    }

    // The route for an id that names no zikr shows NotFoundPage, never the share page.
    void unknownZikr()
    {
        QFETCH(qint64, id);
        // Something is stored, so the id is missed among existing zikrs and not merely in an empty
        // store.
        save(Zikr{0, QStringLiteral("Morning"), {ZikrItem{PhraseSource{QStringLiteral("سبحان الله")}, 33}}, {}});
        m_host = std::make_unique<QWidget>();
        // The page is built through the route table instead of directly, which also checks that
        // the builder takes its id from the argument called "id".
        RouteArgs args;
        args.set(QStringLiteral("id"), id);
        auto* page =
            qobject_cast<ZikrSharePage*>(appPageBuilders().at(route::zikrShare)(*m_env->scope, args, m_host.get()));
        QVERIFY(page);
        m_host->show();
        // The lookup finishes after the page is built, so this polls.
        QTRY_VERIFY(page->isNotFound());
        QVERIFY(!page->sharePage());
        // An unknown id has to be a handled outcome and not an error that escapes.
        QCOMPARE(m_uncaught, 0);
    }

    // A zikr whose only item comes from the dua library: its name and a lone
    // pill; no label, no footer, no translation chip.
    void libraryItemOnly()
    {
        const qint64 id = save(
            Zikr{0, QStringLiteral("Before sleep"), {ZikrItem{LibrarySource{QStringLiteral("q:2:201-201")}, 7}}, {}});
        PosterSharePage* share = VELU_FOUND(open(id));
        QVERIFY(!share->canTranslate());
        // The chip may be absent or present but hidden. isVisibleTo(share) asks whether it would
        // show once `share` does, so the answer does not depend on the window's own state.
        QVERIFY(!share->findChild<QWidget*>(QStringLiteral("poster-translation"))
                || !VELU_FIND(QWidget, share, QStringLiteral("poster-translation"))->isVisibleTo(share));
        auto* poster = qobject_cast<ZikrPoster*>(share->poster());
        QVERIFY(poster);
        QCOMPARE(poster->objectName(), QStringLiteral("zikr-poster"));
        QCOMPARE(poster->titleText(), QStringLiteral("Before sleep"));
        QCOMPARE(poster->labelText(), QString());
        QCOMPARE(poster->footerText(), QString());
        auto* item = VELU_FIND(QWidget, poster, QStringLiteral("zikr-poster-item-0"));
        // Direct children only: one part in all means that the item has no text, caption or
        // placeholder beside the pill.
        const QList<QWidget*> parts = item->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first()->objectName(), QStringLiteral("zikr-poster-repeat"));
        QCOMPARE(qobject_cast<QLabel*>(parts.first())->text(), QString::fromUtf8("× 7"));
    }

    void quranRange_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reference");
        // The expected digits differ by row: Latin, Arabic-Indic, and the Persian forms used for
        // Urdu. The last row shows that a single verse is still written as a range, "۱–۱".
        QTest::newRow("2:1-3 en") << 2 << 3 << "en" << QString::fromUtf8("Al-Baqara 1–3");
        QTest::newRow("112:1-4 ar") << 112 << 4 << "ar" << QString::fromUtf8("الإخلَاص ١–٤");
        QTest::newRow("36:1-1 ur") << 36 << 1 << "ur" << QString::fromUtf8("يسٓ ۱–۱");
    }

    // A range starting at ayah 1 of a surah other than 1 and 9 keeps the
    // bismillah words inside its one paragraph, the first verse whole; the
    // reference under it is the surah's name and the verse numbers in the
    // interface's digits.
    void quranRange()
    {
        QFETCH(int, surah);
        QFETCH(int, to);
        QFETCH(QString, language);
        QFETCH(QString, reference);
        const qint64 id =
            save(Zikr{0, QStringLiteral("Range"), {ZikrItem{QuranRangeSource{{surah, 1}, {surah, to}}, 3}}, {}});
        PosterSharePage* share = VELU_FOUND(open(id, QLocale(language)));
        auto* poster = qobject_cast<ZikrPoster*>(share->poster());
        // The share page is there before the verses are, so wait for the widget that holds them.
        QTRY_VERIFY(poster->findChild<RuledText*>(QStringLiteral("zikr-poster-verses")));
        auto* verses = poster->findChild<RuledText*>(QStringLiteral("zikr-poster-verses"));
        const QuranSpan& span = verses->span();
        QCOMPARE(span.style.family, QStringLiteral("AmiriQuran"));
        QCOMPARE(span.style.fontSize, 24.0);
        QCOMPARE(span.style.lineHeight, 2.0);
        QCOMPARE(span.style.color, poster->colours().ink);
        // U+06DD is the end-of-ayah sign. The range starts at verse 1, so there is one sign per
        // verse up to `to`: three for 2:1-3.
        QCOMPARE(span.plainText().count(QChar(0x06DD)), to);
        QCOMPARE(poster->findChildren<RuledText*>().size(), 1);  // no bismillah line of its own
        // The first verse's own text, bismillah and all.
        const Ayah first =
            test::runTask(m_env->scope->read(quranRepositoryProvider)->range({surah, 1}, {surah, 1})).first();
        // The expected words are split from the repository's own text, not typed in here, so the
        // check follows whatever spelling the data has.
        const BismillahSplit split = splitBismillah(1, surah, first.text);
        QVERIFY(split.bismillah);
        QVERIFY(span.plainText().startsWith(*split.bismillah));
        // Stronger than the line before: nothing may be dropped or inserted between the bismillah
        // and the rest of the verse.
        QVERIFY(span.plainText().startsWith(first.text));
        // Holds in the English row too, where the page around it runs left to right.
        QCOMPARE(verses->layoutDirection(), Qt::RightToLeft);
        auto* label = VELU_FIND(QLabel, poster, QStringLiteral("zikr-poster-reference"));
        QCOMPARE(label->text(), reference);
        QCOMPARE(label->palette().color(QPalette::WindowText), poster->colours().labelColor);
        QCOMPARE(textsOf(poster, QStringLiteral("zikr-poster-repeat")),
                 QStringList{QString::fromUtf8("× ") + localizedDigits(3, language)});
    }

    // A range that cannot be read leaves a 48-high empty block, and the poster still shares.
    void unreadableRange()
    {
        // Surah 2 ends at verse 286, so 300 to 301 names nothing.
        const qint64 id =
            save(Zikr{0, QStringLiteral("Broken"), {ZikrItem{QuranRangeSource{{2, 300}, {2, 301}}, 1}}, {}});
        PosterSharePage* share = VELU_FOUND(open(id));
        auto* block = VELU_FIND(QWidget, share->poster(), QStringLiteral("zikr-poster-quran"));
        QCOMPARE(block->height(), 48);
        QVERIFY(!block->findChild<RuledText*>());
        // Undecodable data gives a null image of width 0, so the width check also proves that a
        // real PNG came out.
        const QImage image = QImage::fromData(share->capturePng(), "PNG");
        QCOMPARE(image.width(), 360);
    }

    // Every kind of item in order, 16 apart: the phrase and the own text in
    // Arabic (the own text captioned), the picture (at most 280 high,
    // captioned), and a pill under each in the interface's digits.
    void everyKind()
    {
        // At 600 high the picture is well over the 280 limit, so the limit decides its height.
        const QString tall = writePicture(QStringLiteral("tall.png"), QSize(100, 600), QColor(30, 120, 140));
        const qint64 id =
            save(Zikr{0,
                      QStringLiteral("المساء"),
                      {ZikrItem{PhraseSource{QStringLiteral("سبحان الله")}, 33},
                       ZikrItem{CustomTextSource{QStringLiteral("اللهم اغفر لي")}, 1}, ZikrItem{ImageSource{tall}, 2},
                       ZikrItem{LibrarySource{QStringLiteral("q:3:8-8")}, 100}},
                      {}});
        PosterSharePage* share = VELU_FOUND(open(id, QLocale(QLocale::Arabic)));
        auto* poster = qobject_cast<ZikrPoster*>(share->poster());
        auto* picture = VELU_FIND(ZikrImage, poster, QStringLiteral("zikr-poster-picture"));
        // The status comes first: the height settles only after the picture has been read.
        QTRY_COMPARE(picture->status(), PictureView::Status::ready);
        QTRY_COMPARE(picture->height(), 280);

        const QList<RuledText*> arabic = poster->findChildren<RuledText*>(QStringLiteral("poster-arabic"));
        // Just the phrase and the own text count here; the library item adds no Arabic text of its
        // own.
        QCOMPARE(arabic.size(), 2);
        QCOMPARE(arabic.at(0)->span().plainText(), QStringLiteral("سبحان الله"));
        QCOMPARE(arabic.at(1)->span().plainText(), QStringLiteral("اللهم اغفر لي"));
        // Two captions for four items: the phrase and the library item have none. The pills below
        // number four, so a count of 1 gets one as well.
        QCOMPARE(textsOf(poster, QStringLiteral("zikr-poster-caption")),
                 (QStringList{QStringLiteral("نصك الخاص"), QStringLiteral("صورتك")}));
        QCOMPARE(textsOf(poster, QStringLiteral("zikr-poster-repeat")),
                 (QStringList{QString::fromUtf8("× ٣٣"), QString::fromUtf8("× ١"), QString::fromUtf8("× ٢"),
                              QString::fromUtf8("× ١٠٠")}));
        for (int i = 1; i < 4; ++i) {
            const QRect above =
                VELU_FIND(QWidget, poster, QStringLiteral("zikr-poster-item-%1").arg(i - 1))->geometry();
            const QRect below = VELU_FIND(QWidget, poster, QStringLiteral("zikr-poster-item-%1").arg(i))->geometry();
            // QRect::bottom() is top + height - 1, hence the extra 1. An item from 0 with height
            // 100 has bottom 99; with the next at 116, 116 - 99 - 1 = 16.
            QCOMPARE(below.top() - above.bottom() - 1, ZikrPoster::kItemGap);
        }
        QCOMPARE(VELU_FIND(QWidget, poster, QStringLiteral("zikr-poster-item-0"))->y(), 0);
    }

    void sharedPicture_data()
    {
        // The enums travel through the table as ints and are cast back after QFETCH.
        QTest::addColumn<bool>("pictureThere");
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("aspect");
        QTest::newRow("picture, emerald portrait") << true << int(PosterDesign::emerald) << int(PosterAspect::portrait);
        QTest::newRow("picture, sand story") << true << int(PosterDesign::sand) << int(PosterAspect::story);
        QTest::newRow("missing picture, midnight square")
            << false << int(PosterDesign::midnight) << int(PosterAspect::square);
    }

    // "Share" hands the PNG over as zelvaro-zikr.png, 360 wide, and it is what
    // the preview shows; a missing picture (the broken-picture symbol) still shares.
    void sharedPicture()
    {
        QFETCH(bool, pictureThere);
        QFETCH(int, design);
        QFETCH(int, aspect);
        // A tall picture: the poster grows past its aspect's height once it has been read.
        const QString path = pictureThere
                                 ? writePicture(QStringLiteral("tall.png"), QSize(200, 400), QColor(200, 80, 40))
                                 : QStringLiteral("zikr_images/gone.png");
        const qint64 id =
            save(Zikr{0,
                      QStringLiteral("Evening"),
                      {ZikrItem{PhraseSource{QStringLiteral("الحمد لله")}, 33}, ZikrItem{ImageSource{path}, 3}},
                      {}});
        // The chosen name differs from the suggested one, so reading this file back shows that the
        // PNG went where the picker answered. Its folder is made beforehand.
        const QString target = m_env->path(QStringLiteral("chosen/poster.png"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        m_picker->answer = target;
        PosterSharePage* share = VELU_FOUND(open(id));
        VELU_FIND(QAbstractButton, share, QStringLiteral("poster-style-") + posterDesignName(PosterDesign(design)))
            ->click();
        VELU_FIND(QAbstractButton, share, QStringLiteral("poster-aspect-") + posterAspectName(PosterAspect(aspect)))
            ->click();
        // Looked up after both clicks, in whatever poster the page has by then.
        auto* picture = VELU_FIND(ZikrImage, share->poster(), QStringLiteral("zikr-poster-picture"));
        // Wait until the picture is read or given up, since the poster's height and pixels depend
        // on it.
        QTRY_COMPARE(picture->status(), pictureThere ? PictureView::Status::ready : PictureView::Status::broken);

        // The spy is connected before the click. wait() accepts only a signal that arrives while
        // it waits, so the share has to finish after click() has returned.
        QSignalSpy finished(share, &PosterSharePage::shareFinished);
        VELU_FIND(QAbstractButton, share, QStringLiteral("poster-share"))->click();
        QVERIFY(finished.wait(5000));
        QCOMPARE(m_uncaught, 0);
        QCOMPARE(m_picker->asked, 1);
        QCOMPARE(QFileInfo(m_picker->askedPath).fileName(), QStringLiteral("zelvaro-zikr.png"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage saved = QImage::fromData(file.readAll(), "PNG");
        QCOMPARE(saved.width(), 360);
        // The file has the live poster's own size, whatever scale the preview is drawn at.
        QCOMPARE(saved.height(), share->poster()->height());
        // Only the portrait row with a picture must outgrow its format; the other rows may equal
        // the format's height but never fall below it.
        if (pictureThere && PosterAspect(aspect) == PosterAspect::portrait)
            QVERIFY(saved.height() > posterSizeFor(PosterAspect(aspect)).height());
        else
            QVERIFY(saved.height() >= posterSizeFor(PosterAspect(aspect)).height());

        const QImage preview = test::previewOf(*share);
        // A tolerance instead of equality, with the measured value printed when it is exceeded.
        const double same = test::meanDifference(preview, saved);
        QVERIFY2(same < 8, qPrintable(QString::number(same)));
        // ... and not the same zikr in another design.
        ZikrPoster other(*m_env->scope, qobject_cast<ZikrPoster*>(share->poster())->zikr(),
                         PosterOptions{PosterAspect(aspect), test::contrastingDesign(PosterDesign(design)), true});
        // Checks the measure itself: the same zikr and aspect in a contrasting design must differ
        // by more than 20, well clear of the 8 allowed above.
        QVERIFY(test::meanDifference(preview, other.renderImage()) > 20);
    }

    // Whichever zikr is shared, the file is named zelvaro-zikr.png.
    void fileNameAlwaysTheSame()
    {
        for (const QString& name : {QStringLiteral("One"), QStringLiteral("اذكار الصباح")}) {
            const qint64 id = save(Zikr{0, name, {ZikrItem{PhraseSource{QStringLiteral("الله أكبر")}, 34}}, {}});
            // init() runs once for this function, not once per name, so the picker is reset by
            // hand. With no answer there is no chosen path, and shareFinished must still come.
            m_picker->answer.reset();
            m_picker->asked = 0;
            PosterSharePage* share = VELU_FOUND(open(id));
            QSignalSpy finished(share, &PosterSharePage::shareFinished);
            VELU_FIND(QAbstractButton, share, QStringLiteral("poster-share"))->click();
            QVERIFY(finished.wait(5000));
            QCOMPARE(m_picker->asked, 1);
            QCOMPARE(QFileInfo(m_picker->askedPath).fileName(), QStringLiteral("zelvaro-zikr.png"));
        }
        QCOMPARE(QString::fromLatin1(ZikrSharePage::kFileName), QStringLiteral("zelvaro-zikr.png"));
    }

private:
    // Blocks until the repository's task is done. The zikrs are passed with id 0, so tests use the
    // id returned here.
    qint64 save(const Zikr& zikr) { return test::runTask(m_env->scope->read(zikrRepositoryProvider)->save(zikr)); }

    // The share page of a zikr in the interface language of `locale`, once
    // shown; null after failing the test when it never shows.
    PosterSharePage* open(qint64 id, const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedKingdom))
    {
        // Destroys the previous host with its page, so pointers from an earlier open() are dead
        // after this.
        m_host = std::make_unique<QWidget>();
        // Set before the page is built, so that its widgets inherit both from the start. The
        // direction is set separately because a widget's locale does not change it.
        m_host->setLocale(locale);
        m_host->setLayoutDirection(locale.textDirection());
        m_host->resize(600, 1000);
        auto* page = new ZikrSharePage(*m_env->scope, id, m_host.get());
        // The host has no layout, so the page is sized by hand.
        page->resize(600, 1000);
        m_host->show();
        (void)QTest::qWaitFor([page] { return page->sharePage() != nullptr; }, 10000);
        // qFail records the failure but does not leave the function, so null still reaches the
        // caller.
        if (!page->sharePage())
            QTest::qFail(qPrintable(QStringLiteral("no share page for zikr %1").arg(id)), __FILE__, __LINE__);
        return page->sharePage();
    }

    // Declared before m_host, so it is destroyed after it, matching the order in cleanup().
    std::unique_ptr<test::ScreenScope> m_env;
    std::unique_ptr<QWidget> m_host;
    std::shared_ptr<test::FakeSaveFilePicker> m_picker;
    UncaughtErrorHandler m_previousHandler;
    int m_uncaught = 0;
};

// Supplies a main() with a QApplication, which widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ZikrPosterTest)
#include "test_zikr_poster.moc"
