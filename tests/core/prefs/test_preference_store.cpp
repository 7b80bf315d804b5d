#include "core/prefs/preference_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

namespace {
bool runSync(QCoro::Task<bool> task)
{
    return QCoro::waitFor(std::move(task));
}
}  // namespace

class PreferenceStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripOfEveryKindSurvivesReopen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs/preferences.json");
        {
            auto store = PreferenceStore::open(path);
            QVERIFY(runSync(store->setString("theme", "dark")));
            QVERIFY(runSync(store->setBool("onboarded", true)));
            QVERIFY(runSync(store->setInt("tawaf_rounds", 5)));
            QVERIFY(runSync(store->setStringList("prayer_alerts", {"fajr", "isha"})));
            QVERIFY(runSync(store->setString("gone", "x")));
            QVERIFY(runSync(store->remove("gone")));
        }
        auto store = PreferenceStore::open(path);
        QCOMPARE(store->getString("theme").value_or(""), QStringLiteral("dark"));
        QCOMPARE(store->getBool("onboarded").value_or(false), true);
        QCOMPARE(store->getInt("tawaf_rounds").value_or(0), 5);
        QCOMPARE(store->getStringList("prayer_alerts").value_or(QStringList{}), (QStringList{"fajr", "isha"}));
        QVERIFY(!store->getString("gone"));
        QVERIFY(!QFile::exists(path + ".tmp"));
    }

    void wrongKindReadsAsAbsent()
    {
        QTemporaryDir dir;
        auto store = PreferenceStore::open(dir.filePath("p.json"));
        QVERIFY(runSync(store->setString("counter_chime", "yes")));
        QVERIFY(!store->getBool("counter_chime").has_value());
        QVERIFY(!store->getInt("counter_chime").has_value());
        QVERIFY(!store->getStringList("counter_chime").has_value());
    }

    void writesLandInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        auto store = PreferenceStore::open(path);
        std::vector<QCoro::Task<bool>> writes;
        for (int i = 0; i < 50; ++i)
            writes.push_back(store->setInt("n", i));
        QVERIFY(runSync(std::move(writes.back())));
        QCOMPARE(PreferenceStore::open(path)->getInt("n").value_or(-1), 49);
    }

    void corruptFileIsMovedAsideAndStoreOpensEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"theme\": \"dark\",");  // truncated
        f.close();
        auto store = PreferenceStore::open(path);
        QVERIFY(store->keys().isEmpty());
        QVERIFY(!store->backupPath().isEmpty());
        QVERIFY(QFile::exists(store->backupPath()));
        QVERIFY(runSync(store->setString("theme", "green")));
        QCOMPARE(PreferenceStore::open(path)->getString("theme").value_or(""), QStringLiteral("green"));
    }

    void failedWriteKeepsMemoryAndReportsFailure()
    {
        QTemporaryDir dir;
        // The parent of the file is a regular file: nothing can be written there.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto store = PreferenceStore::open(dir.filePath("blocker/p.json"));
        QVERIFY(!runSync(store->setString("theme", "dark")));
        QCOMPARE(store->getString("theme").value_or(""), QStringLiteral("dark"));
    }
};

QTEST_GUILESS_MAIN(PreferenceStoreTest)
#include "test_preference_store.moc"
