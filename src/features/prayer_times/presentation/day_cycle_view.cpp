/*
 * Places the moments of one day on a closed curve and paints it. cycleAngle() turns an instant
 * into an angle, DayCycleGeometry turns the angle into a point, and paintFrame() draws the marks
 * in layers from a DayCycleFrame. New data and style changes build a fresh frame and compare it
 * with the last one painted, so an update is requested only when the two differ.
 */
#include "features/prayer_times/presentation/day_cycle_view.h"

#include "core/ui/decorative.h"
#include "core/ui/star_geometry.h"
#include "core/ui/theme/palette_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velu {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr qint64 kDayUs = 86'400'000'000LL;

// Signed, with millisecond resolution: negative when `to` is the earlier one.
qint64 micros(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to) * 1000;
}

// An empty or negative span gives 0 rather than a division by zero; the clamp keeps an angle
// inside its own half of the cycle.
double fraction(qint64 part, qint64 whole)
{
    if (whole <= 0) {
        return 0;
    }
    return std::clamp(double(part) / double(whole), 0.0, 1.0);
}

// Scales the alpha the colour already has, so a translucent colour becomes fainter still.
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

}  // namespace

// With sunrise at 06:00 and maghrib at 18:00, 09:00 is a quarter of the day and gives π/4, while
// 21:00 is a quarter of the night and gives π + π/4. Sunrise itself gives 0 and maghrib exactly π.
double cycleAngle(const QDateTime& t, const QDateTime& sunrise, const QDateTime& maghrib)
{
    if (t < sunrise) {
        // Night since yesterday's maghrib, taken as today's less one day.
        const qint64 sinceStart = micros(maghrib, t) + kDayUs;
        // Both differences are negative until the day is added. For 03:00 in a 06:00 to 18:00 day,
        // 9 of 12 night hours have passed, which gives π + 3π/4.
        const qint64 length = micros(maghrib, sunrise) + kDayUs;
        return kPi + kPi * fraction(sinceStart, length);
    }
    if (t < maghrib) {
        return kPi * fraction(micros(sunrise, t), micros(sunrise, maghrib));
    }
    const qint64 length = micros(maghrib, sunrise) + kDayUs;
    return kPi + kPi * fraction(micros(maghrib, t), length);
}

// The margins of 10 at the sides and 14 on top leave room for marks centred on the curve. A box of
// 200 by 100 gives cx 100, rx 90, ry 62, nightRy 19.84 and y0 76, so the night's lowest point is
// at 95.84.
DayCycleGeometry::DayCycleGeometry(const QSizeF& box, bool rightToLeft)
{
    cx = box.width() / 2;
    rx = cx - 10;
    ry = std::min(0.62 * box.height(), 0.9 * rx);
    nightRy = 0.32 * ry;
    y0 = ry + 14;
    direction = rightToLeft ? -1 : 1;
}

// Widget y grows downwards, so subtracting the sine lifts the day above the horizon and drops the
// night, flatter, below it. Left to right, angle 0 is the left end and π the right one;
// `direction` mirrors them.
QPointF DayCycleGeometry::pointAt(double angle) const
{
    const double v = angle > kPi ? nightRy : ry;
    return {cx - direction * rx * std::cos(angle), y0 - v * std::sin(angle)};
}

QList<QPointF> DayCycleGeometry::arc(double a, double b) const
{
    QList<QPointF> points;
    points.reserve(65);
    for (int i = 0; i <= 64; ++i) {
        points.append(pointAt(a + i * (b - a) / 64));
    }
    return points;
}

DayCycleView::DayCycleView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dayCycleView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markDecorative(this);
}

DayCycleView::~DayCycleView() = default;

void DayCycleView::setDay(const QMap<Prayer, QDateTime>& times, const QDateTime& now, std::optional<Prayer> next)
{
    m_times = times;
    m_now = now;
    m_next = next;
    // m_painted is what was last drawn, not what was last set, so several calls before one paint
    // still compare with the picture on screen. Before the first paint it is empty and an update
    // is always requested.
    if (!m_painted || *m_painted != frame()) {
        update();
    }
}

