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
    QPalette scheme = palette();
    scheme.setColor(QPalette::WindowText, withAlpha(paletteOf(this).color(m_role), m_opacity));
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, box, flags, scheme, isEnabled(), text(), QPalette::WindowText);
}

}  // namespace velu
