#include "features/settings/presentation/settings_widgets.h"

#include "core/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

QString themeName(const AppLocalizations& l10n, ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::system:
        return l10n.themeNameSystem();
    case ThemeChoice::beige:
        return l10n.themeNameBeige();
    case ThemeChoice::light:
        return l10n.themeNameLight();
    case ThemeChoice::dark:
        return l10n.themeNameDark();
    case ThemeChoice::green:
        return l10n.themeNameGreen();
    }
    return {};
}

QString ownLanguageName(const QString& code)
{
    if (code == QLatin1String("ar"))
        return QStringLiteral("العربية");
    if (code == QLatin1String("ur"))
        return QStringLiteral("اردو");
    return QStringLiteral("English");
}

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

QScrollArea* makeScrollList(QWidget* parent, const QString& key, int padding, QVBoxLayout** column)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(key + QStringLiteral("-content"));
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    *column = layout;
    return scroll;
}

ThemeSwatch::ThemeSwatch(ThemeChoice choice, int diameter, QWidget* parent)
    : QWidget(parent), m_choice(choice), m_diameter(diameter)
{
    setFixedSize(sizeHint());
}

ThemeSwatch::Circle ThemeSwatch::first(ThemeChoice choice)
{
    const VeluPalette& light = VeluPalette::of(lightPalette(choice));
    return {light.background, light.primary};
}

ThemeSwatch::Circle ThemeSwatch::second(ThemeChoice choice)
{
    const VeluPalette& p = choice == ThemeChoice::system ? VeluPalette::dark() : VeluPalette::of(lightPalette(choice));
    return {p.primary, p.accent};
}

void ThemeSwatch::paint(QPainter& painter, const QPointF& topLeft, ThemeChoice choice, int diameter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Circle circles[] = {first(choice), second(choice)};
    for (int i = 0; i < 2; ++i) {
        const QRectF box(topLeft.x() + i * (diameter + 4), topLeft.y(), diameter, diameter);
        painter.setPen(QPen(circles[i].ring, 2));
        painter.setBrush(circles[i].fill);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

QSize ThemeSwatch::sizeHint() const
{
    return {2 * m_diameter + 4, m_diameter};
}

void ThemeSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPointF(0, 0), m_choice, m_diameter);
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
