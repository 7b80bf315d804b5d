#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velu {

// The five Quran font families, in the order the settings sheet lists them.
enum class QuranFont { amiriQuran, scheherazadeNew, notoNaskhArabic, lateef, harmattan };

QList<QuranFont> allQuranFonts();
// The value name it is stored under ("amiriQuran").
QString quranFontName(QuranFont font);
std::optional<QuranFont> quranFontByName(const QString& name);
// The family the text styles ask for ("AmiriQuran").
QString quranFontFamily(QuranFont font);
// The name shown in the font list ("Amiri Quran").
QString quranFontDisplayName(QuranFont font);
// The factor applied to the base size: families drawn smaller per pixel size
// get more, so one size setting looks alike across them.
double quranFontSizeScale(QuranFont font);

enum class QuranLineSpacing { compact, normal, relaxed };

QList<QuranLineSpacing> allQuranLineSpacings();
QString quranLineSpacingName(QuranLineSpacing spacing);
std::optional<QuranLineSpacing> quranLineSpacingByName(const QString& name);
// The line height as a multiple of the font size.
double quranLineHeight(QuranLineSpacing spacing);

enum class QuranPageTurn { paper, slide };

QList<QuranPageTurn> allQuranPageTurns();
QString quranPageTurnName(QuranPageTurn turn);
std::optional<QuranPageTurn> quranPageTurnByName(const QString& name);

// The reading mode: the palette of the reader pages (application layer).
enum class ReadingMode { app, sepia, night, contrast };

QList<ReadingMode> allReadingModes();
QString readingModeName(ReadingMode mode);
std::optional<ReadingMode> readingModeByName(const QString& name);

// The reader's appearance. Immutable; copyWith replaces the given fields.
struct QuranTextSettings {
    static constexpr double kMinSize = 22;
    static constexpr double kMaxSize = 44;
    static constexpr double kDefaultSize = 28;

    QuranFont font = QuranFont::amiriQuran;
    double size = kDefaultSize;  // base size in logical pixels, 22..44
    bool ruled = true;
    QuranLineSpacing spacing = QuranLineSpacing::normal;
    bool frame = true;  // mushaf pages only
    QuranPageTurn pageTurn = QuranPageTurn::paper;
    bool pageSound = true;

    struct Changes {
        std::optional<QuranFont> font;
        std::optional<double> size;
        std::optional<bool> ruled;
        std::optional<QuranLineSpacing> spacing;
        std::optional<bool> frame;
        std::optional<QuranPageTurn> pageTurn;
        std::optional<bool> pageSound;
    };
    QuranTextSettings copyWith(const Changes& changes) const;

    // The pixel size the text is drawn at: size × the family's scale.
    double fontPixelSize() const { return size * quranFontSizeScale(font); }
    double lineHeight() const { return quranLineHeight(spacing); }
    // True when a field that lays verse text out (font, size, ruled, spacing,
    // frame) differs; page turn and page sound lay nothing out.
    bool changesLayoutFrom(const QuranTextSettings& other) const;

    friend bool operator==(const QuranTextSettings&, const QuranTextSettings&) = default;
};

// The size clamped to 22..44.
double clampQuranTextSize(double size);

}  // namespace velu
