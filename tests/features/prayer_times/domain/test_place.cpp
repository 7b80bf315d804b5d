/*
 * Pins down the JSON text that a Place is stored as, in both directions. One test compares the
 * encoder's output character by character and reads it back to an equal value; the other feeds
 * hand-written text to decodePlace and checks what comes out. The rows split the members in two
 * groups: a bad name, lat or tz means no place at all, while a bad nameAr or fromGps only falls
 * back to none or false.
 */
#include "features/prayer_times/domain/place.h"

#include <QTest>

using namespace velu;

class PlaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodesInMemberOrder()
    {
        // 21.5 and 39.75 have exact binary forms, so they print in the short form expected below
        // and compare equal after the round trip.
        const Place p{"Makkah", QStringLiteral("مكة"), "Saudi Arabia", 21.5, 39.75, "Asia/Riyadh", false};
        QCOMPARE(
            encodePlace(p),
            QStringLiteral(
                R"({"name":"Makkah","nameAr":"مكة","country":"Saudi Arabia","lat":21.5,"lng":39.75,"tz":"Asia/Riyadh","fromGps":false})"));
        QVERIFY(decodePlace(encodePlace(p)) == p);
        // An absent Arabic name is written as an explicit null, not dropped, and reads back as no
        // value.
        Place q = p;
        q.nameAr.reset();
        q.fromGps = true;
        QCOMPARE(
            encodePlace(q),
            QStringLiteral(
                R"({"name":"Makkah","nameAr":null,"country":"Saudi Arabia","lat":21.5,"lng":39.75,"tz":"Asia/Riyadh","fromGps":true})"));
        QVERIFY(decodePlace(encodePlace(q)) == q);
    }

    void decodeStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hasArabic");
        QTest::addColumn<bool>("fromGps");
        // Whole numbers are accepted for the coordinates, and a missing nameAr or fromGps does not
        // reject the place.
        QTest::newRow("integer coordinates")
            << R"({"name":"A","country":"B","lat":1,"lng":-2,"tz":"UTC"})" << true << false << false;
        QTest::newRow("empty arabic") << R"({"name":"A","nameAr":"","country":"B","lat":1,"lng":2,"tz":"UTC"})" << true
                                      << false << false;
        QTest::newRow("numeric arabic") << R"({"name":"A","nameAr":5,"country":"B","lat":1,"lng":2,"tz":"UTC"})" << true
                                        << false << false;
        QTest::newRow("gps true") << R"({"name":"A","country":"B","lat":1,"lng":2,"tz":"UTC","fromGps":true})" << true
                                  << false << true;
        // Only a JSON boolean counts: the text "true" reads as false and the place is still valid.
        QTest::newRow("gps as text") << R"({"name":"A","country":"B","lat":1,"lng":2,"tz":"UTC","fromGps":"true"})"
                                     << true << false << false;
        QTest::newRow("arabic") << R"({"name":"A","nameAr":"ب","country":"B","lat":1,"lng":2,"tz":"UTC"})" << true
                                << true << false;
        QTest::newRow("lat as text") << R"({"name":"A","country":"B","lat":"1","lng":2,"tz":"UTC"})" << false << false
                                     << false;
        QTest::newRow("no zone") << R"({"name":"A","country":"B","lat":1,"lng":2})" << false << false << false;
        QTest::newRow("numeric name") << R"({"name":1,"country":"B","lat":1,"lng":2,"tz":"UTC"})" << false << false
                                      << false;
        QTest::newRow("not JSON") << "{name" << false << false << false;
        QTest::newRow("array") << "[]" << false << false << false;
    }
    void decodeStored()
    {
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        QFETCH(bool, hasArabic);
        QFETCH(bool, fromGps);
        const auto place = decodePlace(stored);
        QCOMPARE(place.has_value(), valid);
        // Each valid row stores lat as 1, which the lat check below relies on; a new valid row
        // must do the same.
        if (place) {
            QCOMPARE(place->nameAr.has_value(), hasArabic);
            QCOMPARE(place->fromGps, fromGps);
            QCOMPARE(place->lat, 1.0);
        }
        QVERIFY(!decodePlace(std::nullopt));
    }
};

// The test needs no window system, and the moc include must follow because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(PlaceTest)
#include "test_place.moc"
