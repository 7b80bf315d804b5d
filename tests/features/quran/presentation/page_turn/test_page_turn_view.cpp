#include "features/quran/presentation/page_turn/page_turn_view.h"

#include "core/ui/motion.h"
#include "features/quran/presentation/page_turn/page_turn_paint.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>

using namespace velu;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 600;

QColor pageColour(int page)
{
    return QColor::fromHsv((page * 67) % 360, 200, 230);
}

// Pages that are plain colour fields, so a grab tells them apart.
QWidget* colourPage(int page, QWidget* parent)
{
    auto* label = new QLabel(QString::number(page), parent);
    label->setObjectName(QStringLiteral("content"));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, pageColour(page));
    label->setPalette(palette);
    return label;
}

// What a view reported, in order: "turn" and "page N".
struct Reports {
    QStringList log;
    int turns() const { return int(log.count(QStringLiteral("turn"))); }
    QStringList pages() const { return log.filter(QStringLiteral("page")); }
};

std::unique_ptr<PageTurnView> makeView(int page, const std::shared_ptr<Reports>& reports)
{
    auto view = std::make_unique<PageTurnView>(page, 604, colourPage);
    view->setObjectName(QStringLiteral("mushaf-pages"));
    view->setOnTurn([reports] { reports->log.append(QStringLiteral("turn")); });
    view->setOnPageChanged([reports](int n) { reports->log.append(QStringLiteral("page %1").arg(n)); });
    view->resize(kWidth, kHeight);
    view->show();
    return view;
}

// One pointer step: x as a fraction of the width, at a time in milliseconds.
struct Step {
    double x;
    qint64 time;
};

void send(QWidget* target, QEvent::Type type, QPointF local, qint64 time, Qt::MouseButtons buttons)
{
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    event.setTimestamp(ulong(time));
    QApplication::sendEvent(target, &event);
}

// Press on the page under the pointer (it passes the press up to the view),
// then moves and the release go to the view, which holds the pointer.
void gesture(PageTurnView* view, const QList<Step>& steps, double y = 300, double yEnd = 300)
{
    const QPointF start(steps.first().x * kWidth, y);
    QWidget* under = view->childAt(start.toPoint());
    QWidget* target = under ? under : view;
    send(target, QEvent::MouseButtonPress, target->mapFrom(view, start.toPoint()), steps.first().time, Qt::LeftButton);
    for (qsizetype i = 1; i < steps.size(); ++i) {
        const double fraction = double(i) / double(steps.size() - 1);
        const QPointF at(steps[i].x * kWidth, y + (yEnd - y) * fraction);
        if (i + 1 < steps.size())
            send(view, QEvent::MouseMove, at, steps[i].time, Qt::LeftButton);
        else
            send(view, QEvent::MouseButtonRelease, at, steps[i].time, Qt::NoButton);
    }
}

// Evenly timed steps from `from` to `to` over `ms`, with a release at the end.
QList<Step> sweep(double from, double to, qint64 ms, int count = 10)
{
    QList<Step> steps;
    for (int i = 0; i <= count; ++i)
        steps.append({from + (to - from) * i / count, 1000 + ms * i / count});
    steps.append({to, 1000 + ms + 1});
    return steps;
}

QList<Step> tapAt(double x)
{
    return {{x, 1000}, {x, 1080}};
}

int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

}  // namespace

Q_DECLARE_METATYPE(QList<Step>)

class PageTurnViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { setReducedMotion(true); }

    // Drags, flings and taps by real pointer events, with reduced motion: a
    // turn completes at once and reports the sound before the page.
    void gestures_data();
    void gestures();
    // Mid-turn the view paints grabbed pixmaps of both pages, not the live one;
    // a fall-back restores the live page and drops the neighbour.
    void paintsPixmapsMidTurn();
    // With motion, the page is reported once the animation has ended; input
    // and outside pages are ignored meanwhile.
    void settlesOverTime();
    // A view removed while settling reports nothing.
    void removedWhileSettling();
    // A page from outside is shown at once; only the shown page stays built.
    void pageFromOutside();
    // A frame paints only what changes (the page below beside the leaf, its
    // shade straight): it looks as the whole frame painted as the turn is
    // told, layer over layer, does.
    void framesMatchWholePainting_data();
    void framesMatchWholePainting();
};

void PageTurnViewTest::framesMatchWholePainting_data()
{
    QTest::addColumn<double>("value");
    for (double v : {0.02, 0.1, 0.25, 0.4, 0.5, 0.6, 0.9, -0.1, -0.5, -0.75, -0.98})
        QTest::addRow("%g", v) << v;
}

