/*
 * A proxy style that draws each text in its own paragraph direction without moving it to the other
 * side. drawItemText changes the painter's direction around the base call and then puts it back.
 * drawControl handles push button labels with icon and text, and menu items, and leaves the rest
 * to the base style. The button label is drawn through drawItemText again, so its text gets the
 * same direction handling.
 */
#include "core/theme/direction_style.h"

#include "core/text/paragraph_direction.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace velu {

void ParagraphDirectionStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                           bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    const QPaintDevice* device = painter->device();
    // The device type is checked before the cast because a painter may also draw on a pixmap or a
    // printer; those take the application's direction.
    const auto* widget =
        device && device->devType() == QInternal::Widget ? static_cast<const QWidget*>(device) : nullptr;
    const Qt::LayoutDirection interface = widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    // Must be read before the painter is changed: it resolves the alignment below, where a plain
    // AlignLeft under a right-to-left painter means the right side, and it is restored at the end.
    const Qt::LayoutDirection before = painter->layoutDirection();
    painter->setLayoutDirection(paragraphDirection(text, interface));
    // The alignment keeps the sides it had under the painter's direction; the
    // paragraph's direction must not mirror it.
    if (!(flags & Qt::AlignAbsolute))
        flags = int(QStyle::visualAlignment(before, Qt::Alignment(flags)));
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    painter->setLayoutDirection(before);
}

namespace {

// Icon and text of a push button as one group in the middle, the icon on the
// start side: Qt's own label keeps the icon centred and, right to left, sends
// the text to the far edge of a wide button.
void drawCentredIconLabel(const QStyle& style, const QStyleOptionButton& button, QPainter* painter)
{
    constexpr int kSpacing = 8;
    const QRect area = button.rect;
    const bool enabled = button.state & QStyle::State_Enabled;
    const QIcon::Mode mode = !enabled                                  ? QIcon::Disabled
                             : (button.state & QStyle::State_HasFocus) ? QIcon::Active
                                                                       : QIcon::Normal;
    const QIcon::State state = button.state & QStyle::State_On ? QIcon::On : QIcon::Off;
    const QSize iconSize = button.iconSize;
    const int textFlags = Qt::TextShowMnemonic;
    // The text gets at most what the icon and the gap leave, and never a negative width.
    const int textWidth = std::min(button.fontMetrics.boundingRect(area, textFlags, button.text).width(),
                                   std::max(0, area.width() - iconSize.width() - kSpacing));
    const int groupWidth = iconSize.width() + kSpacing + textWidth;
    // With an area 200 wide, a 16 wide icon and 60 of text, the group is 84 wide and starts 58 in.
    // Right to left, the text takes that start and the icon sits 68 further on. A group wider than
    // the area starts at its edge.
    const int left = area.x() + std::max(0, (area.width() - groupWidth) / 2);
    const bool rtl = button.direction == Qt::RightToLeft;
    const QRect iconRect(rtl ? left + textWidth + kSpacing : left, area.y() + (area.height() - iconSize.height()) / 2,
                         iconSize.width(), iconSize.height());
    const QRect textRect(rtl ? left : left + iconSize.width() + kSpacing, area.y(), textWidth, area.height());
    button.icon.paint(painter, iconRect, Qt::AlignCenter, mode, state);
    // The rectangles are already mirrored for the direction, so the alignment is absolute and
    // drawItemText leaves it alone.
    style.drawItemText(painter, textRect, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | textFlags,
                       button.palette, enabled, button.text, QPalette::ButtonText);
}

}  // namespace

void ParagraphDirectionStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                          const QWidget* widget) const
{
    if (element == CE_PushButtonLabel && painter) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // Buttons with only an icon, only a text, or a menu keep the base style's label; the
        // centred one has no place for a menu indicator.
        if (button && !button->icon.isNull() && !button->text.isEmpty()
            && !(button->features & QStyleOptionButton::HasMenu)) {
            drawCentredIconLabel(*this, *button, painter);
            return;
        }
    }
    if (element != CE_MenuItem || !painter || painter->layoutDirection() == option->direction) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // drawItemText reads the alignment from the painter's direction, so a menu item's painter must
    // match its option while the base style draws it. Save and restore keep the change from
    // reaching later drawing.
    painter->save();
    painter->setLayoutDirection(option->direction);
    QProxyStyle::drawControl(element, option, painter, widget);
    painter->restore();
}

void installParagraphDirectionStyle()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication there is nothing to style, and a second call returns here instead of
    // wrapping the style again.
    if (!app || qobject_cast<ParagraphDirectionStyle*>(QApplication::style()))
        return;
    // The current style is passed by name, not as an object, because setStyle takes ownership of
    // the new style and deletes the one it replaces.
    QApplication::setStyle(new ParagraphDirectionStyle(QApplication::style()->name()));
}

}  // namespace velu
