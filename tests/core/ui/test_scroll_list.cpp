// The kit's scrolling list: named and padded as asked, and under its rows
// either the window's colour or what lies behind the list.
#include "core/theme/palette_theme.h"
#include "core/ui/scroll_list.h"
#include "support/screen_fixture.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace velu;

namespace {

// A surface in a colour of its own, as a card under a sheet's list.
class Surface : public QWidget {
public:
    explicit Surface(QColor colour) : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

const QColor kCard(200, 40, 90);

}  // namespace

Q_DECLARE_METATYPE(QMargins)
Q_DECLARE_METATYPE(velu::ScrollBackground)

class ScrollListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(QLocale(QLocale::English), PaletteKind::beige); }

    // The area and its content carry the key (nothing for an empty one); the
    // column has the margins, no spacing, and lives in the area's content.
    void namesAndMargins_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("keyed, uneven margins") << QStringLiteral("plans") << QMargins(16, 12, 16, 24);
        QTest::newRow("unnamed, no margins") << QString() << QMargins();
    }
    void namesAndMargins()
    {
        QFETCH(QString, key);
        QFETCH(QMargins, margins);
        QWidget host;
        QVBoxLayout* column = nullptr;
        QScrollArea* list = makeScrollList(&host, key, margins, &column);
        QCOMPARE(list->objectName(), key);
        QCOMPARE(list->widget()->objectName(), key.isEmpty() ? QString() : key + QStringLiteral("-content"));
        QCOMPARE(column->parentWidget(), list->widget());
        QCOMPARE(column->contentsMargins(), margins);
        QCOMPARE(column->spacing(), 0);
        QCOMPARE(list->frameShape(), QFrame::NoFrame);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(list->widgetResizable());
    }

    // Under the rows lies the window's colour, or the surface behind the list
    // (the content's fill, which the area turns on, is off again).
    void background_data()
    {
        QTest::addColumn<ScrollBackground>("background");
        QTest::addColumn<bool>("showsSurface");
        QTest::newRow("window") << ScrollBackground::window << false;
        QTest::newRow("see through") << ScrollBackground::seeThrough << true;
    }
    void background()
    {
        QFETCH(ScrollBackground, background);
        QFETCH(bool, showsSurface);
        Surface surface(kCard);
        auto* outer = new QVBoxLayout(&surface);
        outer->setContentsMargins(0, 0, 0, 0);
        QVBoxLayout* column = nullptr;
        outer->addWidget(makeScrollList(&surface, QStringLiteral("list"), QMargins(8, 8, 8, 8), &column, background));
        column->addWidget(new QLabel(QStringLiteral("A row")));
        column->addStretch(1);
        surface.resize(300, 200);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        const QColor under = surface.grab().toImage().pixelColor(150, 150);
        QCOMPARE(under, showsSurface ? kCard : paletteOf(&surface).background);
    }
};

QTEST_MAIN(ScrollListTest)
#include "test_scroll_list.moc"
