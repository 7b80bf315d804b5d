#include "core/ui/themed_label.h"

#include "core/theme/palette_theme.h"
#include "core/ui/text_direction.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace velu {

ThemedLabel::ThemedLabel(const QString& text, TextStyle style, PaletteRole role, QWidget* parent)
    : QLabel(text, parent), m_role(role)
{
    setFont(textFont(style));
    setTextFormat(Qt::PlainText);
}

ThemedLabel::~ThemedLabel() = default;

void ThemedLabel::setRole(PaletteRole role)
{
    m_role = role;
    update();
}

void ThemedLabel::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void ThemedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    updateGeometry();
    update();
}

QSize ThemedLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    if (m_elide != Qt::ElideNone && !wordWrap())
        hint.setWidth(std::min(hint.width(), fontMetrics().horizontalAdvance(QChar(0x2026)) * 3));
    return hint;
}

void ThemedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPalette scheme = palette();
    scheme.setColor(QPalette::WindowText, withAlpha(paletteOf(this).color(m_role), m_opacity));
    // Already visual: absolute, so the painter's direction does not mirror it again.
    const Qt::Alignment visual = QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::AlignAbsolute;
    int flags = int(visual);
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Each line is a paragraph of its own, running in its own direction (an
    // English credit line among Arabic ones keeps its full stop at its end),
    // never in the direction the first strong letter would guess.
    const QStringList paragraphs = text().split(QLatin1Char('\n'));
    if (paragraphs.size() == 1) {
        const QString shown = m_elide != Qt::ElideNone && !wordWrap()
                                  ? fontMetrics().elidedText(text(), m_elide, box.width())
                                  : text();
        p.setLayoutDirection(paragraphDirection(text(), this));
        style()->drawItemText(&p, box, flags, scheme, isEnabled(), shown, QPalette::WindowText);
        return;
    }
    const QFontMetrics metrics(font());
    const int lineFlags = (flags & ~int(Qt::AlignVertical_Mask)) | Qt::AlignTop;
    QList<int> heights;
    int total = 0;
    for (const QString& paragraph : paragraphs) {
        const QString measured = paragraph.isEmpty() ? QStringLiteral(" ") : paragraph;
        heights.append(metrics.boundingRect(QRect(0, 0, box.width(), 1 << 20), lineFlags, measured).height());
        total += heights.last();
    }
    int y = box.top();
    if (visual & Qt::AlignBottom)
        y = box.bottom() + 1 - total;
    else if (visual & Qt::AlignVCenter)
        y = box.top() + (box.height() - total) / 2;
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (!paragraphs[i].isEmpty()) {
            p.setLayoutDirection(paragraphDirection(paragraphs[i], this));
            style()->drawItemText(&p, QRect(box.left(), y, box.width(), heights[i]), lineFlags, scheme, isEnabled(),
                                  paragraphs[i], QPalette::WindowText);
        }
        y += heights[i];
    }
}

}  // namespace velu
