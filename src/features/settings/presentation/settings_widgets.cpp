/*
 * Lays out and paints two small building blocks for settings pages: a headed paragraph with a line
 * under it, and an indented divider. Both take the line colour from the palette at paint time, so
 * a repaint is enough after a theme change.
 */
#include "features/settings/presentation/settings_widgets.h"

#include "core/ui/accessible_role.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

InfoSection::InfoSection(const QString& heading, const QString& body, QWidget* parent)
    : QWidget(parent), m_heading(heading), m_body(body)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(4);
    auto* head = new ThemedLabel(heading, TextStyle::titleSmall, PaletteRole::primary, this);
    head->setObjectName(QStringLiteral("sectionHeading"));
    head->setWordWrap(true);
    // Marks the label as a heading for assistive technology, which cannot tell it from the text
    // style.
    markHeading(head);
    auto* text = new ThemedLabel(body, TextStyle::bodyMedium, PaletteRole::ink, this);
    text->setObjectName(QStringLiteral("sectionBody"));
    // Bodies are plain text: a licence's "<https://...>" is no markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(head);
    column->addWidget(text);
}

void InfoSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The line takes the lowest pixel row, inside the bottom margin of 16, so it never crosses the
    // body.
    painter.fillRect(QRect(0, height() - 1, width(), 1), paletteOf(this).line);
}

GroupDivider::GroupDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GroupDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int indent = 48;
    // Painted by hand, so mirroring is done here: at a width of 300 the line covers x 48 to 299
    // left to right, and 0 to 251 right to left.
    const QRect line =
        layoutDirection() == Qt::RightToLeft ? QRect(0, 0, width() - indent, 1) : QRect(indent, 0, width() - indent, 1);
    painter.fillRect(line, paletteOf(this).line);
}

}  // namespace velu
