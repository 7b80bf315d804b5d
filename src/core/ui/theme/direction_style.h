#pragma once

#include <QProxyStyle>

namespace velu {

// The application's style: Qt's own, except that every text the style draws
// (labels, buttons, check boxes, tool buttons) runs in its paragraph
// direction (paragraphDirection) within the widget it belongs to. Qt's
// painters otherwise lay text out in the application's direction, left to
// right here, since the language's direction is set on the root view only.
// A push button's icon and text stay together in both directions.
class ParagraphDirectionStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    // A menu's entries in the menu's own direction: a menu paints with a
    // left-to-right painter, which would leave a right-to-left entry's text
    // at the far side from its mirrored icon.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Makes ParagraphDirectionStyle the application's style, once.
void installParagraphDirectionStyle();

}  // namespace velu
