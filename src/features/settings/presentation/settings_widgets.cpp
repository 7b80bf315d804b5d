#include "features/settings/presentation/settings_widgets.h"

#include "core/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

QString directionalText(const QString& text, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        return text;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (!line.isEmpty())
            line = QChar(0x200F) + line + QChar(0x200F);
    }
    return lines.join(QLatin1Char('\n'));
}


InfoSection::InfoSection(const QString& heading, const QString& body, QWidget* parent)
    : QWidget(parent), m_heading(heading), m_body(body)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(4);
    const Qt::LayoutDirection direction = parent ? parent->layoutDirection() : layoutDirection();
    auto* head = new ThemedLabel(directionalText(heading, direction), TextStyle::titleSmall, PaletteRole::primary, this);
    head->setObjectName(QStringLiteral("sectionHeading"));
    head->setWordWrap(true);
    auto* text = new ThemedLabel(directionalText(body, direction), TextStyle::bodyMedium, PaletteRole::ink, this);
    text->setObjectName(QStringLiteral("sectionBody"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(head);
    column->addWidget(text);
}

void InfoSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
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
    const QRect line = layoutDirection() == Qt::RightToLeft ? QRect(0, 0, width() - indent, 1)
                                                            : QRect(indent, 0, width() - indent, 1);
    painter.fillRect(line, paletteOf(this).line);
}

}  // namespace velu
