#include "core/ui/lazy_list_view.h"

#include "core/ui/keyboard_focus.h"
#include "core/ui/motion.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace velu {
namespace {

// Items are built this far beyond each edge of the view (as a share of its
// height), so a wheel step mostly moves widgets that already exist.
constexpr qreal kOverscan = 0.5;
constexpr qreal kFallbackHeight = 120;

// The toolkit's standard "ease": cubic Bézier (0.25, 0.1) (0.25, 1).
QEasingCurve easeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// The shown widget that takes the focus named `name`: a built item or a part of one.
QWidget* shownNamed(const QHash<int, QPointer<QWidget>>& items, const QString& name)
{
    for (const QPointer<QWidget>& item : items) {
        if (!item)
            continue;
        QWidget* w = item->objectName() == name ? item.data() : item->findChild<QWidget*>(name);
        if (w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

}  // namespace

LazyListView::LazyListView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It holds the focus while no item it shows takes it.
    setFocusPolicy(Qt::StrongFocus);
    readAsBody(this);
    viewport()->setAutoFillBackground(false);
    m_scrollEnd.setSingleShot(true);
    m_scrollEnd.setInterval(kScrollEndDelayMs);
    connect(&m_scrollEnd, &QTimer::timeout, this, &LazyListView::scrollEnded);
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(kWheelStep);
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_updatingBar)
            onBarValue(value);
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
        m_scrollEnd.stop();
        updateBar();
        Q_EMIT scrollEnded();
    });
    // Tab moves the focus through the built items: the one it reaches comes
    // into the view, which builds the next ones for the next Tab.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && viewport()->isAncestorOf(now))
            revealItemOf(now);
    });
}

LazyListView::~LazyListView() = default;

void LazyListView::setItems(int count, ItemFactory factory, int anchor)
{
    stopAnimation();
    m_scrollEnd.stop();
    // A row that holds the focus is deleted only once the focus has moved to
    // the new row of its name, or to the list: deleted first, it would pass
    // the focus on down the window's chain, out of the list.
    QWidget* focus = window()->focusWidget();
    const bool focusInside = focus && viewport()->isAncestorOf(focus);
    const QString focusName = focusInside ? focus->objectName() : QString();
    const QHash<int, QPointer<QWidget>> old = std::exchange(m_widgets, {});
    m_order.clear();
    m_nextOrder = 0;
    m_heights.clear();
    m_placed.clear();
    m_count = std::max(0, count);
    m_factory = std::move(factory);
    m_anchor = std::clamp(anchor, 0, std::max(0, m_count - 1));
    m_anchorOffset = 0;
    m_laidOutOnce = false;
    if (focusInside) {
        // Shown, so at its real size: the new rows are built now.
        relayout();
        QWidget* heir = focusName.isEmpty() ? nullptr : shownNamed(m_widgets, focusName);
        if (heir)
            heir->setFocus(Qt::OtherFocusReason);
        if (!heir || window()->focusWidget() != heir)
            setFocus(Qt::OtherFocusReason);
    } else {
        // Laid out on the next turn: a list just put into a layout has its real
        // size only then, and measuring at the interim size would waste the work.
        queueRelayout();
    }
    for (const auto& w : old)
        delete w.data();
}

void LazyListView::queueRelayout()
{
    if (m_relayoutQueued)
        return;
    m_relayoutQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_relayoutQueued)
                relayout();
        },
        Qt::QueuedConnection);
}

QWidget* LazyListView::itemWidget(int index) const
{
    return m_widgets.value(index).data();
}

QVector<int> LazyListView::laidOutItems() const
{
    QVector<int> items;
    items.reserve(int(m_placed.size()));
    for (const auto& [index, placed] : m_placed)
        items.push_back(index);
    return items;
}

std::optional<qreal> LazyListView::itemTop(int index) const
{
    const auto it = m_placed.find(index);
    if (it == m_placed.end())
        return std::nullopt;
    return it->second.top;
}

