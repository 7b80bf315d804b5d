// Names a person types, however long, stay inside their cards: a name of 240
// letters without a space, in Latin and in Arabic letters, and a long one with
// spaces, in the zikr, dua and plan lists, in both directions, narrow and
// wide. Each card lies inside the window and its buttons can be reached.
#include "features/audio/application/plans_controller.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/zikr/data/zikr_repository.h"
#include "support/recitation_fixture.h"
#include "support/routed_screen.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono_literals;

namespace {

// Two of the names give a line break no space to fall on, so only cutting or breaking inside the
// word can keep them in a card; the third can wrap at its spaces.
QStringList longNames()
{
    QString spaced;
    // The phrase is 29 characters long, so nine rounds are needed: eight give 232, still under
    // 240, and the ninth gives 261. Trimming the last space leaves 260.
    while (spaced.size() < 240)
        spaced += QStringLiteral("Remembrance after the prayer ");
    return {QString(240, u'm'), QString(240, QChar(0x0628)), spaced.trimmed()};
}

// Where `widget` lies in its window.
QRect inWindow(const QWidget* widget)
{
    // Mapped from the widget's own corner to the window's, so the result compares directly with
    // the window's rect(), which starts at 0,0.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

}  // namespace

// Qt Test calls init() and cleanup() around each data row, so each of them gets its own service
// and screen. A row saves the three names through the repositories or the plans notifier, shows
// the list, waits for its cards, and then measures them.
class LongNamesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecitationService> m_service;
    // Declared after the service so that it is destroyed first, the same order cleanup() uses.
    std::unique_ptr<RoutedScreen> m_screen;

    QWidget* find(const QString& key) const { return m_screen->view->findChild<QWidget*>(key); }

    // The card lies across the window's width, and each of its buttons is
    // shown, inside the card and inside the window.
    void checkCard(const QString& cardKey, const QStringList& buttonKeys)
    {
        // A failed QVERIFY2 returns from this helper alone, so the caller has to ask
        // currentTestFailed() before it goes on.
        QWidget* card = find(cardKey);
        QVERIFY2(card, qPrintable(cardKey));
        QVERIFY2(card->isVisible(), qPrintable(cardKey));
        const QRect window = card->window()->rect();
        const QRect box = inWindow(card);
        // Just the left and right edges are compared, since a card further down the list may lie
        // below the window. At a width of 420 the last column allowed is 419, as QRect::right() is
        // left + width - 1.
        QVERIFY2(box.left() >= window.left() && box.right() <= window.right(),
                 qPrintable(QStringLiteral("%1 at %2..%3 in %4")
                                .arg(cardKey)
                                .arg(box.left())
                                .arg(box.right())
                                .arg(window.width())));
        for (const QString& key : buttonKeys) {
            // The cast gives null both for a missing widget and for one that is not a button, so
            // the next check covers both.
            auto* button = qobject_cast<QAbstractButton*>(find(key));
            QVERIFY2(button, qPrintable(key));
            QVERIFY2(button->isVisible(), qPrintable(key));
            const QRect shown = inWindow(button);
            // A button squeezed to zero width can still report itself visible, hence the test of
            // its width.
            QVERIFY2(shown.width() > 0 && box.contains(shown),
                     qPrintable(QStringLiteral("%1 at %2..%3, its card %4..%5")
                                    .arg(key)
                                    .arg(shown.left())
                                    .arg(shown.right())
                                    .arg(box.left())
                                    .arg(box.right())));
        }
    }

    // Nothing in the list is wider than its view.
    void checkNoSidewaysScroll(const QString& scrollKey)
    {
        auto* scroll = m_screen->view->findChild<QScrollArea*>(scrollKey);
        QVERIFY2(scroll, qPrintable(scrollKey));
        QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    }

private Q_SLOTS:
    void initTestCase() { setUpScreens(); }
    void init()
    {
        m_service = std::make_unique<RecitationService>();
        m_screen = std::make_unique<RoutedScreen>();
        // Mounted before any page is shown, because lists() needs the scope to save its names
        // first.
        m_screen->mount(m_service->overrides(m_screen->supportFolder(), std::make_shared<ScriptedPlayer>()));
    }
    void cleanup()
    {
        // The screen was mounted with overrides from the service, so it goes first.
        m_screen.reset();
        m_service.reset();
    }

