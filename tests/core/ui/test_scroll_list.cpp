// The kit's scrolling lists: named and padded as asked, under their rows
// either the window's colour or what lies behind the list; Home, End and the
// page keys leave the focus on a row they show.
#include "core/ui/lazy_list_view.h"
#include "core/ui/scroll_list.h"
#include "core/ui/theme/palette_theme.h"
#include "support/list_keys.h"
#include "support/screen_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

// A row of a test list: a focusable button 40 high.
QPushButton* makeRow(int i, QWidget* parent)
{
    auto* row = new QPushButton(QStringLiteral("Row %1").arg(i), parent);
    row->setObjectName(QStringLiteral("row-%1").arg(i));
    row->setFixedHeight(40);
    return row;
}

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

    // In a list of the kit, Home, End and the page keys on a focused row move
    // the list and the focus to a row it shows: the first after Home and Page
    // Down, the last after End and Page Up, so the next Tab goes on from there.
    void pageKeysKeepTheFocusShown()
    {
        QWidget window;
        window.resize(300, 400);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        QVBoxLayout* column = nullptr;
        QScrollArea* list = makeScrollList(&window, QStringLiteral("list"), 0, &column);
        outer->addWidget(list);
        for (int i = 0; i < 60; ++i)
            column->addWidget(makeRow(i, list->widget()));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->widget()->findChild<QWidget*>(QStringLiteral("row-0"))->setFocus(Qt::TabFocusReason);
        const QStringList faults = test::listKeyFaults(list->viewport(), list->widget(),
                                                       [list] { return qreal(list->verticalScrollBar()->value()); });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The same in the lazily built list, whose rows out of the view are hidden:
    // the focus moves to a shown row and the view does not jump back to the old one.
    void lazyListKeepsTheFocusShown()
    {
        QWidget window;
        window.resize(300, 400);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* list = new LazyListView(&window);
        outer->addWidget(list);
        list->setItems(200, [](int i, QWidget* parent) { return makeRow(i, parent); });
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(list->itemWidget(0));
        list->itemWidget(0)->setFocus(Qt::TabFocusReason);
        const QStringList faults =
            test::listKeyFaults(list->viewport(), list->viewport(), [list] { return list->estimatedPosition(); });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // New items while a row holds the focus: it passes to the new row of the
    // same name, else to the list, and never leaves the list on the way.
    void lazyListKeepsTheFocusOverNewItems_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("heir");
        QTest::newRow("the row listed again") << 50 << QStringLiteral("row-") << QStringLiteral("row-3");
        QTest::newRow("the row gone") << 50 << QStringLiteral("other-") << QStringLiteral("lazy");
        QTest::newRow("no rows") << 0 << QStringLiteral("row-") << QStringLiteral("lazy");
    }
    void lazyListKeepsTheFocusOverNewItems()
    {
        QFETCH(int, count);
        QFETCH(QString, prefix);
        QFETCH(QString, heir);
        QStringList wentTo;  // outlives the window, whose end moves the focus too
        QWidget window;
        window.resize(300, 400);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* list = new LazyListView(&window);
        list->setObjectName(QStringLiteral("lazy"));
        outer->addWidget(list);
        // After the list in the focus chain, where a deleted focused row would send the focus.
        outer->addWidget(new QPushButton(QStringLiteral("After"), &window));
        list->setItems(200, [](int i, QWidget* parent) { return makeRow(i, parent); });
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(list->itemWidget(3));
        QPointer<QWidget> old = list->itemWidget(3);
        old->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), old.data());
        connect(qApp, &QApplication::focusChanged, list,
                [&](QWidget*, QWidget* now) { wentTo << (now ? now->objectName() : QStringLiteral("none")); });
        // The same row one place up, or rows of other names.
        list->setItems(count, [prefix](int i, QWidget* parent) {
            QPushButton* row = makeRow(i + 1, parent);
            row->setObjectName(prefix + QString::number(i + 1));
            return row;
        });
        QVERIFY(!old);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), heir);
        QCOMPARE(wentTo, QStringList{heir});
        if (count == 0 || heir == list->objectName())
            return;
        // The next Tab goes on from the new row to the row after it.
        QCOMPARE(QApplication::focusWidget(), list->itemWidget(2));
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), prefix + QStringLiteral("4"));
    }
};

QTEST_MAIN(ScrollListTest)
#include "test_scroll_list.moc"
