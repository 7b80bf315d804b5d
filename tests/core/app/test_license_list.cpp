// The licence list: what it names against what the build links and the bundle
// ships, its collection in order, a damaged install, and the texts as flowing
// paragraphs.
#include "core/app/licenses.h"
#include "core/json/json.h"
#include "core/platform/assets.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

namespace {

// The list's entries; none when it cannot be read.
nlohmann::json indexEntries()
{
    QFile file(assetPath(QStringLiteral("assets/licenses/index.json")));
    // An unreadable list becomes an empty one instead of an error, so the caller's own checks have
    // to notice it: one test requires entries outright, the other then finds each linked library
    // without an entry.
    if (!file.open(QIODevice::ReadOnly))
        return nlohmann::json::array();
    const std::optional<nlohmann::json> index = json::parse(file.readAll());
    // The order matters: `at` throws on a missing key, so the type and the presence of "entries"
    // are tested first.
    if (!index || !index->is_object() || !index->contains("entries") || !index->at("entries").is_array())
        return nlohmann::json::array();
    return index->at("entries");
}

// The string under `field` of an entry; empty when it is not one.
QString stringOf(const nlohmann::json& entry, const char* field)
{
    return entry.is_object() && entry.contains(field) && entry.at(field).is_string()
               ? json::text(entry.at(field).get<std::string>())
               : QString();
}

// The union of the string arrays under `field` over the entries: links of [a, b] and [b] give {a,
// b}. Entries without such an array add nothing. A value that is not a string goes in as an empty
// string rather than being dropped, so under "links" it shows up as listed but not linked.
QSet<QString> stringsOf(const nlohmann::json& entries, const char* field)
{
    QSet<QString> all;
    for (const nlohmann::json& entry : entries) {
        if (!entry.is_object() || !entry.contains(field) || !entry.at(field).is_array())
            continue;
        for (const nlohmann::json& value : entry.at(field))
            all.insert(value.is_string() ? json::text(value.get<std::string>()) : QString());
    }
    return all;
}

// For failure messages: a QSet has no fixed order, and sorting makes the same failure read the
// same on each run.
QString sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QStringLiteral(", "));
}

}  // namespace

