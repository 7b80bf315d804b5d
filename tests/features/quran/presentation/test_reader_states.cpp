// The readers as a person meets them after something happened elsewhere: a
// recitation that could not start, a translation that is not installed yet.
#include "core/platform/assets.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "features/audio/application/recitation_controller.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/mushaf_segment.h"
#include "support/env.h"
#include "support/recitation_fixture.h"
#include "support/routed_screen.h"
#include "support/scripted_player.h"

#include <QAbstractButton>
#include <QTest>

using namespace velu;

class ReaderStatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void init()
    {
        m_service = std::make_unique<test::RecitationService>();
        m_player = std::make_shared<test::ScriptedPlayer>();
        m_screen = std::make_unique<test::RoutedScreen>();
        m_screen->mount(m_service->overrides(m_screen->supportFolder(), m_player));
    }

    void cleanup()
    {
        m_screen.reset();
        m_service.reset();
    }

    void failedRecitationMarksNoVerse_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("list") << "/quran/2";
        QTest::newRow("mushaf") << "/quran/page/2";
    }

    // A recitation that cannot start (the service unreachable) leaves no verse
    // marked as playing; once a retry plays, its verse is marked again.
    void failedRecitationMarksNoVerse()
    {
        QFETCH(QString, location);
        m_service->setDown(true);
        m_screen->show(location);
        QTRY_VERIFY(m_screen->has(QStringLiteral("listenButton")));
        VELU_FIND(QAbstractButton, m_screen, QStringLiteral("listenButton"))->click();
        const RecitationState& state = m_screen->scope->read(recitationProvider);
        QTRY_COMPARE(state.status, RecitationStatus::error);
        QCOMPARE(state.surah, std::optional<int>(2));
        QCOMPARE(marked(), std::nullopt);

        m_service->setDown(false);
        spawn(m_screen->scope->notifier(recitationProvider).toggle(), QStringLiteral("retry"));
        QTRY_COMPARE(m_screen->scope->read(recitationProvider).status, RecitationStatus::playing);
        QTRY_COMPARE(marked(), std::optional<int>(1));
    }

    void translateWithoutPackOpensOverReader_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("list") << "/quran/2/5";
        QTest::newRow("mushaf") << "/quran/page/3";
    }

    // With no translation installed the reader's translate button opens the
    // translations page over the reader, in the Quran tab; Back returns to
    // the reader, and the More tab keeps its own page.
    void translateWithoutPackOpensOverReader()
    {
        QFETCH(QString, location);
        m_screen->show(location);
        Router& router = *m_screen->scope->read(routerProvider);
        const int quranTab = router.currentBranch();
        QTRY_VERIFY(m_screen->has(QStringLiteral("translation-toggle")));
        QWidget* reader = m_screen->page();
        VELU_FIND(QAbstractButton, m_screen, QStringLiteral("translation-toggle"))->click();
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/more/translations"));
        QCOMPARE(router.currentBranch(), quranTab);
        QTRY_COMPARE(m_screen->page()->objectName(), QStringLiteral("page-translations"));
        auto* back = m_screen->page()->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        QVERIFY(back && back->isVisible());
        back->click();
        QTRY_COMPARE(m_screen->location(), location);
        QCOMPARE(m_screen->page(), reader);

        router.selectBranch(4);
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/more"));
    }

private:
    // The verse the open reader marks as being recited.
    std::optional<int> marked() const
    {
        if (auto* list = m_screen->page()->findChild<AyahList*>()) {
            const bool tile = m_screen->page()->findChild<QWidget*>(
                                  QStringLiteral("playing-2-%1").arg(list->recitedAyah().value_or(0)))
                              != nullptr;
            return tile ? list->recitedAyah() : std::nullopt;
        }
        for (const MushafSegment* segment : m_screen->page()->findChildren<MushafSegment*>()) {
            if (segment->isVisible() && segment->highlightedAyah())
                return segment->highlightedAyah();
        }
        return std::nullopt;
    }

    std::unique_ptr<test::RecitationService> m_service;
    std::shared_ptr<test::ScriptedPlayer> m_player;
    std::unique_ptr<test::RoutedScreen> m_screen;
};

QTEST_MAIN(ReaderStatesTest)
#include "test_reader_states.moc"
