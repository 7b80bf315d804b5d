/*
 * Paints either a column of two or three centred text lines, scaled to its box, or a check mark.
 * setCounting and setComplete switch between the two states through m_complete and schedule a
 * repaint; paintEvent reads the stored strings and works out the layout anew each time, so a
 * resize needs no extra handling.
 */
#include "features/zikr/presentation/zikr_counter_face.h"

#include "core/theme/text_styles.h"
#include "core/ui/icons.h"
#include "core/ui/theme/palette_theme.h"

#include <QPainter>

#include <algorithm>

namespace velu {

ZikrCounterFace::ZikrCounterFace(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zikrCounter"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ZikrCounterFace::~ZikrCounterFace() = default;

void ZikrCounterFace::setCounting(const QString& count, const QString& of, const QString& round)
{
    // Equal strings are skipped only while counting: coming back from the complete state needs a
    // repaint even if the strings are unchanged.
    if (!m_complete && count == m_count && of == m_of && round == m_round)
        return;
    m_complete = false;
    m_count = count;
    m_of = of;
    m_round = round;
    setAccessibleName(count + u' ' + of + (round.isEmpty() ? QString() : u' ' + round));
    update();
}

void ZikrCounterFace::setComplete(const QString& label)
{
    if (m_complete)
        return;
    // The counting strings stay stored, but countText() answers empty until setCounting clears
    // this flag.
    m_complete = true;
    setAccessibleName(label);
    update();
}

void ZikrCounterFace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const VeluPalette palette = paletteOf(this);
    const QRectF box(rect());
    if (m_complete) {
        const qreal size = std::min({72.0, box.width(), box.height()});
        paintIcon(p, box, icons::checkCircle, size, palette.tertiary);
        return;
    }
    QFont countFont = textFont(TextStyle::displayLarge);
    const QFont ofFont = textFont(TextStyle::titleMedium);
    const QFont roundFont = textFont(TextStyle::labelLarge);
    const QFontMetricsF countMetrics(countFont);
    const QFontMetricsF ofMetrics(ofFont);
    const QFontMetricsF roundMetrics(roundFont);
    // Line height 1.0 for the count: the font size, not the font's own spacing.
    const qreal countHeight = countFont.pixelSize();
    const qreal ofHeight = ofMetrics.height();
    const qreal roundHeight = m_round.isEmpty() ? 0 : roundMetrics.height();
    // The final 1.0 keeps the width above zero when the strings are empty, so the division for the
    // scale holds.
    const qreal naturalW = std::max({countMetrics.horizontalAdvance(m_count), ofMetrics.horizontalAdvance(m_of),
                                     m_round.isEmpty() ? 0.0 : roundMetrics.horizontalAdvance(m_round), 1.0});
    const qreal naturalH = countHeight + ofHeight + roundHeight;
    // The tighter side decides: a 100 × 160 column in a 200 × 200 box gets min(2, 1.25) = 1.25.
    const qreal scale = std::min(box.width() / naturalW, box.height() / naturalH);
    // Moves the origin to the box's centre, scales there, then steps back by half the column, so
    // the drawing below uses unscaled column coordinates starting at 0, 0.
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-naturalW / 2, -naturalH / 2);
    p.setLayoutDirection(layoutDirection());
    // Usually negative: a pixel size of 60 with metrics of 80 gives -10, which centres the taller
    // text rectangle on the 60 px slot.
    const qreal countTop = (countHeight - countMetrics.height()) / 2;
    p.setFont(countFont);
    p.setPen(palette.ink);
    p.drawText(QRectF(0, countTop, naturalW, countMetrics.height()), Qt::AlignCenter, m_count);
    p.setFont(ofFont);
    p.setPen(palette.inkMuted);
    p.drawText(QRectF(0, countHeight, naturalW, ofHeight), Qt::AlignCenter, m_of);
    if (!m_round.isEmpty()) {
        p.setFont(roundFont);
        p.setPen(palette.secondary);
        p.drawText(QRectF(0, countHeight + ofHeight, naturalW, roundHeight), Qt::AlignCenter, m_round);
    }
}

}  // namespace velu