qint64 LazyListView::buildOrder(int index) const
{
    return m_order.value(index, -1);
}

QWidget* LazyListView::ensureBuilt(int index)
{
    if (QWidget* w = m_widgets.value(index))
        return w;
    QWidget* w = m_factory ? m_factory(index, viewport()) : nullptr;
    if (!w)
        w = new QWidget(viewport());
    w->setParent(viewport());
    w->hide();
    w->installEventFilter(this);
    m_widgets.insert(index, w);
    m_order.insert(index, m_nextOrder++);
    Q_EMIT itemBuilt(index, w);
    return w;
}

QVector<qreal>& LazyListView::heightsAtWidth()
{
    QVector<qreal>& heights = m_heights[viewport()->width()];
    if (heights.size() != m_count)
        heights = QVector<qreal>(m_count, -1);
    return heights;
}

qreal LazyListView::itemHeight(int index)
{
    QVector<qreal>& heights = heightsAtWidth();
    if (heights[index] >= 0)
        return heights[index];
    QWidget* w = ensureBuilt(index);
    const int width = viewport()->width();
    const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    heights[index] = std::max(0, h);
    return heights[index];
}

qreal LazyListView::averageHeight()
{
    const QVector<qreal>& heights = heightsAtWidth();
    qreal sum = 0;
    int known = 0;
    for (qreal h : heights) {
        if (h >= 0) {
            sum += h;
            ++known;
        }
    }
    return known ? sum / known : kFallbackHeight;
}

qreal LazyListView::estimatedHeight(int index)
{
    const qreal h = heightsAtWidth()[index];
    return h >= 0 ? h : averageHeight();
}

qreal LazyListView::estimatedTotal()
{
    const QVector<qreal>& heights = heightsAtWidth();
    const qreal average = averageHeight();
    qreal total = 0;
    for (qreal h : heights)
        total += h >= 0 ? h : average;
    return total;
}

qreal LazyListView::estimatedPosition()
{
    if (m_count == 0)
        return 0;
    const QVector<qreal>& heights = heightsAtWidth();
    const qreal average = averageHeight();
    qreal above = 0;
    for (int i = 0; i < m_anchor; ++i)
        above += heights[i] >= 0 ? heights[i] : average;
    return above - m_anchorOffset;
}

void LazyListView::layoutPass()
{
    m_placed.clear();
    if (m_count == 0 || viewport()->width() <= 0)
        return;
    const qreal viewHeight = viewport()->height();
    const qreal over = viewHeight * kOverscan;
    // Downwards from the anchor to below the view.
    qreal y = m_anchorOffset;
    for (int i = m_anchor; i < m_count && y < viewHeight + over; ++i) {
        const qreal h = itemHeight(i);
        m_placed[i] = {y, h};
        y += h;
    }
    // Upwards from the anchor to above the view.
    y = m_anchorOffset;
    for (int i = m_anchor - 1; i >= 0 && y > -over; --i) {
        const qreal h = itemHeight(i);
        y -= h;
        m_placed[i] = {y, h};
    }
}

void LazyListView::relayout()
{
    m_relayoutQueued = false;
    m_laidOutOnce = true;
    layoutPass();
    // Nothing above the first item.
    if (!m_placed.empty() && m_placed.begin()->first == 0 && m_placed.begin()->second.top > 0) {
        const qreal shift = m_placed.begin()->second.top;
        m_anchorOffset -= shift;
        layoutPass();
    }
    // The anchor becomes the first item that reaches into the view.
    for (const auto& [index, placed] : m_placed) {
        if (placed.top + placed.height > 0 || index == m_count - 1) {
            m_anchor = index;
            m_anchorOffset = placed.top;
            break;
        }
    }
    placeWidgets();
    updateBar();
    Q_EMIT laidOut();
}

