/*
 * Holds the state of a page turn and decides where it ends. Drags move m_value; release(), tap()
 * and step() choose a target and pass it to settleTo(), which marks the turn as settling and
 * blocks further input. The caller then animates the value, calls finishSettle() to commit the
 * page and endSettle() to accept input again.
 */
#include "features/quran/presentation/page_turn/page_turn_machine.h"

#include <algorithm>
#include <cmath>

namespace velu {

PageTurnMachine::PageTurnMachine(int page, int pageCount) : m_shown(page), m_pageCount(pageCount) {}

void PageTurnMachine::drag(double dx, double width)
{
    if (m_settling || width <= 0)
        return;
    // The first page cannot turn back nor the last one forward, so on page 1 a drag to the left
    // leaves the value at 0.
    const double lower = m_shown <= 1 ? 0.0 : -1.0;
    const double upper = m_shown >= m_pageCount ? 0.0 : 1.0;
    m_value = std::clamp(m_value + dx / width, lower, upper);
}

std::optional<PageTurnMachine::Settle> PageTurnMachine::release(double vx, double width)
{
    if (m_settling)
        return std::nullopt;
    const double f = width > 0 ? vx / width : 0.0;
    const double v = m_value;
    int target = 0;
    // At width 400, a release at 0.1 with 600 px/s gives f = 1.5 and turns. The sign test on v
    // makes a fling against the drag fall back to 0.
    if ((v > kTurnFraction || f > kFlingWidths) && v >= 0 && m_shown < m_pageCount)
        target = 1;
    else if ((v < -kTurnFraction || f < -kFlingWidths) && v <= 0 && m_shown >= 2)
        target = -1;
    return settleTo(target);
}

std::optional<PageTurnMachine::Settle> PageTurnMachine::tap(double x, double width)
{
    if (m_settling || m_value != 0.0 || width <= 0)
        return std::nullopt;
    const double r = x / width;
    if (r < kForwardZone)
        return step(1);
    if (r > kBackZone)
        return step(-1);
    return std::nullopt;
}

std::optional<PageTurnMachine::Settle> PageTurnMachine::step(int direction)
{
    if (m_settling || m_value != 0.0)
        return std::nullopt;
    if (direction > 0 && m_shown < m_pageCount) {
        // Lifted before settleTo() measures the distance: 0.98 of a turn remains, which gives 412
        // ms.
        m_value = kTapLift;
        return settleTo(1);
    }
    if (direction < 0 && m_shown > 1) {
        m_value = -kTapLift;
        return settleTo(-1);
    }
    return std::nullopt;
}

PageTurnMachine::Settle PageTurnMachine::settleTo(int target)
{
    m_settling = true;
    m_target = target;
    return Settle{target, settleDuration(std::abs(target - m_value), m_reducedMotion)};
}

std::optional<int> PageTurnMachine::finishSettle()
{
    if (!m_settling)
        return std::nullopt;
    std::optional<int> changed;
    if (m_target != 0) {
        m_shown += m_target;
        changed = m_shown;
    }
    m_value = 0;
    m_target = 0;
    return changed;
}

bool PageTurnMachine::takePage(int page)
{
    if (m_settling || page == m_shown)
        return false;
    m_value = 0;
    m_shown = page;
    return true;
}

int PageTurnMachine::settleDuration(double distance, bool reducedMotion)
{
    if (reducedMotion)
        return 0;
    const long ms = std::lround(distance * kFullTurnMs);
    // At least 1, so that 0 is answered for reduced motion alone.
    return int(std::clamp<long>(ms, 1, kFullTurnMs));
}

}  // namespace velu
