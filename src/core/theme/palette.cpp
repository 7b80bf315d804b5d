/*
 * Holds the fixed colour tables and the arithmetic that mixes them. Each palette is written as
 * fourteen numbers in role order, turned into a VeluPalette once, and handed out by reference
 * through of(). The same order is repeated in PaletteRole, the struct's fields, roleNames(),
 * roles() and the pointer list of blendPalettes(), so a role added or moved in one of them has to
 * change in all.
 */
#include "core/theme/palette.h"

#include <array>

namespace velu {
namespace {

// fromRgb() ignores the alpha byte and gives an opaque colour, which is why six-digit values are
// enough here.
QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// The braces fill the struct by position, so c[i] lands in the i-th colour field. A list with
// fewer than fourteen values still compiles and leaves black in the last roles.
VeluPalette make(PaletteKind kind, Brightness brightness, std::array<QRgb, 14> c)
{
    return VeluPalette{kind,      brightness, rgb(c[0]), rgb(c[1]), rgb(c[2]),  rgb(c[3]),  rgb(c[4]),  rgb(c[5]),
                       rgb(c[6]), rgb(c[7]),  rgb(c[8]), rgb(c[9]), rgb(c[10]), rgb(c[11]), rgb(c[12]), rgb(c[13])};
}

// Entries stand in PaletteKind order because of() uses the kind as the index, without a range
// check.
const std::array<VeluPalette, 6>& table()
{
    // Roles in order: background, tint, line, ink, inkMuted, primary, onPrimary,
    // accent, secondary, tertiary, error, card, shadow, highlight.
    static const std::array<VeluPalette, 6> palettes{
        make(PaletteKind::light, Brightness::light,
             {0xF7F4EC, 0xEFEADF, 0xE4DDCF, 0x1F2721, 0x575E58, 0x1C4B3F, 0xFFFFFF, 0xC5A46D, 0x7D5F2C, 0x17734A,
              0xB42318, 0xFFFDF8, 0x1C4B3F, 0xE8EDE3}),
        make(PaletteKind::dark, Brightness::dark,
             {0x0F1714, 0x1C2924, 0x2A3A33, 0xEEF1EA, 0xB4BEB6, 0x8FC7A9, 0x0F1714, 0xC5A46D, 0xD9BE8A, 0x5FD39B,
              0xF97066, 0x16211C, 0x000000, 0x22332B}),
        make(PaletteKind::beige, Brightness::light,
             {0xF4EEE3, 0xEAE1D0, 0xDDD0B9, 0x2A241D, 0x5C5348, 0x7A5A2B, 0xFFFFFF, 0xB8955A, 0x75562A, 0x17734A,
              0xB42318, 0xFFFCF7, 0x7A5A2B, 0xEBDDC4}),
        make(PaletteKind::green, Brightness::light,
             {0xF3F6F2, 0xE7EFE9, 0xDDE6DF, 0x1E2A23, 0x56635B, 0x2F6B4F, 0xFFFFFF, 0x8DB39C, 0x2F6B4F, 0x067647,
              0xB42318, 0xFFFFFF, 0x2F6B4F, 0xE3EEE6}),
        make(PaletteKind::sepia, Brightness::light,
             {0xF4ECD8, 0xEADFC4, 0xDCCDAA, 0x2B2118, 0x5E4E3A, 0x6B4E1F, 0xFFFFFF, 0xA98248, 0x6B4E1F, 0x067647,
              0xB42318, 0xFBF6EA, 0x6B4E1F, 0xE6D7B5}),
        make(PaletteKind::contrast, Brightness::light,
             {0xFFFFFF, 0xF2F2F2, 0x8A8A8A, 0x000000, 0x333333, 0x0B4D33, 0xFFFFFF, 0x0B4D33, 0x0B4D33, 0x05603A,
              0xA3130F, 0xFFFFFF, 0x000000, 0xE0EEE5}),
    };
    return palettes;
}

// Each channel, alpha included, is a + (b - a) * t: 0.2 and 0.6 at t = 0.25 give 0.3.
QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace

const VeluPalette& VeluPalette::of(PaletteKind kind)
{
    return table()[static_cast<size_t>(kind)];
}

QList<PaletteKind> VeluPalette::kinds()
{
    return {PaletteKind::light, PaletteKind::dark,  PaletteKind::beige,
            PaletteKind::green, PaletteKind::sepia, PaletteKind::contrast};
}

QStringList VeluPalette::roleNames()
{
    return {"background", "tint",      "line",     "ink",   "inkMuted", "primary", "onPrimary",
            "accent",     "secondary", "tertiary", "error", "card",     "shadow",  "highlight"};
}

QList<QColor> VeluPalette::roles() const
{
    return {background, tint,      line,     ink,   inkMuted, primary, onPrimary,
            accent,     secondary, tertiary, error, card,     shadow,  highlight};
}

// A blend already carries its target's kind and brightness, so only the colours tell it from the
// finished palette.
bool VeluPalette::operator==(const VeluPalette& other) const
{
    return kind == other.kind && brightness == other.brightness && roles() == other.roles();
}

QString paletteKindName(PaletteKind kind)
{
    static const QStringList names{"light", "dark", "beige", "green", "sepia", "contrast"};
    return names[static_cast<int>(kind)];
}

VeluPalette blendPalettes(const VeluPalette& from, const VeluPalette& to, qreal t)
{
    // Returning the target itself keeps its exact colours, with no rounding from the mix.
    if (t >= 1.0)
        return to;
    VeluPalette out = to;
    QColor* outRoles[] = {&out.background, &out.tint,      &out.line,   &out.ink,       &out.inkMuted,
                          &out.primary,    &out.onPrimary, &out.accent, &out.secondary, &out.tertiary,
                          &out.error,      &out.card,      &out.shadow, &out.highlight};
    const QList<QColor> a = from.roles();
    const QList<QColor> b = to.roles();
    // A t below 0 is held at 0, so -0.2 gives the colours of from under the kind of to.
    for (int i = 0; i < 14; ++i)
        *outRoles[i] = mix(a[i], b[i], qBound(0.0, t, 1.0));
    return out;
}

QColor withAlpha(const QColor& color, qreal opacity)
{
    // Replaces the colour's own alpha rather than scaling it; an opacity of 1.4 is held at 1.
    QColor c = color;
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

}  // namespace velu