void LazyListView::placeWidgets()
{
    const int width = viewport()->width();
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        QWidget* w = it.value();
        if (!w)
            continue;
        const auto placed = m_placed.find(it.key());
        if (placed == m_placed.end()) {
            if (m_keptItem && (w == m_keptItem || w->isAncestorOf(m_keptItem)))
                w->move(0, -w->height() - viewport()->height());
            else if (w->isVisible())
                w->hide();
            continue;
        }
        const QRect geometry(0, int(std::lround(placed->second.top)), width, int(std::lround(placed->second.height)));
        if (w->geometry() != geometry)
            w->setGeometry(geometry);
        if (!w->isVisible())
            w->show();
    }
}

void LazyListView::updateBar()
{
    QScrollBar* bar = verticalScrollBar();
    if (bar->isSliderDown())
        return;  // the drag owns the slider's position
    const int viewHeight = viewport()->height();
    const qreal total = estimatedTotal();
    const int maximum = std::max(0, int(std::lround(total - viewHeight)));
    m_updatingBar = true;
    bar->setPageStep(std::max(1, viewHeight));
    bar->setRange(0, maximum);
    m_barValue = std::clamp(int(std::lround(estimatedPosition())), 0, maximum);
    bar->setValue(m_barValue);
    m_updatingBar = false;
}

void LazyListView::scrollContentsBy(int, int)
{
    // Positions follow the anchor, not the bar; see onBarValue.
}

void LazyListView::onBarValue(int value)
{
    QScrollBar* bar = verticalScrollBar();
    const int previous = m_barValue;
    m_barValue = value;
    if (m_count == 0)
        return;
    stopAnimation();
    if (!bar->isSliderDown() && std::abs(value - previous) < viewport()->height()) {
        // An arrow or a page of the bar: a relative move keeps the content steady.
        scrollBy(value - previous);
        restartScrollEnd();
        return;
    }
    // A drag or a long jump: the item at that share of the estimated content.
    const QVector<qreal>& heights = heightsAtWidth();
    const qreal average = averageHeight();
    qreal start = 0;
    int index = 0;
    for (; index < m_count - 1; ++index) {
        const qreal h = heights[index] >= 0 ? heights[index] : average;
        if (start + h > value)
            break;
        start += h;
    }
    const qreal estimate = estimatedHeight(index);
    const qreal fraction = estimate > 0 ? (value - start) / estimate : 0;
    m_anchor = index;
    m_anchorOffset = -fraction * itemHeight(index);
    relayout();
    if (!bar->isSliderDown())
        restartScrollEnd();
}

void LazyListView::scrollToItem(int index, qreal offset)
{
    if (m_count == 0)
        return;
    stopAnimation();
    m_anchor = std::clamp(index, 0, m_count - 1);
    m_anchorOffset = offset;
    relayout();
}

void LazyListView::scrollToEnd()
{
    if (m_count == 0)
        return;
    const int last = m_count - 1;
    scrollToItem(last, std::min<qreal>(0, viewport()->height() - itemHeight(last)));
}

void LazyListView::revealItemOf(QWidget* widget)
{
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        QWidget* item = it.value();
        if (!item || (item != widget && !item->isAncestorOf(widget)))
            continue;
        const std::optional<qreal> top = itemTop(it.key());
        if (!top)
            return;
        const qreal bottom = *top + item->height();
        if (*top < 0)
            scrollBy(*top);
        else if (bottom > viewport()->height())
            scrollBy(std::min(*top, bottom - viewport()->height()));
        return;
    }
}

void LazyListView::scrollBy(qreal dy)
{
    if (m_count == 0 || dy == 0)
        return;
    m_anchorOffset -= dy;
    relayout();
    if (dy > 0) {
        // Towards the end: stop at the last item's bottom edge, but leave the
        // blank space that was already there (a late item opened at the top).
        const auto last = m_placed.find(m_count - 1);
        if (last != m_placed.end()) {
            const qreal gap = viewport()->height() - (last->second.top + last->second.height);
            if (gap > 0) {
                m_anchorOffset += std::min(gap, dy);
                relayout();
            }
        }
    }
}

