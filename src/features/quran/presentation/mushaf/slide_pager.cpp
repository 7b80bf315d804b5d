/*
 * Shows one page at rest and slides a second one in beside it during a drag or a turn. The whole
 * state is an index and an offset in page widths, from which place() derives the geometry, so
 * drags and the animation just change the offset and call it. A release or a key ends in
 * settleTo(), which runs the offset to -1, 0 or 1; settled() then turns that offset into a new
 * index, reports it and drops the pages no longer needed. Input is refused while a slide is
 * running, so a slide starts from a settled index.
 */
#include "features/quran/presentation/mushaf/slide_pager.h"

#include "core/ui/motion.h"
#include "features/quran/presentation/page_turn/page_turn_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velu {

SlidePager::SlidePager(int index, int count, PageBuilder pageBuilder, QWidget* parent)
    : QWidget(parent)
    , m_index(std::clamp(index, 0, std::max(count - 1, 0)))
    , m_count(count)
    , m_pageBuilder(std::move(pageBuilder))
    , m_animation(new QVariantAnimation(this))
{
    // Each animation step overwrites the offset; the last one comes before finished, so settled()
    // starts with the page already in its final position.
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toDouble();
        place();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &SlidePager::settled);
    pageTurnKeys(this, [this](int direction) { turn(direction); });
    // Builds the first page now, through the builder stored above.
    place();
}

SlidePager::~SlidePager()
{
    // The animation is a child and is deleted after this destructor has run, when the members its
    // handlers use are already gone.
    m_animation->disconnect(this);
}

bool SlidePager::isSettling() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QWidget* SlidePager::pageWidget(int index) const
{
    const auto it = m_pages.find(index);
    return it == m_pages.end() ? nullptr : it->second;
}

QWidget* SlidePager::ensurePage(int index)
{
    // Indexes past either end give null, which lets place() ask for a neighbour without checking
    // that there is one.
    if (index < 0 || index >= m_count)
        return nullptr;
    if (const auto it = m_pages.find(index); it != m_pages.end())
        return it->second;
    QWidget* page = m_pageBuilder(index, this);
    if (!page)
        return nullptr;
    m_pages.emplace(index, page);
    page->show();
    return page;
}

void SlidePager::place()
{
    const int w = width();
    // Right to left: the next page lies one width to the left.
    const int shift = int(std::lround(m_offset * w));
    // At rest there is no neighbour, and -1 makes ensurePage() return null. With a width of 400
    // and an offset of 0.25 the shift is 100: the current page stands at x = 100 and the next one
    // at -400 + 100 = -300, touching its left edge.
    const int neighbour = m_offset > 0 ? m_index + 1 : m_offset < 0 ? m_index - 1 : -1;
    for (int index : {m_index, neighbour}) {
        if (QWidget* page = ensurePage(index))
            page->setGeometry((m_index - index) * w + shift, 0, w, height());
    }
    // When a drag crosses back over the start the neighbour changes sides; the page on the other
    // side is hidden but kept until the pager settles.
    for (auto& [index, page] : m_pages) {
        if (index != m_index && index != neighbour) {
            keepFocusOff(this, page);
            page->hide();
        } else if (!page->isVisible()) {
            page->show();
        }
    }
}

void SlidePager::jumpTo(int index)
{
    index = std::clamp(index, 0, std::max(m_count - 1, 0));
    // Stopping a slide midway does not emit finished, so settled() does not run and the jump goes
    // unreported.
    m_animation->stop();
    m_offset = 0;
    m_dragging = false;
    m_index = index;
    dropUnused();
    place();
}

void SlidePager::dropUnused()
{
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->first == m_index) {
            ++it;
            continue;
        }
        keepFocusOff(this, it->second);
        it->second->hide();
        // Deletion waits for the event loop, in case the page is still handling the event that led
        // here. The entry leaves the map at once, so a later request builds a fresh page.
        it->second->deleteLater();
        it = m_pages.erase(it);
    }
}

