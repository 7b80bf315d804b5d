#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace velu {

// The three shapes of a shared picture; each carries its height over width.
enum class PosterAspect { portrait, square, story };

QList<PosterAspect> allPosterAspects();
double posterAspectRatio(PosterAspect aspect);
// "portrait", "square", "story".
QString posterAspectName(PosterAspect aspect);
// Every poster is 360 logical pixels wide: 360 × 450, 360 × 360, 360 × 640.
QSize posterSizeFor(PosterAspect aspect);
inline constexpr int kPosterWidth = 360;

// What a poster's background draws over its gradient.
enum class PosterOrnament { frame, minimal, stars, photo };

// The nine colour sets.
enum class PosterStyle { ivory, emerald, night, paper, sand, rose, dusk, midnight, photo };

// A colour set's six roles: the gradient's two ends (`top` also fills the
// frame's corner disks and tints photographs), the main and the secondary text
// colours, the colour of every ornament and the colour of the small top label.
struct PosterColours {
    QColor top;
    QColor bottom;
    QColor ink;
    QColor muted;
    QColor accent;
    QColor labelColor;
    friend bool operator==(const PosterColours&, const PosterColours&) = default;
};

QList<PosterStyle> allPosterStyles();
const PosterColours& posterColours(PosterStyle style);

// The fifteen designs, in the order the share page offers them.
enum class PosterDesign {
    ivory,
    emerald,
    night,
    paper,
    sand,
    rose,
    dusk,
    midnight,
    clouds,
    flowers,
    ocean,
    sunset,
    tree,
    mountains,
    desert,
};

QList<PosterDesign> allPosterDesigns();
PosterStyle posterDesignStyle(PosterDesign design);
PosterOrnament posterDesignOrnament(PosterDesign design);
// The design's name in code and keys ("emerald", "clouds").
QString posterDesignName(PosterDesign design);
// "assets/images/scenes/<scene>.webp" for the seven photo designs, else none.
std::optional<QString> posterDesignScene(PosterDesign design);
// The seven scene names, in design order.
QStringList posterSceneNames();

// What every poster builder is given. A poster reads its colours from the
// design's style.
struct PosterOptions {
    PosterAspect aspect = PosterAspect::portrait;
    PosterDesign design = PosterDesign::emerald;
    bool translation = true;

    const PosterColours& colours() const { return posterColours(posterDesignStyle(design)); }
    friend bool operator==(const PosterOptions&, const PosterOptions&) = default;
};

}  // namespace velu