void PageTurnViewTest::framesMatchWholePainting()
{
    QFETCH(double, value);
    const auto reports = std::make_shared<Reports>();
    const auto view = makeView(10, reports);
    view->setPaperColor(QColor(250, 244, 230));
    const QSize size(kWidth, kHeight);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&frame);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        view->paintTurn(p, value);
    }
    // Layer over layer: the paper, the page below, the spine shadow, the leaf
    // (its back past the half) through the perspective with its shade.
    const int under = value > 0 ? 11 : 10;
    const int leafPage = value > 0 ? 10 : 9;
    const double t = value > 0 ? value : value + 1;
    const auto grabbed = [size](int page) {
        const std::unique_ptr<QWidget> widget(colourPage(page, nullptr));
        widget->resize(size);
        return widget->grab();
    };
    const QPixmap below = grabbed(under);
    const QPixmap front = grabbed(leafPage);
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&whole);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area(QPointF(0, 0), QSizeF(size));
        p.fillRect(area, view->paperColor());
        p.drawPixmap(area, below, QRectF(below.rect()));
        paintSpineShadow(p, t, area);
        const double s = 0.28 * std::sin(t * std::numbers::pi);
        const bool pastHalf = t > 0.5;
        p.setTransform(leafTransform(t, area.size()));
        const QPixmap leaf = pastHalf ? leafBack(front, view->paperColor()) : front;
        p.drawPixmap(area, leaf, QRectF(leaf.rect()));
        QLinearGradient shade(pastHalf ? area.topRight() : area.topLeft(), pastHalf ? area.topLeft() : area.topRight());
        shade.setColorAt(0, QColor(0, 0, 0, int(std::lround(255 * 0.4 * s))));
        shade.setColorAt(1, QColor(0, 0, 0, int(std::lround(255 * s))));
        p.fillRect(area, shade);
    }
    int worst = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            worst = std::max(worst, distance(frame.pixelColor(x, y), whole.pixelColor(x, y)));
    }
    // The straight shade's stops round to within a step a channel of the gradient's own.
    QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
}

void PageTurnViewTest::gestures_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("log");

    const QStringList none;
    const auto turned = [](int page) {
        return QStringList{QStringLiteral("turn"), QStringLiteral("page %1").arg(page)};
    };
    // 0.3 widths in 400 ms: below fling speed, past a quarter.
    QTest::newRow("slow drag right 30%") << 10 << sweep(0.3, 0.6, 400) << turned(11);
    QTest::newRow("slow drag right 20% falls back") << 10 << sweep(0.3, 0.5, 400) << none;
    QTest::newRow("fling right 20%") << 10 << sweep(0.3, 0.5, 100) << turned(11);
    QTest::newRow("slow drag left 30%") << 10 << sweep(0.7, 0.4, 400) << turned(9);
    QTest::newRow("fling left 15%") << 10 << sweep(0.7, 0.55, 60) << turned(9);
    QTest::newRow("fling left on page 1") << 1 << sweep(0.7, 0.3, 60) << none;
    QTest::newRow("drag right on the last page") << 604 << sweep(0.2, 0.8, 300) << none;
    QTest::newRow("drag left on the last page") << 604 << sweep(0.8, 0.2, 300) << turned(603);
    QTest::newRow("forward, pulled back past flat")
        << 10 << QList<Step>{{0.5, 0}, {0.6, 100}, {0.2, 400}, {0.2, 500}} << turned(9);
    QTest::newRow("tap at 17%") << 10 << tapAt(0.17) << turned(11);
    QTest::newRow("tap at 50%") << 10 << tapAt(0.5) << none;
    QTest::newRow("tap at 83%") << 10 << tapAt(0.83) << turned(9);
    QTest::newRow("tap at 83% on page 1") << 1 << tapAt(0.83) << none;
    QTest::newRow("tap at 17% on the last page") << 604 << tapAt(0.17) << none;
    QTest::newRow("wobble within the slop is a tap")
        << 10 << QList<Step>{{0.1, 0}, {0.105, 20}, {0.1, 40}} << turned(11);
}

void PageTurnViewTest::gestures()
{
    QFETCH(int, page);
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, log);
    const auto reports = std::make_shared<Reports>();
    const auto view = makeView(page, reports);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    gesture(view.get(), steps);
    QCOMPARE(reports->log, log);
    const int shown = log.isEmpty() ? page : log.last().mid(5).toInt();
    QCOMPARE(view->shownPage(), shown);
    QCOMPARE(view->turnValue(), 0.0);
    QVERIFY(!view->isSettling());
    QVERIFY(view->pageWidget(shown));
    QVERIFY(view->pageWidget(shown)->isVisible());
    QVERIFY(!view->pageWidget(shown - 1));
    QVERIFY(!view->pageWidget(shown + 1));
}

