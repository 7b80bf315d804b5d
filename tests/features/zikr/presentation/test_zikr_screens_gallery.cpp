// The zikr tab in the whole application, in three languages, light and dark,
// narrow and wide: the list with the presets, a scheduled zikr of every kind of
// item and the calendar, then the counting screen mid-count and complete. No
// text runs the wrong way, is cut or elided. With VELU_SHOT_DIR set the screens
// are saved to look at.
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/session_page.h"
#include "features/zikr/presentation/zikr_list_page.h"
#include "support/event_loop.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/shots.h"
#include "support/text_audit.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace velu;
using velu::test::runTask;

namespace {

// The faults of the texts under `root`, as one message. One is as meant: a
// step's label is cut with an ellipsis at the chip's 180 pixels.
QString faultsOf(QWidget* root)
{
    // A fault is dropped only when it both starts with the step label's name and speaks of
    // elision, so a step label that is cut or runs the wrong way is still reported. With nothing
    // left the joined string is empty, which the callers take as a pass.
    QStringList faults = test::textFaults(root);
    faults.removeIf([](const QString& fault) {
        return fault.startsWith(QStringLiteral("stepLabel ")) && fault.contains(QStringLiteral(": elided"));
    });
    return faults.join(u'\n');
}

}  // namespace

