// The marks that join the parts of a line and the items of a list, per
// script: beside Arabic-Indic digits a middle dot reads as their zero, so no
// Arabic or Urdu text of the catalogue carries one.
#include "core/text/separators.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace velu;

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
        for (const QChar dot : {QChar(0x00B7), QChar(0x2022), QChar(0x2027), QChar(0x30FB), QChar(0x007C), QChar(0x002F)})
            QVERIFY(mark != dot);
    }

    void noCatalogueTextInArabicScriptCarriesAMiddleDot()
    {
        const QDir tables(QStringLiteral(VELU_SOURCE_DIR "/src/l10n/messages"));
        const QStringList files = tables.entryList({"*.json"}, QDir::Files);
        QVERIFY(!files.isEmpty());
        QStringList found;
        for (const QString& name : files) {
            QFile file(tables.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject messages = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = messages.begin(); it != messages.end(); ++it) {
                const QJsonObject cells = it.value().toObject();
                for (const char* language : {"ar", "ur"}) {
                    // Plural messages hold their forms in an object.
                    const QJsonValue cell = cells.value(QLatin1String(language));
                    const QString text = cell.isObject() ? QString::fromUtf8(QJsonDocument(cell.toObject()).toJson())
                                                         : cell.toString();
                    if (text.contains(QChar(0x00B7)))
                        found << name + u':' + it.key() + u'.' + QLatin1String(language);
                }
            }
        }
        QCOMPARE(found, QStringList());
    }
};

QTEST_GUILESS_MAIN(SeparatorsTest)
#include "test_separators.moc"
