#include "core/ui/theme/direction_style.h"

#include "core/text/paragraph_direction.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QWidget>

namespace velu {

void ParagraphDirectionStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                           bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    const QPaintDevice* device = painter->device();
    const auto* widget =
        device && device->devType() == QInternal::Widget ? static_cast<const QWidget*>(device) : nullptr;
    const Qt::LayoutDirection interface = widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    const Qt::LayoutDirection before = painter->layoutDirection();
    painter->setLayoutDirection(paragraphDirection(text, interface));
    // A push button's label with an icon is laid out on visual sides already
    // (the text beside the icon, right of it or left of it): its side is kept
    // whatever the painter's direction, or right to left the text would run to
    // the far edge of a wide button.
    const auto* button = qobject_cast<const QPushButton*>(widget);
    if (button && !button->icon().isNull())
        flags |= Qt::AlignAbsolute;
    // The alignment keeps the sides it had under the painter's direction; the
    // paragraph's direction must not mirror it.
    if (!(flags & Qt::AlignAbsolute))
        flags = int(QStyle::visualAlignment(before, Qt::Alignment(flags)));
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    painter->setLayoutDirection(before);
}

void ParagraphDirectionStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                          const QWidget* widget) const
{
    if (element != CE_MenuItem || !painter || painter->layoutDirection() == option->direction) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setLayoutDirection(option->direction);
    QProxyStyle::drawControl(element, option, painter, widget);
    painter->restore();
}

void installParagraphDirectionStyle()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || qobject_cast<ParagraphDirectionStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new ParagraphDirectionStyle(QApplication::style()->name()));
}

}  // namespace velu
