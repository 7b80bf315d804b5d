/*
 * Draws a ring whose arc shows a fraction, or turns while no fraction is known. Setting the value,
 * showing and hiding all lead to updateTimer(), the one place that starts or stops the timer; each
 * tick moves m_phase on and repaints. A change of reduced motion is therefore noticed at the next
 * of those calls.
 */
#include "core/ui/progress_ring.h"

#include "core/ui/motion.h"
#include "core/ui/theme/palette_theme.h"
#include "l10n/gen/app_localizations.h"

#include <QPainter>
#include <QTimer>

namespace velu {

ProgressRing::ProgressRing(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_box(size), m_timer(new QTimer(this))
{
    setFixedSize(size, size);
    setAccessibleName(AppLocalizations::of(this).kitProgress());
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Six degrees a tick make a full turn in 60 ticks, about a second at this interval.
        m_phase = (m_phase + 6) % 360;
        update();
    });
    setValue(std::nullopt);
}

ProgressRing::~ProgressRing() = default;

void ProgressRing::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        setAccessibleName(AppLocalizations::of(this).kitProgress());
    QWidget::changeEvent(event);
}

void ProgressRing::setValue(std::optional<double> fraction)
{
    // No value stays no value and means turning; 1.3 becomes 1.
    if (fraction)
        fraction = std::clamp(*fraction, 0.0, 1.0);
    m_value = fraction;
    updateTimer();
    update();
}

void ProgressRing::setBoxSize(int box)
{
    // The box never gets smaller than the ring. A larger one only adds space around it, as the
    // ring keeps m_size.
    m_box = std::max(box, m_size);
    setFixedSize(m_box, m_box);
}

void ProgressRing::showEvent(QShowEvent*)
{
    updateTimer();
}

void ProgressRing::hideEvent(QHideEvent*)
{
    updateTimer();
}

void ProgressRing::updateTimer()
{
    // Turning only while it can be seen.
    if (!m_value && !reducedMotion() && isVisible())
        m_timer->start();
    else
        m_timer->stop();
}

void ProgressRing::setStrokeWidth(qreal width)
{
    m_stroke = width;
    update();
}

void ProgressRing::setTrackRole(PaletteRole role)
{
    m_track = role;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    // Unless set, a tenth of the size but at least 2.5: size 40 gives 4, size 20 gives 2.5.
    const qreal stroke = m_stroke.value_or(std::max<qreal>(2.5, m_size / 10.0));
    const qreal inset = (m_box - m_size) / 2.0;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The pen reaches half a stroke beyond this box, so a whole stroke's inset keeps the line
    // within the ring's square.
    const QRectF box = ring.adjusted(stroke, stroke, -stroke, -stroke);
    QColor track = palette.primary;
    track.setAlphaF(0.16);
    if (m_track)
        track = palette.color(*m_track);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(box);
    // Negative spans run clockwise: 0.25 gives -1440, a quarter turn. The turning arc spans 100
    // degrees and its start moves clockwise with m_phase.
    painter.setPen(QPen(palette.primary, stroke, Qt::SolidLine, Qt::RoundCap));
    // Angles in sixteenths of a degree, from twelve o'clock clockwise.
    if (m_value)
        painter.drawArc(box, 90 * 16, -int(*m_value * 360 * 16));
    else
        painter.drawArc(box, (90 - m_phase) * 16, -100 * 16);
}

}  // namespace velu
