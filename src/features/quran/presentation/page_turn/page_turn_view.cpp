/*
 * Shows one live page at rest and swaps it for painted pixmaps while a leaf turns. Mouse and key
 * input goes to m_machine, and onValueChanged() follows the value: it fills the pixmap caches,
 * hides the live page and asks for a repaint. A turn accepted by the machine runs through
 * settle(), the animation and finishSettle(), which reports the new page and calls
 * showRestingPage() to return to a live widget. Painting only reads the caches, so whatever
 * changes the value, size or paper must prepare them first.
 */
#include "features/quran/presentation/page_turn/page_turn_view.h"

#include "core/ui/keyboard_focus.h"
#include "core/ui/motion.h"
#include "features/quran/presentation/page_turn/page_turn_paint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace velu {

void pageTurnKeys(QWidget* view, std::function<void(int)> turn)
{
    view->setFocusPolicy(Qt::StrongFocus);
    // Read as the page it shows, by its name.
    readAsBody(view);
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Left, 1}, {Qt::Key_PageDown, 1}, {Qt::Key_Right, -1}, {Qt::Key_PageUp, -1}};
    for (const auto& [key, direction] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), view);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Holding a key down turns one page, not a run of them.
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, view, [turn, direction = direction] { turn(direction); });
    }
}

int pageTurnStep(const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space)
        return 0;
    if (event->modifiers() == Qt::NoModifier)
        return 1;
    // The modifiers must match exactly, so Ctrl+Space gives 0 and goes on to the base class.
    return event->modifiers() == Qt::ShiftModifier ? -1 : 0;
}

void keepFocusOff(QWidget* view, QWidget* page)
{
    // Hiding a focused widget lets Qt pass the focus along the tab order, perhaps out of the view,
    // where the page keys would no longer work.
    if (page && page->isAncestorOf(QApplication::focusWidget()))
        view->setFocus(Qt::OtherFocusReason);
}

PageTurnView::PageTurnView(int page, int pageCount, PageBuilder pageBuilder, QWidget* parent)
    : QWidget(parent)
    , m_machine(page, pageCount)
    , m_pageBuilder(std::move(pageBuilder))
    , m_paperColor(Qt::white)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // A value arriving outside a settle is dropped, so it cannot lift a resting page.
        if (!m_machine.isSettling())
            return;
        m_machine.setAnimatedValue(value.toDouble());
        onValueChanged();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &PageTurnView::finishSettle);
    pageTurnKeys(this, [this](int direction) { turn(direction); });
    showRestingPage();
}

PageTurnView::~PageTurnView()
{
    // Nothing is reported for a turn cut short by the view's end.
    m_animation->disconnect(this);
}

void PageTurnView::setPage(int page)
{
    if (!m_machine.takePage(page))
        return;
    // The rest of a drag begun on the old page must not lift the new one. A press that has not yet
    // become a drag stays valid.
    m_gesture = m_gesture == Gesture::horizontal ? Gesture::refused : m_gesture;
    showRestingPage();
}

void PageTurnView::setPaperColor(const QColor& color)
{
    if (color == m_paperColor)
        return;
    m_paperColor = color;
    // The pages were grabbed on the paper.
    m_pixmaps.clear();
    m_backs.clear();
    if (m_turning) {
        // drawTurn() does not grab anything itself, so a turn under way needs its pixmaps back
        // before the repaint.
        preparePixmaps(m_machine.value());
        update();
    }
}

QWidget* PageTurnView::pageWidget(int page) const
{
    const auto it = m_pages.find(page);
    if (it == m_pages.end())
        return nullptr;
    QLayout* layout = it->second->layout();
    return layout && layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
}

QWidget* PageTurnView::ensurePage(int page)
{
    // Neighbours can be asked for without checking: page 0 or one past the last gives null, and
    // nothing is built.
    if (page < 1 || page > m_machine.pageCount())
        return nullptr;
    if (const auto it = m_pages.find(page); it != m_pages.end())
        return it->second;
    // The wrapper keeps the page's own object name free for the page.
    auto* wrapper = new QWidget(this);
    wrapper->setObjectName(QStringLiteral("turn-page-") + QString::number(page));
    wrapper->hide();
    auto* layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The builder may return null. The empty wrapper is kept all the same, so the builder is not
    // asked again while that wrapper lives.
    if (QWidget* content = m_pageBuilder(page, wrapper))
        layout->addWidget(content);
    wrapper->setGeometry(rect());
    m_pages.emplace(page, wrapper);
    return wrapper;
}

const QPixmap* PageTurnView::pagePixmap(int page)
{
    // Map entries stay in place when others are added, so the returned pointer holds until the
    // caches are cleared.
    if (const auto it = m_pixmaps.find(page); it != m_pixmaps.end())
        return &it->second;
    QWidget* widget = ensurePage(page);
    if (!widget)
        return nullptr;
    // The neighbouring page is grabbed while hidden, so it needs the view's size before it is
    // rendered.
    widget->setGeometry(rect());
    QPixmap pixmap = widget->grab();
    if (pixmap.hasAlphaChannel()) {
        // On the paper: an opaque leaf hides what lies under it, so that need not be painted.
        QPixmap onPaper(pixmap.size());
        onPaper.setDevicePixelRatio(pixmap.devicePixelRatio());
        onPaper.fill(m_paperColor);
        QPainter(&onPaper).drawPixmap(0, 0, pixmap);
        pixmap = onPaper;
    }
    return &m_pixmaps.emplace(page, std::move(pixmap)).first->second;
}

