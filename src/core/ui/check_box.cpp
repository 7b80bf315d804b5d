/*
 * Paints a check box and its wrapping label itself, while QCheckBox keeps the checked state. The
 * size methods, textRect and boxRect share the constants for box and gap plus a 4 px allowance,
 * and measuring uses the font that painting uses, so the label fits the height asked for. Change
 * these together. The layout direction is read at each call, so mirroring needs no stored state.
 */
#include "core/ui/check_box.h"

#include "core/theme/text_styles.h"
#include "core/ui/icons.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace velu {
namespace {

constexpr qreal kBox = 20;
constexpr qreal kGap = 12;
constexpr int kMinHeight = 44;

// The rectangle is far higher than a label needs, so just the width limits the layout; it is
// raised to 1 when a narrow row leaves nothing. Rounding up keeps the last line from being cut.
int wrappedHeight(const QString& text, qreal width)
{
    const QFontMetricsF metrics(textFont(TextStyle::bodyMedium));
    return int(
        std::ceil(metrics.boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1e6), Qt::TextWordWrap, text).height()));
}

}  // namespace

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // Repaints on enter and leave, which the underMouse() disc in paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CheckBox::~CheckBox() = default;

QSize CheckBox::sizeHint() const
{
    const QFontMetricsF metrics(textFont(TextStyle::bodyMedium));
    const int width = int(std::ceil(kBox + kGap + metrics.horizontalAdvance(text()))) + 4;
    return {width, std::max(kMinHeight, int(std::ceil(metrics.height())) + 16)};
}

QSize CheckBox::minimumSizeHint() const
{
    return {int(kBox + kGap) + 80, kMinHeight};
}

int CheckBox::heightForWidth(int width) const
{
    // At width 200 the label wraps at 164. Text 40 high gives a row of 56; text up to 28 high
    // stays at the minimum of 44.
    return std::max(kMinHeight, wrappedHeight(text(), width - kBox - kGap - 4) + 16);
}

QRectF CheckBox::textRect(int width) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal textWidth = width - kBox - kGap - 4;
    // At width 200 the label spans 34 to 198 from left to right, and 2 to 166 from right to left,
    // where boxRect starts the box at 179.
    return QRectF(rtl ? 2 : kBox + kGap + 2, 0, textWidth, height());
}

QRectF CheckBox::boxRect() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal y = (height() - kBox) / 2;
    return QRectF(rtl ? width() - kBox - 1 : 1, y, kBox, kBox);
}

void CheckBox::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    // The keyboard focus is the application's ring around the whole control.
    if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette.primary, 0.08));
        p.drawEllipse(box.center(), 18, 18);
    }
    const bool ticked = isChecked();
    const QColor edge = isEnabled() ? (ticked ? palette.primary : palette.inkMuted) : withAlpha(palette.inkMuted, 0.38);
    p.setPen(QPen(edge, 2));
    p.setBrush(ticked ? edge : palette.card);
    // The inset of 1 keeps the 2 px outline, centred on its path, within the box.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    if (ticked)
        paintIcon(p, box, icons::check, 18, palette.onPrimary, IconForm::rounded);
    p.setFont(textFont(TextStyle::bodyMedium));
    p.setPen(isEnabled() ? palette.ink : withAlpha(palette.ink, 0.38));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    drawParagraph(p, textRect(width()), Qt::AlignVCenter | Qt::TextWordWrap | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                  text(), this);
}

bool CheckBox::hitButton(const QPoint& pos) const
{
    // QCheckBox takes clicks on its style's indicator and label areas, which need not match what
    // is painted here.
    return rect().contains(pos);
}

}  // namespace velu
