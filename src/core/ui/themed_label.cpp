#include "core/ui/themed_label.h"

#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"

#include <QPainter>
#include <QStyle>
#include <QTextOption>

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

void ThemedLabel::drawLine(QPainter& p, const QRect& box, int flags, const QPalette& scheme, const QString& paragraph)
{
    const Qt::LayoutDirection direction = paragraphDirection(paragraph, this);
    if (direction == Qt::RightToLeft && (flags & Qt::TextWordWrap)) {
        // Qt leaves the space a right-to-left line broke at inside its start
        // edge, so wrapped lines would start one space in: the spaces count
        // in the line, where they fall at its visual left end.
        QTextOption option(Qt::Alignment(flags & int(Qt::AlignHorizontal_Mask | Qt::AlignAbsolute)));
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::WordWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        const QRect used = fontMetrics().boundingRect(box, flags, paragraph);
        QRect lines = box;
        if (flags & Qt::AlignVCenter)
            lines.setTop(box.top() + (box.height() - used.height()) / 2);
        else if (flags & Qt::AlignBottom)
            lines.setTop(box.bottom() + 1 - used.height());
        p.setPen(scheme.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(QRectF(lines), paragraph, option);
        return;
    }
    p.setLayoutDirection(direction);
    style()->drawItemText(&p, box, flags, scheme, isEnabled(), paragraph, QPalette::WindowText);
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
        const QString shown =
            m_elide != Qt::ElideNone && !wordWrap() ? fontMetrics().elidedText(text(), m_elide, box.width()) : text();
        drawLine(p, box, flags, scheme, shown);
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
            drawLine(p, QRect(box.left(), y, box.width(), heights[i]), lineFlags, scheme, paragraphs[i]);
        }
        y += heights[i];
    }
}

}  // namespace velu
