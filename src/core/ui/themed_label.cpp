#include "core/ui/themed_label.h"

#include "core/theme/palette_theme.h"

#include <QPainter>
#include <QStyle>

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

void ThemedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The painter lays text out left to right unless told: Arabic and Urdu
    // sentences would run in the wrong order.
    p.setLayoutDirection(layoutDirection());
    QPalette scheme = palette();
    scheme.setColor(QPalette::WindowText, withAlpha(paletteOf(this).color(m_role), m_opacity));
    // Already visual: absolute, so the right-to-left painter does not mirror it again.
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::AlignAbsolute);
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, box, flags, scheme, isEnabled(), text(), QPalette::WindowText);
}

}  // namespace velu