const QPixmap* PageTurnView::backPixmap(int page)
{
    if (const auto it = m_backs.find(page); it != m_backs.end())
        return &it->second;
    const QPixmap* front = pagePixmap(page);
    if (!front)
        return nullptr;
    return &m_backs.emplace(page, leafBack(*front, m_paperColor)).first->second;
}

void PageTurnView::onValueChanged()
{
    // A drag clamped to 0, as at the first page, leaves the live widget in place. Once a turn has
    // begun, pixmaps are painted even if the value comes back to 0, until showRestingPage() ends
    // it.
    if (!m_turning && !m_machine.isFlat()) {
        // Grab the shown page while it is still live, then paint instead of it.
        pagePixmap(m_machine.shownPage());
        m_turning = true;
        if (QWidget* live = ensurePage(m_machine.shownPage())) {
            keepFocusOff(this, live);
            live->hide();
        }
    }
    if (m_turning) {
        preparePixmaps(m_machine.value());
        update();
    }
}

// Fills the caches with what drawTurn() needs at v. With page 5 shown, 0.3 needs pages 5 and 6,
// and 0.6 also the back of 5; -0.3 needs 5, 4 and the back of 4, whose leaf is then at 0.7 of its
// turn.
void PageTurnView::preparePixmaps(double v)
{
    const int shown = m_machine.shownPage();
    pagePixmap(shown);
    if (v > 0) {
        pagePixmap(shown + 1);
    } else if (v < 0) {
        pagePixmap(shown - 1);
        if (v + 1.0 > 0.5)
            backPixmap(shown - 1);
    }
    if (v > 0.5)
        backPixmap(shown);
}

void PageTurnView::paintTurn(QPainter& p, double v)
{
    // The value may be one the view has not reached, so the caches are filled here. paintEvent()
    // skips this because the value, size and colour handlers have already done it.
    preparePixmaps(v);
    drawTurn(p, v);
}

void PageTurnView::drawTurn(QPainter& p, double v) const
{
    const auto cached = [](const std::map<int, QPixmap>& pixmaps, int page) -> const QPixmap* {
        const auto it = pixmaps.find(page);
        return it == pixmaps.end() ? nullptr : &it->second;
    };
    const int shown = m_machine.shownPage();
    const QRectF area(rect());
    const int under = v > 0 ? shown + 1 : shown;
    const int leaf = v > 0 ? shown : shown - 1;
    // Going back, the previous page is the leaf and runs its turn in reverse: v = -0.25 puts it at
    // t = 0.75, and v = -1 lays it flat over the shown page at t = 0.
    const double t = v > 0 ? v : v + 1.0;
    const QPixmap* front = v == 0 ? nullptr : cached(m_pixmaps, leaf);
    // Only what changes is painted: the leaf (opaque, on its paper) hides a
    // band of the page below at the spine, and past the half it lies beyond
    // the spine, out of the view, and is not painted at all.
    const QRectF cover = front ? leafCover(t, area.size()) : QRectF();
    QRectF below = area;
    // The page below reaches at least one pixel under the leaf's edge: a cover starting at 150.3
    // gives a right edge of 152.
    if (!cover.isEmpty())
        below.setRight(std::min(area.right(), std::ceil(cover.left()) + 1));
    const QPixmap* bottom = cached(m_pixmaps, v == 0 ? shown : under);
    // An opaque pixmap covers the area by itself. The paper is filled in only when the pixmap is
    // missing or lets something through.
    if (!bottom || bottom->hasAlphaChannel())
        p.fillRect(below, m_paperColor);
    if (bottom) {
        const double scale = bottom->deviceIndependentSize().width() / std::max(1.0, area.width());
        p.drawPixmap(below, *bottom,
                     QRectF(below.left() * scale, 0, below.width() * scale, bottom->deviceIndependentSize().height()));
    }
    if (v == 0)
        return;
    paintSpineShadow(p, t, area, below);
    const QPixmap* back = t > 0.5 ? cached(m_backs, leaf) : front;
    if (front && back && leafTransform(t, area.size()).mapRect(area).intersects(area))
        paintLeaf(p, t, area.size(), *front, *back);
}

void PageTurnView::paintEvent(QPaintEvent*)
{
    // At rest the live child widget paints itself.
    if (!m_turning)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawTurn(p, m_machine.value());
}

void PageTurnView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (auto& [page, widget] : m_pages)
        widget->setGeometry(rect());
    // The pixmaps were grabbed at the old size. Mid-turn they are made again at once, since the
    // paint that follows only reads the caches.
    m_pixmaps.clear();
    m_backs.clear();
    if (m_turning)
        preparePixmaps(m_machine.value());
}

