// The user database held by another program while the application starts,
// then let go: every page that reads saved data shows that it loads, then that
// the data is in use, with "Try again", and its data by itself once the file
// opens, with nothing lost; a heart shown stale sets what it shows.
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/ui/load_state.h"
#include "data/db/app_database.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/duas/presentation/dua_of_the_day_card.h"
#include "features/duas/presentation/favourite_heart.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/zikr_card.h"
#include "l10n/gen/app_localizations.h"
#include "support/heard_events.h"
#include "support/held_database.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/shots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace velu;

namespace {

void languageRows()
{
    QTest::addColumn<QString>("language");
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")})
        QTest::newRow(qPrintable(language)) << language;
}

QString messageOf(const LoadState* state)
{
    const auto* label = state ? state->findChild<QLabel*>(QStringLiteral("emptyStateMessage")) : nullptr;
    return label && label->isVisible() ? label->text() : QString();
}

}  // namespace

class HeldAtStartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::HeldDatabase> m_held;
    std::unique_ptr<test::MountedApp> m_app;
    // The day's dua on Home, a favourite.
    QString m_dayKey;

    // Starts the application in `language` on a database holding a zikr, a
    // bookmark and the day's dua as a favourite, which another program holds
    // from before the start; at `at` when given.
    void start(const QString& language, const QString& at = {})
    {
        m_dayKey = quranicDuaKey(duaOfTheDay(DuaOfTheDayCard::dayIndex(QDateTime::currentDateTime())));
        const auto seed = [this, language](PreferenceStore& prefs) {
            test::writeSeed(prefs, test::AppSeed{.language = language});
            {
                auto db = std::make_shared<AppDatabase>();
                Zikr zikr;
                zikr.name = QStringLiteral("Evening remembrance");
                zikr.items.append(ZikrItem{CustomTextSource{QStringLiteral("سُبْحَانَ ٱللَّهِ")}, 33});
                test::runTask(ZikrRepository(db).save(zikr));
                test::runTask(DuasRepository(db).setFavorite(m_dayKey, true));
                test::runTask(
                    db->insert(db->bookmarks(), BookmarksCompanion::insert(2, 255, QDateTime::currentDateTimeUtc())));
                db->close();
            }
            m_held = std::make_unique<test::HeldDatabase>();
        };
        m_app = std::make_unique<test::MountedApp>(seed);
        QVERIFY(m_held->isHeld());
        if (!at.isEmpty())
            m_app->view()->router().go(at);
    }
    const AppLocalizations& l10n() const { return AppLocalizations::of(m_app->page()); }
    // The page at `location`, once the router stands there.
    QWidget* open(const QString& location)
    {
        m_app->go(location);
        return m_app->page();
    }
    template <class T = QWidget>
    T* inPage(const QString& name) const
    {
        return m_app->page() ? m_app->page()->findChild<T*>(name) : nullptr;
    }
    // The page's load state says the data is in use, with "Try again".
    bool saysInUse(const QString& state)
    {
        if (!QTest::qWaitFor([&] { return messageOf(inPage<LoadState>(state)) == l10n().actionDataInUse(); }, 5000)) {
            qWarning() << state << "says" << messageOf(inPage<LoadState>(state));
            return false;
        }
        auto* again = inPage<LoadState>(state)->findChild<QPushButton*>(QStringLiteral("loadFailureRetry"));
        return again && again->isVisible() && again->text() == l10n().actionTryAgain();
    }
    bool stateGone(const QString& state)
    {
        return QTest::qWaitFor([&] { return inPage<LoadState>(state) && inPage<LoadState>(state)->isHidden(); }, 5000);
    }
    FavouriteHeart* dayHeart() const { return inPage<FavouriteHeart>(QStringLiteral("fav-") + m_dayKey); }
    int storedFavourites() const
    {
        const AppDatabasePtr db = m_app->scope().read(appDatabaseProvider);
        return int(
            test::runTask(db->select(db->favoriteDuas()).where(db->favoriteDuas().key.equals(m_dayKey)).get()).size());
    }

