/*
 * Turns the reader's text settings and the palette in force into fonts, styles, verse runs and
 * margins for Quran text. The widget overloads look up the scope, palette or window width, then
 * call the overload that takes plain values, which needs no widget. Nothing is cached here, so a
 * caller asks again after a change.
 */
#include "features/quran/presentation/quran_text_style.h"

#include "core/ui/theme/palette_theme.h"
#include "features/quran/presentation/quran_text_scope.h"

#include <QWidget>

#include <cmath>

// Qt Gui exports this function but declares it in no public header. The declaration must stay at
// global scope, since inside velu it would name a different function.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace velu {

// At 96 dpi, 36.4 pixels become 36.4 × 72 / 96 = 27.3 points; a whole 28 is set directly in
// pixels.
QFont quranFont(const QString& family, double pixelSize)
{
    QFont font(family);
    font.setStyleStrategy(QFont::PreferAntialias);
    // QFont keeps fractional sizes only in points; at the default resolution
    // the point size maps back onto exactly this many logical pixels.
    if (pixelSize == std::floor(pixelSize))
        font.setPixelSize(int(pixelSize));
    else
        font.setPointSizeF(pixelSize * 72.0 / qt_defaultDpiY());
    return font;
}

QFont QuranTextStyle::font() const
{
    return quranFont(family, fontSize);
}

QuranTextStyle quranTextStyleFor(const QuranTextSettings& settings, const VeluPalette& palette)
{
    return QuranTextStyle{quranFontFamily(settings.font), settings.fontPixelSize(), settings.lineHeight(), palette.ink};
}

QuranTextStyle quranTextStyle(QWidget* widget)
{
    return quranTextStyleFor(QuranTextScope::of(widget), paletteOf(widget));
}

QString QuranSpan::plainText() const
{
    QString text;
    for (const InlineSpan& child : children)
        text += child.text;
    return text;
}

QList<InlineSpan> ayahSpans(const VeluPalette& palette, const QString& text, const QString& marker,
                            std::optional<QColor> highlight)
{
    return {InlineSpan{text, std::nullopt, std::nullopt, highlight},
            InlineSpan{QChar(QChar::Nbsp) + marker, kMarkerFamily, palette.accent, std::nullopt}};
}

QList<InlineSpan> ayahSpans(const QWidget* widget, const QString& text, const QString& marker,
                            std::optional<QColor> highlight)
{
    return ayahSpans(paletteOf(widget), text, marker, highlight);
}

double readingGutter(double width)
{
    return width >= 600 ? 48 : 24;
}

double readingGutter(const QWidget* widget)
{
    // Measures the whole window, so a narrow child in a wide window still gets 48.
    return readingGutter(double(widget->window()->width()));
}

}  // namespace velu