void SlidePager::turn(int direction)
{
    if (m_pressed || isSettling() || m_index + direction < 0 || m_index + direction >= m_count)
        return;
    settleTo(direction > 0 ? 1 : -1);
}

void SlidePager::keyPressEvent(QKeyEvent* event)
{
    if (const int direction = pageTurnStep(event)) {
        turn(direction);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SlidePager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void SlidePager::mousePressEvent(QMouseEvent* event)
{
    // Ignored presses go on to the parent widget. Since none is taken during a slide, the offset
    // is not being animated under a drag.
    if (event->button() != Qt::LeftButton || isSettling()) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    m_lastX = m_pressPos.x();
    m_tracker.reset();
    m_tracker.add(qint64(event->timestamp()), m_lastX);
    event->accept();
}

void SlidePager::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || width() <= 0)
        return;
    const QPointF pos = event->position();
    if (!m_dragging) {
        const QPointF moved = pos - m_pressPos;
        const int slop = QApplication::startDragDistance();
        // A mostly vertical movement gives up the press for good, and a later sideways move does
        // not revive it.
        if (std::abs(moved.y()) > slop && std::abs(moved.y()) > std::abs(moved.x())) {
            m_pressed = false;
            return;
        }
        if (std::abs(moved.x()) <= slop)
            return;
        m_dragging = true;
    }
    m_tracker.add(qint64(event->timestamp()), pos.x());
    // The first page cannot be dragged backwards nor the last one forwards: the limit on that side
    // is 0.
    const double lower = m_index <= 0 ? 0.0 : -1.0;
    const double upper = m_index >= m_count - 1 ? 0.0 : 1.0;
    // m_lastX still holds the press position on the first step, so the distance covered before the
    // drag began is included: pressed at 100 and first past the threshold at 120, a 400-wide pager
    // starts at 0.05.
    m_offset = std::clamp(m_offset + (pos.x() - m_lastX) / width(), lower, upper);
    m_lastX = pos.x();
    place();
}

void SlidePager::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging)
        return;
    m_dragging = false;
    m_tracker.add(qint64(event->timestamp()), event->position().x());
    const double v = m_tracker.velocity();
    // The nearest page by default: 0.6 rounds to 1, 0.4 to 0. A fling at 500 takes 0.4 on to 1. A
    // fling against the drag changes nothing here: at 0.6 and -500 neither case applies and the
    // page still goes forward.
    int direction = int(std::lround(m_offset));
    if (v > kFlingSpeed && m_offset >= 0)
        direction = 1;
    else if (v < -kFlingSpeed && m_offset <= 0)
        direction = -1;
    // A fling forward on the last page, where the offset is held at 0, would otherwise ask for a
    // page past the end.
    if (m_index + direction < 0 || m_index + direction >= m_count)
        direction = 0;
    settleTo(direction);
}

void SlidePager::settleTo(int direction)
{
    m_target = direction;
    // The time shrinks with the distance left: from 0.4 to 1 it is 0.6 × 300 = 180 ms, before
    // motionDuration() has its say. With no time to run, the slide is finished on the spot.
    const int ms = motionDuration(int(std::lround(std::abs(direction - m_offset) * kSettleMs)));
    if (ms <= 0) {
        m_offset = direction;
        settled();
        return;
    }
    m_animation->stop();
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(double(direction));
    m_animation->setDuration(ms);
    m_animation->start();
}

void SlidePager::settled()
{
    const int previous = m_index;
    // Moving the index by the target and clearing the offset leaves the picture as it was: the
    // next page at offset 1 and the same page as current at offset 0 both stand at x = 0.
    m_index = std::clamp(m_index + m_target, 0, m_count - 1);
    m_target = 0;
    m_offset = 0;
    // Told first: the pager is named by its page before dropping the old one
    // hands it the focus.
    if (m_index != previous && m_onSettled) {
        const QPointer<SlidePager> self(this);
        m_onSettled(m_index);
        if (!self)
            return;
    }
    dropUnused();
    place();
}

}  // namespace velu
