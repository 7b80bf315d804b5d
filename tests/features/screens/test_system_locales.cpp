// The whole application on a machine whose own language has no texts here
// (the ctest runs give it the C and the French system locales, unpinned):
// with a stored plan, zikr, dua and bookmark, every route builds its page in
// each interface language, nothing fails, and every name reads in the
// interface language, never the system's.
#include "core/router/locations.h"
#include "core/shell/not_found_page.h"
#include "core/state/errors.h"
#include "features/audio/application/plans_controller.h"
#include "features/duas/data/duas_repository.h"
#include "features/quran/application/reading_progress.h"
#include "features/zikr/data/zikr_repository.h"
#include "support/access_audit.h"
#include "support/event_loop.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/screen_tour.h"

#include <QLocale>
#include <QTest>

using namespace velu;

namespace {

// What the program logs when a page or a task fails, gathered by the test.
QStringList g_failures;
QtMessageHandler g_previousHandler = nullptr;

// The test programs run without the native notification module (the bundle
// has it), so planners that deliver through it fail whatever the language.
bool isMachineLimit(const QString& failure)
{
    return failure.contains(QLatin1String("native library velu_notifications could not be opened"));
}

void gatherFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && message.startsWith(QLatin1String("page of")))
        g_failures << message;
    g_previousHandler(type, context, message);
}

// The stored items the pages list, and the routes that show each.
struct Stored {
    QString plan;
    qint64 zikr = 0;
    qint64 dua = 0;
};

Stored storeItems(test::MountedApp& app)
{
    Scope& scope = app.scope();
    Stored stored;
    stored.plan = QStringLiteral("plan-morning");
    test::runTask(scope.notifier(plansProvider)
                      .save(RecitationPlan{stored.plan, QStringLiteral("ورد الصباح"), 7, {PlanStep{36, 1, 12, 3}}}));
    stored.zikr = test::runTask(
        scope.read(zikrRepositoryProvider)
            ->save(Zikr{
                0, QStringLiteral("أذكار المساء"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 33}}, {}}));
    stored.dua = test::runTask(
        scope.read(duasRepositoryProvider)
            ->saveUserDua(UserDuaDraft{
                std::nullopt, QStringLiteral("دعاء السفر"), QStringLiteral("اللَّهُمَّ إِنَّا نَسْأَلُكَ"), {}, {}, {}}));
    test::runTask(scope.read(bookmarksRepositoryProvider)->add(AyahRef{2, 255}));
    return stored;
}

QStringList routes(const Stored& stored)
{
    return {location::home(),
            location::qibla(),
            location::tawaf(),
            location::prayer(),
            location::prayerSettings(),
            location::prayerPlace(),
            location::quran(),
            location::quranBookmarks(),
            location::quranSearch(),
            location::plans(),
            location::planNew(),
            location::planEdit(stored.plan),
            location::quranPage(3),
            location::reader(2),
            location::reader(2, 255),
            location::ayahShare(2, 255),
            location::duas(),
            location::duaNew(),
            location::duaEdit(stored.dua),
            location::duaShare(QStringLiteral("q:2:201-201")),
            location::zikr(),
            location::zikrNew(),
            location::zikrEdit(stored.zikr),
            location::zikrSession(stored.zikr),
            location::zikrShare(stored.zikr),
            location::more(),
            location::translations(),
            location::counterSettings(),
            location::about(),
            location::terms(),
            location::credits()};
}

// Names of Latin letters that every language shows as they are.
const QStringList kLatinNames = {QStringLiteral("English"), QStringLiteral("PDF")};

}  // namespace

class SystemLocalesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens();
        qInfo() << "system locale" << QLocale::system().name() << "default" << QLocale().name();
        // The French run must really be on a French machine, not fall back quietly.
        const QByteArray wanted = qgetenv("VELU_EXPECT_SYSTEM_LANGUAGE");
        if (!wanted.isEmpty())
            QCOMPARE(QLocale::languageToCode(QLocale::system().language()), QString::fromLatin1(wanted));
        g_previousHandler = qInstallMessageHandler(gatherFailures);
        m_previousUncaught = setUncaughtErrorHandler([this](std::exception_ptr error, const QString& where) {
            const QString failure = QStringLiteral("Uncaught error in %1: %2").arg(where, describeError(error));
            if (!isMachineLimit(failure))
                g_failures << failure;
        });
    }

    void cleanupTestCase()
    {
        setUncaughtErrorHandler(m_previousUncaught);
        qInstallMessageHandler(g_previousHandler);
    }

    void init() { g_failures.clear(); }

    // Work of the application that went ends before the next test counts.
    void cleanup() { QVERIFY(test::drainEventLoop(4)); }

    void everyPageBuilds_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("lang");
        for (const char* lang : {"en", "ar", "ur"})
            QTest::addRow("%s", lang) << QString::fromLatin1(lang) << QString::fromLatin1(lang);
        // None saved: the device's language, which has no texts here, gives English.
        QTest::addRow("device") << QString() << QStringLiteral("en");
    }

    void everyPageBuilds()
    {
        QFETCH(QString, saved);
        QFETCH(QString, lang);
        test::MountedApp app({.language = saved, .place = test::tourPlace()});
        app.root->resize(600, 900);
        const Stored stored = storeItems(app);
        QStringList faults;
        for (const QString& at : routes(stored)) {
            QVERIFY2(app.open(at), qPrintable(at));
            if (qobject_cast<NotFoundPage*>(app.page()))
                faults << at + QStringLiteral(": the page was not built");
            for (const QString& fault : test::accessFaults(app.root.get(), lang, {}, kLatinNames)) {
                if (fault.contains(QLatin1String("not in the interface language")))
                    faults << at + QStringLiteral(": ") + fault;
            }
        }
        for (const QString& failure : std::as_const(g_failures))
            faults << failure;
        faults.removeDuplicates();
        for (const QString& fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QCOMPARE(faults, QStringList());
    }

    // A plan saved while the page shows none: the card comes, in the interface language.
    void aPlanSavedOnThePageShowsItsCard_data() { everyPageBuilds_data(); }

    void aPlanSavedOnThePageShowsItsCard()
    {
        QFETCH(QString, saved);
        test::MountedApp app({.language = saved, .place = test::tourPlace()});
        QVERIFY(app.open(location::plans(), QStringLiteral("plans-empty")));
        test::runTask(app.scope()
                          .notifier(plansProvider)
                          .save(RecitationPlan{
                              QStringLiteral("p1"), QStringLiteral("ورد"), 7, {PlanStep{1, 1, std::nullopt, 1}}}));
        QTRY_VERIFY(app.has(QStringLiteral("plan-card-p1")));
        QVERIFY(test::drainEventLoop(4));
        QVERIFY(!qobject_cast<NotFoundPage*>(app.page()));
        QVERIFY2(g_failures.isEmpty(), qPrintable(g_failures.join(u'\n')));
        QVERIFY(app.open(location::more(), QStringLiteral("page-more")));
        QVERIFY(app.open(location::plans(), QStringLiteral("plan-card-p1")));
        QVERIFY(!qobject_cast<NotFoundPage*>(app.page()));
        QVERIFY2(g_failures.isEmpty(), qPrintable(g_failures.join(u'\n')));
    }

private:
    UncaughtErrorHandler m_previousUncaught;
};

QTEST_MAIN(SystemLocalesTest)
#include "test_system_locales.moc"
