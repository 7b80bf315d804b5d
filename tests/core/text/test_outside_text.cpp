// Text from a server shown among the program's own: its controls gone, its
// directional marks kept from reaching past it.
#include "core/text/outside_text.h"

#include <QFont>
#include <QTest>
#include <QTextLayout>

#include <algorithm>

using namespace velu;

namespace {

const QChar kRlo(0x202E);
const QChar kRle(0x202B);
const QChar kPdf(0x202C);
const QChar kRli(0x2067);
const QChar kFsi(0x2068);
const QChar kPdi(0x2069);

// The x of each cursor position of `line`'s text, laid out on one line in `direction`.
QList<qreal> cursorXs(const QString& line, Qt::LayoutDirection direction)
{
    QTextLayout layout(line, QFont());
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    row.setLineWidth(100000);
    layout.endLayout();
    QList<qreal> xs;
    for (int i = 0; i <= line.size(); ++i)
        xs << row.cursorToX(i);
    return xs;
}

// Whether `before`, the outside text, then `after` read in order in a line of
// `direction`: the program's own text a step further in the reading direction
// at every character, and the outside text wholly between its two parts. Only
// cursor positions between two characters of one part are compared: one at a
// part's edge may stand at either end of the neighbouring run.
bool keepsOrder(const QString& before, const QString& outside, const QString& after, Qt::LayoutDirection direction)
{
    const QList<qreal> xs = cursorXs(before + outside + after, direction);
    const qreal sign = direction == Qt::LeftToRight ? 1 : -1;
    // The positions strictly inside [from, to), as distances in the reading direction.
    auto inside = [&](qsizetype from, qsizetype to) {
        QList<qreal> out;
        for (qsizetype i = from + 1; i < to; ++i)
            out << sign * xs[i];
        return out;
    };
    const qsizetype start = before.size();
    const qsizetype end = start + outside.size();
    const QList<qreal> own1 = inside(0, start);
    const QList<qreal> theirs = inside(start, end);
    const QList<qreal> own2 = inside(end, xs.size() - 1);
    auto ascending = [](const QList<qreal>& d) {
        for (qsizetype i = 1; i < d.size(); ++i) {
            if (d[i] <= d[i - 1])
                return false;
        }
        return true;
    };
    constexpr qreal kSlack = 0.5;
    const auto [theirFirst, theirLast] = std::minmax_element(theirs.cbegin(), theirs.cend());
    return ascending(own1) && ascending(own2) && own1.last() <= *theirFirst + kSlack
           && *theirLast <= own2.first() + kSlack;
}

}  // namespace

class OutsideTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("isolated");
        const QString fsi(kFsi);
        const QString pdi(kPdi);
        QTest::newRow("plain") << "Sahih"
                               << "Sahih" << fsi + "Sahih" + pdi;
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("controls") << QString(
            "a\x01"
            "b\x07\x1b[0m\r\x7f") << QString("ab[0m\x7f")
                                  << fsi + QString("ab[0m\x7f") + pdi;
        QTest::newRow("tab and line feed kept") << "a\tb\nc"
                                                << "a\tb\nc" << fsi + "a\tb" + pdi + "\n" + fsi + "c" + pdi;
        QTest::newRow("unclosed override") << "x" + QString(kRlo) + "y"
                                           << "x" + QString(kRlo) + "y" + kPdf << fsi + "x" + kRlo + "y" + kPdf + pdi;
        QTest::newRow("closed per line") << QString(kRle) + "a\nb" << QString(kRle) + "a" + kPdf + "\nb"
                                         << fsi + kRle + "a" + kPdf + pdi + "\n" + fsi + "b" + pdi;
        QTest::newRow("stray closers go")
            << QString(kPdi) + "a" + kPdf + kRlo << "a" + QString(kRlo) + kPdf << fsi + "a" + kRlo + kPdf + pdi;
        QTest::newRow("isolate closes what opened in it")
            << QString(kRli) + kRlo + "a" + kPdi + "b" << QString(kRli) + kRlo + "a" + kPdi + "b"
            << fsi + kRli + kRlo + "a" + kPdi + "b" + pdi;
        QTest::newRow("unclosed isolate")
            << QString(kRli) + "a" << QString(kRli) + "a" + kPdi << fsi + kRli + "a" + kPdi + pdi;
        QTest::newRow("paragraph separator")
            << QString("a") + kRlo + QChar(0x2029) + "b" << QString("a") + kRlo + kPdf + QChar(0x2029) + "b"
            << fsi + "a" + kRlo + kPdf + pdi + QChar(0x2029) + fsi + "b" + pdi;
    }
    void cleans()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, isolated);
        QCOMPARE(outsideText(text), shown);
        QCOMPARE(isolatedOutsideText(text), isolated);
        QCOMPARE(outsideText(shown), shown);
    }

    // The program's own text around an outside title keeps its order in
    // either direction, whatever marks the title holds.
    void ownTextKeepsItsOrder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("unclosed override") << "Evil" + QString(kRlo) + " title\x07";
        QTest::newRow("override in embedding") << QString(kRle) + "Evil" + kRlo + " title";
        QTest::newRow("stray isolate end") << "Evil" + QString(kPdi) + kRlo + " title";
        QTest::newRow("unclosed isolate") << "Evil" + QString(kRli) + " title\x01";
        QTest::newRow("right to left") << QString::fromUtf8("ترجمہ") + kRlo + "abc";
    }
    void ownTextKeepsItsOrder()
    {
        QFETCH(QString, title);
        const QString shown = isolatedOutsideText(title);
        QVERIFY(keepsOrder("Source: ", shown, ", version 4, by the maker", Qt::LeftToRight));
        QVERIFY(
            keepsOrder(QString::fromUtf8("ماخذ: "), shown, QString::fromUtf8("، ورژن چار، ادارہ"), Qt::RightToLeft));
    }

    // The check above sees the fault: the title as received turns the line around.
    void receivedTitleTurnsTheLine()
    {
        const QString title = "Evil" + QString(kRlo) + " title";
        QVERIFY(!keepsOrder("Source: ", title, ", version 4, by the maker", Qt::LeftToRight));
        QVERIFY(
            !keepsOrder(QString::fromUtf8("ماخذ: "), title, QString::fromUtf8("، ورژن چار، ادارہ"), Qt::RightToLeft));
    }
};

QTEST_MAIN(OutsideTextTest)
#include "test_outside_text.moc"
