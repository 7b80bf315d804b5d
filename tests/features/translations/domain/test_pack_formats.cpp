/*
 * Checks the parsing of the pack manifest and the decoding of pack files, from raw bytes to verse
 * rows. Most tests start from a valid manifest entry or a complete generated pack, change one
 * thing, and compare the resulting error text or exception type. Manifest cases go through
 * PackManifest, pack text through decodePack, and compressed bytes through decodePackFile or
 * gunzip. The tests share no state, so their order does not matter.
 */
#include "features/translations/domain/pack_manifest.h"
#include "features/translations/domain/pack_manifest_json.h"
#include "features/translations/domain/translation_pack.h"
#include "support/pack_server.h"

#include <nlohmann/json.hpp>

#include <QTest>

using namespace velu;

namespace {

// A valid entry as JSON, to be broken member by member.
nlohmann::json goodEntry()
{
    // Each call returns a new value, so a test can change its entry without touching another's.
    return nlohmann::json{{"direction", "ltr"},
                          {"key", "en.sahih"},
                          {"lang", "en"},
                          {"title", "Sahih"},
                          {"description", "English"},
                          {"version", "3"},
                          {"lastUpdate", 1700000000},
                          {"sha256", std::string(64, 'a')},
                          {"bytes", 1024},
                          {"path", "en.sahih.json.gz"}};
}

// Turns a parse into a comparable string: the error's message, or an empty string when parsing
// succeeds. A manifest accepted by mistake thus shows as an empty result against the expected
// text, while an exception of another type passes through and fails the test.
QString manifestError(const nlohmann::json& json)
{
    try {
        PackManifest::fromJson(json);
    } catch (const PackFormatError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The counterpart of manifestError for pack text. It enters at decodePack, after the gzip and
// UTF-8 steps, so those are covered by the decodePackFile tests instead.
QString decodeError(const QByteArray& json)
{
    try {
        decodePack(QString::fromUtf8(json));
    } catch (const PackFormatError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

class PackFormatsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each broken manifest names its first fault; keys and versions that could
    // reach outside the packs folder and sizes out of rule are refused at parse.
    void manifestErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // Replaces or adds one member of a valid entry, so the error can come only from that
        // member.
        auto with = [](const char* member, nlohmann::json value) {
            nlohmann::json entry = goodEntry();
            entry[member] = std::move(value);
            // nlohmann reads a braced list as an object only when each element is a pair starting
            // with a string. The outer braces therefore become an object, and {entry} becomes an
            // array of one.
            return QByteArray::fromStdString(nlohmann::json{{"schema", 1}, {"packs", {entry}}}.dump());
        };
        // Takes several names, because removing two members at once shows which one is checked
        // first.
        auto without = [](std::initializer_list<const char*> members) {
            nlohmann::json entry = goodEntry();
            for (const char* m : members)
                entry.erase(m);
            return QByteArray::fromStdString(nlohmann::json{{"schema", 1}, {"packs", {entry}}}.dump());
        };
        QTest::newRow("schema 2") << QByteArray(R"({"schema":2,"packs":[]})") << "manifest: unsupported schema 2";
        // The message prints the JSON value found, and an absent member prints as null.
        QTest::newRow("no schema") << QByteArray(R"({"packs":[]})") << "manifest: unsupported schema null";
        QTest::newRow("no packs") << QByteArray(R"({"schema":1})") << "manifest: no packs";
        QTest::newRow("packs not array") << QByteArray(R"({"schema":1,"packs":{}})") << "manifest: no packs";
        QTest::newRow("entry not object") << QByteArray(R"({"schema":1,"packs":[3]})") << "manifest: bad pack entry";
        // The direction is matched by exact case, and this error quotes the refused value where
        // most others name only the member.
        QTest::newRow("RTL") << with("direction", "RTL") << "pack: bad direction \"RTL\"";
        QTest::newRow("bytes fraction") << with("bytes", 1024.5) << "pack: bad \"bytes\"";
        QTest::newRow("bytes string") << with("bytes", "1024") << "pack: bad \"bytes\"";
        // With both members gone the error names "direction", so it is checked before "key".
        QTest::newRow("no key, no direction") << without({"key", "direction"}) << "pack: bad \"direction\"";
        QTest::newRow("no path") << without({"path"}) << "pack: bad \"path\"";
        QTest::newRow("lastUpdate string") << with("lastUpdate", "x") << "pack: bad \"lastUpdate\"";
        // Key and version together form the file name (see fileStem in acceptsEdgeNames), so a
        // path separator in either would change the folder.
        QTest::newRow("key with slash") << with("key", "../evil") << "pack: bad \"key\"";
        QTest::newRow("key with backslash") << with("key", "a\\b") << "pack: bad \"key\"";
        // Dots are allowed characters, so ".." passes a check of characters alone and needs its
        // own refusal.
        QTest::newRow("key dotdot") << with("key", "..") << "pack: bad \"key\"";
        QTest::newRow("key with space") << with("key", "en sahih") << "pack: bad \"key\"";
        QTest::newRow("key empty") << with("key", "") << "pack: bad \"key\"";
        // One past the limit: 65 characters fail here, and 64 pass in acceptsEdgeNames.
        QTest::newRow("key too long") << with("key", std::string(65, 'k')) << "pack: bad \"key\"";
        QTest::newRow("version with slash") << with("version", "1/2") << "pack: bad \"version\"";
        QTest::newRow("version non-ASCII") << with("version", "v\u00e9") << "pack: bad \"version\"";
        QTest::newRow("bytes zero") << with("bytes", 0) << "pack: bad \"bytes\"";
        QTest::newRow("bytes negative") << with("bytes", -5) << "pack: bad \"bytes\"";
        // The digest must be a string, but its content is not judged at parse, as
        // digestsOutOfRuleParse shows.
        QTest::newRow("sha not a string") << with("sha256", 5) << "pack: bad \"sha256\"";
    }
    void manifestErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QCOMPARE(manifestError(nlohmann::json::parse(json.toStdString())), error);
    }

    // A digest out of rule reaches the download, which fails that pack alone as
    // a checksum failure: the manifest and its other packs stay listed.
    void digestsOutOfRuleParse_data()
    {
        QTest::addColumn<QString>("digest");
        // Each row breaks one rule of a SHA-256 written in lower-case hex: the case, the length of
        // 64, or the digits.
        QTest::newRow("upper case") << QString(64, u'A');
        QTest::newRow("short") << QString(63, u'a');
        QTest::newRow("not hex") << QString(64, u'g');
    }
    void digestsOutOfRuleParse()
    {
        QFETCH(QString, digest);
        nlohmann::json odd = goodEntry();
        // A second key is needed, or the valid entry would be dropped as a duplicate of this one.
        odd["key"] = "en.odd";
        odd["sha256"] = digest.toStdString();
        // The odd entry comes first, so a parser that gave up on it would also lose the good one
        // behind it.
        const PackManifest manifest =
            PackManifest::fromJson(nlohmann::json{{"schema", 1}, {"packs", {odd, goodEntry()}}});
        QCOMPARE(manifest.packs.size(), 2);
        // The digest is kept exactly as given: upper case is not lowered.
        QCOMPARE(manifest.packs.at(0).sha256, digest);
        QCOMPARE(manifest.packs.at(1).key, QStringLiteral("en.sahih"));
    }

    // The limits themselves pass: 64 characters, dots, underscores and dashes.
    void acceptsEdgeNames()
    {
        nlohmann::json entry = goodEntry();
        entry["key"] = std::string(64, 'k');
        entry["version"] = "2024.01_b-3";
        // The schema is written as 1.0 here, so a floating-point number equal to 1 must be
        // accepted as schema 1.
        const PackManifest manifest = PackManifest::fromJson(nlohmann::json{{"schema", 1.0}, {"packs", {entry}}});
        QCOMPARE(manifest.packs.size(), 1);
        // The stem is key, dash, version, with nothing escaped.
        QCOMPARE(manifest.packs.first().fileStem(), QString(64, u'k') + QStringLiteral("-2024.01_b-3"));
    }

    // An empty list is valid; "generated" is carried, or empty when not a string.
    void emptyAndGenerated()
    {
        // The empty list has to be spelled json::array(), because empty braces do not make an
        // array in nlohmann.
        QCOMPARE(PackManifest::fromJson(nlohmann::json{{"schema", 1}, {"packs", nlohmann::json::array()}}).packs.size(),
                 0);
        QCOMPARE(PackManifest::fromJson(
                     nlohmann::json{{"schema", 1}, {"generated", "today"}, {"packs", nlohmann::json::array()}})
                     .generated,
                 QStringLiteral("today"));
        // A number here is ignored and not refused, unlike a wrong type in a pack entry. The
        // comparison treats null and empty strings as equal.
        QCOMPARE(
            PackManifest::fromJson(nlohmann::json{{"schema", 1}, {"generated", 5}, {"packs", nlohmann::json::array()}})
                .generated,
            QString());
    }

    // A key listed twice keeps its first entry, in manifest order.
    void duplicateKeysFirstWins()
    {
        nlohmann::json a = goodEntry();
        nlohmann::json b = goodEntry();
        // The first two entries differ only in title, so the title tells which one was kept.
        b["title"] = "Second";
        nlohmann::json c = goodEntry();
        c["key"] = "ur.x";
        const PackManifest manifest = PackManifest::fromJson(nlohmann::json{{"schema", 1}, {"packs", {a, b, c}}});
        QCOMPARE(manifest.packs.size(), 2);
        QCOMPARE(manifest.packs.at(0).title, QStringLiteral("Sahih"));
        // Dropping the second entry moves the third up to index 1.
        QCOMPARE(manifest.packs.at(1).key, QStringLiteral("ur.x"));
    }

    // Text that is not a JSON object is a format error.
    void parseText()
    {
        // The first text is valid JSON of the wrong kind and the second is not JSON. Both must
        // surface as PackFormatError, so a caller has one type to catch and never sees the JSON
        // library's own parse error.
        QVERIFY_THROWS_EXCEPTION(PackFormatError, PackManifest::parse(QStringLiteral("[1]")));
        QVERIFY_THROWS_EXCEPTION(PackFormatError, PackManifest::parse(QStringLiteral("{")));
    }

    // RFC 3986 resolution against the manifest's address.
    void urlResolution_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        // Resolution drops the last segment of the manifest's address, manifest.json, and appends
        // the name to what is left.
        QTest::newRow("bare name") << "en.gz"
                                   << "https://host.example/packs/translations/en.gz";
        QTest::newRow("absolute path") << "/files/en.gz"
                                       << "https://host.example/files/en.gz";
        // A full address replaces the base entirely, so a pack may sit on another host than its
        // manifest.
        QTest::newRow("full address") << "https://cdn.example/x.gz"
                                      << "https://cdn.example/x.gz";
        // From /packs/translations/ one step up is /packs/.
        QTest::newRow("parent") << "../en.gz"
                                << "https://host.example/packs/en.gz";
    }
    void urlResolution()
    {
        QFETCH(QString, path);
        QFETCH(QString, url);
        PackInfo info;
        info.path = path;
        QCOMPARE(info.url(QUrl(QStringLiteral("https://host.example/packs/translations/manifest.json"))).toString(),
                 url);
    }

    // Pack files: every shape fault names itself; an empty footnote is valid.
    void packErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // The next three cases edit the text of a complete pack. They rely on packJson writing no
        // spaces after commas: if a pattern were not found, replace would change nothing, the pack
        // would decode, and the case would fail with an empty error.
        QByteArray thirdShort = test::packJson(QStringLiteral("k"), QStringLiteral("1"));
        // Row 3 becomes [3,"x"], without its footnote member. An empty footnote is valid, but it
        // must be present.
        thirdShort.replace(",\"Ο Πολυεύσπλαχνος, Ελεήμων · École\",\"\"]", ",\"x\"]");
        QByteArray wrongNumber = test::packJson(QStringLiteral("k"), QStringLiteral("1"));
        // The opening bracket keeps the match to the row numbered 5, since row 15 starts with
        // "[15,". Row 5 then claims to be 6, which shows that a row's number is checked against
        // its position.
        wrongNumber.replace("[5,", "[6,");
        QByteArray numberAsText = test::packJson(QStringLiteral("k"), QStringLiteral("1"));
        numberAsText.replace("[7,", "[\"7\",");
        QTest::newRow("array") << QByteArray("[]") << "pack: not an object";
        QTest::newRow("not JSON") << QByteArray("{") << "pack: not an object";
        QTest::newRow("no rows") << QByteArray(R"({"key":"k","version":"1"})") << "pack: missing key, version or rows";
        // A key of the wrong type is reported like an absent one, and before the row count: the
        // empty list is not what the error names.
        QTest::newRow("key number") << QByteArray(R"({"key":1,"version":"1","rows":[]})")
                                    << "pack: missing key, version or rows";
        QTest::newRow("6235 rows") << test::packJson(QStringLiteral("k"), QStringLiteral("1"), 6235)
                                   << "pack: 6235 rows, expected 6236";
        // Rows are numbered from 1 in errors, so "bad row 3" is index 2 in the list.
        QTest::newRow("third row short") << thirdShort << "pack: bad row 3";
        QTest::newRow("fifth row numbered 6") << wrongNumber << "pack: bad row 5";
        QTest::newRow("number as text") << numberAsText << "pack: bad row 7";
    }
    void packErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QCOMPARE(decodeError(json), error);
    }

    // The whole decoding: gzip, UTF-8, rows in verse order.
    void decodesFile()
    {
        const test::PackFixture fixture = test::makePack(QStringLiteral("en.t"), QStringLiteral("2"));
        const TranslationPack pack = decodePackFile(fixture.gzipped);
        QCOMPARE(pack.key, QStringLiteral("en.t"));
        QCOMPARE(pack.version, QStringLiteral("2"));
        QCOMPARE(pack.rows.size(), 6236);
        // Index and verse differ by one: index 1 holds verse 2.
        QCOMPARE(pack.rows.at(1),
                 (PackRow{2, QStringLiteral("Слава Богу, Господу миров"), QStringLiteral("A note on verse two")}));
        QCOMPARE(pack.rows.at(0).footnotes, QString());
        QCOMPARE(pack.rows.last().ayahId, 6236);
    }

    // Damaged gzip, bytes that are not gzip at all, and malformed UTF-8 fail as format errors.
    void decodeFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = test::makePack(QStringLiteral("k"), QStringLiteral("1")).gzipped;
        // Half the stream keeps a valid gzip header but lacks its end, so the fault appears only
        // while inflating.
        QTest::newRow("truncated gzip") << good.left(good.size() / 2);
        QTest::newRow("plain text") << QByteArray("{\"key\":\"k\"}");
        // The bytes FF and FE never occur in UTF-8. The JSON around them is well formed, so strict
        // decoding must refuse them and not replace them.
        QTest::newRow("bad UTF-8") << test::gzipBytes(
            QByteArray("{\"key\":\"\xff\xfe\",\"version\":\"1\",\"rows\":[]}"));
        // C0 AF encodes "/" (2F) in two bytes where one is enough. UTF-8 forbids such long forms.
        QTest::newRow("overlong UTF-8") << test::gzipBytes(QByteArray("{\"key\":\"\xc0\xaf\"}"));
    }
    void decodeFailures()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(PackFormatError, decodePackFile(bytes));
    }

    // Inflating stops one byte past the bound: a stream of exactly the bound
    // inflates whole, one byte more fails as too large.
    void inflatesUpToTheBound()
    {
        const QByteArray text(100'000, 'x');
        const QByteArray gzipped = test::gzipBytes(text);
        QCOMPARE(gunzip(gzipped, text.size()), text);
        // The bound is 99,999 for 100,000 bytes of output, so the single extra byte must be
        // noticed and not cut off.
        QVERIFY_THROWS_EXCEPTION(PackTooLargeError, gunzip(gzipped, text.size() - 1));
        QVERIFY_THROWS_EXCEPTION(PackTooLargeError, gunzip(gzipped, 1000));
    }

    // A small file that inflates past any real pack fails before it is all inflated.
    void inflationBomb()
    {
        // Spaces compress very well, and one byte past the limit is the smallest output that must
        // fail.
        const QByteArray gzipped = test::gzipBytes(QByteArray(kInflatedPackLimit + 1, ' '));
        // Shows that the compressed size, under 1 MiB, gives no hint of the inflated one, so the
        // bound has to be applied while inflating.
        QVERIFY(gzipped.size() < 1024 * 1024);
        // Spaces alone are not a JSON object either, so the exception type shows that the size was
        // what stopped it.
        QVERIFY_THROWS_EXCEPTION(PackTooLargeError, decodePackFile(gzipped));
    }
};

QTEST_GUILESS_MAIN(PackFormatsTest)
#include "test_pack_formats.moc"