bool LazyListView::animateToItem(int index, qreal alignment, int durationMs)
{
    const auto top = itemTop(index);
    if (!top)
        return false;
    stopAnimation();
    const qreal height = m_placed[index].height;
    const qreal target = alignment * (viewport()->height() - height);
    const qreal distance = *top - target;
    const int duration = motionDuration(durationMs);
    if (duration <= 0 || std::abs(distance) < 0.5) {
        scrollBy(distance);
        Q_EMIT scrollEnded();
        return true;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(distance);
    animation->setDuration(duration);
    animation->setEasingCurve(easeCurve());
    auto applied = std::make_shared<qreal>(0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, applied](const QVariant& v) {
        const qreal to = v.toReal();
        const qreal step = to - *applied;
        *applied = to;
        m_anchorOffset -= step;
        relayout();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] { Q_EMIT scrollEnded(); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

bool LazyListView::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void LazyListView::stopAnimation()
{
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
    }
}

void LazyListView::restartScrollEnd()
{
    m_scrollEnd.start();
}

void LazyListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Keep the anchor item where it was; heights come from the new width's cache.
    if (m_laidOutOnce)
        relayout();
    else
        queueRelayout();
}

void LazyListView::wheelEvent(QWheelEvent* event)
{
    qreal dy = 0;
    if (!event->pixelDelta().isNull())
        dy = -event->pixelDelta().y();
    else
        dy = -event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * kWheelStep;
    if (dy == 0) {
        event->ignore();
        return;
    }
    stopAnimation();
    scrollKeepingFocus([this, dy] { scrollBy(dy); }, dy > 0 ? ShownEnd::first : ShownEnd::last);
    restartScrollEnd();
    event->accept();
}

void LazyListView::keyPressEvent(QKeyEvent* event)
{
    const qreal page = viewport()->height() * 0.9;
    qreal dy = 0;
    switch (event->key()) {
    case Qt::Key_Down:
        dy = kWheelStep * 2;
        break;
    case Qt::Key_Up:
        dy = -kWheelStep * 2;
        break;
    case Qt::Key_PageDown:
        dy = page;
        break;
    case Qt::Key_PageUp:
        dy = -page;
        break;
    case Qt::Key_Home:
        scrollKeepingFocus([this] { scrollToItem(0); }, ShownEnd::first);
        restartScrollEnd();
        return;
    case Qt::Key_End:
        scrollKeepingFocus([this] { scrollToEnd(); }, ShownEnd::last);
        restartScrollEnd();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    stopAnimation();
    // Reading on from the top of what shows, or back from its bottom.
    scrollKeepingFocus([this, dy] { scrollBy(dy); }, dy > 0 ? ShownEnd::first : ShownEnd::last);
    restartScrollEnd();
}

void LazyListView::scrollKeepingFocus(const std::function<void()>& scroll, ShownEnd end)
{
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (!focus || !viewport()->isAncestorOf(focus)) {
        scroll();
        return;
    }
    // The focused item stays built and shown (out of the view) until the
    // focus has moved on: hidden, it would pass the focus to the next widget
    // of the chain, whose item the view would then scroll back to.
    m_keptItem = focus;
    scroll();
    m_keptItem = nullptr;
    keepFocusInView(viewport(), viewport(), end);
    // No item in the view takes the focus: the list holds it.
    if (focus && QApplication::focusWidget() == focus && focus->visibleRegion().isEmpty())
        setFocus(Qt::OtherFocusReason);
    placeWidgets();
}

bool LazyListView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType())
        itemChanged(static_cast<QWidget*>(watched));
    return QAbstractScrollArea::eventFilter(watched, event);
}

void LazyListView::itemChanged(QWidget* item)
{
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        if (it.value() != item)
            continue;
        for (auto& [width, heights] : m_heights) {
            if (it.key() < heights.size())
                heights[it.key()] = -1;
        }
        // Once per turn, however many items changed.
        queueRelayout();
        return;
    }
}

}  // namespace velu