DayCycleFrame DayCycleView::frame() const
{
    const VeluPalette palette = paletteOf(this);
    DayCycleFrame f;
    const QDateTime sunrise = m_times.value(Prayer::sunrise);
    const QDateTime maghrib = m_times.value(Prayer::maghrib);
    // Angles are stored by position in kAllPrayers, while paintFrame() looks up the next prayer by
    // its enum value; the two orders must agree.
    for (std::size_t i = 0; i < kAllPrayers.size(); ++i) {
        f.angles[i] = cycleAngle(m_times.value(kAllPrayers[i]), sunrise, maghrib);
    }
    f.nowAngle = cycleAngle(m_now, sunrise, maghrib);
    f.next = m_next;
    f.rightToLeft = layoutDirection() == Qt::RightToLeft;
    f.accent = palette.accent;
    f.primary = palette.primary;
    f.card = palette.card;
    return f;
}

void DayCycleView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange) {
        if (!m_painted || *m_painted != frame()) {
            update();
        }
    }
}

void DayCycleView::paintEvent(QPaintEvent*)
{
    if (m_times.isEmpty()) {
        return;
    }
    const DayCycleFrame f = frame();
    QPainter p(this);
    paintFrame(p, size(), f, faded(paletteOf(this).inkMuted, 0.45));
    m_painted = f;
    ++m_paints;
}

void DayCycleView::paintFrame(QPainter& p, const QSizeF& box, const DayCycleFrame& f, const QColor& faint)
{
    const DayCycleGeometry g(box, f.rightToLeft);
    p.setRenderHint(QPainter::Antialiasing);

    // Horizon, day path and night dots.
    p.setPen(QPen(faded(f.accent, 0.55), 1));
    p.drawLine(QPointF(g.cx - g.rx - 6, g.y0), QPointF(g.cx + g.rx + 6, g.y0));
    p.setPen(QPen(faded(f.accent, 0.6), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(g.arc(0, kPi));
    p.setPen(Qt::NoPen);
    p.setBrush(faint);
    // Steps of π/24 through the night; 0 and 24 are left out because those points are the ends on
    // the horizon.
    for (int i = 1; i <= 23; ++i) {
        p.drawEllipse(g.pointAt(kPi + i * kPi / 24), 1.0, 1.0);
    }

    // The day so far.
    if (f.nowAngle <= kPi) {
        // Drawn over the thinner day path from sunrise up to now: at π/2 it covers half of the
        // arc. At night it is left out.
        QPen progress(f.primary, 2);
        progress.setCapStyle(Qt::RoundCap);
        p.setPen(progress);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(g.arc(0, f.nowAngle));
    }

    for (std::size_t i = 0; i < kAllPrayers.size(); ++i) {
        const Prayer prayer = kAllPrayers[i];
        const QPointF at = g.pointAt(f.angles[i]);
        // Sunrise gets a tick, the others a diamond, except the next prayer, whose star follows
        // below. An empty `next` differs from every prayer, so then none of the diamonds is
        // skipped.
        if (prayer == Prayer::sunrise) {
            p.setPen(QPen(faded(f.accent, 0.55), 1));
            p.drawLine(at + QPointF(0, -4), at + QPointF(0, 4));
        } else if (prayer != f.next) {
            QPainterPath diamond;
            diamond.moveTo(at + QPointF(0, -3.5));
            diamond.lineTo(at + QPointF(3.5, 0));
            diamond.lineTo(at + QPointF(0, 3.5));
            diamond.lineTo(at + QPointF(-3.5, 0));
            diamond.closeSubpath();
            p.setPen(QPen(f.accent, 1));
            p.setBrush(f.card);
            p.drawPath(diamond);
        }
    }

    // Clears the pen left by the marks; the star, its disc and the sun are drawn without an
    // outline.
    p.setPen(Qt::NoPen);
    if (f.next) {
        const QPointF star = g.pointAt(f.angles[std::size_t(*f.next)]);
        // A disc in the card's colour hides the lines and marks behind the star.
        p.setBrush(f.card);
        p.drawEllipse(star, 8.0, 8.0);
        p.setBrush(f.primary);
        p.drawPath(eightPointStar(star, 7, 0.62));
    }

    const QPointF now = g.pointAt(f.nowAngle);
    // Now is painted last, on top of everything. Exactly π still counts as day, as in the progress
    // line above; later angles get a hollow moon, filled with the card's colour so that the dots
    // do not show through.
    if (f.nowAngle > kPi) {
        p.setBrush(f.card);
        p.drawEllipse(now, 4.5, 4.5);
        p.setPen(QPen(f.primary, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(now, 4.5, 4.5);
    } else {
        p.setBrush(faded(f.accent, 0.18));
        p.drawEllipse(now, 9.0, 9.0);
        p.setBrush(f.accent);
        p.drawEllipse(now, 5.0, 5.0);
    }
}

}  // namespace velu
