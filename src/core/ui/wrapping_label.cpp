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

int WrappingLabel::heightForWidth(int width) const
{
    const int inner = width - horizontalMargins();
    if (!overflowsAtWords(font(), text(), inner))
        return ThemedLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    return heightWrappedAnywhere(font(), text(), inner, this) + margins.top() + margins.bottom() + 2 * margin();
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
    if (!overflowsAtWords(font(), text(), box.width())) {
        ThemedLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setPen(paletteOf(this).color(role()));
    drawWrappedAnywhere(p, QRectF(box), font(), text(), alignment(), this);
}

}  // namespace velu
