#pragma once

#include <optional>

namespace velu {

// The turn of a paper page, without any widget: the turn value v in [−1, 1]
// (0 flat; (0, 1] the shown page turning forward; [−1, 0) the previous page
// coming back over it), the shown page and whether a turn is settling.
// Widths are the view's width in pixels; x grows to the right.
//
// The book reads right to left: a drag or fling to the right, or a tap near
// the left edge, goes to the next page.
class PageTurnMachine {
public:
    // An animation of v from its value now to `target` (−1, 0 or 1).
    struct Settle {
        int target = 0;
        int durationMs = 0;
        // A full turn: the caller plays the page sound before animating.
        bool turns() const { return target != 0; }
        friend bool operator==(const Settle&, const Settle&) = default;
    };

    // Release thresholds: the fraction of a turn, and widths per second.
    static constexpr double kTurnFraction = 0.25;
    static constexpr double kFlingWidths = 1.2;
    // Tap zones, as fractions of the width from the left edge.
    static constexpr double kForwardZone = 0.18;
    static constexpr double kBackZone = 0.82;
    // Where a tap turn starts, so the leaf lifts at once.
    static constexpr double kTapLift = 0.02;
    // A full turn's duration.
    static constexpr int kFullTurnMs = 420;

    PageTurnMachine(int page, int pageCount);

    double value() const { return m_value; }
    int shownPage() const { return m_shown; }
    int pageCount() const { return m_pageCount; }
    bool isSettling() const { return m_settling; }
    bool isFlat() const { return m_value == 0.0; }

    // A horizontal drag update: v follows the finger within the turns the
    // shown page allows. Ignored while settling.
    void drag(double dx, double width);

    // The end of a drag with horizontal velocity `vx` (pixels per second):
    // the settle to start, which is already marked, or none while settling.
    std::optional<Settle> release(double vx, double width);

    // A tap at `x`: a turn from the edge zones when it is possible and the page
    // lies flat; none otherwise.
    std::optional<Settle> tap(double x, double width);

    // A turn from the keyboard: to the next page (direction > 0) or the
    // previous one, when it is possible and the page lies flat; none otherwise.
    std::optional<Settle> step(int direction);

    // Whether the platform asks for animations to be disabled; settles then
    // take no time.
    void setReducedMotion(bool on) { m_reducedMotion = on; }

    // An animation tick.
    void setAnimatedValue(double v) { m_value = v; }

    // The settle animation reached its target: the new page when it turned,
    // v flat again. The view still counts as settling until endSettle(), so a
    // page handed in while the change is reported is not taken.
    std::optional<int> finishSettle();
    void endSettle() { m_settling = false; }

    // A page given from outside: taken (v flat, the page shown) unless
    // settling or already shown. Answers whether it was taken.
    bool takePage(int page);

    // Milliseconds to animate v over `distance`: 0 with reduced motion, else
    // the distance times a full turn's duration, rounded, within 1..420.
    static int settleDuration(double distance, bool reducedMotion);

private:
    Settle settleTo(int target);

    double m_value = 0;
    int m_shown;
    int m_pageCount;
    bool m_settling = false;
    bool m_reducedMotion = false;
    int m_target = 0;
};

}  // namespace velu
