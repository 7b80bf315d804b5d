/*
 * Holds the fixed tables behind a poster's look: aspect ratios and sizes, colour sets, and the row
 * that ties each design to a style, an ornament and perhaps a scene. The design functions all read
 * that one row, so a design's properties are changed in a single place. Both tables are indexed by
 * enum value, which makes the order of their rows part of the contract.
 */
#include "features/posters/domain/poster_design.h"

#include <cmath>

namespace velu {

QList<PosterAspect> allPosterAspects()
{
    return {PosterAspect::portrait, PosterAspect::square, PosterAspect::story};
}

double posterAspectRatio(PosterAspect aspect)
{
    switch (aspect) {
    case PosterAspect::portrait:
        return 1.25;
    case PosterAspect::square:
        return 1.0;
    case PosterAspect::story:
        return 16.0 / 9.0;
    }
    // Reached only by a value outside the enum, which is treated as portrait.
    return 1.25;
}

QString posterAspectName(PosterAspect aspect)
{
    switch (aspect) {
    case PosterAspect::portrait:
        return QStringLiteral("portrait");
    case PosterAspect::square:
        return QStringLiteral("square");
    case PosterAspect::story:
        return QStringLiteral("story");
    }
    return QString();
}

QSize posterSizeFor(PosterAspect aspect)
{
    // Rounded rather than truncated: 16/9 has no exact binary form, so a product a hair under 640
    // would otherwise lose a pixel.
    return QSize(kPosterWidth, int(std::lround(posterAspectRatio(aspect) * kPosterWidth)));
}

QList<PosterStyle> allPosterStyles()
{
    return {PosterStyle::ivory, PosterStyle::emerald, PosterStyle::night,    PosterStyle::paper, PosterStyle::sand,
            PosterStyle::rose,  PosterStyle::dusk,    PosterStyle::midnight, PosterStyle::photo};
}

// The sets are built on the first call and live until the program ends, so the returned reference
// may be kept.
const PosterColours& posterColours(PosterStyle style)
{
    static const auto c = [](QRgb argb) { return QColor::fromRgba(argb); };
    // Rows must stand in the order of PosterStyle, and each row in the order of PosterColours:
    // top, bottom, ink, muted, accent, labelColor. Where the first two are equal, as in ivory, the
    // gradient comes out as a flat fill.
    static const PosterColours sets[] = {
        {c(0xFFF7F4EC), c(0xFFF7F4EC), c(0xFF1F2721), c(0xFF575E58), c(0xFFB8955A), c(0xFF7D5F2C)},  // ivory
        {c(0xFF123D32), c(0xFF123D32), c(0xFFF7F1E3), c(0xFFCFE3D6), c(0xFFD4AF6A), c(0xFFE6C98F)},  // emerald
        {c(0xFF0F1714), c(0xFF0F1714), c(0xFFF3E3CF), c(0xFFD9C4A4), c(0xFFC99B59), c(0xFFD7B37C)},  // night
        {c(0xFFFFFFFF), c(0xFFF6F2EA), c(0xFF1E2420), c(0xFF5E655F), c(0xFFB8955A), c(0xFF7A5A26)},  // paper
        {c(0xFFF5E9D4), c(0xFFE8D2AB), c(0xFF33251A), c(0xFF5E4A33), c(0xFFA87B3E), c(0xFF6E4A1B)},  // sand
        {c(0xFFF8EAE6), c(0xFFEFD5D0), c(0xFF3A1F26), c(0xFF654149), c(0xFFB57D74), c(0xFF7E3F3C)},  // rose
        {c(0xFF2E2552), c(0xFF8C4A5E), c(0xFFFFF8EE), c(0xFFF5E3D6), c(0xFFF2C27B), c(0xFFFFDDA8)},  // dusk
        {c(0xFF0B1633), c(0xFF1D2E5C), c(0xFFF4EEDF), c(0xFFCAD3EA), c(0xFFE2C27F), c(0xFFF0D59C)},  // midnight
        {c(0xFF0B1410), c(0xFF0B1410), c(0xFFFFFFFF), c(0xFFF3F3F3), c(0xFFF1D8A6), c(0xFFFBF1DE)},  // photo
    };
    return sets[static_cast<int>(style)];
}

namespace {

struct DesignRow {
    const char* name;
    PosterStyle style;
    PosterOrnament ornament;
    bool scene;  // the scene carries the design's name
};

const DesignRow& rowOf(PosterDesign design)
{
    using S = PosterStyle;
    using O = PosterOrnament;
    // Rows must stand in the order of PosterDesign, since the enum value is the index: clouds is 8
    // and finds the ninth row. A design added to the enum without a row here would read past the
    // end or shift the others.
    static const DesignRow rows[] = {
        {"ivory", S::ivory, O::frame, false}, {"emerald", S::emerald, O::frame, false},
        {"night", S::night, O::frame, false}, {"paper", S::paper, O::minimal, false},
        {"sand", S::sand, O::minimal, false}, {"rose", S::rose, O::minimal, false},
        {"dusk", S::dusk, O::minimal, false}, {"midnight", S::midnight, O::stars, false},
        {"clouds", S::photo, O::photo, true}, {"flowers", S::photo, O::photo, true},
        {"ocean", S::photo, O::photo, true},  {"sunset", S::photo, O::photo, true},
        {"tree", S::photo, O::photo, true},   {"mountains", S::photo, O::photo, true},
        {"desert", S::photo, O::photo, true},
    };
    return rows[static_cast<int>(design)];
}

}  // namespace

QList<PosterDesign> allPosterDesigns()
{
    QList<PosterDesign> all;
    // The bound names the last enumerator, so a design added after desert is left out until this
    // changes.
    for (int i = 0; i <= static_cast<int>(PosterDesign::desert); ++i)
        all.append(static_cast<PosterDesign>(i));
    return all;
}

PosterStyle posterDesignStyle(PosterDesign design)
{
    return rowOf(design).style;
}

PosterOrnament posterDesignOrnament(PosterDesign design)
{
    return rowOf(design).ornament;
}

QString posterDesignName(PosterDesign design)
{
    return QString::fromLatin1(rowOf(design).name);
}

std::optional<QString> posterDesignScene(PosterDesign design)
{
    if (!rowOf(design).scene)
        return std::nullopt;
    // The file name is the design's own name, so clouds gives "assets/images/scenes/clouds.webp";
    // renaming a photo design therefore means renaming its asset.
    return QStringLiteral("assets/images/scenes/") + posterDesignName(design) + QStringLiteral(".webp");
}

QStringList posterSceneNames()
{
    QStringList names;
    for (PosterDesign design : allPosterDesigns()) {
        if (rowOf(design).scene)
            names << posterDesignName(design);
    }
    return names;
}

}  // namespace velu
