// The duas tab through the routed application: browsing the tabs and topics,
// searching, favourites, the user dua cards with their pictures and viewer,
// and the dua of the day.
#include "core/app/app_lifecycle.h"
#include "core/platform/standard_folders.h"
#include "core/time/clock_provider.h"
#include "core/ui/icons.h"
#include "core/ui/leaf_sprig.h"
#include "core/ui/round_icon_button.h"
#include "duas_screen_fixture.h"
#include "features/duas/application/dua_search.h"
#include "features/duas/application/duas_providers.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/duas/presentation/dua_of_the_day_card.h"
#include "features/duas/presentation/duas_page.h"
#include "features/duas/presentation/quranic_dua_card.h"
#include "features/duas/presentation/user_dua_card.h"
#include "support/shots.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

using namespace velu;
using velu::test::DuasApp;

namespace {

// The expected keys come from quranicDuas() itself, so a comparison with shownKeys() checks the
// order as well as the members.
QStringList allQuranicKeys()
{
    QStringList keys;
    for (const QuranicRange& range : quranicDuas())
        keys << quranicDuaKey(range);
    return keys;
}

// Only keys that start with q are looked up, so a user dua such as u:1 never holds the answer
// back. A card that isn't there yet counts as not loaded, which lets the callers poll this while
// the page is still being filled. With no q key shown the answer is true at once, so a caller that
// needs content must also check the number of keys.
bool allShownLoaded(DuasPage* page)
{
    for (const QString& key : page->shownKeys()) {
        if (key.startsWith(u'q')) {
            auto* card = page->findChild<QuranicDuaCard*>(QStringLiteral("qdua-") + key);
            if (!card || !card->isLoaded())
                return false;
        }
    }
    return true;
}

// The elements of the page's column on screen, top to bottom: each one's
// name (a gap has none) and where it lies.
QStringList shownColumn(DuasPage* page)
{
    auto* content = test::findIn<QWidget>(page, QStringLiteral("duas-content"), __FILE__, __LINE__);
    if (!content)
        return {};
    QList<QWidget*> shown;
    // Only direct children are elements of the column; the labels and buttons inside a card are
    // left out. isHidden() asks whether the child itself was hidden, whereas isVisible() would
    // also depend on its ancestors being shown.
    for (QWidget* child : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            shown << child;
    }
    // findChildren() follows the order of the child list, which need not be the order on screen,
    // so the elements are sorted by their top edge.
    std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList column;
    // An element named note-quran at y 48 and 20 high becomes "note-quran 48+20", so two columns
    // are equal only if names, positions and heights all agree. A gap starts with the space.
    for (QWidget* child : shown)
        column << QStringLiteral("%1 %2+%3").arg(child->objectName()).arg(child->y()).arg(child->height());
    return column;
}

}  // namespace

// Each test builds its own DuasApp, mostly through openPage(), and reaches the page through the
// router as a user would. The page and its widgets belong to that app, so pointers to them are
// good only until cleanup().
class DuasPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DuasApp> m_app;

    // Puts a new application in m_app, goes to /duas and waits up to 20 seconds for the cards. It
    // returns null when another page came up or the wait ran out, so every caller has to check the
    // result before using the page.
    DuasPage* openPage(const QString& language = QStringLiteral("en"))
    {
        m_app = std::make_unique<DuasApp>(language);
        m_app->router().go(QStringLiteral("/duas"));
        auto* page = qobject_cast<DuasPage*>(m_app->page());
        if (!page)
            return nullptr;
        // The count is needed beside allShownLoaded(), which is already true for an empty list:
        // without it the wait could end before the 41 duas are listed.
        if (!QTest::qWaitFor([page] { return allShownLoaded(page) && page->shownKeys().size() == 41; }, 20000))
            return nullptr;
        return page;
    }