void PageTurnView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_gesture = Gesture::pending;
    m_pressPos = event->position().toPoint();
    m_lastX = event->position().x();
    // Samples of an earlier gesture would distort the velocity that release() judges.
    m_tracker.reset();
    m_tracker.add(qint64(event->timestamp()), m_lastX);
    event->accept();
}

void PageTurnView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_gesture == Gesture::none || m_gesture == Gesture::refused)
        return;
    const QPointF pos = event->position();
    if (m_gesture == Gesture::pending) {
        const QPointF moved = pos - QPointF(m_pressPos);
        const int slop = QApplication::startDragDistance();
        // With a slop of 10, a move of (12, 5) becomes a drag, (8, 14) is refused until the next
        // press, and (3, 4) stays pending and may still end as a tap.
        if (std::abs(moved.x()) > slop && std::abs(moved.x()) >= std::abs(moved.y())) {
            m_gesture = Gesture::horizontal;
            // Counting from the press point puts the distance spent passing the slop into the turn
            // as well.
            m_lastX = m_pressPos.x();
        } else if (std::abs(moved.y()) > slop) {
            m_gesture = Gesture::refused;
            return;
        } else {
            return;
        }
    }
    m_tracker.add(qint64(event->timestamp()), pos.x());
    const double dx = pos.x() - m_lastX;
    // Kept up to date even while settling, so a drag that outlasts the settle goes on from the
    // pointer's present place without a jump.
    m_lastX = pos.x();
    if (m_machine.isSettling())
        return;
    m_machine.drag(dx, width());
    onValueChanged();
}

void PageTurnView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Gesture gesture = m_gesture;
    // The press is over whatever follows; a gesture left set would make turn() ignore the keys.
    m_gesture = Gesture::none;
    std::optional<PageTurnMachine::Settle> next;
    // Read at every release, so a changed system setting applies from the next turn.
    m_machine.setReducedMotion(reducedMotion());
    if (gesture == Gesture::horizontal) {
        m_tracker.add(qint64(event->timestamp()), event->position().x());
        next = m_machine.release(m_tracker.velocity(), width());
    } else if (gesture == Gesture::pending) {
        next = m_machine.tap(event->position().x(), width());
        // tap() has already lifted the value to 0.02 or -0.02, so the pixmaps replace the live
        // page before the settle starts.
        if (next)
            onValueChanged();
    }
    if (next)
        settle(*next);
}

void PageTurnView::turn(int direction)
{
    // While the left button is held the pointer owns the turn, and keys are ignored.
    if (m_gesture != Gesture::none)
        return;
    m_machine.setReducedMotion(reducedMotion());
    if (const std::optional<PageTurnMachine::Settle> next = m_machine.step(direction)) {
        onValueChanged();
        settle(*next);
    }
}

void PageTurnView::keyPressEvent(QKeyEvent* event)
{
    if (const int direction = pageTurnStep(event)) {
        turn(direction);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Starts the move to the target the machine chose. The turn callback runs first and may destroy
// the view, hence the guarded pointer; a settle back to 0 does not call it.
void PageTurnView::settle(const PageTurnMachine::Settle& settle)
{
    if (settle.turns() && m_onTurn) {
        const QPointer<PageTurnView> self(this);
        m_onTurn();
        if (!self)
            return;
    }
    // Reduced motion gives 0, and the turn ends here without the animation.
    if (settle.durationMs <= 0) {
        finishSettle();
        return;
    }
    m_animation->stop();
    // The animation starts where the drag left the value: from 0.4 to 1 the machine gives 0.6 of
    // 420, or 252 ms.
    m_animation->setStartValue(m_machine.value());
    m_animation->setEndValue(double(settle.target));
    m_animation->setDuration(settle.durationMs);
    m_animation->start();
}

// Commits the turn in a fixed order: the machine takes the new page, the callback hears of it, the
// widgets follow, and only then is input accepted. A setPage() made from the callback is therefore
// refused, as the machine still counts as settling.
void PageTurnView::finishSettle()
{
    const std::optional<int> changed = m_machine.finishSettle();
    // Told first: the view is named by its page before dropping the old one
    // hands it the focus.
    if (changed && m_onPageChanged) {
        const QPointer<PageTurnView> self(this);
        m_onPageChanged(*changed);
        if (!self)
            return;
    }
    showRestingPage();
    m_machine.endSettle();
}

// Brings the view to rest on the machine's page and drops the other pages. After a turn from 5 to
// 6, page 6 is usually built already for its pixmap and is shown, while 5 is deleted.
void PageTurnView::showRestingPage()
{
    const int shown = m_machine.shownPage();
    QWidget* live = ensurePage(shown);
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->first == shown) {
            ++it;
            continue;
        }
        keepFocusOff(this, it->second);
        it->second->hide();
        // Deferred, because this can run inside an event that the page or one of its children is
        // still handling.
        it->second->deleteLater();
        it = m_pages.erase(it);
    }
    // The next turn grabs afresh and so picks up what has changed in the live page meanwhile.
    m_pixmaps.clear();
    m_backs.clear();
    m_turning = false;
    if (live) {
        live->setGeometry(rect());
        live->show();
    }
    update();
}

}  // namespace velu
