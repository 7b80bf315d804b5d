/*
 * Checks the poster widget, its catalogue of designs, and the page that previews a poster and
 * shares it as a PNG. The tests of the poster render it directly; those of the page go through
 * openPage(), which records the options of each build, and replace either the save dialog by a
 * picker with a prepared answer or the whole sharer by GateSharer. Errors that a share lets out
 * are counted by a handler installed for the whole run. Preferences, scope and page depend on each
 * other in that order, so they are made in it and torn down in reverse.
 */
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/state/state.h"
#include "core/ui/chip.h"
#include "core/ui/snack_bar.h"
#include "features/posters/application/poster_sharer.h"
#include "features/posters/domain/poster_design.h"
#include "features/posters/presentation/poster.h"
#include "features/posters/presentation/poster_scenes.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/quran/presentation/ruled_text.h"
#include "support/env.h"
#include "support/fake_save_picker.h"
#include "support/picture_diff.h"
#include "support/poster_preview.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <qcorosignal.h>

#include <memory>

using namespace velu;

namespace {

// A body of a fixed height, to steer the poster's content height.
QWidget* blockOf(int height)
{
    // Made without a parent: the poster it is handed to takes it into its own widget tree.
    auto* block = new QWidget;
    // A fixed size is both minimum and maximum, so the poster's layout can neither squeeze nor
    // stretch it.
    block->setFixedSize(200, height);
    return block;
}

// Naming the format makes bytes of another picture type fail as well. Bytes that cannot be read
// give a null image, whose width is 0, so the callers' size checks catch them.
QImage decodePng(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes, "PNG");
    return image;
}

}  // namespace

// Holds a share open until the test lets it go, or fails it.
class GateSharer : public QObject, public PosterSharer {
    Q_OBJECT
public:
    // Counts the shares that reached the sharer, which shows whether a second one was kept out.
    int calls = 0;
    // Looked at after the hold, so a share that is being held can still be made to fail before it
    // is released.
    bool fail = false;
    bool hold = false;
    QByteArray lastPng;
    QString lastName;
    std::optional<QRect> lastOrigin;

    // A coroutine takes its arguments by value, so that they live in its frame while it is
    // suspended and the caller may have moved on.
    QCoro::Task<PosterShareResult> sharePng(QByteArray png, QString fileName, std::optional<QRect> origin) override
    {
        // Everything is recorded before the first suspension, so a test can read it while the
        // share is still held.
        ++calls;
        lastPng = png;
        lastName = fileName;
        lastOrigin = origin;
        // Suspends until the signal is emitted. A signal sent earlier is not remembered, so a test
        // has to see the call counted first.
        if (hold)
            co_await qCoro(this, &GateSharer::released);
        // The exception leaves through the task and reaches whoever awaits it, as an error of a
        // real share would.
        if (fail)
            throw std::runtime_error("the share facility refused");
        co_return PosterShareResult{};
    }

Q_SIGNALS:
    void released();
};

class PostersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A fixed locale, since several tests compare English texts.
        test::setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Counts the errors instead of reporting them, so tests can demand that there was exactly
        // one or none. The previous handler is kept for the end of the run.
        m_previousHandler = setUncaughtErrorHandler([this](std::exception_ptr, const QString&) { ++m_uncaught; });
    }

    // The counting handler captures this object and must not stay installed after it is gone.
    void cleanupTestCase() { setUncaughtErrorHandler(m_previousHandler); }

    // Page and scope are left empty here, because each test chooses its own overrides before
    // making them.
    void init()
    {
        m_folders = std::make_unique<test::ScreenFolders>();
        m_picker = std::make_shared<test::FakeSaveFilePicker>();
        m_gate = std::make_shared<GateSharer>();
        m_uncaught = 0;
    }

    void cleanup()
    {
        // The page refers to the scope, and the scope holds the preferences that belong to the
        // folders, so they go in this order.
        m_page.reset();
        m_scope.reset();
        m_folders.reset();
    }

    void sizes_data()
    {
        // Enums travel through the table as ints and are cast back in the test.
        QTest::addColumn<int>("aspect");
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait") << int(PosterAspect::portrait) << QSize(360, 450);
        QTest::newRow("square") << int(PosterAspect::square) << QSize(360, 360);
        QTest::newRow("story") << int(PosterAspect::story) << QSize(360, 640);
    }

    // Each aspect is 360 wide at its ratio, and so is the poster with little content.
    void sizes()
    {
        QFETCH(int, aspect);
        QFETCH(QSize, size);
        const auto a = PosterAspect(aspect);
        QCOMPARE(posterSizeFor(a), size);
        // A body 40 high is far below even the square's 360, so the shape alone decides the
        // height.
        Poster poster(PosterOptions{a, PosterDesign::paper, true}, {}, blockOf(40));
        QCOMPARE(poster.renderImage().size(), size);
    }

    // The catalogue is the table: fifteen designs over nine colour sets.
    void designTable()
    {
        // With fifteen designs and nine colour sets, some designs share their colours and differ
        // in ornament or scene.
        QCOMPARE(allPosterDesigns().size(), 15);
        QCOMPARE(allPosterStyles().size(), 9);
        // The number is read as alpha, red, green, blue, so the leading FF makes the colour
        // opaque.
        QCOMPARE(posterColours(PosterStyle::dusk).bottom, QColor::fromRgba(0xFF8C4A5E));
        QCOMPARE(posterColours(PosterStyle::night).labelColor, QColor::fromRgba(0xFFD7B37C));
        QCOMPARE(posterColours(PosterStyle::photo).accent, QColor::fromRgba(0xFFF1D8A6));
        QCOMPARE(posterDesignOrnament(PosterDesign::night), PosterOrnament::frame);
        QCOMPARE(posterDesignOrnament(PosterDesign::dusk), PosterOrnament::minimal);
        QCOMPARE(posterDesignOrnament(PosterDesign::midnight), PosterOrnament::stars);
        QCOMPARE(posterDesignStyle(PosterDesign::desert), PosterStyle::photo);
        QCOMPARE(posterDesignScene(PosterDesign::tree), QStringLiteral("assets/images/scenes/tree.webp"));
        // A design drawn without a picture gives no value here, not an empty path.
        QVERIFY(!posterDesignScene(PosterDesign::midnight));
        // Every scene picture ships, small, and reads.
        for (const QString& name : posterSceneNames()) {
            const QString path = assetPath(QStringLiteral("assets/images/scenes/") + name + QStringLiteral(".webp"));
            // A missing file has size 0, so the lower bound also checks that it exists. The upper
            // one is 150 KiB, 153600 bytes.
            QVERIFY2(QFileInfo(path).size() > 0 && QFileInfo(path).size() < 150 * 1024, qPrintable(path));
            // Reads the whole picture and not just its header, so this also needs the image plugin
            // for WebP.
            QVERIFY2(!QImageReader(path).read().isNull(), qPrintable(path));
        }
    }

    // A body taller than the aspect makes the poster (and its picture) taller, unclipped.
    void tallBodyGrows()
    {
        auto* body = blockOf(600);
        Poster poster(PosterOptions{PosterAspect::square, PosterDesign::emerald, true}, {}, body);
        const QImage image = poster.renderImage();
        QCOMPARE(image.width(), 360);
        // The limit is 674, so the poster needs clear room beyond the body and must not merely fit
        // it.
        QVERIFY(image.height() > 600 + 44 + 30);
        // The body's place in poster coordinates. It is valid only after renderImage(), which lays
        // the poster out.
        const QRect shown(body->mapTo(&poster, QPoint(0, 0)), body->size());
        QVERIFY(QRect(QPoint(0, 0), image.size()).contains(shown));
        // Growing must not be replaced by squeezing: the body keeps its full height.
        QCOMPARE(body->height(), 600);
    }

    void insets_data()
    {
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("inset");
        // The expected inset is taken from the design's ornament, so a design added to the
        // catalogue gets its row by itself.
        for (PosterDesign design : allPosterDesigns())
            QTest::newRow(qPrintable(posterDesignName(design)))
                << int(design) << (posterDesignOrnament(design) == PosterOrnament::frame ? 40 : 32);
    }

    // Frame designs inset their content by 40 at the sides, all others by 32.
    void insets()
    {
        QFETCH(int, design);
        QFETCH(int, inset);
        auto* body = new QWidget;
        body->setMinimumHeight(20);
        // The body takes all the width it is offered, so its left edge and width show the inset. A
        // block of fixed width would not tell.
        body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Poster poster(PosterOptions{PosterAspect::portrait, PosterDesign(design), true}, {.title = QStringLiteral("T")},
                      body);
        // Called for its layout; the picture itself is not needed.
        poster.renderImage();
        QCOMPARE(poster.sideInset(), inset);
        QCOMPARE(body->mapTo(&poster, QPoint(0, 0)).x(), inset);
        // The inset counts on both sides: 280 is left in a framed design, 296 in the others.
        QCOMPARE(body->width(), 360 - 2 * inset);
    }

    // The night sky comes from seed 7: two pictures of the same size are equal,
    // with 101 small stars on a portrait card.
    void starsAreRepeatable()
    {
        QCOMPARE(PosterStarsPainter::smallStars(QSizeF(360, 450)).size(), 101);
        QCOMPARE(PosterStarsPainter::largeStars(QSizeF(360, 450)).size(), 5);
        const PosterOptions midnight{PosterAspect::portrait, PosterDesign::midnight, true};
        // Two separate posters, so equal pictures cannot come from something one of them has kept.
        Poster one(midnight, {}, blockOf(30));
        Poster two(midnight, {}, blockOf(30));
        QCOMPARE(one.renderImage(), two.renderImage());
        for (const auto& star : PosterStarsPainter::largeStars(QSizeF(360, 450))) {
            // Large stars stay 24 away from the sides, so their centres lie between 24 and 336.
            QVERIFY(star.centre.x() >= 24 && star.centre.x() <= 360 - 24);
            QVERIFY(star.radius >= 3 && star.radius < 5);
        }
    }

    // posterArabic: right to left, centred, the interface font at the size, line height 1.8, the ink.
    void arabicText()
    {
        const PosterColours& c = posterColours(PosterStyle::sand);
        // The text comes without a parent, so the test has to own it.
        std::unique_ptr<RuledText> text(posterArabic(QStringLiteral("سبحان الله"), c, 28));
        QCOMPARE(text->span().style.family, QStringLiteral("IBMPlexSansArabic"));
        QCOMPARE(text->span().style.fontSize, 28.0);
        QCOMPARE(text->span().style.lineHeight, 1.8);
        QCOMPARE(text->span().style.color, c.ink);
        QCOMPARE(text->locale().language(), QLocale::Arabic);
        // Without a size the text is set at 26.
        std::unique_ptr<RuledText> plain(posterArabic(QStringLiteral("الحمد لله"), c));
        QCOMPARE(plain->span().style.fontSize, 26.0);
    }

    // A new page: emerald, portrait, the translation chip on, "Share" enabled.
    void pageDefaults()
    {
        // The builder adds the options of each build to this list.
        QList<PosterOptions> built;
        openPage(true, &built);
        QCOMPARE(m_page->options(), (PosterOptions{PosterAspect::portrait, PosterDesign::emerald, true}));
        auto* emerald = VELU_FIND(DesignSwatch, m_page.get(), QStringLiteral("poster-style-emerald"));
        QVERIFY(emerald->isSelected());
        QVERIFY(!VELU_FIND(DesignSwatch, m_page.get(), QStringLiteral("poster-style-ivory"))->isSelected());
        QVERIFY(VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-aspect-portrait"))->isChecked());
        // Only the poster is built again when an option changes; the controls stay, so this
        // pointer is still good at the end.
        auto* chip = VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-translation"));
        QVERIFY(chip->isVisible());
        QVERIFY(chip->isChecked());
        QVERIFY(VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-share"))->isEnabled());
        QCOMPARE(m_page->poster()->objectName(), QStringLiteral("test-poster"));
        // One swatch for each of the fifteen designs in the catalogue.
        QCOMPARE(m_page->findChildren<DesignSwatch*>().size(), 15);

        // The controls change the options; each change builds the poster again.
        VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-style-ocean"))->click();
        VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-aspect-story"))->click();
        chip->click();
        QCOMPARE(m_page->options(), (PosterOptions{PosterAspect::story, PosterDesign::ocean, false}));
        // The poster on show was built from the newest options, with nothing left behind by the
        // three clicks.
        QCOMPARE(built.last(), m_page->options());
        QCOMPARE(m_page->poster()->height(), 640);
        QVERIFY(!chip->isChecked());
    }

    // Without a translation to offer there is no chip, and the builder still gets translation on.
    void noTranslationChip()
    {
        QList<PosterOptions> built;
        openPage(false, &built);
        // The chip exists but is hidden, so it is found and then asked whether it is visible.
        QVERIFY(!VELU_FIND(QWidget, m_page.get(), QStringLiteral("poster-translation"))->isVisible());
        VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-style-sand"))->click();
        // With no chip to switch it off, translation keeps its default through the rebuild.
        QVERIFY(built.last().translation);
    }

    void stylesByKeys_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    // The styles are one Tab stop, entered at the chosen one: an arrow chooses
    // the style on its side and takes the focus there, kept over the poster
    // built again; the row's ends stop it; Space keeps the choice; Tab and
    // Shift+Tab leave the row.
    void stylesByKeys()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QList<PosterOptions> built;
        openPage(true, &built);
        m_page->setLayoutDirection(direction);
        // Focus is reported only in the active window, so nothing about keys can be tested before
        // this.
        QApplication::setActiveWindow(m_page.get());
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            // The key goes to the window and not to a chosen widget, so the real focus decides who
            // gets it. The events are then run so that the poster is built again before anything
            // is checked.
            QTest::keyClick(m_page->windowHandle(), key, modifiers);
            QApplication::processEvents();
        };
        // Null when the focus is on something other than a style, which is how the test sees that
        // the row was left.
        const auto focusedStyle = [] { return qobject_cast<DesignSwatch*>(QApplication::focusWidget()); };
        const QList<PosterDesign> designs = allPosterDesigns();
        auto* shape = VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-aspect-portrait"));
        // The first shape is the next Tab stop after the styles, so Shift+Tab from here enters the
        // row from behind.
        shape->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(focusedStyle());
        // The row is entered at the chosen style and not at its last one, although the focus comes
        // from the end.
        QCOMPARE(focusedStyle()->design(), PosterDesign::emerald);
        // Right and Left by where the styles stand on the screen.
        const bool rtl = direction == Qt::RightToLeft;
        // Right to left the row begins at the right, so the next style lies to the left and the
        // two arrow keys change places.
        const Qt::Key onward = rtl ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key back = rtl ? Qt::Key_Right : Qt::Key_Left;
        // The index is the style expected after the key. Emerald is at 1, so the steps run 2, 3,
        // 2, 1, 0; another step back stays at 0, Down goes to 1, Up returns to 0, and Space leaves
        // it there.
        const struct {
            Qt::Key key;
            int index;
        } steps[] = {{onward, 2}, {onward, 3},       {back, 2},       {back, 1},         {back, 0},
                     {back, 0},   {Qt::Key_Down, 1}, {Qt::Key_Up, 0}, {Qt::Key_Space, 0}};
        for (const auto& step : steps) {
            DesignSwatch* from = focusedStyle();
            QVERIFY(from);
            // Taken before the key is pressed, to compare the two styles by their place on the
            // screen.
            const int x = from->mapToGlobal(QPoint(0, 0)).x();
            press(step.key);
            DesignSwatch* now = focusedStyle();
            QVERIFY2(now, qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                 : QStringLiteral("no focus")));
            QCOMPARE(now->design(), designs[step.index]);
            QVERIFY(now->isSelected());
            QVERIFY(now->isChecked());
            // Choosing and focusing go together: page, last build and focus have to name the same
            // style after each key.
            QCOMPARE(m_page->options().design, designs[step.index]);
            QCOMPARE(built.last().design, designs[step.index]);
            const int nowX = now->mapToGlobal(QPoint(0, 0)).x();
            // At the end of the row the key moves nothing, so the two places are compared only
            // when the style changed.
            if (step.key == Qt::Key_Right && now != from)
                QVERIFY(nowX > x);
            if (step.key == Qt::Key_Left && now != from)
                QVERIFY(nowX < x);
            // Exactly one style is checked, so the previous one must have let go.
            for (DesignSwatch* other : m_page->findChildren<DesignSwatch*>()) {
                if (other != now)
                    QVERIFY(!other->isChecked());
            }
        }
        // A single Tab leaves the row, although there are more styles after this one.
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), shape);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(focusedStyle());
        // Entering again finds the style chosen last, index 0, and no longer emerald.
        QCOMPARE(focusedStyle()->design(), designs[0]);
        // One more step backwards passes out of the row, and the focus must land on some other
        // widget and not get lost.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(!focusedStyle());
        QVERIFY(QApplication::focusWidget());
    }

    void sharedPicture_data()
    {
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("aspect");
        // The rows cover the three shapes with designs that differ in colours and ornament.
        QTest::newRow("emerald portrait") << int(PosterDesign::emerald) << int(PosterAspect::portrait);
        QTest::newRow("midnight square") << int(PosterDesign::midnight) << int(PosterAspect::square);
        QTest::newRow("ocean story") << int(PosterDesign::ocean) << int(PosterAspect::story);
        QTest::newRow("rose portrait") << int(PosterDesign::rose) << int(PosterAspect::portrait);
        QTest::newRow("desert square") << int(PosterDesign::desert) << int(PosterAspect::square);
    }

    // "Share" saves a PNG 360 wide under the file name where the dialog says
    // (starting in the pictures folder), puts it on the clipboard, and the
    // picture is what the preview shows.
    void sharedPicture()
    {
        QFETCH(int, design);
        QFETCH(int, aspect);
        const QString target = m_folders->path(QStringLiteral("chosen/zelvaro-test.png"));
        // Saving does not create folders, as unwritableTarget() shows, so the chosen one is made
        // first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        m_picker->answer = target;
        openPage(true, nullptr, {saveFilePickerProvider.overrideWithValue(m_picker)});
        // The controls are named after the option they choose, for example "poster-style-ocean"
        // and "poster-aspect-story".
        const QString designKey = QStringLiteral("poster-style-") + posterDesignName(PosterDesign(design));
        VELU_FIND(QAbstractButton, m_page.get(), designKey)->click();
        VELU_FIND(QAbstractButton, m_page.get(),
                  QStringLiteral("poster-aspect-") + posterAspectName(PosterAspect(aspect)))
            ->click();
        // Connected before the click, so that the end of the share cannot be missed.
        QSignalSpy finished(m_page.get(), &PosterSharePage::shareFinished);
        VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-share"))->click();
        // Disabled before the click returns, which leaves no moment for a second click.
        QVERIFY(!VELU_FIND(QPushButton, m_page, QStringLiteral("poster-share"))->isEnabled());
        QVERIFY(finished.wait(5000));
        QVERIFY(VELU_FIND(QPushButton, m_page, QStringLiteral("poster-share"))->isEnabled());
        QCOMPARE(m_uncaught, 0);

        QCOMPARE(m_picker->asked, 1);
        // The dialog is offered the pictures folder and the page's file name. The answer points
        // elsewhere, so finding the file at the target below shows that the answer counted.
        QCOMPARE(m_picker->askedPath, QDir(standardFolders().pictures).filePath(QStringLiteral("zelvaro-test.png")));
        QCOMPARE(m_picker->askedTypes, QStringList{QStringLiteral("image/png")});
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage saved = decodePng(file.readAll());
        QCOMPARE(saved.width(), 360);
        // The content is short, so the picture has exactly the height of its shape.
        QCOMPARE(saved.height(), posterSizeFor(PosterAspect(aspect)).height());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), saved.size());
        QVERIFY(SnackBar::current(m_page.get()));

        // The preview shows the same picture, scaled.
        const QImage preview = test::previewOf(*m_page);
        // The preview is a scaled copy, so the two are compared by their mean difference and not
        // pixel by pixel.
        const double same = test::meanDifference(preview, saved);
        QVERIFY2(same < 8, qPrintable(QString::number(same)));
        // ... and not a different design's.
        Poster other(PosterOptions{PosterAspect(aspect), test::contrastingDesign(PosterDesign(design)), true}, {},
                     blockOf(40));
        // Shows that the measure can tell designs apart: the same design stays below 8, a
        // contrasting one comes out above 20.
        QVERIFY(test::meanDifference(preview, other.renderImage()) > 20);
    }

    // A cancelled save dialog writes nothing; the picture is still on the clipboard.
    void cancelledSave()
    {
        // No answer stands for a cancelled dialog.
        m_picker->answer.reset();
        openPage(true, nullptr, {saveFilePickerProvider.overrideWithValue(m_picker)});
        // Emptied first, so that a picture left by an earlier test cannot pass for this one.
        QGuiApplication::clipboard()->clear();
        // Runs the share to its end, so the checks below need no polling.
        test::runTask(m_page->share());
        QCOMPARE(m_picker->asked, 1);
        QCOMPARE(QGuiApplication::clipboard()->image().width(), 360);
        QCOMPARE(QDir(standardFolders().pictures).entryList(QDir::Files), QStringList());
        QVERIFY(!m_page->isBusy());
    }

    // While a share runs "Share" is disabled and a second share does not start;
    // the design controls stay usable.
    void busyWhileSharing()
    {
        // Set before the share starts, so that the share stops inside the sharer.
        m_gate->hold = true;
        openPage(true, nullptr, {posterSharerProvider.overrideWithValue(m_gate)});
        auto* share = m_page->findChild<QPushButton*>(QStringLiteral("poster-share"));
        share->click();
        QVERIFY(!share->isEnabled());
        // Also makes sure that the gate is waiting before the signal is sent further down.
        QTRY_COMPARE(m_gate->calls, 1);
        QVERIFY(m_page->isBusy());
        // The button is disabled, so the second share is started from code: the page itself has to
        // refuse it, not just its button.
        spawn(m_page->share(), QStringLiteral("second share"));
        VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-style-paper"))->click();
        QCOMPARE(m_page->options().design, PosterDesign::paper);
        QCOMPARE(m_gate->calls, 1);
        QCOMPARE(m_gate->lastName, QStringLiteral("zelvaro-test.png"));
        QVERIFY(m_gate->lastOrigin.has_value());
        QCOMPARE(decodePng(m_gate->lastPng).width(), 360);
        // Lets the held share end, which is what enables the button again.
        Q_EMIT m_gate->released();
        QTRY_VERIFY(share->isEnabled());
        // Counted once more at the end, in case the second share had only been put off until the
        // first was done.
        QCOMPARE(m_gate->calls, 1);
    }

    // A failed share shows a notice, enables "Share" again and keeps the page usable.
    void failedShare()
    {
        m_gate->fail = true;
        openPage(true, nullptr, {posterSharerProvider.overrideWithValue(m_gate)});
        auto* share = m_page->findChild<QPushButton*>(QStringLiteral("poster-share"));
        share->click();
        QTRY_VERIFY(share->isEnabled());
        QCOMPARE(m_gate->calls, 1);
        QVERIFY(SnackBar::current(m_page.get()));
        QCOMPARE(SnackBar::current(m_page.get())->text(), QStringLiteral("Couldn't share the picture. Try again."));
        // The user gets the notice and the error handler gets the error, once.
        QCOMPARE(m_uncaught, 1);
        // Still usable: another design, another share.
        VELU_FIND(QAbstractButton, m_page.get(), QStringLiteral("poster-style-dusk"))->click();
        // The sharer works from here on. The second share must reach it, and the error count has
        // to stay at 1.
        m_gate->fail = false;
        share->click();
        QTRY_COMPARE(m_gate->calls, 2);
        QTRY_VERIFY(share->isEnabled());
        QCOMPARE(m_uncaught, 1);
    }

    // With nothing to encode there is nothing to share, and "Share" comes back.
    void nothingToEncode()
    {
        // Set up by hand because openPage() supplies a builder that makes a poster, and here there
        // must be none.
        m_scope =
            std::make_unique<Scope>(std::vector<Override>{sharedPreferencesProvider.overrideWithValue(m_folders->prefs),
                                                          posterSharerProvider.overrideWithValue(m_gate)});
        PosterSharePage::Config config;
        config.key = QStringLiteral("test-poster");
        config.fileName = QStringLiteral("zelvaro-test.png");
        config.builder = [](const PosterOptions&) -> Poster* { return nullptr; };
        m_page = std::make_unique<PosterSharePage>(*m_scope, std::move(config));
        // Without a poster the picture is empty bytes, and share() must stop there before it calls
        // the sharer.
        QVERIFY(m_page->capturePng().isEmpty());
        test::runTask(m_page->share());
        QCOMPARE(m_gate->calls, 0);
        // The early way out has to clear the busy state as well, or the button would stay disabled
        // for good.
        QVERIFY(!m_page->isBusy());
        QVERIFY(VELU_FIND(QPushButton, m_page, QStringLiteral("poster-share"))->isEnabled());
    }

    // A save that cannot be written is a failure with its notice, not a success.
    void unwritableTarget()
    {
        // The folder in this path does not exist, so the file cannot be opened for writing
        // although the dialog was answered.
        m_picker->answer = m_folders->path(QStringLiteral("missing-folder/x.png"));
        openPage(true, nullptr, {saveFilePickerProvider.overrideWithValue(m_picker)});
        auto* share = m_page->findChild<QPushButton*>(QStringLiteral("poster-share"));
        share->click();
        QTRY_COMPARE(m_uncaught, 1);
        QTRY_VERIFY(share->isEnabled());
        QCOMPARE(SnackBar::current(m_page.get())->text(), QStringLiteral("Couldn't share the picture. Try again."));
    }

    // The poster is built outside the page's tree: it takes the page's language
    // and direction even when the process default is a locale without texts.
    void posterFollowsThePagesLanguage()
    {
        // A default constructed QLocale is the process default, so this keeps the one to restore.
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        m_scope = std::make_unique<Scope>(
            std::vector<Override>{sharedPreferencesProvider.overrideWithValue(m_folders->prefs)});
        QWidget host;
        // Set before the page is made, so the page inherits language and direction from its parent
        // while it builds its first poster.
        host.setLocale(QLocale(QLocale::Urdu));
        host.setLayoutDirection(Qt::RightToLeft);
        PosterSharePage::Config config;
        config.key = QStringLiteral("test-poster");
        config.fileName = QStringLiteral("zelvaro-test.png");
        config.builder = [](const PosterOptions& options) -> Poster* {
            return new Poster(options, {}, posterArabic(QStringLiteral("الحمد لله"), options.colours()));
        };
        auto* page = new PosterSharePage(*m_scope, std::move(config), &host);
        // Restored before the first check, because a failing check returns at once and would leave
        // the C locale to the tests after it.
        QLocale::setDefault(before);
        QCOMPARE(page->poster()->locale().language(), QLocale::Urdu);
        QCOMPARE(page->poster()->layoutDirection(), Qt::RightToLeft);
        // The brand line is text of the poster itself, so its spelling shows which language the
        // poster was built in.
        auto* brand = VELU_FIND(QWidget, page->poster(), QStringLiteral("poster-brand"));
        QCOMPARE(VELU_FIND(QLabel, brand, QString())->text(), QStringLiteral("زلفارو"));
        // A change of language reaches the poster.
        host.setLocale(QLocale(QLocale::English));
        host.setLayoutDirection(Qt::LeftToRight);
        // The poster is asked for on every try, since a changed language may replace it while the
        // test waits.
        QTRY_COMPARE(VELU_FIND(QWidget, page->poster(), QStringLiteral("poster-brand"))->findChild<QLabel*>()->text(),
                     QStringLiteral("Zelvaro"));
        QCOMPARE(page->poster()->layoutDirection(), Qt::LeftToRight);
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << "zelvaro-zikr.png"
                               << "zelvaro-zikr.png";
        // Only the part after the last separator is kept, so "../../etc/x.png" becomes "x.png".
        QTest::newRow("folders") << "../../etc/x.png"
                                 << "x.png";
        // A backslash counts as a separator too, whatever the platform's own one is.
        QTest::newRow("backslashes") << "..\\x\\y.png"
                                     << "y.png";
        // Names with nothing usable left, ".." as well as the empty one, fall back to
        // "picture.png".
        QTest::newRow("dots") << ".."
                              << "picture.png";
        QTest::newRow("empty") << ""
                               << "picture.png";
    }

    // The shared file never names a folder of its own.
    void safeNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, kept);
        QCOMPARE(SystemSharer::safeFileName(given), kept);
    }