private Q_SLOTS:
    void initTestCase() { test::setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Qt Test runs this after every data row, also after a failed check has returned early from
    // the test, so no window or stored dua reaches the next row.
    void cleanup() { m_app.reset(); }

    // The sections and the topics are each one Tab stop, the chosen chip; an
    // arrow chooses the chip it comes to, which takes the focus and the stop.
    void eachRowOfChoicesIsOneTabStop_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("prefix");
        // Three languages by two groups of chips give six rows. Arabic and Urdu bring in the
        // right-to-left layout, where the arrow keys are mirrored.
        for (const char* lang : {"en", "ar", "ur"}) {
            for (const char* prefix : {"duas-tab-", "topic-"})
                QTest::addRow("%s, %s", lang, prefix) << QString::fromLatin1(lang) << QString::fromLatin1(prefix);
        }
    }
    void eachRowOfChoicesIsOneTabStop()
    {
        QFETCH(QString, lang);
        QFETCH(QString, prefix);
        DuasPage* page = openPage(lang);
        QVERIFY(page);
        // The chips are searched again at each call, because the Tab stop moves from one to
        // another during the test.
        auto stops = [&] {
            QList<QAbstractButton*> found;
            for (auto* chip : page->findChildren<QAbstractButton*>()) {
                // TabFocus is one bit of the policy, so a chip with StrongFocus counts as a stop
                // too, while one with ClickFocus or NoFocus does not.
                if (chip->objectName().startsWith(prefix) && (chip->focusPolicy() & Qt::TabFocus))
                    found << chip;
            }
            return found;
        };
        QCOMPARE(stops().size(), 1);
        QAbstractButton* from = stops().first();
        QVERIFY(from->isChecked());
        from->setFocus(Qt::TabFocusReason);
        // Onwards is to the left from right to left.
        QTest::keyClick(from, page->layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right);
        // The window's own focus widget is asked, not the application's, so the check holds even
        // when the test window isn't the active one.
        auto* now = qobject_cast<QAbstractButton*>(page->window()->focusWidget());
        QVERIFY(now && now != from && now->objectName().startsWith(prefix));
        QVERIFY(now->isChecked());
        QVERIFY(!from->isChecked());
        QCOMPARE(stops(), QList<QAbstractButton*>{now});
        // Up goes back one chip in both layout directions, so this key needs no mirroring, unlike
        // the one above.
        QTest::keyClick(now, Qt::Key_Up);
        QCOMPARE(page->window()->focusWidget(), from);
        QVERIFY(from->isChecked());
    }

    // The Quran tab lists the 41 duas in table order; a topic chip filters
    // them and selecting it again shows all; the other tabs have their notes.
    void browseTabsAndTopics()
    {
        DuasPage* page = openPage();
        QVERIFY(page);
        QCOMPARE(page->shownKeys(), allQuranicKeys());
        QCOMPARE(page->shownNotes(), QStringList{"note-quran"});
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "topic-forgiveness"), Qt::LeftButton);
        // Sixteen of the 41 duas carry this topic. The page's topic and its list are both checked,
        // since the chip has to change the two together.
        QCOMPARE(page->topic(), DuaTopic::forgiveness);
        QCOMPARE(page->shownKeys().size(), 16);
        QVERIFY(page->shownKeys().contains("q:40:7-9"));
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "topic-forgiveness"), Qt::LeftButton);
        // No topic is an empty optional, not a value of its own. The "topic-all" chip further down
        // has to bring back the same 41 duas as this second click.
        QCOMPARE(page->topic(), std::nullopt);
        QCOMPARE(page->shownKeys().size(), 41);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "topic-family"), Qt::LeftButton);
        QCOMPARE(page->shownKeys().size(), 10);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "topic-all"), Qt::LeftButton);
        QCOMPARE(page->shownKeys().size(), 41);

        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-tab-adhkar"), Qt::LeftButton);
        QCOMPARE(page->tab(), DuasTab::adhkar);
        // A single verse is still written as a range with the same first and last number, as in
        // 2:255-255. These passages use the q prefix and the card type of the Quran tab, so they
        // are found by the same object names.
        QCOMPARE(page->shownKeys(), (QStringList{"q:2:255-255", "q:2:285-286", "q:112:1-4", "q:113:1-5", "q:114:1-6"}));
        QCOMPARE(page->shownNotes(), (QStringList{"note-adhkar", "note-adhkar-hadith"}));
        QCOMPARE(VELU_FIND(QLabel, m_app, "adhkar-title-q:2:255-255")->text(), QStringLiteral("Ayat al-Kursi"));
        // The verses of a new card arrive later, so the card is polled before its contents are
        // examined.
        QTRY_VERIFY(VELU_FIND(QuranicDuaCard, m_app, "qdua-q:2:255-255")->isLoaded());
        // The adhkar have no topic: no "For" line with nothing after it.
        auto* kursi = VELU_FIND(QuranicDuaCard, m_app, "qdua-q:2:255-255");
        QVERIFY(!kursi->findChild<QWidget*>(QStringLiteral("topics-q:2:255-255")));
        for (const QLabel* label : kursi->findChildren<QLabel*>())
            QVERIFY2(label->text() != QStringLiteral("For"), qPrintable(label->objectName()));

        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-tab-mine"), Qt::LeftButton);
        // No user dua has been added in this test, so the list is empty and only the tab's note is
        // left.
        QVERIFY(page->shownKeys().isEmpty());
        QCOMPARE(page->shownNotes(), QStringList{"note-mine"});
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-tab-favourites"), Qt::LeftButton);
        QCOMPARE(page->shownNotes(), QStringList{"note-favourites"});
        // Selecting the current tab keeps it.
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-tab-favourites"), Qt::LeftButton);
        QCOMPARE(page->tab(), DuasTab::favourites);
        QVERIFY(VELU_FIND(QAbstractButton, m_app, "duas-tab-favourites")->isChecked());
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("notes");
        const QStringList all = allQuranicKeys();
        // The query is matched as part of the reference's text, not as a verse number: 3:19 is the
        // beginning of 3:191-194.
        QTest::newRow("reference digits") << "3:19" << QStringList{"q:3:191-194"} << QStringList{};
        // The tab keeps the topic chosen before the query.
        QTest::newRow("only spaces: the tab")
            << "   " << QStringList{"q:27:19-19", "q:46:15-15"} << QStringList{"note-quran"};
        // The query is a fatha and a kasra, combining marks that folding drops. Nothing is left to
        // look for, yet it still counts as a search, unlike the row of spaces: all 41 duas are
        // found, then the user duas with the later one first, and the tab's note is gone.
        QTest::newRow("only marks: everything")
            << QString::fromUtf8("\u064e\u0650") << (all + QStringList{"u:2", "u:1"}) << QStringList{};
        QTest::newRow("surah name") << "al-kahf" << QStringList{"q:18:10-10"} << QStringList{};
        QTest::newRow("user title, any case") << "PARENTS" << QStringList{"u:1"} << QStringList{};
        QTest::newRow("user translation") << "light" << QStringList{"u:2"} << QStringList{};
        // The words are typed bare while the verse is written with vowel marks, so the row passes
        // only if the marks are dropped from the verse as well.
        QTest::newRow("verse text without marks")
            << QString::fromUtf8("ربنا لا تزغ قلوبنا") << QStringList{"q:3:8-8"} << QStringList{};
        // An empty result has a note of its own, in place of the tab's.
        QTest::newRow("nothing") << "zzzq" << QStringList{} << QStringList{"note-no-match"};
    }

    // The search runs over every Quranic dua (not the adhkar) and every user
    // dua whatever the tab; the topic does not apply.
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, notes);
        DuasPage* page = openPage();
        QVERIFY(page);
        // The rows name these duas u:1 and u:2, so the order of the two calls must stay as it is.
        // The second has no title and can be found only by its text or translation.
        m_app->addDua("For my parents", QString::fromUtf8("رب ارحمهما"));
        m_app->addDua("", QString::fromUtf8("اللهم اجعل في قلبي نورا"), {}, "Light in my heart");
        // This topic has just two duas, the ones the row of spaces expects. The other rows find
        // duas outside it, which shows that a real query sets the topic aside.
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "topic-gratitude"), Qt::LeftButton);
        // One change per keystroke, as typing gives.
        for (const QChar c : query)
            page->searchField()->insert(QString(c));
        // The query is kept as typed: the three spaces are still there, although the list treats
        // them as no search.
        QCOMPARE(page->query(), query);
        // The list is polled until it has settled; only then do the notes belong to the same state
        // and can be compared directly.
        QTRY_COMPARE(page->shownKeys(), keys);
        QCOMPARE(page->shownNotes(), notes);
    }

    // A word typed with an Urdu keyboard's yeh, keheh, heh or teh marbuta
    // finds the duas its Arabic spelling finds.
    void urduKeyboardLettersFindWhatArabicFinds_data()
    {
        QTest::addColumn<QString>("urdu");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<int>("found");
        // Farsi yeh and Arabic yeh are different code points though they look alike in mid-word,
        // so a plain text comparison would miss. The number is what the Arabic spelling finds.
        QTest::newRow("rahim, Farsi yeh") << QString::fromUtf8("رحیم") << QString::fromUtf8("رحيم") << 3;
        QTest::newRow("malik, keheh") << QString::fromUtf8("ملک") << QString::fromUtf8("ملك") << 2;
        QTest::newRow("wajh, heh goal") << QString::fromUtf8("وجہ") << QString::fromUtf8("وجه") << 1;
        QTest::newRow("rahmah, teh marbuta goal") << QString::fromUtf8("رحمۃ") << QString::fromUtf8("رحمة") << 4;
        // Here a heh stands where the Arabic spelling has teh marbuta. The same four duas are
        // expected, so the two letters have to fold to one and the same.
        QTest::newRow("rahmah, heh goal") << QString::fromUtf8("رحمہ") << QString::fromUtf8("رحمة") << 4;
        QTest::newRow("rahmah, heh doachashmee") << QString::fromUtf8("رحمھ") << QString::fromUtf8("رحمة") << 4;
    }
    void urduKeyboardLettersFindWhatArabicFinds()
    {
        QFETCH(QString, urdu);
        QFETCH(QString, arabic);
        QFETCH(int, found);
        DuasPage* page = openPage(QStringLiteral("ur"));
        QVERIFY(page);
        page->searchField()->setText(arabic);
        // The number is checked first, so that the comparison at the end can't succeed with two
        // empty lists.
        QTRY_COMPARE(page->shownKeys().size(), found);
        const QStringList keys = page->shownKeys();
        page->searchField()->clear();
        // The list has to be seen full again before the Urdu spelling goes in. Otherwise the last
        // check could be met by the result still standing from the Arabic one.
        QTRY_COMPARE(page->shownKeys().size(), 41);
        page->searchField()->setText(urdu);
        QTRY_COMPARE(page->shownKeys(), keys);
    }

    // The heart toggles the favourite; the favourites tab lists Quranic duas
    // in table order, then user duas, but never an adhkar passage.
    void favourites()
    {
        DuasPage* page = openPage();
        QVERIFY(page);
        // The id is part of the dua's key and of its widgets' names, so with id 1 the heart is
        // called fav-u:1.
        const qint64 id = m_app->addDua("Mine", QString::fromUtf8("يا رب"));
        auto* heart = VELU_FIND(RoundIconButton, m_app, "fav-q:3:8-8");
        QCOMPARE(heart->glyph(), icons::favoriteBorder);
        QCOMPARE(heart->toolTip(), QStringLiteral("Add to favourites"));
        QTest::mouseClick(heart, Qt::LeftButton);
        // The click starts a change that is stored first, so the heart is polled until it shows
        // the new state. The colour and tooltip are read after that.
        QTRY_COMPARE(heart->glyph(), icons::favorite);
        QCOMPARE(heart->role(), PaletteRole::primary);
        QCOMPARE(heart->toolTip(), QStringLiteral("Remove from favourites"));
        // This dua is marked after 3:8 but stands before it in the table. The favourites tab below
        // must list it first, which tells table order from the order of marking.
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "fav-q:2:127-127"), Qt::LeftButton);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-tab-adhkar"), Qt::LeftButton);
        // The passage does become a favourite and its heart fills, yet its key is absent from the
        // list expected in the favourites tab.
        auto* kursi = VELU_FIND(RoundIconButton, m_app, "fav-q:2:255-255");
        QTest::mouseClick(kursi, Qt::LeftButton);
        QTRY_COMPARE(kursi->glyph(), icons::favorite);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-tab-mine"), Qt::LeftButton);
        QTRY_COMPARE(page->shownKeys(), QStringList{"u:" + QString::number(id)});
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "fav-u:" + QString::number(id)), Qt::LeftButton);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-tab-favourites"), Qt::LeftButton);
        QTRY_COMPARE(page->shownKeys(), (QStringList{"q:2:127-127", "q:3:8-8", "u:" + QString::number(id)}));
        // The tab's note is only for an empty list and goes once there are favourites.
        QVERIFY(page->shownNotes().isEmpty());
        QTRY_COMPARE(VELU_FIND(RoundIconButton, m_app, "fav-u:" + QString::number(id))->glyph(), icons::favorite);
        // Removing one from the tab itself takes it off the list.
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "fav-q:3:8-8"), Qt::LeftButton);
        QTRY_COMPARE(page->shownKeys(), (QStringList{"q:2:127-127", "u:" + QString::number(id)}));
    }

    void referenceLabels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("en") << "en"
                            << "Taa-Haa 20:25-28";
        QTest::newRow("ar") << "ar" << QString::fromUtf8("طه ٢٠:٢٥-٢٨");
        // Urdu digits have their own code points, separate from the Arabic ones of the row above
        // even where the shapes are the same, so the two labels differ in their digits too.
        QTest::newRow("ur") << "ur" << QString::fromUtf8("طه ۲۰:۲۵-۲۸");
    }

    // The reference: the surah's name and the range in the interface's digits;
    // a tap opens the first verse in the reader.
    void referenceLabels()
    {
        QFETCH(QString, language);
        QFETCH(QString, label);
        QVERIFY(openPage(language));
        // The object name keeps the plain key in every language; only the visible text is
        // translated.
        auto* link = VELU_FIND(QAbstractButton, m_app, "ref-q:20:25-28");
        QCOMPARE(link->text(), label);
        QTest::mouseClick(link, Qt::LeftButton);
        // The range 20:25-28 opens at its first verse, so the route holds surah 20 and verse 25
        // and drops the 28.
        QTRY_COMPARE(m_app->location(), QStringLiteral("/quran/20/25"));
    }

    // Share, edit and add lead to their routes; a tap on a user card opens its editor.
    void actionsNavigate()
    {
        QVERIFY(openPage());
        const qint64 id = m_app->addDua("Mine", QString::fromUtf8("يا رب"));
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "share-q:3:191-194"), Qt::LeftButton);
        // The colons of the key are percent-encoded in the route, so q:3:191-194 becomes
        // q%3A3%3A191-194. A user dua is written as u and its id without a colon, and needs no
        // encoding.
        QTRY_COMPARE(m_app->location(), QStringLiteral("/duas/share/q%3A3%3A191-194"));
        m_app->router().go("/duas");
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-tab-mine"), Qt::LeftButton);
        const QString key = QString::number(id);
        // The new dua's card appears only after the page has taken in the change, so it is awaited
        // before its buttons are looked up.
        QTRY_VERIFY(m_app->window->findChild<UserDuaCard*>("udua-" + key));
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "share-u" + key), Qt::LeftButton);
        QTRY_COMPARE(m_app->location(), "/duas/share/u" + key);
        // The test doesn't choose the tab again after coming back: it counts on the page still
        // being on the user's own duas.
        m_app->router().go("/duas");
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "dua-edit-" + key), Qt::LeftButton);
        QTRY_COMPARE(m_app->location(), "/duas/" + key + "/edit");
        m_app->router().go("/duas");
        auto* card = VELU_FIND(UserDuaCard, m_app, "udua-" + key);
        // The click is given to the card itself, at half its width and 12 pixels above its lower
        // edge: on a card 300 wide and 200 high, at 150, 188.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 12));
        QTRY_COMPARE(m_app->location(), "/duas/" + key + "/edit");
        m_app->router().go("/duas");
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-add"), Qt::LeftButton);
        QTRY_COMPARE(m_app->location(), QStringLiteral("/duas/new"));
    }

    // One picture has no page chip; twenty read "20 pages"; a tap opens the
    // viewer, which turns pages, zooms up to five times and closes.
    void userDuaPictures()
    {
        QVERIFY(openPage());
        // The files go into the documents folder, but a dua stores only the path below it, such as
        // dua_images/0.png.
        const QString folder = standardFolders().documents + "/dua_images";
        QVERIFY(QDir().mkpath(folder));
        QStringList twenty;
        // Each picture gets a hue of its own, 18 degrees apart. The last one is 19 * 18 = 342,
        // still within the 0 to 359 that fromHsv() accepts.
        for (int i = 0; i < 20; ++i)
            twenty << "dua_images/"
                          + QFileInfo(test::makePicture(folder + QStringLiteral("/%1.png").arg(i), QSize(200, 280),
                                                        QColor::fromHsv(i * 18, 160, 200)))
                                .fileName();
        const qint64 one = m_app->addDua("One", QString(), {twenty.first()});
        const qint64 many = m_app->addDua("Many", QString(), twenty);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "duas-tab-mine"), Qt::LeftButton);
        DuaPictures* single = nullptr;
        DuaPictures* pages = nullptr;
        // The assignment sits inside the polled condition, so the pointer is set by the very
        // attempt that finds the widget.
        QTRY_VERIFY((single = m_app->window->findChild<DuaPictures*>("udua-images-" + QString::number(one))));
        QTRY_VERIFY((pages = m_app->window->findChild<DuaPictures*>("udua-images-" + QString::number(many))));
        QCOMPARE(single->chipText(), QString());
        QCOMPARE(pages->chipText(), QStringLiteral("20 pages"));
        QVERIFY(pages->height() <= DuaPictures::kMaxHeight);

        QTest::mouseClick(pages, Qt::LeftButton);
        // The viewer is a child of the window and must be there as soon as the click returns; no
        // waiting is done for it.
        auto* viewer = m_app->window->findChild<PicturesViewer*>("pictures-viewer");
        QVERIFY(viewer);
        QCOMPARE(viewer->pageCount(), 20);
        QCOMPARE(viewer->currentPage(), 0);
        QTest::keyClick(viewer, Qt::Key_Right);
        QCOMPARE(viewer->currentPage(), 1);
        // Two steps back from page 1: the first reaches page 0, the second must stay there and not
        // wrap round to page 19.
        QTest::keyClick(viewer, Qt::Key_Left);
        QTest::keyClick(viewer, Qt::Key_Left);
        QCOMPARE(viewer->currentPage(), 0);
        // This is the size before any zooming, when the whole picture fits in the viewer. It is
        // taken now because the check after zooming measures against it.
        const QRectF fitted = viewer->pictureRect();
        QVERIFY(QRectF(viewer->rect()).contains(fitted));
        // Twenty presses go well beyond the limit, so the zoom has to stop at it.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(viewer, Qt::Key_Plus);
        QCOMPARE(viewer->zoom(), PicturesViewer::kMaxZoom);
        // A picture fitted at 300 wide must now be 1500. The tolerance of one pixel leaves room
        // for rounding.
        QVERIFY(qAbs(viewer->pictureRect().width() - 5 * fitted.width()) < 1);
        // A QPointer turns null when its object is deleted, so it can be polled after closing,
        // when the plain pointer may no longer be used.
        QPointer<PicturesViewer> alive(viewer);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, "viewer-close"), Qt::LeftButton);
        QTRY_VERIFY(!alive);
    }

    // The day index counts whole days from 1970-01-01, so the 41 duas cycle;
    // the home card shows the day's dua with the leaf sprig above its edge.
    void duaOfTheDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("key");
        // One minute before midnight is still day 0, so the time of day doesn't count and the
        // first dua is shown.
        QTest::newRow("first day") << QDateTime(QDate(1970, 1, 1), QTime(23, 59)) << "q:2:127-127";
        // 31 days of January and 9 of February make day 40, the last position in a table of 41.
        // The next day is 41, and 41 % 41 leads back to 0.
        QTest::newRow("day 40") << QDateTime(QDate(1970, 2, 10), QTime(0, 0)) << "q:71:28-28";
        QTest::newRow("day 41") << QDateTime(QDate(1970, 2, 11), QTime(12, 0)) << "q:2:127-127";
        // This is day -1. In C++ -1 % 41 is -1, which is no position in the table; the expected
        // last dua means that it wraps to 40.
        QTest::newRow("before 1970") << QDateTime(QDate(1969, 12, 31), QTime(8, 0)) << "q:71:28-28";
    }
    void duaOfTheDay()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, key);
        // The clock is replaced when the app is made, because the home page chooses its dua at the
        // start. No route is taken: the home page is the one that opens.
        m_app = std::make_unique<DuasApp>(
            QStringLiteral("en"), std::vector<Override>{clockProvider.overrideWithValue(Clock([now] { return now; }))});
        QWidget* home = m_app->page();
        QVERIFY(home);
        auto* card = VELU_FIND(DuaOfTheDayCard, home, "home-dua-of-the-day");
        // The range depends on the date alone, so it is known while no verse has been read.
        QCOMPARE(quranicDuaKey(card->range()), key);
        // Nothing of the Quran is read before the first frame.
        QVERIFY(!card->card());
        // contains() tells whether the provider has been created in this scope. The check has to
        // come before the first frame is announced, after which reading may begin.
        QVERIFY(!m_app->scope->contains(quranicDuaAyatProvider));
        m_app->scope->read(appLifecycleProvider)->notifyFirstFrame();
        // The inner card is made during the notification itself; only its verses come later, hence
        // the polling below.
        QVERIFY(card->card());
        QCOMPARE(card->card()->key(), key);
        QTRY_VERIFY_WITH_TIMEOUT(card->card()->isLoaded(), 20000);
        QCOMPARE(card->sprig()->geometry().top(), 0);
        QCOMPARE(card->card()->geometry().top(), 24);
        // The sprig lets mouse events through, so it takes no clicks from what lies under it.
        QVERIFY(card->sprig()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Made after the first frame, the card is there at once.
        DuaOfTheDayCard later(*m_app->scope);
        QVERIFY(later.card());
        QCOMPARE(later.card()->key(), key);
    }

    void screens_data() { test::addDuaShotRows(); }

    // The tabs drawn in each language, theme and width, saved to look at: every
    // Quranic card of the first screen loaded, the user card with its picture.
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        applyApplicationTheme(buildPaletteTheme(dark ? VeluPalette::dark() : VeluPalette::light()));
        // The theme belongs to the whole application and would stay on for later tests. The guard
        // puts the light one back even when a failed check leaves the function early.
        auto restore = qScopeGuard([] { applyApplicationTheme(buildPaletteTheme(VeluPalette::light())); });
        // openPage() isn't used here because each row needs its own window width; the waiting it
        // does is repeated below.
        m_app = std::make_unique<DuasApp>(language, std::vector<Override>{}, QSize(width, 1000));
        m_app->router().go(QStringLiteral("/duas"));
        auto* page = qobject_cast<DuasPage*>(m_app->page());
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(allShownLoaded(page) && page->shownKeys().size() == 41, 20000);
        const qint64 id = m_app->addPicturedDua(language, QSize(600, 400), QSize(600, 400));
        // One user dua and one Quranic dua are marked, so that the favourites tab is drawn with
        // both kinds of card.
        test::runTask(m_app->duas().setFavorite("u:" + QString::number(id), true));
        test::runTask(m_app->duas().setFavorite("q:2:201-201", true));
        // With Arabic, dark and a width of 400 the first picture is named duas-ar-dark-400-quran;
        // the tab at the end keeps the four shots of a row apart.
        const QString base = QStringLiteral("duas-%1-%2-%3").arg(language, dark ? "dark" : "light").arg(width);
        test::saveShot(m_app->window.get(), base + "-quran");
        for (const char* tab : {"mine", "adhkar", "favourites"}) {
            QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, QStringLiteral("duas-tab-") + tab), Qt::LeftButton);
            // On the user's own tab there are no Quranic cards to wait for, so it is the check for
            // a non-empty list that does the waiting.
            QTRY_VERIFY_WITH_TIMEOUT(allShownLoaded(page) && !page->shownKeys().isEmpty(), 20000);
            // The pictures are read separately from the verses, so loaded cards alone don't mean
            // that the shot is complete.
            QTRY_VERIFY(test::picturesRead(page));
            test::saveShot(m_app->window.get(), base + "-" + tab);
        }
    }

    // The page keeps its elements and only shows and hides them as the tab,
    // topic and query change: after any of these steps the column is the one
    // a page opened afresh in that state lays out, element for element.
    void keptColumnMatchesFreshPage()
    {
        DuasPage* page = openPage();
        QVERIFY(page);
        const qint64 first = m_app->addDua("For my parents", QString::fromUtf8("رب ارحمهما"));
        m_app->addDua("", QString::fromUtf8("اللهم اجعل في قلبي نورا"), {}, "Light in my heart");
        // The favourites step needs something to show, so one dua of each kind is marked before
        // the steps begin.
        test::runTask(m_app->duas().setFavorite("u:" + QString::number(first), true));
        test::runTask(m_app->duas().setFavorite("q:2:201-201", true));
        struct Step {
            DuasTab tab;
            std::optional<DuaTopic> topic;
            QString query;
        };
        // The first three steps narrow the search and widen it again, so elements hidden by the
        // longer query have to come back in their places. The topic stays set on tabs that don't
        // use it, and the last step returns to the plain list.
        const QList<Step> steps = {
            {DuasTab::quran, std::nullopt, QString::fromUtf8("رب")},
            {DuasTab::quran, std::nullopt, QString::fromUtf8("ربنا")},
            {DuasTab::quran, std::nullopt, QString::fromUtf8("رب")},
            {DuasTab::quran, DuaTopic::forgiveness, QString()},
            {DuasTab::mine, DuaTopic::forgiveness, QString()},
            {DuasTab::mine, DuaTopic::forgiveness, "zzzq"},
            {DuasTab::favourites, DuaTopic::forgiveness, QString()},
            {DuasTab::adhkar, DuaTopic::forgiveness, QString()},
            {DuasTab::adhkar, DuaTopic::forgiveness, QString::fromUtf8("\u064e")},
            {DuasTab::quran, std::nullopt, QString()},
        };
        for (const Step& step : steps) {
            page->setTab(step.tab);
            page->setTopic(step.topic);
            page->setQuery(step.query);
            // The second page is built on the same scope, so both see the same duas and
            // favourites. It lives for one step only, while the first page carries its history
            // through all of them.
            DuasPage fresh(*m_app->scope);
            // The page in the window has its language from there. This one stands alone and must
            // be told, or its texts and heights would differ.
            fresh.setLocale(page->locale());
            fresh.setTab(step.tab);
            fresh.setTopic(step.topic);
            fresh.setQuery(step.query);
            // Width decides where lines wrap and so how high each card is; positions can be
            // compared only at equal size.
            fresh.resize(page->size());
            fresh.show();
            QTRY_VERIFY(allShownLoaded(page) && allShownLoaded(&fresh));
            QCOMPARE(page->shownKeys(), fresh.shownKeys());
            // Layouts settle through the event loop, so the two columns are compared repeatedly
            // until they agree.
            QTRY_COMPARE(shownColumn(page), shownColumn(&fresh));
        }
    }

    // The filter folds query and texts alike and keeps table order.
    void searchIndexFolds()
    {
        // The index is built by hand from one passage and one user row, without the app.
        DuaAyat ayat;
        ayat.insert("q:2:201-201", {Ayah{208, {2, 201}, QString::fromUtf8("رَبَّنَآ ءَاتِنَا فِى ٱلدُّنْيَا حَسَنَةً"), 29, 2}});
        UserDuaRow row;
        row.id = 3;
        row.title = QString::fromUtf8("دعاءٌ");
        const DuaSearch index(ayat, {}, {row});
        // The query ends in heh and has no marks, while the verse has teh marbuta and full vowels;
        // both must fold to the same letters. The result is a position in quranicDuas(), not a
        // verse number.
        QCOMPARE(index.find(QString::fromUtf8("حسنه")).quranic, QList<int>{2});
        // The answer is the row's position in the list handed in, 0, and not its id, 3.
        QCOMPARE(index.find(QString::fromUtf8("دعاء")).user, QList<int>{0});
        QCOMPARE(index.find("2:201").quranic, QList<int>{2});
        // Without a query the index returns all 41 duas, even the 40 whose verses it was not
        // given. Staying with the tab's own list is the page's work.
        QCOMPARE(index.find(QString()).quranic.size(), 41);
    }
};

// The tests create widgets, so this main sets up a full QApplication.
QTEST_MAIN(DuasPageTest)
#include "test_duas_page.moc"
