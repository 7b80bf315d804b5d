/*
 * Turns icon codepoints into drawings: paintIcon draws a glyph as text in an icon font, and iconOf
 * uses it to fill a pixmap. Name lookup and mirroring are separate steps that callers apply before
 * painting, since paintIcon draws the glyph it is given.
 */
#include "core/ui/icons.h"

#include "core/theme/fonts.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace velu {

char16_t iconGlyph(const QString& name)
{
    // Built once, at the first call. It holds only part of the icon table, so a glyph such as
    // arrowBack has no name here and gives 0.
    static const QHash<QString, char16_t> glyphs{
        {"home", icons::home},
        {"menu_book", icons::menuBook},
        {"volunteer_activism", icons::volunteerActivism},
        {"touch_app", icons::touchApp},
        {"grid_view", icons::gridView},
        {"chevron_right", icons::chevronRight},
        {"chevron_left", icons::chevronLeft},
        {"check", icons::check},
        {"close", icons::close},
        {"info", icons::info},
        {"error", icons::error},
        {"warning", icons::warning},
        {"search", icons::search},
        {"settings", icons::settings},
        {"bookmark", icons::bookmark},
        {"palette", icons::palette},
        {"language", icons::language},
        {"notifications", icons::notifications},
        {"schedule", icons::schedule},
        {"place", icons::place},
        {"explore", icons::explore},
        {"favorite", icons::favorite},
        {"add", icons::add},
        {"edit", icons::edit},
        {"delete", icons::deleteIcon},
        {"share", icons::share},
        {"play_arrow", icons::playArrow},
        {"pause", icons::pause},
        {"download", icons::download},
        {"translate", icons::translate},
    };
    return glyphs.value(name, 0);
}

// Swaps within pairs, so applying it twice in right to left gives the first glyph back.
char16_t mirroredGlyph(char16_t glyph, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        return glyph;
    switch (glyph) {
    case icons::chevronRight:
        return icons::chevronLeft;
    case icons::chevronLeft:
        return icons::chevronRight;
    case icons::arrowBack:
        return icons::arrowForward;
    case icons::arrowForward:
        return icons::arrowBack;
    default:
        return glyph;
    }
}

void paintIcon(QPainter& painter, const QRectF& box, char16_t glyph, qreal size, const QColor& color, IconForm form)
{
    QFont font(form == IconForm::rounded ? kIconsRoundFamily : kIconsOutlinedFamily);
    // QFont takes only pixel sizes above 0, so a size that rounds to 0 is raised to 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
    painter.restore();
}

QIcon iconOf(char16_t glyph, int size, const QColor& color, int box)
{
    const int side = box > 0 ? box : size;
    // A side of 24 makes 48 × 48 pixels; with the ratio of 2 the painter still works in 24 × 24
    // logical units, so the box and size below need no doubling.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintIcon(painter, QRectF(0, 0, side, side), glyph, size, color);
    // Painting has to end before the pixmap is handed to the icon, as the painter is still active
    // on it until then.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace velu