// QtTest calls screens_data first and then runs screens once for each row of its table. Each run
// mounts its own application and walks from the list to the finished session in one go, so every
// stage relies on the taps made before it.
class TestZikrScreensGallery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::setUpScreens(QLocale::c()); }

    void screens_data() { test::addShotRows(); }
    void screens()
    {
        QFETCH(QString, language);
        // The three names fetched here must match the columns that addShotRows sets up, or QFETCH
        // aborts the test.
        QFETCH(bool, dark);
        QFETCH(int, width);
        const QString& locale = language;
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        test::MountedApp app(test::onboardedIn(language, dark));
        app.root->resize(width, 900);
        Scope& scope = app.scope();
        const QString picture = QStringLiteral("zikr_images/100.png");
        // QImage::save does not create folders, so the folder has to exist first. The item keeps
        // the path relative to the documents folder; only the save here joins the two.
        QDir().mkpath(standardFolders().documents + QStringLiteral("/zikr_images"));
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(QColor(0x2f, 0x6f, 0x5e));
        QVERIFY(image.save(standardFolders().documents + u'/' + picture));

        ZikrSchedule schedule;
        // A start 20 days back puts all the completions added below inside the schedule.
        schedule.start = LocalDay::fromDate(QDate::currentDate().addDays(-20));
        schedule.timesPerDay = 2;
        schedule.repeat = ZikrRepeat::weekly;
        schedule.weekdays = {1, 2, 3, 4, 5, 6, 7};
        // Minutes counted from midnight: 360 is 06:00 and 1200 is 20:00.
        schedule.reminderMinutes = {360, 1200};
        // The second number of each item is its count, and the taps below are worked out from
        // these: 3 + 100 + 7 + 1 + 1 = 112. Change a count or the order here and the loops must
        // change with it.
        const QList<ZikrItem> items{
            ZikrItem{QuranRangeSource{AyahRef{112, 1}, AyahRef{112, 4}}, 3},
            ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ")}, 100},
            ZikrItem{CustomTextSource{QStringLiteral("O Allah, guide me")}, 7},
            ZikrItem{ImageSource{picture}, 1},
            ZikrItem{LibrarySource{QStringLiteral("u:1")}, 1},
        };
        const ZikrRepositoryPtr repository = scope.read(zikrRepositoryProvider);
        // Any language other than English and Arabic gets the Urdu name.
        const QString name = locale == u"en"   ? QStringLiteral("Evening routine")
                             : locale == u"ar" ? QStringLiteral("أذكار المساء")
                                               : QStringLiteral("شام کے اذکار");
        // The zikr goes in with id 0 and save returns the id it was given, which the completions,
        // the card's object name and the session's route all need.
        const qint64 id = runTask(repository->save(Zikr{0, name, items, schedule}));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // One completion on each of these days is half of the two asked for, and day 4 is left
        // out, so the calendar has partly done days and a gap to draw. Today also gets one of its
        // two.
        for (int ago : {1, 2, 3, 5, 6})
            runTask(repository->addCompletion(id, now.addDays(-ago)));
        runTask(repository->addCompletion(id, now));

        app.view()->router().go(QStringLiteral("/zikr"));
        QTRY_VERIFY(app.root->findChild<ZikrListPage*>());
        auto* list = app.root->findChild<ZikrListPage*>();
        QTRY_VERIFY(list->shownIds().contains(id));
        QTRY_VERIFY(app.has(QStringLiteral("zikr-month")));
        QTRY_VERIFY(app.has(QStringLiteral("zikr-today")));
        // The card's status line comes from the database after the card is
        // shown; checked before, the card is caught between two layouts.
        QTRY_VERIFY(scope.read(todayStatusProvider(id)).hasValue());
        QWidget* card = VELU_FIND(QWidget, app, QStringLiteral("zikr-card-%1").arg(id));
        QTRY_VERIFY(!VELU_FIND(QLabel, card, QStringLiteral("zikrStatus"))->text().isEmpty());
        QVERIFY(test::drainEventLoop());
        const QString tag = locale + u'-' + theme + u'-' + QString::number(width);
        // The picture is saved before the check, so a row that fails still leaves its screen to
        // look at. The tag holds language, theme and width, which keeps the rows from overwriting
        // each other's files.
        test::saveShot(app.root.get(), QStringLiteral("zikr-list-") + tag);
        QVERIFY2(faultsOf(list).isEmpty(), qPrintable(faultsOf(list)));

        app.view()->router().go(QStringLiteral("/zikr/%1/session").arg(id));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("zikrQuranHeading")));
        auto* session = app.root->findChild<SessionPage*>();
        // This pointer is used for all the taps up to the last item, so the tap area must stay the
        // same widget while the steps change.
        QWidget* tap = VELU_FIND(QWidget, app, QStringLiteral("zikr-tap"));
        QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("zikrVerse-4")));
        QVERIFY(test::drainEventLoop());
        test::saveShot(app.root.get(), QStringLiteral("zikr-session-quran-") + tag);
        QVERIFY2(faultsOf(session).isEmpty(), qPrintable(faultsOf(session)));
        // One of the 3 recitations is already counted: 2 taps finish them and the other 40 leave
        // the phrase at 40 of 100.
        for (int i = 0; i < 2 + 40; ++i)
            QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("zikrPhrase")));
        QVERIFY(test::drainEventLoop());
        test::saveShot(app.root.get(), QStringLiteral("zikr-session-phrase-") + tag);
        QVERIFY2(faultsOf(session).isEmpty(), qPrintable(faultsOf(session)));
        // 60 taps bring the phrase from 40 to 100 and 7 complete the custom text, which leaves the
        // picture as the current item.
        for (int i = 0; i < 60 + 7; ++i)
            QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("zikr-image")));
        QVERIFY(test::drainEventLoop());
        test::saveShot(app.root.get(), QStringLiteral("zikr-session-picture-") + tag);
        // The picture and the library item take one tap each, which makes 1 + 42 + 67 + 2 = 112
        // and completes the session.
        QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(30, 30));
        QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("zikrDonePanel")));
        QVERIFY(test::drainEventLoop());
        test::saveShot(app.root.get(), QStringLiteral("zikr-session-done-") + tag);
        QVERIFY2(faultsOf(session).isEmpty(), qPrintable(faultsOf(session)));
    }
};

QTEST_MAIN(TestZikrScreensGallery)
#include "test_zikr_screens_gallery.moc"
