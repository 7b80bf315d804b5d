/*
 * Maps the reader's appearance choices to stored names, font families, display names and drawing
 * factors, and derives changed copies of the settings. Reading a name back goes through one shared
 * search over the list of values, so the name functions are the single source for both directions.
 * A text that matches no name gives an empty optional and leaves the choice of a default to the
 * caller.
 */
#include "features/quran/domain/quran_text_settings.h"

#include <algorithm>

namespace velu {
namespace {

// Compares the text with the name of one value after another, exactly and with case: "sepia" finds
// ReadingMode::sepia, "Sepia" finds nothing.
template <class E>
std::optional<E> byName(const QList<E>& values, QString (*nameOf)(E), const QString& name)
{
    for (const E value : values) {
        if (nameOf(value) == name)
            return value;
    }
    return std::nullopt;
}

}  // namespace

QList<QuranFont> allQuranFonts()
{
    // quranFontByName searches this list alone, so a font left out of it could be written by name
    // but not read back.
    return {QuranFont::amiriQuran, QuranFont::scheherazadeNew, QuranFont::notoNaskhArabic, QuranFont::lateef,
            QuranFont::harmattan};
}

QString quranFontName(QuranFont font)
{
    switch (font) {
    case QuranFont::amiriQuran:
        return QStringLiteral("amiriQuran");
    case QuranFont::scheherazadeNew:
        return QStringLiteral("scheherazadeNew");
    case QuranFont::notoNaskhArabic:
        return QStringLiteral("notoNaskhArabic");
    case QuranFont::lateef:
        return QStringLiteral("lateef");
    case QuranFont::harmattan:
        return QStringLiteral("harmattan");
    }
    // Reached only for a value outside the enumerators, such as a number cast to QuranFont; it
    // then counts as the default font.
    return QStringLiteral("amiriQuran");
}

std::optional<QuranFont> quranFontByName(const QString& name)
{
    return byName(allQuranFonts(), &quranFontName, name);
}

QString quranFontFamily(QuranFont font)
{
    switch (font) {
    case QuranFont::amiriQuran:
        return QStringLiteral("AmiriQuran");
    case QuranFont::scheherazadeNew:
        return QStringLiteral("ScheherazadeNew");
    case QuranFont::notoNaskhArabic:
        return QStringLiteral("NotoNaskhArabic");
    case QuranFont::lateef:
        return QStringLiteral("Lateef");
    case QuranFont::harmattan:
        return QStringLiteral("Harmattan");
    }
    return QStringLiteral("AmiriQuran");
}

QString quranFontDisplayName(QuranFont font)
{
    switch (font) {
    case QuranFont::amiriQuran:
        return QStringLiteral("Amiri Quran");
    case QuranFont::scheherazadeNew:
        return QStringLiteral("Scheherazade New");
    case QuranFont::notoNaskhArabic:
        return QStringLiteral("Noto Naskh Arabic");
    case QuranFont::lateef:
        return QStringLiteral("Lateef");
    case QuranFont::harmattan:
        return QStringLiteral("Harmattan");
    }
    // Unlike the name and the family, the display name has no default font to fall back on and
    // comes out empty.
    return {};
}

double quranFontSizeScale(QuranFont font)
{
    switch (font) {
    case QuranFont::lateef:
        return 1.3;
    case QuranFont::harmattan:
        return 1.05;
    default:
        return 1.0;
    }
}

QList<QuranLineSpacing> allQuranLineSpacings()
{
    return {QuranLineSpacing::compact, QuranLineSpacing::normal, QuranLineSpacing::relaxed};
}

QString quranLineSpacingName(QuranLineSpacing spacing)
{
    switch (spacing) {
    case QuranLineSpacing::compact:
        return QStringLiteral("compact");
    case QuranLineSpacing::normal:
        return QStringLiteral("normal");
    case QuranLineSpacing::relaxed:
        return QStringLiteral("relaxed");
    }
    return QStringLiteral("normal");
}

std::optional<QuranLineSpacing> quranLineSpacingByName(const QString& name)
{
    return byName(allQuranLineSpacings(), &quranLineSpacingName, name);
}

double quranLineHeight(QuranLineSpacing spacing)
{
    // For text drawn at 28 pixels these give lines of 50.4, 56 and 67.2 pixels.
    switch (spacing) {
    case QuranLineSpacing::compact:
        return 1.8;
    case QuranLineSpacing::normal:
        return 2.0;
    case QuranLineSpacing::relaxed:
        return 2.4;
    }
    return 2.0;
}

QList<QuranPageTurn> allQuranPageTurns()
{
    return {QuranPageTurn::paper, QuranPageTurn::slide};
}

QString quranPageTurnName(QuranPageTurn turn)
{
    // Any value other than slide is named "paper", which is also the default page turn.
    return turn == QuranPageTurn::slide ? QStringLiteral("slide") : QStringLiteral("paper");
}

std::optional<QuranPageTurn> quranPageTurnByName(const QString& name)
{
    return byName(allQuranPageTurns(), &quranPageTurnName, name);
}

QList<ReadingMode> allReadingModes()
{
    return {ReadingMode::app, ReadingMode::sepia, ReadingMode::night, ReadingMode::contrast};
}

QString readingModeName(ReadingMode mode)
{
    switch (mode) {
    case ReadingMode::app:
        return QStringLiteral("app");
    case ReadingMode::sepia:
        return QStringLiteral("sepia");
    case ReadingMode::night:
        return QStringLiteral("night");
    case ReadingMode::contrast:
        return QStringLiteral("contrast");
    }
    return QStringLiteral("app");
}

std::optional<ReadingMode> readingModeByName(const QString& name)
{
    return byName(allReadingModes(), &readingModeName, name);
}

// An empty optional keeps the present value, while one that holds false counts as given, so a
// switch can be turned off. The size is taken as it comes; limiting it is left to
// clampQuranTextSize.
QuranTextSettings QuranTextSettings::copyWith(const Changes& c) const
{
    QuranTextSettings s = *this;
    s.font = c.font.value_or(font);
    s.size = c.size.value_or(size);
    s.ruled = c.ruled.value_or(ruled);
    s.spacing = c.spacing.value_or(spacing);
    s.frame = c.frame.value_or(frame);
    s.pageTurn = c.pageTurn.value_or(pageTurn);
    s.pageSound = c.pageSound.value_or(pageSound);
    return s;
}

// Narrower than operator!=: settings that differ only in pageSound are unequal, yet this returns
// false and the laid-out text can be kept. A new field that affects verse layout has to be added
// here too.
bool QuranTextSettings::changesLayoutFrom(const QuranTextSettings& other) const
{
    return font != other.font || size != other.size || ruled != other.ruled || spacing != other.spacing
           || frame != other.frame;
}

double clampQuranTextSize(double size)
{
    // 50 becomes 44, 10 becomes 22, and 30 stays as it is.
    return std::clamp(size, QuranTextSettings::kMinSize, QuranTextSettings::kMaxSize);
}

}  // namespace velu
