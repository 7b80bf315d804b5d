/*
 * Draws a three-quarter arc that a 16 ms timer turns by 6° a tick, a full turn in 60 ticks or
 * about a second. Showing the widget starts the timer and hiding it stops it, so a hidden spinner
 * asks for no repaints.
 */
#include "core/ui/busy_spinner.h"

#include "core/ui/motion.h"
#include "core/ui/theme/palette_theme.h"

#include <QPainter>

namespace velu {

BusySpinner::BusySpinner(int box, qreal stroke, int margin, QWidget* parent)
    : QWidget(parent), m_box(box), m_stroke(stroke), m_margin(margin)
{
    setFixedSize(box + 2 * margin, box + 2 * margin);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

BusySpinner::~BusySpinner() = default;

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!reducedMotion())
        m_timer.start();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = m_stroke / 2;
    // The pen is centred on the path, so the path is inset by half the stroke: box 20 with stroke
    // 2 gives an 18 wide path whose outer edge fills the 20.
    const QRectF box(QPointF(m_margin + half, m_margin + half), QSizeF(m_box - m_stroke, m_box - m_stroke));
    p.setPen(QPen(paletteOf(this).primary, m_stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise; negating the start angle makes the
    // arc turn clockwise.
    p.drawArc(box, -m_angle * 16, 270 * 16);
}

}  // namespace velu
