#include "core/ui/wrapping_label.h"

#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/wrap_anywhere.h"

#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <algorithm>

namespace velu {

namespace {

// The widest it asks to be: the width Qt's own label tries first.
int preferredWidth(const QFontMetrics& metrics)
{
    return metrics.averageCharWidth() * 80;
}

// The narrowest it may be made: a longer word breaks rather than widen what holds it.
int narrowestWidth(const QFontMetrics& metrics)
{
    return metrics.averageCharWidth() * 8;
}

}  // namespace

WrappingLabel::WrappingLabel(const QString& text, TextStyle style, PaletteRole role, QWidget* parent)
    : ThemedLabel(text, style, role, parent)
{
    setWordWrap(true);
}

WrappingLabel::~WrappingLabel() = default;

int WrappingLabel::horizontalMargins() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * margin();
}

void WrappingLabel::forgetIfChanged() const
{
    Measured now{text(), font(), contentsMargins(), margin()};
    // A few widths are asked for; a window resized through many starts again.
    if (now != m_measuredFor || m_heights.size() > 8 || m_overflows.size() > 8) {
        m_measuredFor = std::move(now);
        m_heights.clear();
        m_overflows.clear();
    }
}

bool WrappingLabel::overflows(int inner) const
{
    forgetIfChanged();
    if (const auto it = m_overflows.constFind(inner); it != m_overflows.cend())
        return *it;
    const bool overflow = overflowsAtWords(font(), text(), inner);
    m_overflows.insert(inner, overflow);
    return overflow;
}

int WrappingLabel::heightForWidth(int width) const
{
    forgetIfChanged();
    if (const auto it = m_heights.constFind(width); it != m_heights.cend())
        return *it;
    const int inner = width - horizontalMargins();
    int height = 0;
    if (!overflows(inner)) {
        height = ThemedLabel::heightForWidth(width);
    } else {
        const QMargins margins = contentsMargins();
        height = heightWrappedAnywhere(font(), text(), inner, this) + margins.top() + margins.bottom() + 2 * margin();
    }
    m_heights.insert(width, height);
    return height;
}

QSize WrappingLabel::sizeHint() const
{
    QSize hint = ThemedLabel::sizeHint();
    const int widest = preferredWidth(fontMetrics()) + horizontalMargins();
    if (hint.width() > widest)
        hint = QSize(widest, heightForWidth(widest));
    return hint;
}

QSize WrappingLabel::minimumSizeHint() const
{
    QSize hint = ThemedLabel::minimumSizeHint();
    hint.setWidth(std::min(hint.width(), narrowestWidth(fontMetrics()) + horizontalMargins()));
    return hint;
}

void WrappingLabel::paintEvent(QPaintEvent* event)
{
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (!overflows(box.width())) {
        ThemedLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setPen(paletteOf(this).color(role()));
    drawWrappedAnywhere(p, QRectF(box), font(), text(), alignment(), this);
}

}  // namespace velu
