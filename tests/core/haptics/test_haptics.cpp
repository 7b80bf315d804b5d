/*
 * Checks which impacts each kind of haptic turns into, and how the counter settings are loaded,
 * saved and followed by the haptics provider. A recorder takes the device's place and notes every
 * impact with its time. The settings test puts that recorder and a temporary preference store into
 * one Scope, so a change can be traced from the notifier to the store and on to the impact played.
 */
#include "core/haptics/haptics.h"
#include "core/prefs/preference_store.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using velu::test::runTask;

using namespace velu;

namespace {
// Times are milliseconds since construction, so only the difference between two of them means
// something. impact() finishes without suspending, so a gap between entries comes from the code
// that calls it.
class RecordingImpacts : public HapticImpacts {
public:
    QList<std::pair<HapticImpact, qint64>> seen;
    QElapsedTimer clock;
    RecordingImpacts() { clock.start(); }
    QCoro::Task<void> impact(HapticImpact i) override
    {
        seen.append({i, clock.elapsed()});
        co_return;
    }
};
}  // namespace

// Lets the enums serve as test data columns, which are stored as QVariant.
Q_DECLARE_METATYPE(HapticStrength)
Q_DECLARE_METATYPE(HapticKind)

class HapticsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void patterns_data()
    {
        QTest::addColumn<HapticStrength>("strength");
        QTest::addColumn<HapticKind>("kind");
        QTest::addColumn<QList<int>>("impacts");  // HapticImpact values
        const int L = int(HapticImpact::light), M = int(HapticImpact::medium), H = int(HapticImpact::heavy);
        for (auto k : {HapticKind::tap, HapticKind::complete, HapticKind::milestone})
            QTest::addRow("off %d", int(k)) << HapticStrength::off << k << QList<int>{};
        QTest::newRow("light tap") << HapticStrength::light << HapticKind::tap << QList<int>{L};
        QTest::newRow("medium tap") << HapticStrength::medium << HapticKind::tap << QList<int>{M};
        QTest::newRow("strong tap") << HapticStrength::strong << HapticKind::tap << QList<int>{H};
        // At light strength a tap is light, yet complete and milestone are heavy, and a milestone
        // strikes twice.
        QTest::newRow("light complete") << HapticStrength::light << HapticKind::complete << QList<int>{H};
        QTest::newRow("light milestone") << HapticStrength::light << HapticKind::milestone << QList<int>{H, H};
    }
    void patterns()
    {
        QFETCH(HapticStrength, strength);
        QFETCH(HapticKind, kind);
        QFETCH(QList<int>, impacts);
        auto recorder = std::make_shared<RecordingImpacts>();
        PlatformHaptics haptics(strength, recorder);
        runTask(haptics.play(kind));
        QList<int> got;
        for (const auto& [i, t] : recorder->seen)
            got << int(i);
        QCOMPARE(got, impacts);
        // Two impacts need a pause to be felt apart: times of 2 and 110 pass with a gap of 108.
        // There is no upper bound, so a slow machine does not fail the test.
        if (impacts.size() == 2)
            QVERIFY(recorder->seen[1].second - recorder->seen[0].second >= 100);
    }

    void settingsDefaultsPublishAndProviderFollows()
    {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        // A stored word that names no strength must fall back to light. The other settings have no
        // stored value and so show their defaults, all true.
        runTask(prefs->setString("counter_haptics", "loud"));
        auto recorder = std::make_shared<RecordingImpacts>();
        Scope scope(
            {sharedPreferencesProvider.overrideWithValue(prefs), hapticImpactsProvider.overrideWithValue(recorder)});
        const CounterSettings& s = scope.read(counterSettingsProvider);
        QCOMPARE(s.strength, HapticStrength::light);
        QVERIFY(s.milestone && s.keepAwake && s.chime);
        // The task is kept instead of run to its end, so the next line sees the state as it is
        // while the write may still be pending.
        auto pending = scope.notifier(counterSettingsProvider).setChime(false);
        QCOMPARE(scope.read(counterSettingsProvider).chime, false);  // published before the write
        runTask(std::move(pending));
        // A missing key would read as true here and fail, so this passes only if false was really
        // stored.
        QCOMPARE(prefs->getBool("counter_chime").value_or(true), false);
        runTask(scope.notifier(counterSettingsProvider).setStrength(HapticStrength::strong));
        QCOMPARE(prefs->getString("counter_haptics").value_or(""), QStringLiteral("strong"));
        // The provider must follow the new strength: a player still set to light would record a
        // light impact for this tap.
        runTask(scope.read(hapticsProvider)->play(HapticKind::tap));
        QCOMPARE(recorder->seen.size(), 1);
        QCOMPARE(recorder->seen[0].first, HapticImpact::heavy);
    }
};

QTEST_GUILESS_MAIN(HapticsTest)
#include "test_haptics.moc"
