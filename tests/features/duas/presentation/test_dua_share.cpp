// Sharing a dua as a picture through the routed application: which keys open
// the share page, the Quranic and the user dua posters, the translation
// choice, the shared PNG against the preview, and the cards' share buttons.
#include "core/platform/save_file_picker.h"
#include "core/platform/standard_folders.h"
#include "core/router/locations.h"
#include "duas_screen_fixture.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/duas/presentation/dua_posters.h"
#include "features/duas/presentation/dua_share_page.h"
#include "features/duas/presentation/duas_page.h"
#include "features/duas/presentation/quranic_dua_card.h"
#include "features/duas/presentation/user_dua_card.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/quran/presentation/quran_screen_setup.h"
#include "features/quran/presentation/ruled_text.h"
#include "support/fake_save_picker.h"
#include "support/picture_diff.h"
#include "support/poster_preview.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace velu;
using velu::test::DuasApp;

// Every test begins with start(), which builds a fresh application around a fake save picker, and
// then goes through the router to reach a share page. Duas are added or edited through the
// application's own data layer, and the results are read back from the poster and from child
// widgets looked up by object name. A share page can exist before its poster is filled, so the
// helpers and tests wait on conditions rather than assume a page is ready after navigation.
// Changing an option can replace the poster, so a poster pointer is good only until the next such
// change and is then asked for again.
class DuaShareTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DuasApp> m_app;
    // Kept under the fake's own type so that a test can set the answer and read the path it was
    // asked about. The application holds the same object through the provider override.
    std::shared_ptr<test::FakeSaveFilePicker> m_picker;

    // Must run before the other helpers that go through m_app. Calling it again would replace both
    // the picker and the application.
    void start(const QString& language = QStringLiteral("en"))
    {
        // Made before the application, because the override below takes this pointer when the
        // application is built.
        m_picker = std::make_shared<test::FakeSaveFilePicker>();
        // The cast gives the override a pointer of the interface type, while both pointers go on
        // owning one object. What a test writes to m_picker is therefore what the application
        // reads.
        m_app = std::make_unique<DuasApp>(language,
                                          std::vector<Override>{saveFilePickerProvider.overrideWithValue(
                                              std::static_pointer_cast<SaveFilePicker>(m_picker))},
                                          QSize(600, 1000));
    }
    // Gives null if the route led to another kind of page. A page that is returned may still have
    // no share page inside it, which is the state the tests for unknown keys look at.
    DuaSharePage* open(const QString& key)
    {
        m_app->router().go(location::duaShare(key));
        return qobject_cast<DuaSharePage*>(m_app->page());
    }
    // The share page of `key` once its poster is complete, or null.
    PosterSharePage* openShared(const QString& key)
    {
        DuaSharePage* page = open(key);
        // The null check comes first, so the lambda never runs on a missing page. A key that names
        // no dua uses up the whole ten seconds here and then gives null.
        if (!page || !QTest::qWaitFor([page] { return page->sharePage() != nullptr; }, 10000))
            return nullptr;
        PosterSharePage* share = page->sharePage();
        // This wait has its own ten seconds, so the helper can take about twenty in the worst
        // case. The poster is asked for again at each poll, so one that is replaced meanwhile does
        // not leave a stale pointer.
        if (!QTest::qWaitFor([share] { return complete(share->poster()); }, 10000))
            return nullptr;
        return share;
    }
    // A Quranic poster is complete once it has both its verses and its footer. A user dua poster
    // counts as complete as soon as it exists, even with pictures still being read, so tests that
    // need the pictures wait for hasAllPictures() themselves.
    static bool complete(Poster* poster)
    {
        // The cast accepts null and gives null, so it can stand before the null check in the next
        // line.
        auto* quranic = qobject_cast<QuranicDuaPoster*>(poster);
        return poster && (!quranic || (quranic->hasVerses() && !quranic->footerText().isEmpty()));
    }
    // A picture file in the dua picture folder, by its stored relative path.
    static QString storedPicture(const QString& name, QSize size)
    {
        // The relative form is what a dua stores and what is returned, while the file is written
        // below the documents folder. For "wide.png" the result is "dua_images/wide.png".
        const QString relative = QStringLiteral("dua_images/") + name;
        QDir().mkpath(QDir(standardFolders().documents).filePath(QStringLiteral("dua_images")));
        test::makePicture(QDir(standardFolders().documents).filePath(relative), size);
        return relative;
    }

