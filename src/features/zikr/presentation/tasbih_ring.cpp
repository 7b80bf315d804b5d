#include "features/zikr/presentation/tasbih_ring.h"

#include "core/theme/palette_theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velu {

TasbihRing::TasbihRing(int count, int target, bool complete, QWidget* child, QWidget* parent)
    : QWidget(parent), m_count(count), m_target(target), m_complete(complete), m_child(child)
{
    setObjectName(QStringLiteral("tasbihRing"));
    if (child) {
        child->setParent(this);
    }
}

TasbihRing::~TasbihRing() = default;

void TasbihRing::setProgress(int count, int target, bool complete)
{
    if (count != m_count || target != m_target || complete != m_complete) {
        m_count = count;
        m_target = target;
        m_complete = complete;
        update();
    }
}

int TasbihRing::beadCount() const
{
    return std::min(std::max(m_target, 1), 33);
}

int TasbihRing::litBeads() const
{
    const int beads = beadCount();
    if (m_complete) {
        return beads;
    }
    if (m_count < 1) {
        return 0;
    }
    const int lit = m_count % beads;
    return lit == 0 ? beads : lit;
}

void TasbihRing::resizeEvent(QResizeEvent*)
{
    if (m_child) {
        const int side = int(std::round(std::min(width(), height()) * 0.46));
        m_child->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
    }
}

void TasbihRing::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const int beads = beadCount();
    const int lit = litBeads();
    const double bead = std::max(1.5, side * 0.045);
    const double radius = side / 2 - bead - 1;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < beads; ++i) {
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / beads;
        const QPointF at = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        p.setBrush(i < lit ? (m_complete ? palette.tertiary : palette.accent) : palette.tint);
        p.drawEllipse(at, bead, bead);
    }
}

}  // namespace velu