private Q_SLOTS:
    void cleanup()
    {
        m_app.reset();
        m_held.reset();
    }

    // Home, the Quran duas, Favourites, Bookmarks and the Zikr tab say the
    // data is in use while it is held, and show it once it is let go, by
    // themselves; the day's heart cannot be tapped meanwhile and then says
    // the dua is a favourite.
    void pagesSayInUseAndComeBack_data() { languageRows(); }
    void pagesSayInUseAndComeBack()
    {
        QFETCH(QString, language);
        start(language);
        QVERIFY(open(location::home()));
        QVERIFY(saysInUse(QStringLiteral("homeZikrLoad")));
        QVERIFY(!inPage(QStringLiteral("home-card-zikr"))->isVisible());
        QTRY_VERIFY(dayHeart());
        QVERIFY(!dayHeart()->isEnabled());
        // Disabled while the favourites load, then told why once they fail.
        QTRY_COMPARE(dayHeart()->toolTip(), l10n().actionDataInUse());
        test::saveShot(m_app->root.get(), QStringLiteral("held-home-") + language);

        QVERIFY(open(location::duas()));
        QVERIFY(saysInUse(QStringLiteral("duas-load")));
        QTRY_VERIFY(dayHeart());
        QVERIFY(!dayHeart()->isEnabled());
        QTest::mouseClick(inPage<QAbstractButton>(QStringLiteral("duas-tab-favourites")), Qt::LeftButton);
        QVERIFY(saysInUse(QStringLiteral("duas-load")));
        QVERIFY(!inPage(QStringLiteral("note-favourites")) || !inPage(QStringLiteral("note-favourites"))->isVisible());
        test::saveShot(m_app->root.get(), QStringLiteral("held-favourites-") + language);

        QVERIFY(open(location::quranBookmarks()));
        QVERIFY(saysInUse(QStringLiteral("loadState")));
        QVERIFY(!inPage(QStringLiteral("quranLoadError")));
        test::saveShot(m_app->root.get(), QStringLiteral("held-bookmarks-") + language);

        QVERIFY(open(location::zikr()));
        QVERIFY(saysInUse(QStringLiteral("loadState")));
        QVERIFY(!inPage(QStringLiteral("zikrEmpty")));

        m_held->release();
        QTRY_COMPARE(m_app->page()->findChildren<ZikrCard*>().size(), 1);
        QVERIFY(stateGone(QStringLiteral("loadState")));

        QVERIFY(open(location::quranBookmarks()));
        QTRY_VERIFY(inPage(QStringLiteral("bookmark-2-255")));
        QVERIFY(stateGone(QStringLiteral("loadState")));

        QVERIFY(open(location::duas()));
        QVERIFY(stateGone(QStringLiteral("duas-load")));
        QTRY_VERIFY(dayHeart() && dayHeart()->isVisible());
        QVERIFY(dayHeart()->showsFavourite());

        QVERIFY(open(location::home()));
        QVERIFY(stateGone(QStringLiteral("homeZikrLoad")));
        QTRY_VERIFY(inPage(QStringLiteral("home-card-zikr"))->isVisible());
        QTRY_VERIFY(dayHeart()->isEnabled());
        QVERIFY(dayHeart()->showsFavourite());
        QCOMPARE(dayHeart()->accessibleName(), l10n().duasRemoveFavourite());
        QCOMPARE(storedFavourites(), 1);
    }

    // A heart that shows "Add to favourites" while another program saved the
    // dua as a favourite meanwhile: the tap adds it, which keeps it, and the
    // heart says so; it does not delete what the file holds.
    void staleHeartKeepsTheFavourite()
    {
        start(QStringLiteral("en"));
        m_held->release();
        QVERIFY(open(location::home()));
        QTRY_VERIFY(dayHeart() && dayHeart()->isEnabled() && dayHeart()->showsFavourite());
        QTest::mouseClick(dayHeart(), Qt::LeftButton);
        QTRY_VERIFY(!dayHeart()->showsFavourite());
        QCOMPARE(storedFavourites(), 0);
        {
            test::HeldDatabase other;
            QVERIFY(other.execute(
                QStringLiteral("INSERT INTO favorite_duas (key, created_at) VALUES ('%1', 1)").arg(m_dayKey)));
            QVERIFY(other.commit());
        }
        QCOMPARE(storedFavourites(), 1);
        QVERIFY(!dayHeart()->showsFavourite());
        QTRY_VERIFY(dayHeart()->isEnabled());
        QTest::mouseClick(dayHeart(), Qt::LeftButton);
        QTRY_VERIFY(dayHeart()->showsFavourite());
        QCOMPARE(dayHeart()->accessibleName(), AppLocalizations::of(dayHeart()).duasRemoveFavourite());
        QCOMPARE(storedFavourites(), 1);
    }

    // Started on the Zikr tab: its loading state from the page's first
    // frame, then "in use" within the busy time-out (3 s).
    void zikrTabLoadsThenSaysInUse()
    {
        start(QStringLiteral("en"), location::zikr());
        QTRY_VERIFY(inPage<LoadState>(QStringLiteral("loadState")) && m_app->page()->isVisible());
        auto* state = inPage<LoadState>(QStringLiteral("loadState"));
        QVERIFY(state->isLoadingShown());
        QVERIFY(!state->isFailureShown());
        QTRY_VERIFY_WITH_TIMEOUT(state->isFailureShown(), 3000);
        QCOMPARE(messageOf(state), l10n().actionDataInUse());
    }

    // "Try again" pressed with the keys: while the file is still held the
    // focus goes from it to the loading state and on to the new "Try again";
    // once the list comes, to its first card, never nowhere. The failure
    // that appears is said.
    void tryAgainKeepsTheFocus()
    {
        test::HeardEvents heard;
        start(QStringLiteral("en"));
        QVERIFY(open(location::zikr()));
        QVERIFY(saysInUse(QStringLiteral("loadState")));
        auto* state = inPage<LoadState>(QStringLiteral("loadState"));
        QTRY_VERIFY(heard.alerts(QStringLiteral("emptyStateMessage")).contains(l10n().actionDataInUse()));
        QPointer<QPushButton> again = state->findChild<QPushButton*>(QStringLiteral("loadFailureRetry"));
        again->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), again.data());
        QTest::keyClick(again, Qt::Key_Space);
        // Failed again: on the new "Try again".
        QTRY_VERIFY(!again && QApplication::focusWidget()
                    && QApplication::focusWidget()->objectName() == QStringLiteral("loadFailureRetry"));
        m_held->release();
        QTRY_COMPARE(m_app->page()->findChildren<ZikrCard*>().size(), 1);
        ZikrCard* card = m_app->page()->findChildren<ZikrCard*>().first();
        QTRY_VERIFY(QApplication::focusWidget()
                    && (QApplication::focusWidget() == card || card->isAncestorOf(QApplication::focusWidget())));
        QVERIFY(state->isHidden());
    }
};

QTEST_MAIN(HeldAtStartTest)
#include "test_held_at_start.moc"