private:
    // Makes scope and page and shows the window. When "built" is given, the options of each build
    // are added to it, starting with the first poster, so the list has to live as long as the page
    // can build. Pass null when the builds do not matter.
    void openPage(bool canTranslate, QList<PosterOptions>* built, std::vector<Override> overrides = {})
    {
        // The preferences are put in front, so a test passes only the overrides it cares about.
        overrides.insert(overrides.begin(), sharedPreferencesProvider.overrideWithValue(m_folders->prefs));
        m_scope = std::make_unique<Scope>(std::move(overrides));
        PosterSharePage::Config config;
        config.key = QStringLiteral("test-poster");
        config.fileName = QStringLiteral("zelvaro-test.png");
        config.canTranslate = canTranslate;
        config.builder = [built](const PosterOptions& options) -> Poster* {
            if (built)
                built->append(options);
            // Made afresh for each build, because each poster takes its body over.
            auto* body = posterArabic(QStringLiteral("سبحان الله وبحمده"), options.colours());
            return new Poster(options, {.label = QStringLiteral("Label"), .footer = QStringLiteral("Footer")}, body);
        };
        m_page = std::make_unique<PosterSharePage>(*m_scope, std::move(config));
        m_page->resize(720, 1100);
        m_page->show();
        // Clicks and visibility checks need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    // The declaration order matters: members are destroyed in reverse, so the page goes before the
    // scope and the scope before the folders.
    std::unique_ptr<test::ScreenFolders> m_folders;
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<PosterSharePage> m_page;
    // Shared with the scope through an override, so a test can change the answer and read what was
    // asked while the page uses it.
    std::shared_ptr<test::FakeSaveFilePicker> m_picker;
    std::shared_ptr<GateSharer> m_gate;
    UncaughtErrorHandler m_previousHandler;
    // Raised by the handler from initTestCase() and set back to 0 before each test.
    int m_uncaught = 0;
};

QTEST_MAIN(PostersTest)
#include "test_posters.moc"
