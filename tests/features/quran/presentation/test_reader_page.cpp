#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/theme/palette_theme.h"
#include "features/audio/application/recitation_controller.h"
#include "features/quran/application/quran_activity.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/reading_progress.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/reader_page.h"
#include "features/translations/presentation/translation_block.h"
#include "quran_screen_setup.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace velu;

Q_DECLARE_METATYPE(velu::AyahRef)

class ReaderPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test::setUpQuranScreens());
        qRegisterMetaType<AyahRef>();
        m_env = std::make_unique<test::ScreenScope>(QStringLiteral("/quran"));
        m_scope = m_env->scope.get();
    }

    void cleanup() { m_page.reset(); }
    void cleanupTestCase() { m_env.reset(); }

    // 2:255 opens at the top edge, nothing far above it is built, and the
    // position becomes 2:255 after the first frame.
    void opensAtVerse()
    {
        auto spy = open(2, 255);
        QSignalSpy& saved = *spy;
        AyahList* list = m_page->list();
        QCOMPARE(list->list()->itemTop(list->itemOf(254)).value_or(-1), 0.0);
        QCOMPARE(list->topVerse(), (AyahRef{2, 255}));
        QVERIFY(!list->tile(1));
        QVERIFY(!list->tile(200));
        QVERIFY(saved.count() > 0 || saved.wait(5000));
        QCOMPARE(saved.first().first().value<AyahRef>(), (AyahRef{2, 255}));
        QCOMPARE(m_page->initialPage(), 42);
    }

    void ranges_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("intro");
        QTest::addColumn<bool>("bismillah");
        QTest::newRow("2:255-257") << 2 << 255 << 257 << 3 << false << false;
        QTest::newRow("2:1-5") << 2 << 1 << 5 << 5 << true << true;
        QTest::newRow("2") << 2 << 0 << 0 << 286 << true << true;
        QTest::newRow("1") << 1 << 0 << 0 << 7 << true << false;
        QTest::newRow("9") << 9 << 0 << 0 << 129 << true << false;
    }

    // What a range shows, with the intro and bismillah only when verse 1 is shown.
    void ranges()
    {
        QFETCH(int, surah);
        QFETCH(int, ayah);
        QFETCH(int, to);
        QFETCH(int, count);
        QFETCH(bool, intro);
        QFETCH(bool, bismillah);
        open(surah, ayah ? std::optional<int>(ayah) : std::nullopt, to ? std::optional<int>(to) : std::nullopt);
        AyahList* list = m_page->list();
        QCOMPARE(list->ayat().size(), count);
        QCOMPARE(list->hasHeader(), intro);
        QCOMPARE(bool(m_page->findChild<QWidget*>(QStringLiteral("surah-intro-%1").arg(surah))), intro);
        QCOMPARE(bool(m_page->findChild<QWidget*>(QStringLiteral("bismillah"))), bismillah);
        // From the first verse the list opens at its very top, the header included.
        if (intro)
            QCOMPARE(list->list()->itemTop(0).value_or(-1), 0.0);
        if (bismillah) {
            // The first tile holds the verse without the bismillah's four words.
            AyahTile* first = list->tile(1);
            QVERIFY(first);
            QCOMPARE(first->text(), splitBismillah(1, surah, first->ayah().text).rest);
            QVERIFY(first->text().size() < first->ayah().text.size());
        }
    }

    void notFound_data()
    {
        QTest::addColumn<int>("ayah");
        QTest::addColumn<int>("to");
        QTest::newRow("2/0") << 0 << -1;
        QTest::newRow("2/287") << 287 << -1;
        QTest::newRow("2/5?to=4") << 5 << 4;
        QTest::newRow("2/5?to=300") << 5 << 300;
    }

    // A verse or range outside the surah shows the not-found page.
    void notFound()
    {
        QFETCH(int, ayah);
        QFETCH(int, to);
        m_page = std::make_unique<ReaderPage>(*m_scope, 2, ayah, to < 0 ? std::nullopt : std::optional<int>(to));
        m_page->resize(600, 800);
        m_page->show();
        QTRY_VERIFY(m_page->isNotFound());
        QVERIFY(VELU_FIND(NotFoundPage, m_page, QString())->isVisible());
        QVERIFY(!m_page->list());
    }

    void topVerseRule_data()
    {
        QTest::addColumn<qreal>("above");
        QTest::addColumn<int>("expected");
        QTest::newRow("exactly at the top") << 0.0 << 40;
        QTest::newRow("0.4 above") << 0.4 << 40;
        QTest::newRow("0.6 above") << 0.6 << 41;
    }

    // The top verse is the first whose text starts at or below the top, within half a pixel.
    void topVerseRule()
    {
        QFETCH(qreal, above);
        QFETCH(int, expected);
        open(2, 30);
        AyahList* list = m_page->list();
        list->list()->scrollToItem(list->itemOf(39), -AyahTile::kPadding - above);
        QCOMPARE(list->topVerse(), (AyahRef{2, expected}));
    }

    // A wheel scroll saves the top verse once the scroll has rested.
    void scrollEndSaves()
    {
        auto spy = open(2, 10);
        QSignalSpy& saved = *spy;
        QVERIFY(saved.count() > 0 || saved.wait(5000));
        saved.clear();
        QWidget* viewport = m_page->list()->list()->viewport();
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        QCOMPARE(saved.count(), 0);
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().first().value<AyahRef>(), *m_page->list()->topVerse());
        QVERIFY(saved.first().first().value<AyahRef>().ayah > 10);
    }

    // The switch goes to the page of the verse the list opened at, even after scrolling.
    void mushafSwitch()
    {
        open(2, 255);
        m_page->list()->list()->scrollToItem(m_page->list()->itemOf(9));
        QAction* other = m_page->menu()->menu()->findChild<QAction*>(QStringLiteral("reader-switch"));
        QVERIFY(other && other->isEnabled());
        other->trigger();
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), QStringLiteral("/quran/page/42"));
    }

    // A recited verse that is laid out is scrolled to 0.2 of the view; one far away only highlights.
    void followsRecitation()
    {
        open(2, 5);
        AyahList* list = m_page->list();
        LazyListView* view = list->list();
        const int item = list->itemOf(6);
        QVERIFY(view->itemTop(item));
        list->setRecitedAyah(7);
        QVERIFY(m_page->findChild<AyahTile*>(QStringLiteral("playing-2-7")));
        const qreal expected = 0.2 * (view->viewport()->height() - view->itemHeight(item));
        QTRY_VERIFY(std::abs(*view->itemTop(item) - expected) < 1.0);
        const auto anchorTop = view->itemTop(item);
        list->setRecitedAyah(250);
        QCOMPARE(view->itemTop(item), anchorTop);
        QVERIFY(!m_page->findChild<AyahTile*>(QStringLiteral("playing-2-7")));
        list->setRecitedAyah(std::nullopt);
        QVERIFY(!m_page->findChild<AyahTile*>(QStringLiteral("playing-2-250")));
    }

    // A long press adds the bookmark and shows the mark; a second one removes it.
    void longPressTogglesBookmark()
    {
        open(2, 5);
        AyahTile* tile = m_page->list()->tile(6);
        QVERIFY(tile);
        auto* mark = tile->findChild<QWidget*>(QStringLiteral("bookmarked-2-6"));
        QVERIFY(mark && mark->isHidden());
        for (bool expected : {true, false}) {
            QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(40, 20));
            QTRY_COMPARE(m_scope->read(bookmarkedRefsProvider).contains(AyahRef{2, 6}), expected);
            QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(40, 20));
            QTRY_COMPARE(!mark->isHidden(), expected);
        }
        // A short tap opens the actions instead of touching the bookmark.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(40, 20));
        QTRY_VERIFY(m_page->window()->findChild<QWidget*>(QStringLiteral("ayah-actions")));
        QVERIFY(!m_scope->read(bookmarkedRefsProvider).contains(AyahRef{2, 6}));
    }

    // The mark's label and the tile's long-press hint follow the interface language.
    void accessibilityTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("hint");
        QTest::newRow("en") << "en"
                            << "Bookmarked"
                            << "bookmark or remove bookmark";
        QTest::newRow("ar") << "ar" << QString::fromUtf8("محفوظة") << QString::fromUtf8("إضافة علامة أو إزالتها");
        QTest::newRow("ur") << "ur" << QString::fromUtf8("بُک مارک شدہ")
                            << QString::fromUtf8("بُک مارک لگائیں یا ہٹائیں");
    }
    void accessibilityTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, mark);
        QFETCH(QString, hint);
        open(2, 5);
        m_page->setLocale(QLocale(language));
        AyahTile* tile = m_page->list()->tile(6);
        QVERIFY(tile);
        QCOMPARE(tile->accessibleDescription(), hint);
        QCOMPARE(VELU_FIND(QWidget, tile, QStringLiteral("bookmarked-2-6"))->accessibleName(), mark);
    }

    // The bar carries the listen button and the recitation bar; "Play from here" starts this surah at the verse.
    void playFromHere()
    {
        open(2, 5);
        QVERIFY(m_page->findChild<QWidget*>(QStringLiteral("listenButton")));
        QVERIFY(m_page->findChild<QWidget*>(QStringLiteral("recitation-bar")));
        AyahTile* tile = m_page->list()->tile(6);
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(40, 20));
        QAbstractButton* play = nullptr;
        QTRY_VERIFY((play = m_page->window()->findChild<QAbstractButton*>(QStringLiteral("ayah-play"))));
        play->click();
        QTRY_COMPARE(m_scope->read(recitationProvider).surah, std::optional<int>(2));
        QCOMPARE(m_scope->read(recitationProvider).ayah, std::optional<int>(6));
        spawn(m_scope->notifier(recitationProvider).stop(), QStringLiteral("test stop"));
        QTRY_COMPARE(m_scope->read(recitationProvider).status, RecitationStatus::idle);
    }

    // The saved position reaches the reading-progress stream the home card shows.
    void positionReachesProgress()
    {
        auto sub = m_scope->listen(readingProgressProvider, [](const auto&, const auto&) {});
        auto spy = open(2, 200);
        QTRY_VERIFY(spy->count() > 0);
        QTRY_COMPARE(m_scope->read(readingProgressProvider).valueOr(std::nullopt),
                     std::optional<AyahRef>(AyahRef{2, 200}));
        sub.cancel();
        // Each save is also a reading tick for the surah; closing the reader stops the interval.
        const auto tracker = m_scope->read(quranActivityTrackerProvider);
        QCOMPARE(tracker->readingMeter().runningKey(), std::optional<int>(2));
        m_page.reset();
        QCOMPARE(tracker->readingMeter().runningKey(), std::nullopt);
    }

    // The chosen pack's text goes under each verse, fetched as one range; in
    // translation-only mode the Arabic goes and a divider parts the verses.
    void translationUnderVerses()
    {
        test::installChosenPack(*m_scope, QStringLiteral("en.test"), {{262, QStringLiteral("The Throne verse")}});
        open(2, 255);
        AyahTile* tile = m_page->list()->tile(255);
        QVERIFY(tile);
        QTRY_VERIFY(tile->translationBlock());
        QCOMPARE(tile->translationBlock()->entry().text, QStringLiteral("The Throne verse"));
        QVERIFY(tile->showsArabic());
        const qreal withBoth = m_page->list()->list()->itemHeight(m_page->list()->itemOf(254));
        test::runTask(m_scope->notifier(translationSettingsProvider).setMode(TranslationMode::translation));
        QTRY_VERIFY(!tile->showsArabic());
        QVERIFY(VELU_FIND(QWidget, tile, QStringLiteral("ayah-2-255"))->isHidden());
        QTRY_VERIFY(VELU_FIND(QWidget, tile, QStringLiteral("ayah-divider-2-255"))->isVisibleTo(tile));
        QTRY_VERIFY(m_page->list()->list()->itemHeight(m_page->list()->itemOf(254)) < withBoth);
        test::runTask(m_scope->notifier(translationSettingsProvider).setMode(TranslationMode::both));
        test::runTask(m_scope->notifier(translationSettingsProvider).setPack(std::nullopt));
        QTRY_VERIFY(!tile->translationBlock());
        QVERIFY(tile->showsArabic());
    }

private:
    // Opens the reader and waits for its list; the spy hears every saved position.
    std::unique_ptr<QSignalSpy> open(int surah, std::optional<int> ayah, std::optional<int> to = std::nullopt)
    {
        m_page = std::make_unique<ReaderPage>(*m_scope, surah, ayah, to);
        auto spy = std::make_unique<QSignalSpy>(m_page.get(), &ReaderPage::positionSaved);
        m_page->resize(600, 800);
        m_page->show();
        [&] {
            QTRY_VERIFY(m_page->list());
            QTRY_VERIFY(!m_page->list()->list()->laidOutItems().isEmpty());
        }();
        return spy;
    }

    std::unique_ptr<test::ScreenScope> m_env;
    Scope* m_scope = nullptr;
    std::unique_ptr<ReaderPage> m_page;
};

QTEST_MAIN(ReaderPageTest)
#include "test_reader_page.moc"
