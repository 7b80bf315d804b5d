// The marks that join the parts of a line and the items of a list, per
// script: beside Arabic-Indic digits a middle dot reads as their zero, so no
// Arabic or Urdu text of the catalogue carries one. Those texts also write
// the program's name in Arabic script, as their interfaces do.
#include "core/json/json.h"
#include "core/text/separators.h"
#include "l10n/gen/app_localizations.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace velu;

namespace {

// The names ("file:key.language") of the Arabic and Urdu texts of the catalogue
// for which `matches` holds; a plural message counts as the text of all its forms.
QStringList arabicScriptTextsWhere(const std::function<bool(const QString&)>& matches)
{
    const QDir tables(QStringLiteral(VELU_SOURCE_DIR "/src/l10n/messages"));
    const QStringList files = tables.entryList({"*.json"}, QDir::Files);
    if (files.isEmpty())
        return {QStringLiteral("no message tables in ") + tables.path()};
    QStringList found;
    for (const QString& name : files) {
        QFile file(tables.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("unreadable: ") + name};
        const nlohmann::json messages = json::parse(file.readAll()).value_or(nlohmann::json::object());
        if (!messages.is_object())
            return {QStringLiteral("not an object: ") + name};
        for (const auto& [key, cells] : messages.items()) {
            for (const char* language : {"ar", "ur"}) {
                const auto cell = cells.is_object() ? cells.find(language) : cells.end();
                const QString text = cell == cells.end() ? QString()
                                     : cell->is_object() ? QString::fromUtf8(json::dump(*cell, 4))
                                     : cell->is_string() ? json::text(cell->get<std::string>())
                                                         : QString();
                if (matches(text))
                    found << name + u':' + json::text(key) + u'.' + QLatin1String(language);
            }
        }
    }
    return found;
}

}  // namespace

class SeparatorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void joins_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("narrow");
        QTest::addColumn<QString>("wide");
        QTest::addColumn<QString>("list");
        QTest::newRow("en") << "en" << QString::fromUtf8("1 item · 33 counts") << QString::fromUtf8("a  ·  b")
                            << QStringLiteral("M, F");
        QTest::newRow("ar") << "ar" << QString::fromUtf8("1 item – 33 counts") << QString::fromUtf8("a  –  b")
                            << QString::fromUtf8("M، F");
        QTest::newRow("ur") << "ur" << QString::fromUtf8("1 item – 33 counts") << QString::fromUtf8("a  –  b")
                            << QString::fromUtf8("M، F");
    }
    void joins()
    {
        QFETCH(QString, language);
        QFETCH(QString, narrow);
        QFETCH(QString, wide);
        QFETCH(QString, list);
        QCOMPARE(joinParts({"1 item", "33 counts"}, language), narrow);
        // Parts without a text leave no separator behind.
        QCOMPARE(joinParts({"a", QString(), "b", QString()}, language, SeparatorRoom::wide), wide);
        QCOMPARE(QStringList({"M", "F"}).join(listSeparator(language)), list);
    }

    // No Arabic-Indic digit looks like the mark Arabic and Urdu take.
    void arabicMarkIsNoDigitLookalike()
    {
        const QString mark = partSeparator("ur").trimmed();
        QCOMPARE(mark.size(), 1);
        for (const QChar dot :
             {QChar(0x00B7), QChar(0x2022), QChar(0x2027), QChar(0x30FB), QChar(0x007C), QChar(0x002F)})
            QVERIFY(mark != dot);
    }

    void noCatalogueTextInArabicScriptCarriesAMiddleDot()
    {
        QCOMPARE(arabicScriptTextsWhere([](const QString& text) { return text.contains(QChar(0x00B7)); }),
                 QStringList());
    }

    void arabicScriptTextsNameTheProgramInArabicScript()
    {
        const QString latin = lookupAppLocalizations(QStringLiteral("en")).appTitle();
        QCOMPARE(arabicScriptTextsWhere([&](const QString& text) { return text.contains(latin, Qt::CaseInsensitive); }),
                 QStringList());
        const AppLocalizations& urdu = lookupAppLocalizations(QStringLiteral("ur"));
        QCOMPARE(urdu.appTitle(), QStringLiteral("زلفارو"));
        QVERIFY(urdu.duaEditorClosing().contains(urdu.appTitle()));
    }
};

QTEST_GUILESS_MAIN(SeparatorsTest)
#include "test_separators.moc"