    void lists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        // Three lists, two languages and two widths make twelve rows, with names such as "zikr en
        // 420".
        for (const char* list : {"zikr", "duas", "plans"}) {
            for (const char* language : {"en", "ar"}) {
                for (int width : {420, 1600})
                    QTest::addRow("%s %s %d", list, language, width) << list << language << width;
            }
        }
    }

    void lists()
    {
        QFETCH(QString, list);
        QFETCH(QString, language);
        QFETCH(int, width);
        Scope& scope = *m_screen->scope;
        const QStringList names = longNames();
        QList<QPair<QString, QStringList>> cards;  // each card's key and its buttons' keys
        QString location;
        QString scrollKey;
        if (list == u"zikr") {
            for (const QString& name : names) {
                // The id that save() returns is part of the widgets' keys: id 5 gives zikr-card-5,
                // zikr-edit-5 and zikr-share-5.
                const qint64 id =
                    runTask(scope.read(zikrRepositoryProvider)
                                ->save(Zikr{0, name, {ZikrItem{PhraseSource{QStringLiteral("سبحان الله")}, 33}}, {}}));
                cards.append({QStringLiteral("zikr-card-%1").arg(id),
                              {QStringLiteral("zikr-edit-%1").arg(id), QStringLiteral("zikr-share-%1").arg(id)}});
            }
            // Has no buttons to check, but must be visible and fit the window's width like the
            // cards.
            cards.append({QStringLiteral("zikr-month"), {}});
            location = QStringLiteral("/zikr");
            scrollKey = QStringLiteral("zikrList");
        } else if (list == u"duas") {
            for (const QString& name : names) {
                const qint64 id =
                    runTask(scope.read(duasRepositoryProvider)
                                ->saveUserDua(UserDuaDraft{
                                    // The same long name also fills the two text fields after the
                                    // Arabic, so each of them is tried with unbroken text too.
                                    std::nullopt, name, QStringLiteral("رَبِّ اشْرَحْ لِي صَدْرِي"), name, name, {}}));
                const QString key = QString::number(id);
                cards.append({QStringLiteral("udua-") + key,
                              {QStringLiteral("share-u") + key, QStringLiteral("dua-edit-") + key,
                               QStringLiteral("fav-") + userDuaKey(id)}});
            }
            location = QStringLiteral("/duas");
        } else {
            for (int i = 0; i < names.size(); ++i) {
                // Plans take their id from the caller, so the keys p0 to p2 are known without
                // reading anything back.
                const QString id = QStringLiteral("p%1").arg(i);
                runTask(scope.notifier(plansProvider)
                            .save(RecitationPlan{id, names.at(i), 7, {PlanStep{67, 1, std::nullopt, 1}}}),
                        10s);
                cards.append({QStringLiteral("plan-card-") + id, {QStringLiteral("plan-play-") + id}});
            }
            location = QStringLiteral("/quran/plans");
        }
        m_screen->show(location, language, {width, 900});
        if (list == u"duas") {
            // The saved duas are looked for under this tab, which has to exist before it can be
            // clicked.
            QTRY_VERIFY(find(QStringLiteral("duas-tab-mine")));
            QTest::mouseClick(qobject_cast<QAbstractButton*>(find(QStringLiteral("duas-tab-mine"))), Qt::LeftButton);
        }
        // Every card is awaited before the first is measured, as one built later could still move
        // the others.
        for (const auto& card : cards)
            QTRY_VERIFY2(find(card.first) && find(card.first)->isVisible(), qPrintable(card.first));
        // Laid out at the window's width.
        QTest::qWait(50);
        for (const auto& card : cards) {
            checkCard(card.first, card.second);
            if (QTest::currentTestFailed())
                break;
        }
        // The key is set for the zikr list alone, so the other two lists skip this check.
        if (!scrollKey.isEmpty() && !QTest::currentTestFailed())
            checkNoSidewaysScroll(scrollKey);
        // Reached even when a card check has failed, because the loop above breaks instead of
        // returning.
        m_screen->shoot(QStringLiteral("long-names-%1-%2-%3").arg(list, language).arg(width));
    }
};

QTEST_MAIN(LongNamesTest)
#include "test_long_names.moc"
