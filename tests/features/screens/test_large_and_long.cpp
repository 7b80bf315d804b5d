// A large collection and a long text keep the pages whole: a name pasted of
// 100,000 letters stays within the field's bound, which the field says, and a
// page pasted into a search field within the search bound; a
// longer name written into the database or the preferences by another program
// is shown cut; and 10,000 zikrs on the home page and the Zikr tab and 10,000
// duas build what is shown, not one each.
#include "core/prefs/preference_store.h"
#include "core/text/text_limits.h"
#include "core/ui/l10n/language_of.h"
#include "data/db/app_database.h"
#include "features/audio/application/plans_controller.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/user_dua_card.h"
#include "features/home/presentation/zikr_section.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/zikr_card.h"
#include "features/zikr/presentation/zikr_list_page.h"
#include "l10n/gen/app_localizations.h"
#include "support/event_loop.h"
#include "support/routed_screen.h"
#include "support/run_task.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace velu;
using namespace velu::test;

namespace {

constexpr int kMany = 10000;

// Copies the first row of `table` until it has `count` rows, in one statement.
void repeatFirstRow(Scope& scope, const QString& table, int count)
{
    const AppDatabasePtr db = scope.read(appDatabaseProvider);
    QStringList columns;
    for (const SqlRow& row : runTask(db->customSelect(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))) {
        const QString name = row.read<QString>(QStringLiteral("name"));
        if (name != u"id")
            columns << u'"' + name + u'"';
    }
    const QString list = columns.join(u',');
    runTask(db->customStatement(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO \"%2\" (%3) SELECT %3 FROM \"%2\", n WHERE \"%2\".id = (SELECT min(id) FROM \"%2\")")
            .arg(count)
            .arg(table, list)));
}

qint64 saveZikr(Scope& scope, const QString& name, std::optional<ZikrSchedule> schedule = std::nullopt)
{
    return runTask(scope.read(zikrRepositoryProvider)
                       ->save(Zikr{0, name, {ZikrItem{PhraseSource{QStringLiteral("سبحان الله")}, 33}}, schedule}));
}

// Due every day from long ago, so each zikr counts in today's summary.
ZikrSchedule daily()
{
    ZikrSchedule schedule;
    schedule.start = LocalDay{2020, 1, 1};
    schedule.timesPerDay = 1;
    return schedule;
}

qint64 saveDua(Scope& scope, const QString& title)
{
    return runTask(scope.read(duasRepositoryProvider)
                       ->saveUserDua(UserDuaDraft{
                           std::nullopt, title, QStringLiteral("رَبِّ اشْرَحْ لِي صَدْرِي"), QString(), QString(), {}}));
}

}  // namespace

class LargeAndLongTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutedScreen> m_screen;

    template <class T = QWidget>
    T* find(const QString& key) const
    {
        return m_screen->view->findChild<T*>(key);
    }