private Q_SLOTS:
    // A failure here stops Qt Test from running the test functions at all, so none of them runs
    // without this setup.
    void initTestCase() { QVERIFY(test::setUpQuranScreens()); }
    // Runs after every data row, also after a failed check, so no application outlives its row.
    // The picker stays until the next start() replaces it.
    void cleanup() { m_app.reset(); }

    void notFound_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("range not listed") << "q:2:255-256";
        QTest::newRow("user id not a number") << "uabc";
        // This row and the next both contain the id of a dua that does exist in the test. They can
        // only be turned away for their form, not because the dua is missing.
        QTest::newRow("user id with a sign") << "u+1";
        QTest::newRow("favourites form of a user key") << "u:1";
        // Well formed, unlike the other user rows, so it fails only when the id is looked up.
        QTest::newRow("no such user dua") << "u999";
        QTest::newRow("bare u") << "u";
        QTest::newRow("not a key") << "zikr";
    }

    // A key that names no dua shows NotFoundPage, once the user duas are in.
    void notFound()
    {
        QFETCH(QString, key);
        start();
        // The id has to be 1 for the rows "u+1" and "u:1" to mean anything, hence the check on the
        // returned value.
        QCOMPARE(m_app->addDua("Mine", QStringLiteral("يا رب")), 1);
        DuaSharePage* page = open(key);
        QVERIFY(page);
        QCOMPARE(page->key(), key);
        // Waits, because the page can give this verdict only after the user duas have loaded. The
        // check after it then shows that no share page was made along the way.
        QTRY_VERIFY(page->isNotFound());
        QVERIFY(!page->sharePage());
    }

    // Ayat al-Kursi's key shares that verse as the Quranic dua poster, and the
    // translation choice comes with an active pack.
    void ayatKursi()
    {
        start();
        // The key is built from the adhkar range rather than written out, so the checks below also
        // confirm that this range is 2:255 alone.
        PosterSharePage* share = openShared(quranicDuaKey(adhkarRange(QuranicAdhkar::ayatKursi)));
        QVERIFY(share);
        auto* poster = qobject_cast<QuranicDuaPoster*>(share->poster());
        QVERIFY(poster);
        QCOMPARE(poster->objectName(), QStringLiteral("dua-poster"));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(poster->from(), (AyahRef{2, 255}));
        QCOMPARE(poster->to(), (AyahRef{2, 255}));
        QCOMPARE(poster->footerText(), QStringLiteral("Al-Baqara 2:255"));
        QVERIFY(!share->canTranslate());
        QVERIFY(poster->translationText().isEmpty());

        // The pack is keyed by the verse's running number through the whole Quran: the 7 ayahs of
        // the first surah plus 255 give 262.
        test::installChosenPack(*m_app->scope, QStringLiteral("en.share"),
                                {{262, QStringLiteral("Allah, no god but He")}});
        QTRY_VERIFY(share->canTranslate());
        // The poster is fetched anew on each try, since the one held in the local variable may
        // have been replaced when the pack arrived.
        QTRY_COMPARE(qobject_cast<QuranicDuaPoster*>(share->poster())->translationText(),
                     QStringLiteral("Allah, no god but He"));
        // With a translation on the poster, its source becomes a second line of the footer.
        QCOMPARE(share->poster()->footerText(), QStringLiteral("Al-Baqara 2:255\nen.share"));
    }

    void labels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("ownText");
        QTest::newRow("en") << "en"
                            << "From the Quran"
                            << "Your own text";
        QTest::newRow("ar") << "ar" << QString::fromUtf8("من القرآن") << QString::fromUtf8("نصك الخاص");
        QTest::newRow("ur") << "ur" << QString::fromUtf8("قرآن سے") << QString::fromUtf8("آپ کی اپنی تحریر");
    }

    // The Quranic dua poster carries the label; the user dua poster has none
    // and the footer "Your own text", in the interface language.
    void labels()
    {
        QFETCH(QString, language);
        QFETCH(QString, label);
        QFETCH(QString, ownText);
        start(language);
        PosterSharePage* share = openShared(QStringLiteral("q:3:8-8"));
        QVERIFY(share);
        QCOMPARE(share->poster()->labelText(), label);
        QCOMPARE(VELU_FIND(QLabel, share->poster(), QStringLiteral("poster-label"))->text(), label);

        // Added to the same running application, so the second half also covers going from one
        // share page to another. The share pointer is then set again, as the earlier one belongs
        // to the page that was left.
        const qint64 id = m_app->addDua(QStringLiteral("Title"), QStringLiteral("رب اغفر لي"));
        share = openShared(QStringLiteral("u") + QString::number(id));
        QVERIFY(share);
        QCOMPARE(share->poster()->labelText(), QString());
        // The label widget is still there to be found, only hidden. isVisibleTo() asks about the
        // label relative to the poster, so the answer does not depend on whether the poster itself
        // is on screen.
        QVERIFY(!VELU_FIND(QLabel, share->poster(), QStringLiteral("poster-label"))->isVisibleTo(share->poster()));
        QCOMPARE(share->poster()->footerText(), ownText);
    }

    void userDua_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("translation");
        QTest::newRow("title and translation") << "For my parents"
                                               << "My Lord, have mercy on them";
        QTest::newRow("no translation") << "For my parents"
                                        << "";
        QTest::newRow("nothing but the Arabic") << ""
                                                << "";
    }

    // A user dua: its title, the Arabic at 28 in the ink, the translation only
    // when it has one (and then the choice to leave it out).
    void userDua()
    {
        QFETCH(QString, title);
        QFETCH(QString, translation);
        start();
        const QString arabic = QStringLiteral("رب ارحمهما كما ربياني صغيرا");
        // The empty braces stand for the list of pictures, which comes before the translation.
        const qint64 id = m_app->addDua(title, arabic, {}, translation);
        PosterSharePage* share = openShared(QStringLiteral("u") + QString::number(id));
        QVERIFY(share);
        auto* poster = qobject_cast<UserDuaPoster*>(share->poster());
        QVERIFY(poster);
        QCOMPARE(poster->objectName(), QStringLiteral("dua-poster"));
        QCOMPARE(poster->duaId(), id);
        QCOMPARE(poster->titleText(), title);
        auto* text = VELU_FIND(RuledText, poster, QStringLiteral("poster-arabic"));
        QCOMPARE(text->span().plainText(), arabic);
        QCOMPARE(text->span().style.fontSize, UserDuaPoster::kArabicSize);
        QCOMPARE(text->span().style.color, poster->colours().ink);

        const bool offered = !translation.isEmpty();
        QCOMPARE(share->canTranslate(), offered);
        // The chip is looked up in every row, with or without a translation, so only its
        // visibility may differ.
        auto* chip = VELU_FIND(QAbstractButton, share, QStringLiteral("poster-translation"));
        QCOMPARE(chip->isVisible(), offered);
        QCOMPARE(poster->translationText(), translation);
        // Without a translation the label is not created at all, which is stricter than being
        // hidden.
        QCOMPARE(bool(poster->findChild<QLabel*>(QStringLiteral("dua-poster-translation"))), offered);
        if (offered) {
            chip->click();
            // Fetched again after the click, because leaving the translation out can build a new
            // poster.
            poster = qobject_cast<UserDuaPoster*>(share->poster());
            QCOMPARE(poster->translationText(), QString());
            QVERIFY(!poster->findChild<QLabel*>(QStringLiteral("dua-poster-translation")));
        }
    }

    // Every picture whole, in order, 8 apart: a large one fitted to the
    // body's width, a small one at its own size; an unreadable one takes no
    // room. The poster grows to hold them.
    void pictures()
    {
        start();
        const QString wide = storedPicture(QStringLiteral("wide.png"), QSize(1200, 800));
        const QString small = storedPicture(QStringLiteral("small.png"), QSize(100, 150));
        // The missing file stands between the two readable ones on purpose of order: "small.png"
        // must become picture 1, not 2, and the gap must close up.
        const qint64 id = m_app->addDua(QString(), QString(), {wide, QStringLiteral("dua_images/gone.png"), small});
        PosterSharePage* share = openShared(QStringLiteral("u") + QString::number(id));
        QVERIFY(share);
        auto* poster = qobject_cast<UserDuaPoster*>(share->poster());
        QCOMPARE(poster->pictureCount(), 2);
        QVERIFY(!poster->findChild<RuledText*>(QStringLiteral("poster-arabic")));
        auto* first = VELU_FIND(PosterPicture, poster, QStringLiteral("dua-poster-picture-0"));
        auto* second = VELU_FIND(PosterPicture, poster, QStringLiteral("dua-poster-picture-1"));
        // The inset is taken off on both sides, leaving the width that a large picture is fitted
        // to.
        const int bodyWidth = kPosterWidth - 2 * poster->sideInset();
        QCOMPARE(first->width(), bodyWidth);
        // The height follows the 1200 by 800 shape: a body 300 wide would give 300 * 800 / 1200 =
        // 200. Dividing by 1200.0 keeps the fraction until it is rounded.
        QCOMPARE(first->pictureRect().size().toSize(), QSize(bodyWidth, qRound(bodyWidth * 800 / 1200.0)));
        // Narrower than the body, so it is not scaled up.
        QCOMPARE(second->pictureRect().size().toSize(), QSize(100, 150));
        // Measured from the bottom edge of the first picture. An empty slot for the missing file
        // would make this distance larger.
        QCOMPARE(second->y() - (first->y() + first->height()), 8);
        QVERIFY(poster->height() >= posterSizeFor(PosterAspect::portrait).height());

        // Another design builds the poster again from the pictures already read.
        QTRY_VERIFY(poster->hasAllPictures());
        // The cache key identifies the image data: copies share it, while decoding the file again
        // would give a new one. It is taken only after the pictures are in, and kept as a number
        // because the widget belongs to the poster about to be replaced.
        const qint64 before = first->image().cacheKey();
        QTest::mouseClick(VELU_FIND(QAbstractButton, share, QStringLiteral("poster-style-sand")), Qt::LeftButton);
        // Only the addresses are compared here; the old poster is not used again.
        QVERIFY(share->poster() != poster);
        QCOMPARE(VELU_FIND(PosterPicture, share->poster(), QStringLiteral("dua-poster-picture-0"))->image().cacheKey(),
                 before);
    }

    // The poster shows before its pictures are read, laid out as it is with
    // them; they come in off the UI thread, and what is shared holds them:
    // the same picture as a poster built once they were all read.
    void picturesArriveAfterShowing()
    {
        start();
        QStringList pictures;
        for (int i = 0; i < 6; ++i)
            pictures << storedPicture(QStringLiteral("page-%1.png").arg(i), QSize(1240, 1754));
        const qint64 id = m_app->addDua(QStringLiteral("Pages"), QString(), pictures, QStringLiteral("A translation"));
        // The application is new and holds just this one dua, so the first row is the right one,
        // as the next check confirms.
        const UserDuaRow row = test::runTask(m_app->duas().userDuas()).first();
        QCOMPARE(row.id, id);
        const PosterOptions options{PosterAspect::portrait, PosterDesign::ocean, true};

        auto read = std::make_shared<PosterPictureCache>();
        // Run to its end before the poster is built, so this poster has its pictures from the
        // start and serves as the reference.
        test::runTask(read->preload(*m_app->scope, duaImages(row)));
        UserDuaPoster whole(*m_app->scope, row, options, read);
        QVERIFY(whole.hasAllPictures());

        // A cache of its own, with nothing read yet. Handing over the filled one would make the
        // two posters alike from the outset and the comparison empty.
        auto reading = std::make_shared<PosterPictureCache>();
        UserDuaPoster early(*m_app->scope, row, options, reading);
        QCOMPARE(early.pictureCount(), 6);
        // The sizes have to agree before the pictures are in, or the poster would shift as they
        // arrived.
        for (int i = 0; i < 6; ++i) {
            const QString name = QStringLiteral("dua-poster-picture-%1").arg(i);
            auto* shown = VELU_FIND(PosterPicture, &early, name);
            auto* done = VELU_FIND(PosterPicture, &whole, name);
            QCOMPARE(shown->sizeHint(), done->sizeHint());
            QCOMPARE(shown->heightForWidth(300), done->heightForWidth(300));
        }
        QCOMPARE(early.sizeHint(), whole.sizeHint());
        // hasAllPictures() is checked right after this call without waiting, so renderImage()
        // itself has to bring in whatever is still unread before it returns.
        const QImage shared = early.renderImage();
        QVERIFY(early.hasAllPictures());
        // Compares the pixels exactly, which works because both images come from the same drawing
        // path.
        QCOMPARE(shared, whole.renderImage());
    }

    void sharedPicture_data()
    {
        QTest::addColumn<bool>("quranic");
        // The enums travel as plain integers and are cast back in the test.
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("aspect");
        QTest::newRow("quranic emerald portrait") << true << int(PosterDesign::emerald) << int(PosterAspect::portrait);
        QTest::newRow("quranic midnight story") << true << int(PosterDesign::midnight) << int(PosterAspect::story);
        QTest::newRow("quranic desert square") << true << int(PosterDesign::desert) << int(PosterAspect::square);
        QTest::newRow("user ivory square") << false << int(PosterDesign::ivory) << int(PosterAspect::square);
        QTest::newRow("user ocean portrait") << false << int(PosterDesign::ocean) << int(PosterAspect::portrait);
        QTest::newRow("user rose story") << false << int(PosterDesign::rose) << int(PosterAspect::story);
    }

    // "Share" saves "zelvaro-dua.png", 360 pixels wide and at least the
    // aspect's height, and the picture is what the preview shows.
    void sharedPicture()
    {
        QFETCH(bool, quranic);
        QFETCH(int, design);
        QFETCH(int, aspect);
        start();
        const QString target = QDir(standardFolders().pictures).filePath(QStringLiteral("chosen.png"));
        QDir().mkpath(standardFolders().pictures);
        // Set before the share button is clicked, since the picker answers from it. The name
        // differs from the suggested one, so the test can tell the path that was offered from the
        // path that was written.
        m_picker->answer = target;
        // Only the chosen branch is evaluated, so a user dua is added just in the rows that share
        // one.
        const QString key =
            quranic ? QStringLiteral("q:2:201-201")
                    : QStringLiteral("u")
                          + QString::number(m_app->addDua(QStringLiteral("Before a journey"),
                                                          QStringLiteral("سبحان الذي سخر لنا هذا"), {},
                                                          QStringLiteral("Glory to Him who has subjected this to us")));
        PosterSharePage* share = openShared(key);
        QVERIFY(share);
        QTest::mouseClick(
            VELU_FIND(QAbstractButton, share, QStringLiteral("poster-style-") + posterDesignName(PosterDesign(design))),
            Qt::LeftButton);
        QTest::mouseClick(VELU_FIND(QAbstractButton, share,
                                    QStringLiteral("poster-aspect-") + posterAspectName(PosterAspect(aspect))),
                          Qt::LeftButton);
        QCOMPARE(share->options().design, PosterDesign(design));
        QCOMPARE(share->options().aspect, PosterAspect(aspect));
        // Choosing a design or an aspect can build a new poster, whose verses and footer may still
        // be on their way. Sharing earlier could compare an unfinished picture.
        QTRY_VERIFY(complete(share->poster()));
        // The spy has to exist before the click to see the signal. Its wait() looks for an
        // emission after it is called, so the share must finish in a later turn of the event loop
        // and not inside the click.
        QSignalSpy finished(share, &PosterSharePage::shareFinished);
        QTest::mouseClick(VELU_FIND(QAbstractButton, share, QStringLiteral("poster-share")), Qt::LeftButton);
        QVERIFY(finished.wait(10000));

        QCOMPARE(QFileInfo(m_picker->askedPath).fileName(), QStringLiteral("zelvaro-dua.png"));
        QImage saved;
        QVERIFY(saved.load(target, "PNG"));
        QCOMPARE(saved.width(), 360);
        // The picture has the poster's own height, which may exceed the aspect's when the text
        // needs more room, so the aspect gives only a lower bound below.
        QCOMPARE(saved.height(), share->poster()->height());
        QVERIFY(saved.height() >= posterSizeFor(PosterAspect(aspect)).height());
        // The preview and the saved file are compared by their mean difference, with some
        // tolerance, rather than pixel for pixel. On failure the measured value is printed.
        const double same = test::meanDifference(test::previewOf(*share), saved);
        QVERIFY2(same < 8, qPrintable(QString::number(same)));
    }

    // The page follows its dua: an edit elsewhere (a new title, translation and
    // picture) shows on the same page's poster and in the translation choice;
    // a deletion leaves NotFoundPage.
    void followsTheDua()
    {
        start();
        const qint64 id = m_app->addDua(QStringLiteral("Before"), QStringLiteral("يا رب"));
        DuaSharePage* page = open(QStringLiteral("u") + QString::number(id));
        QTRY_VERIFY(page->sharePage());
        PosterSharePage* share = page->sharePage();
        QVERIFY(!share->canTranslate());
        const QString picture = storedPicture(QStringLiteral("added.png"), QSize(400, 300));
        // Saving under the same id changes the existing dua instead of adding another, which is
        // what the open page has to notice.
        test::runTask(m_app->duas().saveUserDua(
            {id, QStringLiteral("After"), QStringLiteral("يا رب"), QStringLiteral("O my Lord"), QString(), {picture}}));
        // The change reaches the page later, so the title is awaited. The checks after it need no
        // waiting of their own, because the title, translation and picture were saved together.
        QTRY_COMPARE(share->poster()->titleText(), QStringLiteral("After"));
        // The share page must be the same object as before: only the poster inside it may change.
        QCOMPARE(page->sharePage(), share);
        QVERIFY(share->canTranslate());
        auto* poster = qobject_cast<UserDuaPoster*>(share->poster());
        QCOMPARE(poster->translationText(), QStringLiteral("O my Lord"));
        QCOMPARE(poster->pictureCount(), 1);
        test::runTask(m_app->duas().deleteUserDua(id));
        // The outer page stays and changes what it shows. The share pointer is not used after the
        // deletion.
        QTRY_VERIFY(page->isNotFound());
    }

    void cardsShare_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("dua of the Quran tab") << "quran"
                                              << "q:3:191-194" << 3 << 191 << 194;
        QTest::newRow("adhkar passage") << "adhkar"
                                        << "q:2:255-255" << 2 << 255 << 255;
        // The key is left empty because the id is known only once the dua is added. The zeros are
        // not read in this row.
        QTest::newRow("own dua") << "mine"
                                 << "" << 0 << 0 << 0;
    }

    // The share buttons of the dua cards open the share page of their dua.
    void cardsShare()
    {
        QFETCH(QString, tab);
        QFETCH(QString, key);
        QFETCH(int, surah);
        QFETCH(int, from);
        QFETCH(int, to);
        start();
        const qint64 id = m_app->addDua(QStringLiteral("Mine"), QStringLiteral("يا رب"));
        m_app->router().go(QStringLiteral("/duas"));
        QTRY_VERIFY(qobject_cast<DuasPage*>(m_app->page()));
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, QStringLiteral("duas-tab-") + tab), Qt::LeftButton);
        // With an empty key and id 1 this gives "share-u1"; for the Quran tab's row it gives
        // "share-q:3:191-194".
        const QString button =
            QStringLiteral("share-") + (key.isEmpty() ? QStringLiteral("u") + QString::number(id) : key);
        // The lookup is repeated on each try, since the tab's cards may not exist right after the
        // click.
        QTRY_VERIFY(m_app->window->findChild<QAbstractButton*>(button));
        QTest::mouseClick(m_app->window->findChild<QAbstractButton*>(button), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<DuaSharePage*>(m_app->page()));
        auto* page = qobject_cast<DuaSharePage*>(m_app->page());
        QTRY_VERIFY(page->sharePage());
        if (key.isEmpty()) {
            // The cast checks the kind of poster as well: the user's own dua must not open a
            // Quranic one, nor the reverse in the other branch.
            auto* poster = qobject_cast<UserDuaPoster*>(page->sharePage()->poster());
            QVERIFY(poster);
            QCOMPARE(poster->duaId(), id);
        } else {
            auto* poster = qobject_cast<QuranicDuaPoster*>(page->sharePage()->poster());
            QVERIFY(poster);
            QCOMPARE(poster->from(), (AyahRef{surah, from}));
            QCOMPARE(poster->to(), (AyahRef{surah, to}));
        }
    }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// moc file is included after it because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same unit.
QTEST_MAIN(DuaShareTest)
#include "test_dua_share.moc"
