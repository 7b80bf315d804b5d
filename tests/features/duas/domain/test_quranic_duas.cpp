// The built-in duas: order, keys, topics, the adhkar and the dua of the day.
#include "features/duas/domain/quranic_duas.h"
#include "l10n/gen/app_localizations.h"

#include <QSet>
#include <QTest>

using namespace velu;

// Pins the built-in Quranic duas to known values: their order and keys, the topics and adhkar
// found from a range or an enum value, and the dua picked for a day number. The expected positions
// rest on a table of 41 entries, so adding, removing or moving a dua means changing the keys and
// the day rows together. Topic names and adhkar titles are compared with literal text in more than
// one language.
class TestQuranicDuas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableAndKeys();
    void topics();
    void adhkar();
    void duaOfTheDay_data();
    void duaOfTheDay();
};

void TestQuranicDuas::tableAndKeys()
{
    const QList<QuranicRange>& duas = quranicDuas();
    QCOMPARE(duas.size(), 41);
    QCOMPARE(quranicDuaKey(duas.first()), QStringLiteral("q:2:127-127"));
    QCOMPARE(quranicDuaKey(duas[11]), QStringLiteral("q:3:191-194"));
    QCOMPARE(quranicDuaKey(duas[35]), QStringLiteral("q:40:7-9"));
    QCOMPARE(quranicDuaKey(duas.last()), QStringLiteral("q:71:28-28"));
    QCOMPARE(quranicDuaKey(QuranicRange::of(2, 127)), QStringLiteral("q:2:127-127"));
    QCOMPARE(userDuaKey(12), QStringLiteral("u:12"));
    QSet<QString> keys;
    for (const QuranicRange& r : duas) {
        QVERIFY(r.from.surah == r.to.surah && r.from.ayah <= r.to.ayah);
        keys.insert(quranicDuaKey(r));
    }
    // The set drops duplicates, so 41 entries mean that no two duas share a key.
    QCOMPARE(keys.size(), 41);
    const QList<QuranicRange> ranges = quranicRanges();
    // Five ranges beyond the 41 duas: index 41 is 2:255 and index 45, the last, is 114:1-6.
    QCOMPARE(ranges.size(), 46);
    QCOMPARE(ranges.last(), QuranicRange::of(114, 1, 6));
    QCOMPARE(quranicDuaKey(ranges[41]), QStringLiteral("q:2:255-255"));
}

void TestQuranicDuas::topics()
{
    QCOMPARE(duaTopics(QuranicRange::of(40, 7, 9)),
             (QList<DuaTopic>{DuaTopic::forgiveness, DuaTopic::family, DuaTopic::protection}));
    QCOMPARE(duaTopics(QuranicRange::of(2, 255)), QList<DuaTopic>{});
    QCOMPARE(duaTopics(QuranicRange::of(1, 1)), QList<DuaTopic>{});
    for (const QuranicRange& r : quranicDuas())
        QVERIFY(!duaTopics(r).isEmpty());
    QCOMPARE(duaTopicKey(DuaTopic::steadfastness), QStringLiteral("steadfastness"));
    QCOMPARE(duaTopicName(lookupAppLocalizations(QStringLiteral("en")), DuaTopic::goodness),
             QStringLiteral("Good in this life and the next"));
    QCOMPARE(duaTopicName(lookupAppLocalizations(QStringLiteral("ur")), DuaTopic::family),
             QString::fromUtf8("والدین اور اہل و عیال"));
    QCOMPARE(duaTopicName(lookupAppLocalizations(QStringLiteral("ar")), DuaTopic::ease),
             QString::fromUtf8("التيسير والفرج"));
}

void TestQuranicDuas::adhkar()
{
    QCOMPARE(adhkarRange(QuranicAdhkar::baqaraEnd), QuranicRange::of(2, 285, 286));
    QCOMPARE(adhkarRange(QuranicAdhkar::falaq), QuranicRange::of(113, 1, 5));
    QCOMPARE(adhkarTitle(lookupAppLocalizations(QStringLiteral("en")), QuranicAdhkar::ayatKursi),
             QStringLiteral("Ayat al-Kursi"));
    QCOMPARE(adhkarTitle(lookupAppLocalizations(QStringLiteral("ar")), QuranicAdhkar::nas),
             QString::fromUtf8("سورة الناس"));
}

void TestQuranicDuas::duaOfTheDay_data()
{
    QTest::addColumn<qint64>("day");
    QTest::addColumn<QString>("key");
    QTest::newRow("0") << qint64(0) << "q:2:127-127";
    QTest::newRow("40") << qint64(40) << "q:71:28-28";
    QTest::newRow("41") << qint64(41) << "q:2:127-127";
    // C++ gives -1 % 41 as -1, which is no index; days before 0 must count back from the end, so
    // -1 is entry 40.
    QTest::newRow("-1") << qint64(-1) << "q:71:28-28";
    // An exact negative multiple lands on entry 0; adding 41 to a remainder of 0 without reducing
    // again would give 41, one past the end.
    QTest::newRow("-41") << qint64(-41) << "q:2:127-127";
}

void TestQuranicDuas::duaOfTheDay()
{
    QFETCH(qint64, day);
    QFETCH(QString, key);
    // The qualifier is needed: inside this slot the plain name finds the slot itself, which takes
    // no argument.
    QCOMPARE(quranicDuaKey(velu::duaOfTheDay(day)), key);
}

QTEST_GUILESS_MAIN(TestQuranicDuas)
#include "test_quranic_duas.moc"