private Q_SLOTS:
    void initTestCase() { setUpScreens(); }
    void init() { m_screen = std::make_unique<RoutedScreen>(); }
    void cleanup() { m_screen.reset(); }

    // A text pasted far beyond a field's bound keeps the bound, the line under
    // the field says it, and more typing adds nothing.
    void pastedTextKeepsTheBound_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit");
        QTest::newRow("zikr name") << "/zikr/new"
                                   << "zikr-name" << kNameLengthLimit;
        QTest::newRow("dua title") << "/duas/new"
                                   << "dua-title" << kNameLengthLimit;
        QTest::newRow("dua text") << "/duas/new"
                                  << "dua-arabic" << kLongTextLengthLimit;
        QTest::newRow("dua translation") << "/duas/new"
                                         << "dua-translation" << kLongTextLengthLimit;
        QTest::newRow("dua note") << "/duas/new"
                                  << "dua-note" << kLongTextLengthLimit;
        QTest::newRow("plan name") << "/quran/plans/new"
                                   << "plan-name" << kNameLengthLimit;
    }
    void pastedTextKeepsTheBound()
    {
        QFETCH(QString, location);
        QFETCH(QString, field);
        QFETCH(int, limit);
        m_screen->show(location);
        QTRY_VERIFY(find(field) && find(field)->isVisible());
        QWidget* input = find(field);
        input->setFocus();
        QApplication::clipboard()->setText(QString(100000, u'm'));
        const auto length = [input] {
            if (auto* line = qobject_cast<QLineEdit*>(input))
                return int(line->text().size());
            return int(qobject_cast<QPlainTextEdit*>(input)->toPlainText().size());
        };
        if (auto* line = qobject_cast<QLineEdit*>(input))
            line->paste();
        else
            qobject_cast<QPlainTextEdit*>(input)->paste();
        QCOMPARE(length(), limit);
        QTest::keyClicks(input, QStringLiteral("abc"));
        QCOMPARE(length(), limit);
        auto* note = find<QLabel>(field + QStringLiteral("-limit"));
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(),
                 AppLocalizations::of(m_screen->page()).fieldLengthLimit(digitsOf(m_screen->page(), limit)));
    }

    // A page pasted into a search field is cut at the search bound.
    void searchFieldsCutAPastedPage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("field");
        QTest::newRow("city") << "/prayer/place"
                              << "place-search";
        QTest::newRow("surah filter") << "/quran"
                                      << "surah-filter";
        QTest::newRow("Quran search") << "/quran/search"
                                      << "search-field";
        QTest::newRow("duas search") << "/duas"
                                     << "duas-search";
    }
    void searchFieldsCutAPastedPage()
    {
        QFETCH(QString, location);
        QFETCH(QString, field);
        m_screen->show(location);
        QTRY_VERIFY(find(field) && find(field)->isVisible());
        auto* input = find<QLineEdit>(field);
        QVERIFY(input);
        input->setFocus();
        QString page;
        for (int i = 0; i < 60; ++i)
            page += QStringLiteral("In the name of God, the Most Gracious, the Most Merciful. ");
        QApplication::clipboard()->setText(page);
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(input->text(), page.left(kSearchLengthLimit));
    }

    // A name of a million letters written into the database or the
    // preferences by another program: it is shown, and read, cut to the bound.
    void storedLongNamesAreShownCut()
    {
        m_screen->mount();
        Scope& scope = *m_screen->scope;
        const qint64 zikr = saveZikr(scope, QStringLiteral("Morning"));
        const qint64 dua = saveDua(scope, QStringLiteral("For my parents"));
        runTask(scope.read(sharedPreferencesProvider)
                    ->setString(PlansController::kKey,
                                QStringLiteral("[{\"id\":\"1\",\"name\":\"%1\",\"reciter\":7,\"steps\":[]}]")
                                    .arg(QString(1000000, u'p'))));
        const AppDatabasePtr db = scope.read(appDatabaseProvider);
        runTask(db->customStatement(QStringLiteral("UPDATE zikrs SET name = ? WHERE id = ?"),
                                    {QString(1000000, u'm'), zikr}));
        runTask(db->customStatement(QStringLiteral("UPDATE user_duas SET title = ?, arabic = ? WHERE id = ?"),
                                    {QString(1000000, u't'), QString(1000000, QChar(0x0628)), dua}));
        m_screen->show(QStringLiteral("/zikr"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen->view->findChildren<ZikrCard*>().isEmpty(), 20000);
        const ZikrCard* card = m_screen->view->findChildren<ZikrCard*>().first();
        QCOMPARE(card->zikr().id, zikr);
        QCOMPARE(card->zikr().name.size(), kNameLengthLimit);
        const QList<UserDuaRow> rows = runTask(scope.read(duasRepositoryProvider)->userDuas());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().title.size(), kNameLengthLimit);
        QCOMPARE(rows.first().arabic.size(), kLongTextLengthLimit);
        const QList<RecitationPlan> plans = scope.read(plansProvider);
        QCOMPARE(plans.size(), 1);
        QCOMPARE(plans.first().name.size(), kNameLengthLimit);
    }

    // Ten thousand zikrs due today: the home strip builds its first few
    // chips, and the summary counts every one, again after one is counted.
    void manyZikrsBuildAStripOfTheFirst()
    {
        m_screen->mount();
        Scope& scope = *m_screen->scope;
        const qint64 first = saveZikr(scope, QStringLiteral("Remembrance"), daily());
        repeatFirstRow(scope, QStringLiteral("zikrs"), kMany);
        m_screen->show(QStringLiteral("/"));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("homeZikrChips")), 20000);
        int chips = 0;
        for (QWidget* widget : find(QStringLiteral("homeZikrChips"))->findChildren<QWidget*>()) {
            if (widget->objectName().startsWith(QStringLiteral("home-zikr-")))
                ++chips;
        }
        QCOMPARE(chips, kHomeZikrChips);
        auto* summary = find<QLabel>(QStringLiteral("home-card-zikr-subtitle"));
        QVERIFY(summary);
        const auto done = [summary](int count) {
            return AppLocalizations::of(summary).homeZikrSummary(digitsOf(summary, count), digitsOf(summary, kMany));
        };
        QTRY_COMPARE_WITH_TIMEOUT(summary->text(), done(0), 20000);
        // One zikr counted: every zikr's status is read again, and the summary follows.
        runTask(scope.read(zikrRepositoryProvider)->addCompletion(first, QDateTime::currentDateTimeUtc()));
        QTRY_COMPARE_WITH_TIMEOUT(summary->text(), done(1), 20000);
    }

    // Ten thousand zikrs: the Zikr tab builds the cards near the view, and
    // more, in order, as it is scrolled to its end.
    void manyZikrsBuildTheCardsShown()
    {
        m_screen->mount();
        Scope& scope = *m_screen->scope;
        saveZikr(scope, QStringLiteral("Remembrance"), daily());
        repeatFirstRow(scope, QStringLiteral("zikrs"), kMany);
        QList<qint64> ids;
        for (const Zikr& zikr : runTask(scope.read(zikrRepositoryProvider)->all()))
            ids << zikr.id;
        QCOMPARE(ids.size(), kMany);
        m_screen->show(QStringLiteral("/zikr"));
        QTRY_VERIFY_WITH_TIMEOUT(find<ZikrListPage>(QStringLiteral("page-zikr")), 20000);
        auto* page = find<ZikrListPage>(QStringLiteral("page-zikr"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->shownIds().isEmpty(), 20000);
        QVERIFY(test::drainEventLoop());
        const QList<qint64> first = page->shownIds();
        QVERIFY2(first.size() < 100, qPrintable(QString::number(first.size())));
        QCOMPARE(first, ids.first(first.size()));
        QVERIFY(m_screen->view->findChildren<ZikrCard*>().size() < 100);
        auto* scroll = find<QScrollArea>(QStringLiteral("zikrList"));
        QVERIFY(scroll);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_VERIFY(page->shownIds().size() > first.size());
        QVERIFY(test::drainEventLoop());
        const QList<qint64> second = page->shownIds();
        QVERIFY2(second.size() < 200, qPrintable(QString::number(second.size())));
        QCOMPARE(second, ids.first(second.size()));
    }

    // Ten thousand duas: "Mine" shows a first step of them, and another as it
    // is scrolled to its end.
    void manyDuasBuildWhatIsShown()
    {
        m_screen->mount();
        Scope& scope = *m_screen->scope;
        saveDua(scope, QStringLiteral("For my parents"));
        repeatFirstRow(scope, QStringLiteral("user_duas"), kMany);
        m_screen->show(QStringLiteral("/duas"));
        QTRY_VERIFY(find<QAbstractButton>(QStringLiteral("duas-tab-mine")));
        QTest::mouseClick(find<QAbstractButton>(QStringLiteral("duas-tab-mine")), Qt::LeftButton);
        QTRY_COMPARE(m_screen->view->findChildren<UserDuaCard*>().size(), 20);
        auto* scroll = find<QScrollArea>(QStringLiteral("duas-list"));
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_COMPARE(m_screen->view->findChildren<UserDuaCard*>().size(), 40);
    }
};

QTEST_MAIN(LargeAndLongTest)
#include "test_large_and_long.moc"
