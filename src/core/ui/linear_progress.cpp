/*
 * Paints a rounded track and, over it, a filled part whose width is the value's share of the box;
 * the setters store what is to be drawn and ask for a repaint.
 */
#include "core/ui/linear_progress.h"

#include "core/ui/theme/palette_theme.h"

#include <QPainter>

#include <algorithm>

namespace velu {

LinearProgress::LinearProgress(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

LinearProgress::~LinearProgress() = default;

void LinearProgress::setValue(double value)
{
    // Clamped before the comparison, so going from 1.0 to 1.3 counts as no change.
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void LinearProgress::setRoles(PaletteRole bar, PaletteRole track)
{
    if (bar == m_bar && track == m_track)
        return;
    m_bar = bar;
    m_track = track;
    update();
}

void LinearProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const VeluPalette palette = paletteOf(this);
    const QRectF box(rect());
    const qreal radius = box.height() / 2;
    painter.setBrush(palette.color(m_track));
    painter.drawRoundedRect(box, radius, radius);
    // At zero the track alone is the whole picture.
    if (m_value <= 0)
        return;
    QRectF bar = box;
    // A bar 200 wide at 0.25 is filled for 50; right to left, those 50 move to the right edge with
    // their width kept.
    bar.setWidth(box.width() * m_value);
    if (layoutDirection() == Qt::RightToLeft)
        bar.moveRight(box.right());
    painter.setBrush(palette.color(m_bar));
    painter.drawRoundedRect(bar, radius, radius);
}

}  // namespace velu
