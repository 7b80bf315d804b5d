#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/theme/palette_theme.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/data/quran_repository.h"
#include "features/quran/data/quran_repository_provider.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/search_page.h"
#include "quran_screen_setup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

namespace {

QList<AyahRef> refsOf(const QList<Ayah>& ayat)
{
    QList<AyahRef> refs;
    for (const Ayah& a : ayat)
        refs << a.ref;
    return refs;
}

}  // namespace

class SearchPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test::setUpQuranScreens());
        m_env = std::make_unique<test::ScreenScope>(QStringLiteral("/quran/search"));
        m_scope = m_env->scope.get();
    }

    void init()
    {
        m_page = std::make_unique<SearchPage>(*m_scope);
        m_page->resize(600, 800);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void cleanup() { m_page.reset(); }
    void cleanupTestCase() { m_env.reset(); }

    // The field is focused and right to left; blank queries show the six suggestions.
    void suggestionsForBlankQuery()
    {
        QTRY_VERIFY(m_page->field()->hasFocus());
        QCOMPARE(m_page->field()->layoutDirection(), Qt::RightToLeft);
        for (const QString& text : {QString(), QStringLiteral("   ")}) {
            m_page->field()->setText(text);
            auto* suggestions = m_page->findChild<QWidget*>(QStringLiteral("search-suggestions"));
            QVERIFY(suggestions && suggestions->isVisible());
            QCOMPARE(suggestions->findChildren<QPushButton*>().size(), 6);
        }
        auto* chip = m_page->findChild<QPushButton*>(QStringLiteral("suggest-نور"));
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
        QCOMPARE(m_page->query(), QStringLiteral("نور"));
        QCOMPARE(m_page->field()->text(), QStringLiteral("نور"));
        QTRY_VERIFY(!m_page->results().isEmpty());
    }

    // Every keystroke is a query; the rows are the latest query's, not an earlier one's.
    void lastQueryWins()
    {
        // One query per keystroke; the earlier answers may still be on their way.
        for (const QChar c : QStringLiteral("صبر"))
            m_page->field()->insert(QString(c));
        QCOMPARE(m_page->query(), QStringLiteral("صبر"));
        const auto repository = m_scope->read(quranRepositoryProvider);
        const QList<AyahRef> expected = refsOf(test::runTask(repository->search(QStringLiteral("صبر"))));
        QTRY_COMPARE(m_page->results(), expected);
        QVERIFY(!expected.isEmpty());
    }

    // Diacritics in the query do not change what is found.
    void diacriticsIgnored()
    {
        m_page->setQuery(QStringLiteral("رحمة"));
        QTRY_VERIFY(!m_page->results().isEmpty());
        const QList<AyahRef> plain = m_page->results();
        m_page->setQuery(QStringLiteral("رَحْمَةً"));
        QTRY_COMPARE(m_page->results(), plain);
    }

    // A query of marks alone finds nothing and says so.
    void nothingFound()
    {
        m_page->setQuery(QStringLiteral("ًٌٍ"));
        auto* none = m_page->findChild<QWidget*>(QStringLiteral("search-no-results"));
        QTRY_VERIFY(none->isVisible());
        QVERIFY(m_page->results().isEmpty());
    }

    // A hit on a first verse is shown without the bismillah; a tap opens the reader there.
    void firstVerseWithoutBismillah()
    {
        m_page->setQuery(QStringLiteral("قل هو الله احد"));
        QTRY_VERIFY(m_page->results().contains(AyahRef{112, 1}));
        SearchResultRow* row = nullptr;
        QTRY_VERIFY((row = m_page->findChild<SearchResultRow*>(QStringLiteral("result-112-1"))));
        QCOMPARE(row->title(), QStringLiteral("Al-Ikhlaas 1"));
        const auto repository = m_scope->read(quranRepositoryProvider);
        const QList<Ayah> verse = test::runTask(repository->range(AyahRef{112, 1}, AyahRef{112, 1}));
        QCOMPARE(row->subtitle(), splitBismillah(1, 112, verse.first().text).rest);
        QVERIFY(row->subtitle().size() < verse.first().text.size());
        QVERIFY(row->subtitleLines(400).size() <= 2);
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), QStringLiteral("/quran/112/1"));
    }

    // Translation hits follow the Arabic ones, each verse listed once; a verse
    // found in both is an Arabic hit without its translation.
    void translationHits()
    {
        // 1:2 reads "الحمد" in Arabic too; 2:255 (id 262) only in the pack.
        test::installChosenPack(*m_scope, QStringLiteral("en.search"),
                                {{2, QStringLiteral("الحمد praise")}, {262, QStringLiteral("The Throne verse")}});
        m_page->setQuery(QStringLiteral("throne"));
        QTRY_COMPARE(m_page->results(), QList<AyahRef>{(AyahRef{2, 255})});
        SearchResultRow* row = nullptr;
        QTRY_VERIFY((row = m_page->findChild<SearchResultRow*>(QStringLiteral("result-2-255"))));
        QCOMPARE(row->subtitle(), QStringLiteral("The Throne verse"));

        m_page->setQuery(QStringLiteral("الحمد"));
        const auto repository = m_scope->read(quranRepositoryProvider);
        const QList<AyahRef> arabic = refsOf(test::runTask(repository->search(QStringLiteral("الحمد"))));
        QVERIFY(arabic.contains(AyahRef{1, 2}));
        QTRY_COMPARE(m_page->results(), arabic);
        test::runTask(m_scope->notifier(translationSettingsProvider).setPack(std::nullopt));
    }

private:
    std::unique_ptr<test::ScreenScope> m_env;
    Scope* m_scope = nullptr;
    std::unique_ptr<SearchPage> m_page;
};

QTEST_MAIN(SearchPageTest)
#include "test_search_page.moc"
