#pragma once

#include "core/theme/palette.h"
#include "features/quran/domain/quran_text_settings.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace velu {

// The family of verse markers and of surah names in headpieces.
inline const QString kMarkerFamily = QStringLiteral("AmiriQuran");

// A text style of Quran text: family, size in logical pixels (fractional
// sizes are kept: Lateef at 28 draws at 36.4), line height as a multiple of
// the size, colour.
struct QuranTextStyle {
    QString family;
    double fontSize = 28;
    double lineHeight = 2.0;
    QColor color;

    QFont font() const;
    friend bool operator==(const QuranTextStyle&, const QuranTextStyle&) = default;
};

// A font of `family` at `pixelSize` logical pixels, fractions included.
QFont quranFont(const QString& family, double pixelSize);

// The style the settings give in a palette: the font's family at size ×
// scale, the spacing's line height, the palette's text colour.
QuranTextStyle quranTextStyleFor(const QuranTextSettings& settings, const VeluPalette& palette);
// The same for the scope and palette in force at `widget` (registers it with
// the scope, see QuranTextScope::of).
QuranTextStyle quranTextStyle(QWidget* widget);

// One run of an inline span: its text with what it sets of its own. The
// family takes part in shaping; colours are painted over the laid-out text.
struct InlineSpan {
    QString text;
    std::optional<QString> family;
    std::optional<QColor> color;
    std::optional<QColor> highlight;  // painted behind the run

    friend bool operator==(const InlineSpan&, const InlineSpan&) = default;
};

// A parent style with its runs, in text order.
struct QuranSpan {
    QuranTextStyle style;
    QList<InlineSpan> children;

    QString plainText() const;
    friend bool operator==(const QuranSpan&, const QuranSpan&) = default;
};

// A verse's two runs: its text (over `highlight` when given), then a space
// and the marker in the ornament colour and "AmiriQuran". The space does not
// break, so the marker never starts a line alone, away from its last word.
QList<InlineSpan> ayahSpans(const VeluPalette& palette, const QString& text, const QString& marker,
                            std::optional<QColor> highlight = std::nullopt);
QList<InlineSpan> ayahSpans(const QWidget* widget, const QString& text, const QString& marker,
                            std::optional<QColor> highlight = std::nullopt);

// The horizontal margin of verse text: 48 from 600 logical pixels of width
// up, else 24.
double readingGutter(double width);
double readingGutter(const QWidget* widget);

}  // namespace velu
