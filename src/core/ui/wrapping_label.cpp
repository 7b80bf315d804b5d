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
    Measured now{text(), font(), contentsMargins(), margin(), alignment(), layoutDirection()};
    // A few widths are asked for; a window resized through many starts again.
    if (now != m_measuredFor || m_heights.size() > 8 || m_overflows.size() > 8) {
        m_measuredFor = std::move(now);
        m_heights.clear();
        m_overflows.clear();
        m_wrapped.clear();
    }
}

const WrappedText& WrappingLabel::wrappedAt(int inner) const
{
    const auto kept =
        std::find_if(m_wrapped.begin(), m_wrapped.end(), [inner](const WrappedText& t) { return t.width() == inner; });
    if (kept != m_wrapped.end())
        return *kept;
    return keep(WrappedText(font(), text(), inner, alignment(), this));
}

const WrappedText& WrappingLabel::keep(WrappedText wrapped) const
{
    // The width it is laid out at and the one a layout measures last, most often the same.
    if (m_wrapped.size() >= 2)
        m_wrapped.erase(m_wrapped.begin());
    return m_wrapped.emplace_back(std::move(wrapped));
}

bool WrappingLabel::overflows(int inner) const
{
    forgetIfChanged();
    if (const auto it = m_overflows.constFind(inner); it != m_overflows.cend())
        return *it;
    // A word wider than one width is wider than any narrower one.
    for (auto it = m_overflows.cbegin(); it != m_overflows.cend(); ++it) {
        if (it.value() ? it.key() >= inner : it.key() <= inner)
            return it.value();
    }
    // The text so wrapped is kept for the height and the paint.
    std::optional<WrappedText> wrapped = wrappedIfOverflowing(font(), text(), inner, alignment(), this);
    const bool overflow = wrapped.has_value();
    if (wrapped)
        keep(std::move(*wrapped));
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
        height = wrappedAt(inner).height() + margins.top() + margins.bottom() + 2 * margin();
    }
    m_heights.insert(width, height);
    return height;
}

QSize WrappingLabel::sizeHint() const
{
    ensurePolished();
    const int widest = preferredWidth(fontMetrics()) + horizontalMargins();
    // A word wider than that makes Qt's hint wider still, and measuring it
    // would lay the whole text out a few times over for nothing.
    if (overflows(widest - horizontalMargins()))
        return QSize(widest, heightForWidth(widest));
    QSize hint = ThemedLabel::sizeHint();
    if (hint.width() > widest)
        hint = QSize(widest, heightForWidth(widest));
    return hint;
}

QSize WrappingLabel::minimumSizeHint() const
{
    ensurePolished();
    const int narrowest = narrowestWidth(fontMetrics()) + horizontalMargins();
    if (!overflows(narrowest - horizontalMargins())) {
        QSize hint = ThemedLabel::minimumSizeHint();
        hint.setWidth(std::min(hint.width(), narrowest));
        return hint;
    }
    // A word wider than the narrowest: Qt's hint would be as wide as that
    // word and as high as the text unwrapped; the narrowest width, then, at
    // the height Qt gives it, taken from the text as wrapped last.
    const int unwrapped =
        (m_wrapped.empty() ? wrappedAt(narrowest - horizontalMargins()) : m_wrapped.back()).unwrappedHeight();
    const QMargins margins = contentsMargins();
    const int height = unwrapped + margins.top() + margins.bottom() + 2 * margin();
    return QSize(narrowest, std::max(height, minimumHeight()));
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
    const QRectF area(box);
    wrappedAt(box.width()).draw(p, area.topLeft(), area.bottom());
}

}  // namespace velu
