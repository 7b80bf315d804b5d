#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QStringList>

namespace velu {

enum class Brightness { light, dark };

// The six fixed palettes, in this order. sepia and contrast serve only the
// Quran reading surfaces.
enum class PaletteKind { light, dark, beige, green, sepia, contrast };

// The fourteen colour roles, in their order.
enum class PaletteRole {
    background,
    tint,
    line,
    ink,
    inkMuted,
    primary,
    onPrimary,
    accent,
    secondary,
    tertiary,
    error,
    card,
    shadow,
    highlight,
};

// A brightness and fourteen role colours. Screens name colours by role; the
// six fixed palettes come from of(); a blend of two (theme transitions) keeps
// the kind of the palette it is heading for.
struct VeluPalette {
    PaletteKind kind = PaletteKind::light;
    Brightness brightness = Brightness::light;
    QColor background;
    QColor tint;
    QColor line;
    QColor ink;
    QColor inkMuted;
    QColor primary;
    QColor onPrimary;
    QColor accent;
    QColor secondary;
    QColor tertiary;
    QColor error;
    QColor card;
    QColor shadow;
    QColor highlight;

    static const VeluPalette& of(PaletteKind kind);
    static const VeluPalette& light() { return of(PaletteKind::light); }
    static const VeluPalette& dark() { return of(PaletteKind::dark); }
    static const VeluPalette& beige() { return of(PaletteKind::beige); }
    static const VeluPalette& green() { return of(PaletteKind::green); }
    static const VeluPalette& sepia() { return of(PaletteKind::sepia); }
    static const VeluPalette& contrast() { return of(PaletteKind::contrast); }
    // The six kinds in their order.
    static QList<PaletteKind> kinds();
    // The fourteen role names in their order ("background" ... "highlight").
    static QStringList roleNames();

    bool isDark() const { return brightness == Brightness::dark; }
    // The fourteen colours in role order.
    QList<QColor> roles() const;
    QColor color(PaletteRole role) const { return roles().at(static_cast<int>(role)); }
    bool operator==(const VeluPalette& other) const;
};

QString paletteKindName(PaletteKind kind);

// Every role linearly from `from` (t = 0) to `to` (t = 1); kind and brightness
// are those of `to`.
VeluPalette blendPalettes(const VeluPalette& from, const VeluPalette& to, qreal t);

// `color` with alpha `opacity` (0..1).
QColor withAlpha(const QColor& color, qreal opacity);

}  // namespace velu

Q_DECLARE_METATYPE(velu::VeluPalette)
