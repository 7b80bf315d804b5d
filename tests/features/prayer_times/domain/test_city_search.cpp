/*
 * Tests the parsing of the tab-separated city table, key folding, ranked city search and
 * nearest-city lookup. Small tables built in the code isolate one rule at a time, while the
 * shipped cities.tsv checks real queries in Latin, Arabic, Urdu and Cyrillic spelling. Text goes
 * through parseCities into rows, the rows into a CityTable, and searchCities answers from that
 * table, folding the query as the row keys were folded. A second, deliberately simple search in
 * this code scans every row and serves as the expected answer where writing lists by hand would be
 * impractical.
 */
#include "features/prayer_times/domain/city_search.h"
#include "support/env.h"

#include <QFile>
#include <QTest>

#include <array>
#include <cmath>

using namespace velu;

namespace {

// Builds one seven-column table line without a line end, so callers join or append the newline
// themselves. Country and time zone are fixed because few tests look at them.
QString line(const QString& name, const QString& ar, const QString& aliases, double lat = 0, double lng = 0)
{
    // QString::number keeps six significant digits by default. That is enough for values such as
    // -23.5 or 178.4, but a longer coordinate would be rounded before the parser saw it.
    return QStringList{name,
                       ar,
                       aliases,
                       QStringLiteral("Land"),
                       QString::number(lat),
                       QString::number(lng),
                       QStringLiteral("Asia/Riyadh")}
        .join(u'\t');
}

// Reduces rows to their names so that a failed comparison prints a readable list, and order still
// counts.
QStringList names(const QList<CityRow>& rows)
{
    QStringList out;
    for (const CityRow& r : rows)
        out << r.name;
    return out;
}

// Adds the country because city names repeat across the shipped table, for example Moscow in
// Russia and in the United States of America. With names alone, swapping two such rows would go
// unnoticed.
QStringList namesAndCountries(const QList<CityRow>& rows)
{
    QStringList out;
    for (const CityRow& r : rows)
        out << r.name + u'/' + r.country;
    return out;
}

QList<CityRow> shippedRows()
{
    QFile file(test::sourcePath("assets/geo/cities.tsv"));
    // This helper returns a value, so the QVERIFY macros, which leave the function with a plain
    // return, cannot be used here. qFatal stops the run instead of letting later tests compare
    // against an empty table.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the city table");
    return parseCities(QString::fromUtf8(file.readAll()));
}

// The search as the ranking reads, key by key with no index and no shortcut but
// the first exact key: the oracle for the real search.
QList<CityRow> plainSearch(const QList<CityRow>& cities, const QString& query)
{
    // Row keys are already folded, so the query must be folded the same way before any comparison.
    // A query of only spaces or tabs folds to nothing and matches no row, rather than being a
    // prefix of every key.
    const QString q = foldCityKey(query);
    if (q.isEmpty())
        return {};
    // One bucket for each rank: 0 whole key, 1 start of a key, 2 start of a later word, 3 anywhere
    // inside a key. The buckets hold pointers into the caller's list, which outlives them, so rows
    // are copied only for the final result.
    std::array<QList<const CityRow*>, 4> byRank;
    for (const CityRow& row : cities) {
        // 4 stands for no match and is one past the last bucket, so it must be filtered out before
        // it is used as an index.
        int best = 4;
        // A row is ranked by its best key, not its first match. With the query "b" and the keys
        // "ab" and "b", the first key gives 3 and the second lowers it to 0.
        for (const QString& key : row.keys) {
            int rank = 4;
            if (key == q)
                rank = 0;
            else if (key.startsWith(q))
                rank = 1;
            else if (key.contains(u' ' + q))
                rank = 2;
            else if (key.contains(q))
                rank = 3;
            best = std::min(best, rank);
            // No rank beats 0, so the remaining keys cannot change the outcome.
            if (best == 0)
                break;
        }
        // Appending once per row, after all its keys were tried, keeps a row with several matching
        // keys from appearing twice. Visiting rows in table order leaves each bucket in table
        // order too.
        if (best < 4)
            byRank[best].append(&row);
    }
    QList<CityRow> result;
    // Reading the buckets from 0 upwards puts stronger matches first, and the limit of 20
    // therefore cuts off the weakest ones, latest in the table first.
    for (const auto& rank : byRank) {
        for (const CityRow* row : rank) {
            if (result.size() < 20)
                result.append(*row);
        }
    }
    return result;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row, so the column names given there must match the
// names in QFETCH.
class CitySearchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesColumnsAndKeys()
    {
        // Two of the three aliases, "Sao Paulo" and "SÃO PAULO", fold to the same key as the name.
        // The second line leaves both optional columns empty.
        const QString text = line("São Paulo", "ساو باولو", "Sao Paulo|Сан-Паулу|SÃO PAULO", -23.5, -46.6) + "\n"
                             + line("Riyadh", "", "") + "\n";
        const QList<CityRow> rows = parseCities(text);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].name, QStringLiteral("São Paulo"));
        QCOMPARE(rows[0].nameAr, std::optional<QString>(QStringLiteral("ساو باولو")));
        QCOMPARE(rows[0].country, QStringLiteral("Land"));
        QCOMPARE(rows[0].lat, -23.5);
        QCOMPARE(rows[0].lng, -46.6);
        QCOMPARE(rows[0].tz, QStringLiteral("Asia/Riyadh"));
        // Duplicates after folding are kept once, in order.
        QCOMPARE(rows[0].keys, (QStringList{"sao paulo", "ساو باولو", "сан-паулу"}));
        // An empty Arabic column must become an absent value, not an empty string, and neither it
        // nor an empty alias column may add an empty key.
        QCOMPARE(rows[1].nameAr, std::optional<QString>());
        QCOMPARE(rows[1].keys, QStringList{"riyadh"});
        // The argument ends up as the last field of Place; the other fields come from the row.
        const Place p = rows[0].toPlace(true);
        QVERIFY(p == (Place{"São Paulo", QStringLiteral("ساو باولو"), "Land", -23.5, -46.6, "Asia/Riyadh", true}));
    }

    void skipsLinesWithOtherColumnCounts()
    {
        // Holds a blank line, a line of two columns and a line with an eighth column after an
        // otherwise good row. Each is dropped without an error, unlike a bad number, and the good
        // row between them survives.
        const QString text = "\n" + line("A", "", "") + "\nonly\ttwo\n" + line("B", "", "") + "\textra\n\n";
        QCOMPARE(names(parseCities(text)), QStringList{"A"});
    }

    // A coordinate that is not a number fails the whole load.
    void badNumberFailsTheLoad_data()
    {
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lng");
        QTest::addColumn<QString>("source");
        QTest::newRow("word latitude") << "north"
                                       << "3"
                                       << "north";
        // An empty field is an error too and must not be read as 0, which would put the city on
        // the equator or the prime meridian.
        QTest::newRow("empty longitude") << "1"
                                         << ""
                                         << "";
        // Decimals take a point whatever the locale, so a comma is refused rather than read as 1.5
        // or cut to 1.
        QTest::newRow("comma decimal") << "1,5"
                                       << "3"
                                       << "1,5";
        QTest::newRow("nan") << "1"
                             << "nan"
                             << "nan";
    }
    void badNumberFailsTheLoad()
    {
        QFETCH(QString, lat);
        QFETCH(QString, lng);
        QFETCH(QString, source);
        // The bad line is written by hand because line() takes doubles and could not carry text
        // such as "north". A good line comes first, to show that rows already read do not rescue
        // the load.
        const QString text = line("Good", "", "") + "\nBad\t\t\tLand\t" + lat + "\t" + lng + "\tUTC\n";
        try {
            parseCities(text);
            // Reached only when parseCities returns normally, so a table that loads counts as a
            // failure.
            QFAIL("the table loaded");
        } catch (const CityTableFormatException& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Invalid double"));
            // The exception carries the offending field as it was written. Only one of the two
            // coordinates is bad in each data row, so this also shows that the right column was
            // reported.
            QCOMPARE(e.source(), source);
        }
    }

    // Coordinates read as Qt reads decimal numbers, in the table's own form and in others.
    void coordinatesReadAsQtReadsThem_data()
    {
        QTest::addColumn<QString>("number");
        // Covers signs, leading zeros, surrounding spaces, exponents, a bare point at either end
        // and more digits than a double can hold. The same text is used for both columns, so 180
        // and 1e2 also pass as latitudes: the parser checks the form of a number, not its range.
        for (const char* number : {"21.42", "-46.6", "0", "-0", "180", "-179.99999999999999", "0012.50", "+3", " 7 ",
                                   "1e2", "12.", ".5", "-.5", "0.1234567890123456789012345678901234567"})
            QTest::newRow(number) << QString::fromLatin1(number);
    }
    void coordinatesReadAsQtReadsThem()
    {
        QFETCH(QString, number);
        bool ok = false;
        const double expected = number.toDouble(&ok);
        QVERIFY(ok);
        // Joined by hand so that the exact spelling reaches the parser; line() would turn
        // "0012.50" into 12.5.
        const QList<CityRow> rows = parseCities(QStringList{"A", "", "", "Land", number, number, "UTC"}.join(u'\t'));
        QCOMPARE(rows.size(), 1);
        // QCOMPARE treats 0.0 and -0.0 as equal, so the sign bit is compared on its own to catch a
        // parser that loses the minus of "-0".
        QCOMPARE(std::signbit(rows[0].lat), std::signbit(expected));
        QCOMPARE(rows[0].lat, expected);
        QCOMPARE(rows[0].lng, expected);
    }

    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents") << "São Paulo"
                                 << "sao paulo";
        // Lowercasing İ gives an i followed by a combining dot, and folding keeps that dot. The
        // dotless ı, by contrast, becomes a plain i, and ş and ğ lose their marks.
        QTest::newRow("turkish") << "İzmir Şişli Ağrı"
                                 << "i̇zmir sisli agri";
        // The letter ø is a letter of its own and not an o with a removable mark, so it stays, and
        // a search for "tromso" does not match this key.
        QTest::newRow("outside the table") << "Tromsø"
                                           << "tromsø";
        // Outer whitespace is removed, and an inner run of spaces and tabs becomes one space.
        // Word-prefix matching relies on this, since it looks for a single space before the query.
        QTest::newRow("spaces") << "  New \t York "
                                << "new york";
        // Keheh and Farsi yeh become the Arabic kaf and yeh, while the Urdu letter cheh has no
        // such counterpart here and stays.
        QTest::newRow("urdu letters") << "کراچی"
                                      << "كراچي";
        QTest::newRow("heh goal") << "لاہور"
                                  << "لاهور";
        // The vowel marks and the doubling mark are dropped, and the final teh marbuta becomes
        // heh.
        QTest::newRow("marks and hamza") << "مَكَّة"
                                         << "مكه";
        QTest::newRow("yeh barree") << "ے"
                                    << "ي";
    }
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldCityKey(text), folded);
    }

    // Exact, then prefix, then word prefix, then substring; table order within a rank.
    void ranking()
    {
        // The rows stand in a different order from the expected result. For "mak", Zzz ranks
        // beside Makkah because its alias starts with the query, while Al Makkah and Old Makers
        // only have a later word that does, and Tamakan has it in the middle of a word.
        const QString text =
            QStringList{line("Tamakan", "", ""), line("Al Makkah", "", ""),  line("Makkah", "", ""),
                        line("Mak", "", ""),     line("Old Makers", "", ""), line("Zzz", "", "makkah alias")}
                .join(u'\n');
        const CityTable table(parseCities(text));
        QCOMPARE(names(searchCities(table, "mak")),
                 (QStringList{"Mak", "Makkah", "Zzz", "Al Makkah", "Old Makers", "Tamakan"}));
        QCOMPARE(names(searchCities(table, "  MAK ")), names(searchCities(table, "mak")));
        QVERIFY(searchCities(table, "").isEmpty());
        QVERIFY(searchCities(table, " \t ").isEmpty());
        QVERIFY(searchCities(table, "qqq").isEmpty());
        // A default-built table holds no rows and must still be searchable.
        QVERIFY(searchCities(CityTable(), "mak").isEmpty());
    }

    void atMostTwentyInRankOrder()
    {
        QStringList lines;
        // The weaker matches come first and already exceed the limit. A search that stopped after
        // 20 hits in table order would never reach the Mak rows.
        for (int i = 0; i < 30; ++i)
            lines << line(QStringLiteral("Xmak%1").arg(i), "", "");
        for (int i = 0; i < 5; ++i)
            lines << line(QStringLiteral("Mak%1").arg(i), "", "");
        const auto result = searchCities(CityTable(parseCities(lines.join(u'\n'))), "mak");
        QCOMPARE(result.size(), 20);
        QCOMPARE(result[0].name, QStringLiteral("Mak0"));
        QCOMPARE(result[4].name, QStringLiteral("Mak4"));
        QCOMPARE(result[5].name, QStringLiteral("Xmak0"));
        // Five prefix matches leave 15 places for the substring matches, Xmak0 to Xmak14.
        QCOMPARE(result[19].name, QStringLiteral("Xmak14"));
    }

    // Arabic and Urdu spellings find the row through its Arabic name.
    void arabicQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("arabic") << "كراتشي";
        QTest::newRow("keheh and farsi yeh") << "کراتشی";
        QTest::newRow("diacritics") << "كَرَاتْشِي";
        QTest::newRow("prefix") << "كرا";
    }
    void arabicQueries()
    {
        QFETCH(QString, query);
        // Lahore is there so that a query matching every row would fail the test.
        const auto rows = parseCities(line("Karachi", "كراتشي", "Karatschi") + "\n" + line("Lahore", "لاهور", ""));
        QCOMPARE(names(searchCities(CityTable(rows), query)), QStringList{"Karachi"});
    }

    // Matches at the first and last key of the table, next to a key's end, of a
    // whole key after a weaker one and in rows without keys rank as a plain scan
    // of every key does.
    void keyBoundaries()
    {
        // The first row meets the query "b" in "ab" before it meets the whole key "b". The name
        // made of spaces folds to nothing and leaves a row without keys.
        const QList<CityRow> rows =
            parseCities(QStringList{line("ab", "", "b|ba a|ab"), line("  ", "", ""), line("b", "", "aab|a b|a"),
                                    line("a a", "", "bb"), line("baa", "", ""), line("a", "", "")}
                            .join(u'\n'));
        // The row without keys is still a row; dropping it would shift the positions of those
        // after it.
        QCOMPARE(rows.size(), 6);
        const CityTable table(rows);
        // Starts from the empty string and adds one character per round, giving 3, 9 and then 27
        // queries over a, b and space. For "b" both searches must give ab, b, a a, baa: two whole
        // keys, then two prefixes.
        QStringList queries{QString()};
        for (int length = 1; length <= 3; ++length) {
            QStringList longer;
            // The longer queries go into a separate list, because appending to the list being
            // walked would invalidate the loop. as_const keeps the range loop from detaching the
            // Qt container.
            for (const QString& query : std::as_const(queries)) {
                for (const QChar c : {u'a', u'b', u' '})
                    longer << query + c;
            }
            queries = longer;
            for (const QString& query : std::as_const(queries))
                QVERIFY2(names(searchCities(table, query)) == names(plainSearch(rows, query)), qPrintable(query));
        }
    }

    // The first results of the shipped table, in order, for typed text in each
    // script, in any case and with or without accents and marks.
    void shippedTableOrder_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Names that do not start with the query match through another key. London comes before
        // Lahore, a prefix match, so it must itself have a key that starts with "la". These lists
        // depend on the order and aliases in cities.tsv, so editing that table can change them.
        QTest::newRow("latin prefix") << QStringLiteral(
            "la") << QStringList{"Lagos/Nigeria",   "London/United Kingdom", "Nanjing/China",
                                 "Lahore/Pakistan", "Nanning/China",         "Lanzhou/China",
                                 "Lucknow/India",   "Nanchang/China",        "Linyi/China",
                                 "Nantong/China",   "Havana/Cuba",           "La Paz/Bolivia",
                                 "Nanchong/China",  "Nanyang/China",         "Makkah al Mukarramah/Saudi Arabia",
                                 "Neijiang/China",  "Laiwu/China",           "Linfen/China",
                                 "Laibin/China",    "Langfang/China"};
        QTest::newRow("latin word prefix")
            << QStringLiteral("new y")
            << QStringList{"New York/United States of America",   "New Yekepa/Liberia",
                           "Buffalo/United States of America",    "Syracuse/United States of America",
                           "Albany/United States of America",     "West New York/United States of America",
                           "Binghamton/United States of America", "Amsterdam/United States of America"};
        QTest::newRow("latin, many ranks") << QStringLiteral("ka") << QStringList{"Guangzhou/China",
                                                                                  "Karachi/Pakistan",
                                                                                  "Cairo/Egypt",
                                                                                  "Kolkata/India",
                                                                                  "Kano/Nigeria",
                                                                                  "Cape Town/South Africa",
                                                                                  "Casablanca/Morocco",
                                                                                  "Kabul/Afghanistan",
                                                                                  "Caracas/Venezuela",
                                                                                  "Kanpur/India",
                                                                                  "Santiago de Cali/Colombia",
                                                                                  "Kowloon/Hong Kong S.A.R",
                                                                                  "Ganzhou/China",
                                                                                  "Khartoum/Sudan",
                                                                                  "Jiangmen/China",
                                                                                  "Kallakurichi/India",
                                                                                  "Kaduna/Nigeria",
                                                                                  "Kaohsiung City/Taiwan",
                                                                                  "Kaifeng/China",
                                                                                  "Karaj/Iran"};
        QTest::newRow("upper case") << QStringLiteral("LAHORE") << QStringList{"Lahore/Pakistan"};
        QTest::newRow("mixed case") << QStringLiteral("MaKKaH") << QStringList{"Makkah al Mukarramah/Saudi Arabia"};
        QTest::newRow("accented") << QStringLiteral("São Paulo") << QStringList{"São Paulo/Brazil"};
        QTest::newRow("accents left out") << QStringLiteral("sao paulo") << QStringList{"São Paulo/Brazil"};
        // The query folds to "zurich", which is a whole key for the Swiss city and only a later
        // word in "lake zurich".
        QTest::newRow("umlaut") << QStringLiteral("zürich")
                                << QStringList{"Zurich/Switzerland", "Lake Zurich/United States of America"};
        QTest::newRow("arabic prefix") << QStringLiteral("مك")
                                       << QStringList{"Mexico City/Mexico",
                                                      "Makkah al Mukarramah/Saudi Arabia",
                                                      "Mexicali/Mexico",
                                                      "Meknes/Morocco",
                                                      "McKinney/United States of America",
                                                      "McAllen/United States of America",
                                                      "Mackay/Australia",
                                                      "Macclesfield/United Kingdom",
                                                      "McLean/United States of America",
                                                      "McMinnville/United States of America",
                                                      "McHenry/United States of America",
                                                      "Meckenheim/Germany",
                                                      "McDonough/United States of America",
                                                      "Mequon/United States of America",
                                                      "Judeida Makr/Israel",
                                                      "McKeesport/United States of America",
                                                      "McAlester/United States of America",
                                                      "Macau/Brazil",
                                                      "Mexborough/United Kingdom",
                                                      "Ciudad Nicolás Romero/Mexico"};
        QTest::newRow("arabic with marks")
            << QStringLiteral("مَكَّة")
            << QStringList{"Makkah al Mukarramah/Saudi Arabia", "McHenry/United States of America"};
        QTest::newRow("arabic name") << QStringLiteral("القاهرة") << QStringList{"Cairo/Egypt", "New Cairo/Egypt"};
        QTest::newRow("urdu letters") << QStringLiteral("کراچی") << QStringList{"Karachi/Pakistan"};
        QTest::newRow("urdu heh goal") << QStringLiteral("لاہور") << QStringList{"Lahore/Pakistan"};
        QTest::newRow("urdu prefix") << QStringLiteral("کر")
                                     << QStringList{"Karachi/Pakistan",
                                                    "Karaj/Iran",
                                                    "Krakow/Poland",
                                                    "Querétaro City/Mexico",
                                                    "Kryvyi Rih/Ukraine",
                                                    "Kermanshah/Iran",
                                                    "Kirkuk/Iraq",
                                                    "Kerman/Iran",
                                                    "Kurnool/India",
                                                    "Karbala/Iraq",
                                                    "Christchurch/New Zealand",
                                                    "Craiova/Romania",
                                                    "Krefeld/Germany",
                                                    "Karur/India",
                                                    "Kremenchuk/Ukraine",
                                                    "Croydon/United Kingdom",
                                                    "Cary/United States of America",
                                                    "Kerch/Ukraine",
                                                    "Kragujevac/Serbia",
                                                    "Carrollton/United States of America"};
        QTest::newRow("urdu two words") << QStringLiteral("اسلام آباد") << QStringList{"Islamabad/Pakistan"};
        QTest::newRow("cyrillic alias") << QStringLiteral("моск")
                                        << QStringList{"Moscow/Russia",         "Moscow/United States of America",
                                                       "Moskovskiy/Tajikistan", "Moskovskiy/Russia",
                                                       "Novomoskovsk/Russia",   "Novomoskovsk/Ukraine"};
        // The folded query keeps the combining dot, so it can match only a key that has the dot as
        // well.
        QTest::newRow("dotted capital i") << QStringLiteral("İstanbul") << QStringList{"Istanbul/Turkey"};
        QTest::newRow("latin with a space") << QStringLiteral("al m")
                                            << QStringList{"Al Maḩallah al Kubrá/Egypt",
                                                           "Al Mansurah/Egypt",
                                                           "Misratah/Libya",
                                                           "Al Mubarraz/Saudi Arabia",
                                                           "Mukalla/Yemen",
                                                           "Al Manāqil/Sudan",
                                                           "Al Maţarīyah/Egypt",
                                                           "Al Muharraq/Bahrain",
                                                           "Al Marj/Libya",
                                                           "Al Manzalah/Egypt",
                                                           "Al Minshāh/Egypt",
                                                           "Al Mithnab/Saudi Arabia",
                                                           "Al Mafraq/Hashemite Kingdom of Jordan",
                                                           "Al Mayādīn/Syria",
                                                           "Al Miqdādīyah/Iraq",
                                                           "Al Musayyib/Iraq",
                                                           "Al Manqaf/Kuwait",
                                                           "Al Mishkhāb/Iraq",
                                                           "Al Mijlad/Sudan",
                                                           "Al Mahbūlah/Kuwait"};
        QTest::newRow("no match") << QStringLiteral("zzzz") << QStringList{};
    }
    void shippedTableOrder()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // Static because this slot runs once per data row; the large table is then read and parsed
        // on the first run only.
        static const CityTable table(shippedRows());
        QCOMPARE(namesAndCountries(searchCities(table, query)), expected);
    }

    // Every keystroke of words in several scripts finds over the shipped table
    // what a plain scan of every key finds.
    void keystrokesMatchAPlainScan()
    {
        const CityTable table(shippedRows());
        const QStringList words = {"new york",    "Makkah al Mukarramah",
                                   "São Paulo",   "al ma",
                                   "zzzz",        "aaa",
                                   "a a",         "كراچی",
                                   "مَكَّة المكرمة", "لاہور",
                                   "اسلام آباد",  "моска",
                                   "上海",        "i̇stanbul",
                                   "Ōsaka",       "-",
                                   "'",           "st. ",
                                   "o'"};
        QStringList queries;
        for (const QString& word : words) {
            // Cuts after each UTF-16 unit, as typing would, so some queries end in a space or
            // break off between a letter and its marks.
            for (qsizetype n = 1; n <= word.size(); ++n)
                queries << word.left(n);
        }
        // Single letters match very many rows, which puts the most strain on rank order and on the
        // limit of 20.
        for (char16_t c = u'a'; c <= u'z'; ++c)
            queries << QString(QChar(c));
        // Runs from the Arabic hamza to yeh, including letters that folding replaces, and stops
        // just before the vowel marks.
        for (char16_t c = 0x0621; c <= 0x064A; ++c)
            queries << QString(QChar(c));
        for (const QString& query : queries)
            QVERIFY2(
                namesAndCountries(searchCities(table, query)) == namesAndCountries(plainSearch(table.rows(), query)),
                qPrintable(query));
    }

    void nearest()
    {
        // West and East lie one degree either side of the point 0, 0, which makes an exact tie.
        const auto rows = parseCities(
            QStringList{line("West", "", "", 0, -1), line("East", "", "", 0, 1), line("Far", "", "", 40, 40)}.join(
                u'\n'));
        QCOMPARE(nearestCity(rows, 0, 0)->name, QStringLiteral("West"));  // halfway: the first row
        QCOMPARE(nearestCity(rows, 0.1, 0.9)->name, QStringLiteral("East"));
        QCOMPARE(nearestCity(rows, 35, 50)->name, QStringLiteral("Far"));
        // With no rows there is no nearest city, and callers must test the result before using it.
        QVERIFY(!nearestCity({}, 0, 0));
        // Across the antimeridian.
        const auto pacific =
            parseCities(line("Suva", "", "", -18.1, 178.4) + "\n" + line("Apia", "", "", -13.8, -171.8));
        // Suva is 1.7 degrees of longitude away across the 180 degree line and Apia 8.1.
        // Subtracting the longitudes without wrapping would give 358.3 for Suva and pick Apia.
        QCOMPARE(nearestCity(pacific, -17, -179.9)->name, QStringLiteral("Suva"));
    }

    // The shipped table parses and finds cities in the three languages.
    void shippedTable()
    {
        QFile file(test::sourcePath("assets/geo/cities.tsv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto rows = parseCities(QString::fromUtf8(file.readAll()));
        // Lines with a wrong column count are skipped silently, so a damaged table would load with
        // fewer rows. This lower bound turns such a loss into a failure.
        QVERIFY(rows.size() > 24000);
        // A row without keys could never be found by a search, and one without a time zone would
        // hand an empty zone on to its Place.
        for (const CityRow& r : rows)
            QVERIFY2(!r.tz.isEmpty() && !r.keys.isEmpty(), qPrintable(r.name));
        const CityTable table(rows);
        // value(0) gives a default-built row when the result is empty, so a failed search ends in
        // a failed comparison and not in an access past the end.
        QCOMPARE(searchCities(table, "karachi").value(0).name, QStringLiteral("Karachi"));
        QCOMPARE(searchCities(table, "كراتشي").value(0).name, QStringLiteral("Karachi"));
        QCOMPARE(searchCities(table, "کراچی").value(0).name, QStringLiteral("Karachi"));
        QCOMPARE(searchCities(table, "lahore").value(0).nameAr, std::optional<QString>(QStringLiteral("لاهور")));
        QCOMPARE(searchCities(table, "mecca").value(0).tz, QStringLiteral("Asia/Riyadh"));
        QCOMPARE(nearestCity(rows, 21.42, 39.83)->country, QStringLiteral("Saudi Arabia"));
    }
};

// Provides a main that runs the slots under a QCoreApplication, so no display is needed. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(CitySearchTest)
#include "test_city_search.moc"
