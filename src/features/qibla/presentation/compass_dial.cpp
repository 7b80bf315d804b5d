/*
 * Draws the compass face and wraps it in a widget. The painter first draws the unturned face, rim
 * and turn arc, then rotates a nested frame so that star, ticks, north label and needle move
 * together, and finally draws the pointer and hub in the fixed frame. The widget adds no drawing
 * of its own: setState() schedules a repaint on a change, and paintEvent() passes the state on
 * with the square from squareRect(), whose size agrees with heightForWidth().
 */
#include "features/qibla/presentation/compass_dial.h"

#include "core/theme/text_styles.h"
#include "core/ui/star_geometry.h"
#include "core/ui/theme/palette_theme.h"
#include "features/qibla/domain/compass_heading.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velu {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// A point at `radius` in the direction `degrees` clockwise from the frame's north.
QPointF polar(double degrees, double radius)
{
    const double a = degrees * kDegToRad;
    return {std::sin(a) * radius, -std::cos(a) * radius};
}

// reach is the distance from centre to corner, not the side; turnDegrees 0 puts a corner at the
// top.
QPolygonF square(QPointF centre, double reach, double turnDegrees)
{
    QPolygonF corners;
    for (int k = 0; k < 4; ++k) {
        corners << centre + polar(turnDegrees + 90.0 * k, reach);
    }
    return corners;
}

}  // namespace

void paintCompassDial(QPainter& p, const QRectF& sq, const DialState& state, const VeluPalette& palette,
                      const QFont& labelFont)
{
    const double side = sq.width();
    const QPointF centre = sq.center();
    // The inset of 16 leaves the pointer part of its room: its base at r + 24 passes the square's
    // edge by 8.
    const double r = side / 2.0 - 16.0;
    const double inner = r - 30.0;
    const QColor& needleColour = state.aligned ? palette.tertiary : palette.primary;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(Qt::NoPen);
    p.setBrush(palette.card);
    p.drawEllipse(centre, r, r);

    p.setBrush(Qt::NoBrush);
    p.setPen(state.aligned ? QPen(palette.tertiary, 4) : QPen(palette.line, 2));
    p.drawEllipse(centre, r, r);

    p.setPen(QPen(withAlpha(palette.accent, 0.6), 0.75));
    p.drawEllipse(centre, inner, inner);

    const double offset = offsetToQibla(state.heading, state.bearing);
    // Within half a degree no arc is drawn; a NaN offset also fails this test and so never reaches
    // lround().
    if (!state.aligned && std::abs(offset) > 0.5) {
        // Qt counts arc angles anticlockwise from three o'clock in 1/16 degree.
        p.setPen(QPen(withAlpha(palette.primary, 0.55), 4, Qt::SolidLine, Qt::RoundCap));
        const QRectF rim(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        // Starts at twelve o'clock; the sign is flipped because a positive offset runs clockwise:
        // 90 gives a span of -1440.
        p.drawArc(rim, 90 * 16, int(std::lround(-offset * 16)));
    }

    p.save();
    p.translate(centre);
    // Turns the frame against the heading: with heading 30, a bearing of 75 appears 45 degrees
    // right of the top.
    p.rotate(-state.heading);

    QPolygonF octagon;
    for (int k = 0; k < 8; ++k) {
        // Starting at 22.5 degrees makes flat sides, not corners, face the four main directions.
        const double a = (22.5 + 45.0 * k) * kDegToRad;
        octagon << QPointF(std::cos(a) * 0.42 * r, std::sin(a) * 0.42 * r);
    }
    p.setPen(QPen(withAlpha(palette.accent, 0.35), 0.75));
    p.drawPolygon(octagon);
    p.setPen(QPen(withAlpha(palette.accent, 0.45), 1.0));
    for (const Segment& s : picSegments(octagon, kStarContactAngle)) {
        p.drawLine(s.start, s.end);
    }

    for (int deg = 0; deg < 360; deg += 5) {
        const bool major = deg % 30 == 0;
        const double length = major ? 14 : 7;
        p.setPen(QPen(palette.inkMuted, major ? 2 : 1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(polar(deg, r - 4), polar(deg, r - 4 - length));
    }

    p.setPen(Qt::NoPen);
    p.setBrush(palette.accent);
    // North is left out, since its label takes that spot.
    for (const double deg : {90.0, 180.0, 270.0}) {
        const QPointF at = polar(deg, inner);
        const QPointF diamond[] = {at + QPointF(0, -5), at + QPointF(5, 0), at + QPointF(0, 5), at + QPointF(-5, 0)};
        p.drawPolygon(diamond, 4);
    }

    QFont font = labelFont;
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(palette.primary);
    p.setLayoutDirection(Qt::LeftToRight);
    const QPointF north(0, -inner);
    p.drawText(QRectF(north.x() - 40, north.y() - 20, 80, 40), Qt::AlignCenter, state.northLabel);

    const QPointF qibla = polar(state.bearing, inner);
    p.setPen(QPen(needleColour, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), qibla);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.accent);
    // Two squares 45 degrees apart overlap into an eight-pointed star; drawn separately, their
    // common area stays filled.
    p.drawPolygon(square(qibla, 18, 0));
    p.drawPolygon(square(qibla, 18, 45));
    p.restore();

    // restore() brought back the pen in use before the frame, so it has to be cleared again.
    p.setPen(Qt::NoPen);
    p.setBrush(needleColour);
    const QPointF pointer[] = {QPointF(centre.x(), centre.y() - r - 10), QPointF(centre.x() - 9, centre.y() - r - 24),
                               QPointF(centre.x() + 9, centre.y() - r - 24)};
    p.drawPolygon(pointer, 3);

    p.setBrush(palette.primary);
    p.drawEllipse(centre, 5, 5);
    p.restore();
}

CompassDial::CompassDial(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compassDial"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CompassDial::~CompassDial() = default;

void CompassDial::setState(const DialState& state)
{
    if (state == m_state) {
        return;
    }
    m_state = state;
    update();
}

QRectF CompassDial::squareRect() const
{
    const double side = std::min(width(), kMaxSide);
    return QRectF((width() - side) / 2.0, kPointerRoom, side, side);
}

int CompassDial::heightForWidth(int width) const
{
    // The room for the pointer is added after the limit: width 400 gives 330, width 200 gives 210.
    return std::min(width, kMaxSide) + kPointerRoom;
}

QSize CompassDial::sizeHint() const
{
    return {kMaxSide, kMaxSide + kPointerRoom};
}

void CompassDial::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCompassDial(painter, squareRect(), m_state, paletteOf(this), textFont(TextStyle::labelLarge));
}

}  // namespace velu