// The first two tests read the index file directly, without the registry. Those that collect
// entries call registerVeluLicenses themselves, because cleanup empties the registry between
// tests.
class LicenseListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test and each data row, also when a check has failed and
    // returned early. The asset root and the registry are shared by the whole process, so a root
    // left on a deleted temporary directory would break the tests that follow.
    void cleanup()
    {
        setAssetRoot(QString());
        LicenseRegistry::reset();
    }

    // Every outside library a shipped program links (the build's own list of
    // link names) has its entry, and every entry's library is linked.
    void listCoversWhatTheBuildLinks()
    {
        // The list of link names lies next to the bundle directory, one level above its contents.
        QFile file(QDir(QStringLiteral(VELU_BUNDLE_DIR)).filePath(QStringLiteral("../linked_libraries.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QSet<QString> linked;
        // One name per line. The newline at the end of the file yields an empty last piece, which
        // is skipped like any blank line.
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                linked.insert(QString::fromUtf8(line.trimmed()));
        }
        // The platform's C library, part of the system on every target.
        linked.remove(QStringLiteral("dl"));
        // Guards against an empty or truncated file: an empty set is contained in any other, so
        // the first comparison below would pass without checking anything.
        QVERIFY(linked.contains(QStringLiteral("Qt6::Core")));
        const QSet<QString> listed = stringsOf(indexEntries(), "links");
        // `contains` with a set asks for a subset, so the two checks together demand equal sets.
        // With A and B linked and only A listed, this one fails and names B; the reverse case
        // fails at the next.
        QVERIFY2(listed.contains(linked),
                 qPrintable(QStringLiteral("linked without a licence entry: ") + sorted(linked - listed)));
        QVERIFY2(linked.contains(listed),
                 qPrintable(QStringLiteral("listed but not linked: ") + sorted(listed - linked)));
    }

    // Every font the bundle carries has its licence on the list; every file
    // the list names is there.
    void listCoversWhatTheBundleShips()
    {
        const nlohmann::json entries = indexEntries();
        // With no entries the loops below would run zero times and prove nothing.
        QVERIFY(!entries.empty());
        const QSet<QString> ships = stringsOf(entries, "ships");
        QSet<QString> fonts;
        // The names get the "fonts/" prefix because the list gives its files relative to the
        // assets folder; without it the two sets could not be compared.
        for (const QString& name : QDir(assetPath(QStringLiteral("assets/fonts"))).entryList({"*.ttf", "*.otf"}))
            fonts.insert(QStringLiteral("fonts/") + name);
        // Checked in one direction only, since "ships" may also name files that are not fonts.
        // Those are covered by the existence check at the end.
        QVERIFY2(ships.contains(fonts),
                 qPrintable(QStringLiteral("fonts without a licence entry: ") + sorted(fonts - ships)));
        for (const nlohmann::json& entry : entries) {
            const QString text = stringOf(entry, "text");
            QVERIFY2(QFile::exists(assetPath(QStringLiteral("assets/") + text)), qPrintable(text));
        }
        for (const QString& shipped : ships)
            QVERIFY2(QFile::exists(assetPath(QStringLiteral("assets/") + shipped)), qPrintable(shipped));
    }

    // The fonts first, in the order the application registers them, then the
    // libraries; Qt's text carries the LGPL and the GPL it adds to.
    void collectionFollowsTheList()
    {
        registerVeluLicenses();
        const QList<LicenseEntry> all = LicenseRegistry::collectAll();
        QStringList names;
        for (const LicenseEntry& entry : all) {
            // The name is added before the check so that the failure message can show it. An entry
            // covering several packages appears as one name joined by commas.
            names << entry.packages.join(QLatin1Char(','));
            QVERIFY2(entry.text.size() > 100, qPrintable(names.last()));
        }
        // Compares the order as well as the names. The counts in missingTextEndsTheCollectionThere
        // rest on this order, so a new or moved entry changes them too.
        QCOMPARE(names, (QStringList{"Amiri Quran", "IBM Plex Sans Arabic", "Scheherazade New", "Noto Naskh Arabic",
                                     "Lateef", "Harmattan", "Material Icons", "GeographicLib", "Qt", "QCoro", "SQLite",
                                     "ICU", "JSON for Modern C++", "zlib", "Fontconfig"}));
        // One name was added per entry, so an index into `names` is also an index into `all`. The
        // comparison above has already shown that the name is there; otherwise indexOf would give
        // -1.
        const QString qt = all.at(names.indexOf("Qt")).text;
        QVERIFY(qt.contains("The Qt Company Ltd."));
        QVERIFY(qt.contains("GNU LESSER GENERAL PUBLIC LICENSE"));
        QVERIFY(qt.contains("GNU GENERAL PUBLIC LICENSE"));
        QVERIFY(all.at(names.indexOf("GeographicLib")).text.contains("Charles Karney"));
        int seen = 0;
        // A callback that returns false ends the collection: the first call makes `seen` 1 and
        // returns true, the second makes it 2 and returns false, and no third call comes.
        LicenseRegistry::collect([&](const LicenseEntry&) { return ++seen < 2; });
        QCOMPARE(seen, 2);
    }

    // A text missing from the install fails the collection at its entry, after
    // the entries before it; an unreadable list fails at the first.
    void missingTextEndsTheCollectionThere_data()
    {
        QTest::addColumn<QString>("missing");
        // How many entries are delivered before the failure, which is the position of the damaged
        // entry counted from 0: QCoro is the tenth name, so 9 come before it, and Lateef the
        // fifth, so 4 do.
        QTest::addColumn<int>("before");
        QTest::newRow("a library's") << "licenses/QCoro.txt" << 9;
        QTest::newRow("a font's") << "fonts/Lateef-OFL.txt" << 4;
        QTest::newRow("the list") << "licenses/index.json" << 0;
    }
    void missingTextEndsTheCollectionThere()
    {
        QFETCH(QString, missing);
        QFETCH(int, before);
        QTemporaryDir root;
        // Copies the texts and the index into a root of its own, so that the damage never touches
        // the real assets. This has to happen before setAssetRoot, while assetPath still leads to
        // the real files. QFile::copy does not create folders, hence the mkpath.
        for (const QString folder : {"fonts", "licenses"}) {
            QDir().mkpath(root.filePath("assets/" + folder));
            const QDir from(assetPath("assets/" + folder));
            for (const QString& name : from.entryList({"*.txt", "*.json"}, QDir::Files))
                QVERIFY(QFile::copy(from.filePath(name), root.filePath("assets/" + folder + "/" + name)));
        }
        // Also proves that the file was there: a renamed text fails here instead of leaving an
        // undamaged copy to be collected.
        QVERIFY(QFile::remove(root.filePath("assets/" + missing)));
        setAssetRoot(root.path());
        registerVeluLicenses();
        QStringList seen;
        // The callback always returns true, so the collection can only be cut short by the
        // exception, and `seen` holds exactly what was delivered before it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, LicenseRegistry::collect([&](const LicenseEntry& entry) {
                                     seen << entry.packages.first();
                                     return true;
                                 }));
        QCOMPARE(seen.size(), before);
    }

    void paragraphsFlow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("flowed");
        // Three source lines become one, joined by single spaces, and the final newline is
        // dropped.
        QTest::newRow("hard breaks inside a paragraph")
            << "Permission is hereby granted, free of charge, to any person obtaining\n"
               "a copy of this software and associated documentation files (the\n"
               "\"Software\"), to deal in the Software.\n"
            << "Permission is hereby granted, free of charge, to any person obtaining a copy of this software "
               "and associated documentation files (the \"Software\"), to deal in the Software.";
        // Two blank lines shrink to a single one, and the indent of a paragraph's first line goes.
        QTest::newRow("paragraphs one blank line apart")
            << "  The first paragraph of a licence that\nruns over two lines.\n\n\n  And a second one\nlike it.\n"
            << "The first paragraph of a licence that runs over two lines.\n\nAnd a second one like it.";
        // A marker such as "1." or "a)" begins a new line, while the lines that continue an item
        // are joined to it, whether indented deeper than the marker or level with it, as the last
        // one is.
        QTest::newRow("list items keep their lines")
            << "  1. Redistributions of source code must retain the above copyright notice,\n"
               "     this list of conditions and the following disclaimer.\n"
               "  2. Redistributions in binary form must reproduce the above copyright\n"
               "     notice.\n"
               "  a) The work must carry prominent notices stating that you modified\n"
               "  it, and giving a relevant date.\n"
            << "1. Redistributions of source code must retain the above copyright notice, this list of conditions "
               "and the following disclaimer.\n2. Redistributions in binary form must reproduce the above copyright "
               "notice.\na) The work must carry prominent notices stating that you modified it, and giving a "
               "relevant date.";
        QTest::newRow("a heading above its text")
            << "PREAMBLE\nThe goals of the Open Font License (OFL) are to stimulate worldwide\n"
               "development of collaborative font projects.\n"
            << "PREAMBLE\nThe goals of the Open Font License (OFL) are to stimulate worldwide development of "
               "collaborative font projects.";
        // Nothing is joined here: only the final newline differs between input and result.
        QTest::newRow("copyright and licence lines")
            << "Qt Core, Qt GUI, Qt Widgets, Qt Network, Qt D-Bus, Qt Concurrent\n"
               "Copyright 2016-2022 The Qt Company Ltd.\nCopyright (c) 2016 Jolla Ltd.\nLicence: LGPL-3\n"
            << "Qt Core, Qt GUI, Qt Widgets, Qt Network, Qt D-Bus, Qt Concurrent\n"
               "Copyright 2016-2022 The Qt Company Ltd.\nCopyright (c) 2016 Jolla Ltd.\nLicence: LGPL-3";
        // Lines made of dashes vanish altogether, and the carriage returns of the CRLF line ends
        // go with them.
        QTest::newRow("rules") << "-----------------------------------------------------------\r\n"
                                  "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\r\n"
                                  "-----------------------------------------------------------\r\n"
                               << "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007";
        QTest::newRow("a line starting with a word of the text")
            << "This version of the GNU Lesser General Public License incorporates\n"
               "License, supplemented by the additional permissions listed below.\n"
            << "This version of the GNU Lesser General Public License incorporates License, supplemented by the "
               "additional permissions listed below.";
    }
    void paragraphsFlow()
    {
        QFETCH(QString, text);
        QFETCH(QString, flowed);
        // The whole string is compared, so a stray space or trailing newline fails the row.
        QCOMPARE(flowedLicenseText(text), flowed);
    }

    // The shipped texts read as paragraphs: a sentence of the LGPL and one of
    // the font licence run on across their hard breaks.
    void shippedTextsFlow()
    {
        registerVeluLicenses();
        QString qt;
        QString font;
        // One pass picks up both texts. It has to return true throughout, as Qt comes after Lateef
        // in the list. If either entry were missing, its string would stay empty and the checks
        // below would fail.
        LicenseRegistry::collect([&](const LicenseEntry& entry) {
            if (entry.packages.first() == "Qt")
                qt = flowedLicenseText(entry.text);
            if (entry.packages.first() == "Lateef")
                font = flowedLicenseText(entry.text);
            return true;
        });
        // The newline at the end of the expected text shows that the paragraph stops there and
        // does not run into the next.
        QVERIFY(
            qt.contains("This version of the GNU Lesser General Public License incorporates the terms and "
                        "conditions of version 3 of the GNU General Public License, supplemented by the "
                        "additional permissions listed below.\n"));
        // The newline in front shows that the sentence starts its own line instead of being joined
        // to the heading above it.
        QVERIFY(
            font.contains("\nThe goals of the Open Font License (OFL) are to stimulate worldwide development "
                          "of collaborative font projects"));
        QVERIFY(font.contains("\nPREAMBLE\n"));
    }
};

// Supplies main with an application object and runs the slots. The moc file is included after it
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(LicenseListTest)
#include "test_license_list.moc"