void PageTurnViewTest::paintsPixmapsMidTurn()
{
    setReducedMotion(false);
    const auto reports = std::make_shared<Reports>();
    const auto view = makeView(10, reports);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Drag a fifth to the right and hold it there.
    const QPointF start(0.3 * kWidth, 300);
    send(view->childAt(start.toPoint()), QEvent::MouseButtonPress, start, 1000, Qt::LeftButton);
    send(view.get(), QEvent::MouseMove, QPointF(0.5 * kWidth, 300), 1400, Qt::LeftButton);
    QCOMPARE(view->turnValue(), 0.2);
    QVERIFY(!view->pageWidget(10)->isVisible());
    QVERIFY(!view->pageWidget(11)->isVisible());

    const QImage frame = view->grab().toImage();
    // Left of the leaf (which reaches x ≈ 23 at a fifth of a turn): the next page.
    QVERIFY(distance(frame.pixelColor(10, 100), pageColour(11)) <= 6);
    // On the leaf: the current page, shaded.
    const QColor onLeaf = frame.pixelColor(300, 100);
    QVERIFY(distance(onLeaf, pageColour(10)) < distance(onLeaf, pageColour(11)));
    QVERIFY(onLeaf.value() < pageColour(10).value());

    // Released slowly: falls back, the live page returns, the neighbour goes.
    send(view.get(), QEvent::MouseMove, QPointF(0.5 * kWidth, 300), 1500, Qt::LeftButton);
    send(view.get(), QEvent::MouseButtonRelease, QPointF(0.5 * kWidth, 300), 1600, Qt::NoButton);
    QVERIFY(view->isSettling());
    QTRY_VERIFY(!view->isSettling());
    QCOMPARE(view->shownPage(), 10);
    QVERIFY(reports->log.isEmpty());
    QVERIFY(view->pageWidget(10)->isVisible());
    QVERIFY(!view->pageWidget(11));
}

void PageTurnViewTest::settlesOverTime()
{
    setReducedMotion(false);
    const auto reports = std::make_shared<Reports>();
    const auto view = makeView(10, reports);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    gesture(view.get(), tapAt(0.1));
    QCOMPARE(reports->log, QStringList{QStringLiteral("turn")});
    QVERIFY(view->isSettling());
    // Ignored while settling: another tap, a drag and a page from outside.
    gesture(view.get(), tapAt(0.9));
    gesture(view.get(), sweep(0.2, 0.9, 100));
    view->setPage(50);
    QCOMPARE(reports->turns(), 1);
    QTRY_COMPARE(reports->log, (QStringList{QStringLiteral("turn"), QStringLiteral("page 11")}));
    QCOMPARE(view->shownPage(), 11);
    QVERIFY(!view->isSettling());
}

void PageTurnViewTest::removedWhileSettling()
{
    setReducedMotion(false);
    const auto removed = std::make_shared<Reports>();
    const auto kept = std::make_shared<Reports>();
    auto first = makeView(10, removed);
    const auto second = makeView(10, kept);
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    gesture(first.get(), tapAt(0.1));
    gesture(second.get(), tapAt(0.1));
    QVERIFY(first->isSettling());
    first.reset();
    // The kept view's turn ends no earlier than the removed one's would have.
    QTRY_COMPARE(kept->pages(), QStringList{QStringLiteral("page 11")});
    QCoreApplication::processEvents();
    QCOMPARE(removed->log, QStringList{QStringLiteral("turn")});
}

void PageTurnViewTest::pageFromOutside()
{
    const auto reports = std::make_shared<Reports>();
    const auto view = makeView(10, reports);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->setPage(42);
    QCOMPARE(view->shownPage(), 42);
    QVERIFY(reports->log.isEmpty());
    QVERIFY(view->pageWidget(42)->isVisible());
    QVERIFY(!view->pageWidget(10));
    QTRY_COMPARE(view->findChildren<QLabel*>(QStringLiteral("content")).size(), 1);
    QVERIFY(view->findChild<QWidget*>(QStringLiteral("turn-page-42")));
    // The next turn starts from the new page.
    gesture(view.get(), tapAt(0.83));
    QCOMPARE(view->shownPage(), 41);
    QTRY_COMPARE(view->findChildren<QLabel*>(QStringLiteral("content")).size(), 1);
}

QTEST_MAIN(PageTurnViewTest)
#include "test_page_turn_view.moc"
