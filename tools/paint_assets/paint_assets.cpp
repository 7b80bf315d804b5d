// Paints the application's own pictures (the logo, the home scenes and the
// poster landscapes) with the ornament and illustration painters of the
// application library, so they share its geometry and colours. Deterministic:
// the same build writes the same files.
//
//   paint_assets --out <repo>/assets            writes the shipped pictures
//   paint_assets --gallery <dir>                writes preview sheets of the painters
#include "core/ui/glyph_icon.h"
#include "core/ui/leaf_sprig.h"
#include "core/ui/mosque_skyline.h"
#include "core/ui/open_mushaf.h"
#include "core/ui/star_geometry.h"
#include "core/ui/star_pattern.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

using namespace velu;

namespace {

// The light palette's roles that the pictures use.
const QColor kPrimary(0x1C4B3F);
const QColor kAccent(0xC5A46D);
const QColor kBackground(0xF7F4EC);
const QColor kCard(0xFFFDF8);
const QColor kHighlight(0xE8EDE3);

// Takes the colour by value, so constants such as kAccent stay unchanged. The new alpha replaces
// the colour's own instead of multiplying it: a caller that wants a share of the existing alpha
// works it out first, as paintSoftBlob does.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

// A new QImage has undefined pixels, hence the fill. Needed wherever a painter leaves part of the
// picture bare, as the logo's corners and the layer of front pilgrims do.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Makes the missing directories of `path` first, because the writer does not create them. A failed
// write is reported on stderr and returned as false, so main can go on with the other pictures.
// The default quality of -1 leaves the writer's own setting alone.
bool save(const QImage& image, const QString& path, const char* format, int quality = -1)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, format);
    if (quality >= 0) {
        writer.setQuality(quality);
    }
    if (!writer.write(image)) {
        std::fprintf(stderr, "paint_assets: %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

// The mark: a gold eight-point star with its core, on a deep green rounded
// square carrying a faint lattice.
QImage paintLogo(int s)
{
    QImage image = canvas(s, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, s, s), 0.22 * s, 0.22 * s);
    QLinearGradient fill(0, 0, s, s);
    fill.setColorAt(0, kPrimary.lighter(125));
    fill.setColorAt(1, kPrimary.darker(115));
    p.fillPath(tile, fill);

    // The clip keeps the lattice inside the rounded corners. It must be gone again before the star
    // is drawn, which the matching restore() sees to.
    p.save();
    p.setClipPath(tile);
    StarPatternPainter lattice = GirihPattern::painterFor(alpha(kAccent, 0.10), s / 3.0);
    // Stroke and star sizes are fractions of the side, so the logo keeps its proportions at any
    // size: the lattice line is 2 px wide at 512 and 0.5 px at 128.
    lattice.stroke = s / 256.0;
    lattice.origin = QPointF(s / 2.0, s / 2.0);
    lattice.paint(p, QSizeF(s, s));
    p.restore();

    const QPointF centre(s / 2.0, s / 2.0);
    const double r = 0.34 * s;
    p.setPen(Qt::NoPen);
    // A dark copy under the gold star, 4% larger and shifted down by 0.012 of the side (about 6 px
    // at 512), so that it shows as a soft shadow along the lower edges.
    p.setBrush(alpha(kPrimary.darker(160), 0.55));
    p.drawPath(eightPointStar(centre + QPointF(0, 0.012 * s), r * 1.04, 0.72));
    // Without clearing the brush the star would be filled with the shadow's green. The mitre join
    // keeps its points sharp under the thick pen.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kAccent, 0.05 * s, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(eightPointStar(centre, r, 0.72));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPath(eightPointStar(centre, 0.34 * r, 0.72));
    return image;
}

// The Kaaba seen from a corner at dusk: two black faces with the gold band and
// door, the marble court with pilgrims, arcades and minarets behind.
void paintKaaba(QPainter& p, QPointF base, double size)
{
    // Corner at `base` (bottom front corner); faces slant back to either side.
    const double w = size;
    // The wall height. Everything below is a fraction of `size`, so the building scales as a
    // whole.
    const double h = 0.95 * size;
    const QPointF frontTop = base - QPointF(0, h);
    const QPointF left = base + QPointF(-0.62 * w, -0.12 * w);
    const QPointF right = base + QPointF(0.52 * w, -0.14 * w);
    // Points upwards, since y grows downwards in Qt. A fraction of it is a height on the wall:
    // base + up * 0.5 lies halfway up the front corner.
    const QPointF up(0, -h);
    // Fourth corner of the ground parallelogram: from the left corner, go along the right wall's
    // foot. It is used just for the roof.
    const QPointF back = left + (right - base);

    // Both faces start at `base`, and `band` below relies on that: it takes face[0] as the foot of
    // the shared front edge.
    QPolygonF leftFace{base, left, left + up, frontTop};
    QPolygonF rightFace{base, right, right + up, frontTop};
    QPolygonF roof{frontTop, left + up, back + up, right + up};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x17, 0x17, 0x19));
    p.drawPolygon(leftFace);
    p.setBrush(QColor(0x24, 0x24, 0x27));
    p.drawPolygon(rightFace);
    p.setBrush(QColor(0x33, 0x33, 0x36));
    p.drawPolygon(roof);

    // Fills a strip along one face between two fractions of the wall height, with the painter's
    // current brush and pen. For a size of 100 the wall is 95 high, so 0.70 to 0.78 covers 66.5 to
    // 74.1 above the foot. The strip slants with the face because `along` is that face's foot
    // edge.
    auto band = [&](const QPolygonF& face, QPointF along, double from, double to) {
        QPolygonF strip{face[0] + up * from, face[0] + along + up * from, face[0] + along + up * to, face[0] + up * to};
        p.drawPolygon(strip);
    };
    // The gradient spans the whole wall, light at the top and dark at the foot. The same brush
    // serves the band and the door, so the door, lower down, comes out in a deeper gold.
    QLinearGradient gold(base + up, base);
    gold.setColorAt(0, QColor(0xE2C88F));
    gold.setColorAt(1, QColor(0xA8843F));
    p.setBrush(gold);
    band(leftFace, left - base, 0.70, 0.78);
    band(rightFace, right - base, 0.70, 0.78);
    // Calligraphy hinted by darker ticks inside the band.
    p.setPen(QPen(QColor(0x6B5524), 0.006 * size, Qt::SolidLine, Qt::RoundCap));
    // Starting at 1 and stopping before 18 leaves the corners free of ticks. Every third tick is
    // 0.06 of the wall high instead of 0.04; from 0.715 the longest one ends at 0.775, still
    // inside the band's upper edge at 0.78.
    for (int i = 1; i < 18; ++i) {
        const double t = i / 18.0;
        for (const QPointF along : {left - base, right - base}) {
            const QPointF a = base + along * t + up * 0.715;
            p.drawLine(a, a + up * (0.04 + 0.02 * (i % 3 == 0)));
        }
    }
    // The door on the right face, raised above the court.
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    const QPointF dv = right - base;
    QPolygonF door{base + dv * 0.52 + up * 0.18, base + dv * 0.74 + up * 0.18, base + dv * 0.74 + up * 0.58,
                   base + dv * 0.52 + up * 0.58};
    p.drawPolygon(door);
    p.setBrush(QColor(0x8E6E30));
    // The inner panel is the door drawn in by 0.04 on all four sides, which leaves a gold frame
    // around it.
    QPolygonF inner{base + dv * 0.56 + up * 0.22, base + dv * 0.70 + up * 0.22, base + dv * 0.70 + up * 0.54,
                    base + dv * 0.56 + up * 0.54};
    p.drawPolygon(inner);
    // The marble rim at its foot.
    p.setBrush(QColor(0xD9D3C5));
    // The negative start takes the rim slightly below the wall's foot, so it covers the line where
    // the wall meets the floor.
    band(leftFace, left - base, -0.02, 0.03);
    band(rightFace, right - base, -0.02, 0.03);
}

// Paints from the top of the area down to `horizon` and nothing below it; that part is the
// floor's, which paintCourt fills. The gradient also ends at the horizon, so its brightest colour
// lies right behind the arcades.
void paintSky(QPainter& p, const QRectF& area, double horizon)
{
    QLinearGradient sky(area.topLeft(), QPointF(area.left(), horizon));
    sky.setColorAt(0, QColor(0x0F2A2A));
    sky.setColorAt(0.55, QColor(0x1C4B3F));
    sky.setColorAt(0.85, QColor(0x7E8A5E));
    sky.setColorAt(1, QColor(0xE4C58E));
    p.fillRect(QRectF(area.left(), area.top(), area.width(), horizon - area.top()), sky);

    // The lattice is given the size of the full area, so without this clip it would run on below
    // the horizon. It gets a size but no position; paintScene passes an area that starts at (0,
    // 0).
    p.save();
    p.setClipRect(QRectF(area.left(), area.top(), area.width(), horizon - area.top()));
    StarPatternPainter lattice = GirihPattern::painterFor(alpha(kAccent, 0.07), area.width() / 5.0);
    lattice.stroke = area.width() / 600.0;
    lattice.paint(p, area.size());
    p.restore();
}

// The crescent is a disc with a second one cut out of it, 0.9 as large and moved up and to the
// right. The centres lie about 0.47 r apart, so the cut reaches past the rim on that side (0.47 +
// 0.9 > 1) and leaves about 0.57 r at the thickest point opposite. The glow is drawn first, with
// the radius of its gradient, so it fades out without an edge.
void paintCrescent(QPainter& p, QPointF centre, double r)
{
    QPainterPath moon;
    moon.addEllipse(centre, r, r);
    QPainterPath bite;
    bite.addEllipse(centre + QPointF(0.42 * r, -0.22 * r), 0.9 * r, 0.9 * r);
    QRadialGradient glow(centre, 3 * r);
    glow.setColorAt(0, alpha(QColor(0xF4E3B5), 0.35));
    glow.setColorAt(1, alpha(QColor(0xF4E3B5), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 3 * r, 3 * r);
    p.setBrush(QColor(0xF4E3B5));
    p.drawPath(moon.subtracted(bite));
}

// Strews `count` stars over the area from one seeded generator. Adding or removing a draw inside
// the loop changes the stars that follow, and so the written picture.
void paintStars(QPainter& p, const QRectF& area, int count, quint32 seed)
{
    QRandomGenerator rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF at(area.left() + rng.bounded(area.width()), area.top() + rng.bounded(area.height()));
        // The radius goes with the width of the area: at 336 px `r` runs from about 0.5 to 1.3,
        // and the star's points reach 2.2 times as far.
        const double r = area.width() / 400.0 * (0.6 + rng.bounded(1.0));
        p.setBrush(alpha(QColor(0xFFF6DA), 0.5 + rng.bounded(0.5)));
        p.drawPath(eightPointStar(at, 2.2 * r, 0.38));
    }
}

// The marble floor with pilgrims on it. The pilgrims in front of the Kaaba
// are a second pass (`frontOf`: only those standing below that line) on the
// floor already painted, so it neither fills the floor again nor cuts them.
void paintCourt(QPainter& p, const QRectF& floor, QPointF kaabaBase, double kaabaSize, int pilgrims, quint32 seed,
                std::optional<double> frontOf = std::nullopt)
{
    // Asks whether a line was given, not what it is: a front line of 0 would still mean the second
    // pass.
    const bool marble = !frontOf;
    if (marble) {
        QLinearGradient fill(floor.topLeft(), floor.bottomLeft());
        fill.setColorAt(0, QColor(0xE9E4D8));
        fill.setColorAt(1, QColor(0xFBF9F3));
        p.fillRect(floor, fill);
    }
    // Pilgrims circling the Kaaba: rings of small figures, thinner far away.
    QRandomGenerator rng(seed);
    // The centre of the rings. paintScene passes the scene's courtHub here, not the corner the
    // Kaaba is drawn from, so the crowd can be moved without moving the building.
    const QPointF hub = kaabaBase + QPointF(-0.05 * kaabaSize, -0.05 * kaabaSize);
    const QColor robes[] = {QColor(0xFFFFFF), QColor(0xF1EEE6), QColor(0x3A3F3C), QColor(0xE8E2D2), QColor(0x5A4A3A)};
    // `pilgrims` counts attempts, not figures: a place outside the floor or behind the front line
    // is dropped and not tried again. A dropped one also skips the draw for its robe, so changing
    // the floor or the line changes the figures after it as well.
    for (int i = 0; i < pilgrims; ++i) {
        // Rings run from 0.75 to 3.35. Each is a circle flattened by the view, 0.9 across to 0.28
        // down: for a Kaaba of 100, ring 1 reaches 90 to the side of the hub and 28 below it.
        const double ring = 0.75 + rng.bounded(2.6);
        const double angle = rng.bounded(2 * std::numbers::pi);
        const QPointF at =
            hub + QPointF(std::cos(angle) * ring * kaabaSize * 0.9, std::sin(angle) * ring * kaabaSize * 0.28);
        if (!floor.contains(at) || (frontOf && at.y() < *frontOf)) {
            continue;
        }
        // 0 at the far edge of the floor and 1 at the near one; the figure's unit `r` grows with
        // it from 0.018 to 0.048 of the Kaaba's size. `at` is the point where the figure stands:
        // the robe rises 2.4 r from it and the head sits above that.
        const double depth = (at.y() - floor.top()) / floor.height();
        const double r = kaabaSize * (0.018 + 0.03 * depth);
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(QColor(Qt::black), 0.10));
        p.drawEllipse(at + QPointF(0, 0.4 * r), 1.3 * r, 0.5 * r);
        p.setBrush(robes[rng.bounded(5)]);
        p.drawRoundedRect(QRectF(at.x() - 0.6 * r, at.y() - 2.4 * r, 1.2 * r, 2.4 * r), 0.5 * r, 0.5 * r);
        p.setBrush(QColor(0x3B2F27));
        p.drawEllipse(at + QPointF(0, -2.7 * r), 0.45 * r, 0.45 * r);
    }
}

// The arcades around the court: the skyline painter repeated as a far row.
void paintArcades(QPainter& p, const QRectF& band, const QColor& silhouette, const QColor& arch)
{
    // Copies are 1.6 times as wide as high and start 0.82 of a width apart, so neighbours overlap.
    // The first begins outside the left edge, which hides the seam. In the 336 px qibla scene the
    // band is 67.2 high and five copies cover the width. The band needs a positive height: the
    // step comes from it, and with a step of 0 the loop would not end.
    const double w = band.height() * 1.6;
    for (double x = band.left() - w * 0.3; x < band.right(); x += w * 0.82) {
        p.save();
        p.translate(x, band.top());
        paintMosqueSkyline(p, QSizeF(w, band.height()), silhouette, arch);
        p.restore();
    }
}

// Where the parts of a Kaaba scene sit, in pixels of a w × h picture.
struct Scene {
    // The scenes below fill this struct by position, so the order of the fields matters: a field
    // moved or inserted shifts the values after it in both initialisers.
    int w;
    int h;
    // Measured down from the top edge. The sky ends here, the floor begins here, and the arcades
    // stand on it.
    double horizon;
    // Stars are strewn from the top edge down to this height. Both scenes keep it above the
    // arcades, which are painted later and would cover them.
    double starBand;
    int stars;
    quint32 starSeed;
    QPointF moon;
    double moonRadius;
    double arcadeHeight;
    // Centre of the walkers' rings, given apart from kaabaBase, the building's front bottom
    // corner.
    QPointF courtHub;
    QPointF kaabaBase;
    double kaabaSize;
    int pilgrims;
    quint32 pilgrimSeed;
    double frontTop;  // pilgrims below this line stand in front of the Kaaba
    int frontPilgrims;
    quint32 frontSeed;
};

// Paints from back to front: sky, stars, moon, arcades, floor with its walkers, Kaaba, then the
// walkers nearer than the Kaaba. Each step covers what it overlaps, so the order carries the depth
// of the picture. The first crowd may stand anywhere on the floor; the Kaaba hides those behind
// it.
QImage paintScene(const Scene& c)
{
    QImage image(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintSky(p, QRectF(0, 0, c.w, c.h), c.horizon);
    paintStars(p, QRectF(0, 0, c.w, c.starBand), c.stars, c.starSeed);
    paintCrescent(p, c.moon, c.moonRadius);
    paintArcades(p, QRectF(0, c.horizon - c.arcadeHeight, c.w, c.arcadeHeight), QColor(0x163B33),
                 alpha(QColor(0xF2D9A0), 0.9));
    paintCourt(p, QRectF(0, c.horizon, c.w, c.h - c.horizon), c.courtHub, c.kaabaSize, c.pilgrims, c.pilgrimSeed);
    paintKaaba(p, c.kaabaBase, c.kaabaSize);
    // A clear layer for the nearer walkers, so the finished scene shows between them when it is
    // laid on top.
    QImage front = canvas(c.w, c.h);
    {
        // The inner scope ends this painter before drawImage reads the layer below.
        QPainter fp(&front);
        fp.setRenderHint(QPainter::Antialiasing);
        paintCourt(fp, QRectF(0, c.horizon, c.w, c.h - c.horizon), c.courtHub, c.kaabaSize, c.frontPilgrims,
                   c.frontSeed, c.frontTop);
    }
    p.drawImage(0, 0, front);
    return image;
}

// At 336 px the Kaaba is 141 in size with its front corner at y 289. Its wall rises 134 to y 155,
// past the horizon at 195, so it stands against the arcades. The front line at y 292 lies just
// below the corner, which keeps the second crowd off the building.
QImage paintQiblaScene(int s)
{
    return paintScene({s, s, 0.58 * s, 0.35 * s, 26, 7, QPointF(0.8 * s, 0.17 * s), 0.055 * s, 0.2 * s,
                       QPointF(0.5 * s, 0.84 * s), QPointF(0.52 * s, 0.86 * s), 0.42 * s, 140, 11, 0.87 * s, 60, 23});
}

// The Kaaba is sized by the height, so a wider picture gains floor and sky but does not stretch
// it. At 1280 × 640 its front edge runs from y 461 up to y 297, below the horizon at 282.
QImage paintTawafScene(int w, int h)
{
    // The tawaf card shows a band a little below the middle: the whole Kaaba
    // with the walkers around it stands in it, the arcades at its top edge.
    return paintScene({w, h, 0.44 * h, 0.26 * h, 48, 5, QPointF(0.12 * w, 0.13 * h), 0.035 * h, 0.18 * h,
                       QPointF(0.5 * w, 0.70 * h), QPointF(0.5 * w, 0.72 * h), 0.27 * h, 1100, 3, 0.73 * h, 800, 9});
}

// --- Poster scenes: landscapes painted from gradients and shapes, each from
// its own fixed seed. They lie under a dark veil on the posters, so they carry
// light and shape more than detail.

QPainterPath ridge(const QRectF& area, double baseY, double amplitude, int steps, quint32 seed, double roughness)
{
    // Midpoint displacement over `steps` levels, closed along the bottom edge.
    QRandomGenerator rng(seed);
    // Both ends start at most `amplitude` above baseY, which means a smaller y. Offsets added
    // later can take points beyond that range.
    QList<double> heights{baseY - rng.bounded(amplitude), baseY - rng.bounded(amplitude)};
    double spread = amplitude;
    // Each level keeps the points and puts a new one between each pair, moved by up to half of
    // `spread` either way, so 2 points become 3, then 5: 65 after 6 levels, 257 after 8. `spread`
    // shrinks by `roughness` per level; at 0.5 the moves add up to less than one `amplitude`, and
    // a larger value gives a more jagged crest.
    for (int level = 0; level < steps; ++level) {
        QList<double> next;
        for (qsizetype i = 0; i + 1 < heights.size(); ++i) {
            next << heights[i];
            next << (heights[i] + heights[i + 1]) / 2 + (rng.generateDouble() - 0.5) * spread;
        }
        // The loop copies the left point of each pair, so the last one has to be added here.
        next << heights.last();
        heights = next;
        spread *= roughness;
    }
    QPainterPath path(QPointF(area.left(), area.bottom()));
    // Dividing by the size less one puts the last point exactly on the right edge. There are two
    // points even with no steps, so the divisor is at least 1.
    for (qsizetype i = 0; i < heights.size(); ++i)
        path.lineTo(area.left() + area.width() * i / (heights.size() - 1), heights[i]);
    path.lineTo(area.right(), area.bottom());
    path.closeSubpath();
    return path;
}

// Stop positions are fractions of the area's own height, so a colour keeps its place at any
// picture size. Serves for water and meadow as well as for skies.
void fillSky(QPainter& p, const QRectF& area, std::initializer_list<std::pair<double, QColor>> stops)
{
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    for (const auto& [at, colour] : stops)
        sky.setColorAt(at, colour);
    p.fillRect(area, sky);
}

// An ellipse that fades to nothing at its rim. The gradient is circular with radius rx, so the
// blob is drawn as a circle and squashed by the painter; rx must not be 0. The colour's own alpha
// is the peak, and three quarters of it are left at 0.6 of the radius, which keeps the middle
// dense.
void paintSoftBlob(QPainter& p, QPointF centre, double rx, double ry, const QColor& colour)
{
    QRadialGradient glow(centre, rx);
    glow.setColorAt(0, colour);
    glow.setColorAt(0.6, alpha(colour, colour.alphaF() * 0.75));
    glow.setColorAt(1, alpha(colour, 0));
    p.save();
    // Moving to the centre, scaling and moving back leaves the centre in place. With rx 100 and ry
    // 40, a point 100 below the centre lands 40 below it.
    p.translate(centre);
    p.scale(1, ry / rx);
    p.translate(-centre);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, rx, rx);
    p.restore();
}

// The halo's circle and its gradient share the radius of 4 r, so the light ends without an edge.
// The disc comes last, on top of it.
void paintSun(QPainter& p, QPointF centre, double r, const QColor& core, const QColor& halo)
{
    QRadialGradient glow(centre, 4 * r);
    glow.setColorAt(0, alpha(halo, 0.7));
    glow.setColorAt(1, alpha(halo, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 4 * r, 4 * r);
    p.setBrush(core);
    p.drawEllipse(centre, r, r);
}

QImage paintClouds(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillSky(p, QRectF(0, 0, w, h), {{0, QColor(0x3C78B4)}, {0.55, QColor(0x7FB2DE)}, {1, QColor(0xD8E8F2)}});
    QRandomGenerator rng(101);
    // Banks of cumulus: each a cluster of soft round puffs with a shaded base.
    for (int bank = 0; bank < 9; ++bank) {
        // Banks go down the picture, from about 0.12 to 0.88 of the height plus a small random
        // drop, so lower banks overlap the ones above.
        const QPointF at(rng.bounded(double(w)), h * (0.12 + 0.85 * bank / 9.0) + rng.bounded(0.05 * h));
        const double size = w * (0.12 + rng.bounded(0.14));
        for (int puff = 0; puff < 14; ++puff) {
            // Puffs spread 1.6 sizes to either side, but from 0.49 above the bank's centre to just
            // 0.21 below it, which piles the cloud upwards over a flatter base.
            const QPointF c =
                at + QPointF((rng.generateDouble() - 0.5) * 3.2 * size, (rng.generateDouble() - 0.7) * 0.7 * size);
            const double r = size * (0.45 + rng.bounded(0.5));
            // The grey goes under the white and a quarter of the radius lower: it reaches 0.8 r
            // down where the white ends at 0.72 r, and so shades the underside.
            paintSoftBlob(p, c + QPointF(0, 0.25 * r), r, 0.55 * r, alpha(QColor(0x9BB3C8), 0.45));
            paintSoftBlob(p, c, r, 0.72 * r, alpha(QColor(0xFFFFFF), 0.78));
        }
    }
    return image;
}

void paintFlower(QPainter& p, QPointF centre, double r, int petals, const QColor& petal, const QColor& heart,
                 double turn)
{
    p.save();
    p.translate(centre);
    p.rotate(turn);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < petals; ++i) {
        // Each petal turns from the flower's own position, so the angles do not add up: with 5
        // petals they stand at 0, 72, 144, 216 and 288 degrees. A petal is drawn pointing up from
        // the centre to 1.1 r, and the heart then covers the inner ends.
        p.save();
        p.rotate(360.0 * i / petals);
        QRadialGradient shade(QPointF(0, -0.5 * r), 0.6 * r);
        shade.setColorAt(0, petal.lighter(118));
        shade.setColorAt(1, petal);
        p.setBrush(shade);
        p.drawEllipse(QPointF(0, -0.55 * r), 0.3 * r, 0.55 * r);
        p.restore();
    }
    p.setBrush(heart);
    p.drawEllipse(QPointF(0, 0), 0.26 * r, 0.26 * r);
    p.restore();
}

QImage paintFlowers(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillSky(p, QRectF(0, 0, w, h), {{0, QColor(0xB9D7C2)}, {0.35, QColor(0x6E9E6B)}, {1, QColor(0x2F5A34)}});
    QRandomGenerator rng(202);
    const QColor petals[] = {QColor(0xE68AA6), QColor(0xF2C14E), QColor(0xFFFFFF), QColor(0xD9667F), QColor(0xB996D9)};
    // Far to near: more, smaller and paler blooms at the top.
    for (int row = 0; row < 12; ++row) {
        // Runs from 1/12 in the farthest row to 1 in the nearest. The count falls from 24 blooms
        // to 12, while the middle radius at 540 px grows from about 7 to 47. Rows are painted from
        // far to near, so near blooms cover the far ones.
        const double depth = (row + 1) / 12.0;
        const int count = int(26 - 14 * depth);
        for (int i = 0; i < count; ++i) {
            const QPointF at(rng.bounded(double(w)), h * (0.2 + 0.8 * depth) + (rng.generateDouble() - 0.5) * 0.08 * h);
            const double r = w * (0.012 + 0.075 * depth * depth) * (0.7 + rng.bounded(0.6));
            // The stem goes first so that its bloom covers the upper end. Small far flowers still
            // get a line of 1 px.
            p.setPen(QPen(QColor(0x3D6B35), qMax(1.0, 0.08 * r)));
            p.drawLine(at, at + QPointF((rng.generateDouble() - 0.5) * r, 2.5 * r));
            QColor colour = petals[rng.bounded(5)];
            // Blends the petal with a pale green haze. The two weights add up to 1, so the
            // channels stay in the range fromRgbF accepts: at depth 1/12 about 0.63 of the petal's
            // colour is left, at depth 1 all of it.
            colour = QColor::fromRgbF(colour.redF() * (0.6 + 0.4 * depth) + 0.4 * (1 - depth) * 0.75,
                                      colour.greenF() * (0.6 + 0.4 * depth) + 0.4 * (1 - depth) * 0.82,
                                      colour.blueF() * (0.6 + 0.4 * depth) + 0.4 * (1 - depth) * 0.78);
            paintFlower(p, at, r, 5 + int(rng.bounded(4)), colour, QColor(0xE0A23B), rng.bounded(360.0));
        }
    }
    return image;
}

QImage paintOcean(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double horizon = 0.42 * h;
    fillSky(p, QRectF(0, 0, w, horizon), {{0, QColor(0x1F4E79)}, {0.7, QColor(0x7DB3D6)}, {1, QColor(0xE9D9B8)}});
    paintSun(p, QPointF(0.68 * w, 0.3 * h), 0.05 * w, QColor(0xFFF4D6), QColor(0xFFE6A8));
    fillSky(p, QRectF(0, horizon, w, h - horizon),
            {{0, QColor(0x2F6F8F)}, {0.4, QColor(0x1C4E6B)}, {1, QColor(0x0D2C40)}});
    QRandomGenerator rng(303);
    // Wave crests: short light strokes, longer and farther apart towards the shore.
    for (int i = 0; i < 520; ++i) {
        const double t = rng.generateDouble();
        // Squaring `t` crowds the crests towards the horizon: t = 0.5 lies a quarter of the way
        // down. Length and pen width grow with `t` itself.
        const double y = horizon + (h - horizon) * t * t;
        const double length = w * (0.01 + 0.09 * t);
        const double x = rng.bounded(double(w));
        // Crests that start near the sun's column take its colour. The 0.68 has to match the x
        // given to paintSun above. The path widens towards the viewer: at 540 px it reaches about
        // 65 to each side at the horizon and 130 at the bottom.
        const bool glint = std::abs(x - 0.68 * w) < 0.12 * w * (1 + t);
        p.setPen(QPen(alpha(glint ? QColor(0xFFF1CF) : QColor(0xBFE3F2), glint ? 0.75 : 0.35), 1 + 2.5 * t,
                      Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + length, y + 0.1 * length * (rng.generateDouble() - 0.5)));
    }
    return image;
}

QImage paintSunset(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, w, h);
    fillSky(p, all,
            {{0, QColor(0x2B2259)},
             {0.35, QColor(0x8E3F6E)},
             {0.62, QColor(0xE9784A)},
             {0.78, QColor(0xF7C46C)},
             {1, QColor(0x3A1E2E)}});
    paintSun(p, QPointF(0.5 * w, 0.7 * h), 0.09 * w, QColor(0xFFE3A0), QColor(0xFFB36B));
    QRandomGenerator rng(404);
    // Long flat streaks of cloud, painted after the sun and before the ridges, so they can veil
    // the one and are covered by the others.
    for (int i = 0; i < 7; ++i) {
        const double y = h * (0.18 + 0.45 * rng.generateDouble());
        paintSoftBlob(p, QPointF(rng.bounded(double(w)), y), w * (0.25 + rng.bounded(0.25)), 0.02 * h,
                      alpha(QColor(0xF6A07A), 0.5));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4A2438));
    // The ridges have seeds of their own, 41 and 42, so a change to the cloud draws leaves the
    // hills as they are. The darker, nearer one is painted second, over the first.
    p.drawPath(ridge(all, 0.76 * h, 0.06 * h, 6, 41, 0.55));
    p.setBrush(QColor(0x2A1424));
    p.drawPath(ridge(all, 0.86 * h, 0.05 * h, 6, 42, 0.5));
    // A few birds far off.
    p.setPen(QPen(QColor(0x2A1424), 2, Qt::SolidLine, Qt::RoundCap));
    // drawPath fills open paths too, so the ridge's brush would turn the birds into solid shapes.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        const QPointF at(w * (0.25 + 0.5 * rng.generateDouble()), h * (0.4 + 0.15 * rng.generateDouble()));
        const double s = w * (0.012 + rng.bounded(0.01));
        // Two arcs that meet at `at`, each with its control point half a wing above the line.
        QPainterPath bird(at - QPointF(s, 0));
        bird.quadTo(at - QPointF(s / 2, s / 2), at);
        bird.quadTo(at + QPointF(s / 2, -s / 2), at + QPointF(s, 0));
        p.drawPath(bird);
    }
    return image;
}

// Draws one branch and then its children, each with its whole subtree before the next. Angles are
// in radians with y pointing down, so -pi/2 grows upwards. The one generator is passed by
// reference through the whole tree. A branch of depth 0 adds its end to `tips` in place of
// children; with 2 or 3 children per branch, a depth of 7 gives between 128 and 2187 tips.
void paintBranch(QPainter& p, QPointF from, double angle, double length, double width, int depth, QRandomGenerator& rng,
                 QList<QPointF>& tips)
{
    const QPointF to = from + QPointF(std::cos(angle), std::sin(angle)) * length;
    p.setPen(QPen(QColor(0x2B2118), width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    if (depth == 0) {
        tips << to;
        return;
    }
    const int children = 2 + int(rng.bounded(2));
    for (int i = 0; i < children; ++i) {
        // Up to 0.65 radians, about 37 degrees, to either side of the parent's direction.
        const double turn = (rng.generateDouble() - 0.5) * 1.3;
        paintBranch(p, to, angle + turn, length * (0.62 + rng.bounded(0.18)), width * 0.66, depth - 1, rng, tips);
    }
}

QImage paintTree(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, w, h);
    fillSky(p, all, {{0, QColor(0x355C7D)}, {0.55, QColor(0x9DB8B0)}, {0.8, QColor(0xE8D8A8)}, {1, QColor(0x59703E)}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4E6B37));
    QPainterPath hill;
    hill.moveTo(0, h);
    hill.lineTo(0, 0.8 * h);
    hill.quadTo(QPointF(0.5 * w, 0.68 * h), QPointF(w, 0.8 * h));
    hill.lineTo(w, h);
    hill.closeSubpath();
    p.drawPath(hill);
    QRandomGenerator rng(505);
    QList<QPointF> tips;
    // The hill's curve passes through 0.74 of the height at the middle, so the trunk starts
    // slightly inside the hill and does not float above it.
    const QPointF root(0.5 * w, 0.755 * h);
    // The width shrinks to 0.66 per level: at 540 px from about 19 for the trunk to 1 for the last
    // twigs. The leaves wait until the whole tree is drawn, so that no branch crosses them.
    paintBranch(p, root, -std::numbers::pi / 2, 0.15 * h, 0.035 * w, 7, rng, tips);
    // The crown: leaf clusters at every tip, darker inside, lighter on top.
    for (const QPointF& tip : tips) {
        paintSoftBlob(p, tip, 0.05 * w, 0.04 * w, alpha(QColor(0x2F4A25), 0.55));
        paintSoftBlob(p, tip + QPointF(0, -0.01 * w), 0.03 * w, 0.025 * w, alpha(QColor(0x6F8F3F), 0.5));
    }
    return image;
}

QImage paintMountains(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, w, h);
    fillSky(p, all, {{0, QColor(0x27476E)}, {0.5, QColor(0x8AA9C6)}, {1, QColor(0xDDE6EC)}});
    const QColor layers[] = {QColor(0xA7B9CC), QColor(0x7F97B0), QColor(0x5B7590), QColor(0x3E566E), QColor(0x25384A)};
    for (int i = 0; i < 5; ++i) {
        // Farther ranges come first and sit higher, with taller peaks: the base goes from 0.42 to
        // 0.90 of the height while the amplitude falls from 0.22 to 0.10. Each range has its own
        // seed, 60 to 64.
        const double base = h * (0.42 + 0.12 * i);
        const QPainterPath shape = ridge(all, base, h * (0.22 - 0.03 * i), 8, 60 + i, 0.56);
        p.setPen(Qt::NoPen);
        p.setBrush(layers[i]);
        p.drawPath(shape);
        if (i < 2) {
            // Snow on the far peaks: a band along the crest, above the snow line.
            p.save();
            // The snow line: 0.34 of the height for the first range and 0.48 for the second. A
            // peak that stays below it gets no snow.
            p.setClipRect(QRectF(0, 0, w, base - h * (0.08 - 0.02 * i)));
            p.setBrush(alpha(QColor(0xF4F7FA), 0.85));
            // Taking away the same shape moved down leaves a strip that follows the crest, 0.025
            // of the height deep: 24 px at 960.
            p.drawPath(shape.subtracted(shape.translated(0, 0.025 * h)));
            p.restore();
        }
    }
    return image;
}

QImage paintDesert(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, w, h);
    fillSky(p, all, {{0, QColor(0x3E6FA0)}, {0.45, QColor(0xBFD3DC)}, {0.55, QColor(0xF1DDB5)}, {1, QColor(0xC98B4F)}});
    paintSun(p, QPointF(0.3 * w, 0.2 * h), 0.045 * w, QColor(0xFFF8E6), QColor(0xFFF0C2));
    // Dunes: smooth crests, each with a sunlit face and a shaded one.
    QRandomGenerator rng(707);
    for (int i = 0; i < 6; ++i) {
        // Dunes run from far to near, each 0.09 of the height lower and painted over the one
        // before. The highest point lies at a random x between 0.15 and 0.85 of the width, 0.05 of
        // the height above `crest`.
        const double crest = h * (0.5 + 0.09 * i);
        const double peak = w * (0.15 + 0.7 * rng.generateDouble());
        QPainterPath dune;
        dune.moveTo(0, h);
        dune.lineTo(0, crest + 0.05 * h);
        dune.cubicTo(QPointF(0.4 * peak, crest + 0.02 * h), QPointF(0.8 * peak, crest - 0.05 * h),
                     QPointF(peak, crest - 0.05 * h));
        dune.cubicTo(QPointF(peak + 0.2 * w, crest - 0.03 * h), QPointF(w - 0.1 * w, crest + 0.04 * h),
                     QPointF(w, crest + 0.03 * h));
        dune.lineTo(w, h);
        dune.closeSubpath();
        // Both ends have the same y, so the shading runs purely from left to right and is centred
        // on the dune's peak: bright on the left slope, dark on the right.
        QLinearGradient sand(QPointF(peak - 0.3 * w, 0), QPointF(peak + 0.3 * w, 0));
        // Nearer dunes are darker: the factor falls from 1.0 for the first to 0.6 for the sixth.
        const double shade = 1.0 - 0.08 * i;
        sand.setColorAt(0, QColor::fromRgbF(0.93 * shade, 0.72 * shade, 0.45 * shade));
        sand.setColorAt(0.5, QColor::fromRgbF(0.86 * shade, 0.6 * shade, 0.36 * shade));
        sand.setColorAt(1, QColor::fromRgbF(0.62 * shade, 0.4 * shade, 0.24 * shade));
        p.setPen(Qt::NoPen);
        p.setBrush(sand);
        p.drawPath(dune);
    }
    return image;
}

struct PosterScene {
    // Becomes part of the file name in both outputs, so renaming a scene renames its files:
    // "ocean" gives images/scenes/ocean.webp and scene-ocean.png.
    const char* name;
    QImage (*paint)(int, int);
};

// Both loops in main walk this table, so a new scene needs just a painter taking width and height,
// and a row here.
const PosterScene kPosterScenes[] = {
    {"clouds", paintClouds}, {"flowers", paintFlowers},     {"ocean", paintOcean},   {"sunset", paintSunset},
    {"tree", paintTree},     {"mountains", paintMountains}, {"desert", paintDesert},
};
constexpr int kSceneWidth = 540;
// The gallery paints the scenes at half of both sizes, 270 × 480, so even numbers keep the
// proportions exact.
constexpr int kSceneHeight = 960;

// A sheet with fixed pixel positions. Each sample moves the painter inside its own save and
// restore, so one can be shifted without moving the others.
QImage paintGallery()
{
    QImage image(960, 540, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    StarPatternPainter strap;
    strap.colour = kAccent;
    strap.edge = 9;
    strap.stroke = 3;
    strap.secondColour = kCard;
    strap.paint(p, QSizeF(300, 260));
    p.restore();
    p.save();
    p.translate(320, 0);
    GirihPattern::painterFor(alpha(kAccent, 0.35), 56).paint(p, QSizeF(300, 260));
    p.restore();
    p.save();
    p.translate(650, 20);
    paintMosqueSkyline(p, QSizeF(280, 175), alpha(kPrimary, 0.2), kBackground);
    p.restore();
    // Shows the glyphs with values 0 to 3, each in a column of 90 px: above at 28 on a 56 px tile,
    // where the shift of 14 centres it, and below at 72 without a tile.
    for (int g = 0; g < 4; ++g) {
        p.save();
        p.translate(20 + g * 90, 290);
        p.setPen(Qt::NoPen);
        p.setBrush(kHighlight);
        p.drawRoundedRect(QRectF(0, 0, 56, 56), 18, 18);
        p.translate(14, 14);
        paintGlyph(p, VeluGlyph(g), kPrimary, 28);
        p.restore();
        p.save();
        p.translate(20 + g * 90, 370);
        paintGlyph(p, VeluGlyph(g), kPrimary, 72);
        p.restore();
    }
    p.save();
    p.translate(400, 300);
    paintOpenMushaf(p, 64, kAccent, kHighlight, kCard);
    // These moves add up within one save: the samples stand at x 400, 490 and 690, and the last
    // one 70 below the third.
    p.translate(90, 0);
    paintOpenMushaf(p, 180, kAccent, kHighlight, kCard);
    p.translate(200, 0);
    paintLeafSprig(p, 56, alpha(kAccent, 0.55));
    p.translate(0, 70);
    paintLeafSprig(p, 150, alpha(kAccent, 0.55));
    p.restore();
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which loads its platform plugin when it is made.
    // "offscreen" lets the tool run without a display, and replaces any value set outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype out = args.indexOf(QStringLiteral("--out"));
    const qsizetype gallery = args.indexOf(QStringLiteral("--gallery"));
    // One option followed by a directory is enough, and with both given both sets are written. An
    // option that comes last without a value is passed over below if the other one is complete.
    if ((out < 0 || out + 1 >= args.size()) && (gallery < 0 || gallery + 1 >= args.size())) {
        std::fprintf(stderr, "usage: paint_assets --out <assets dir> | --gallery <dir>\n");
        return 2;
    }
    // `&=` still calls save() after a failure, so one bad picture does not keep the others from
    // being written; `&&` would stop at the first. The exit code is 1 if any failed, and 2 is kept
    // for wrong usage.
    bool ok = true;
    if (out >= 0 && out + 1 < args.size()) {
        const QDir assets(args[out + 1]);
        ok &= save(paintLogo(512), assets.filePath("images/brand/logo.png"), "png");
        ok &= save(paintQiblaScene(336), assets.filePath("images/home/qibla.webp"), "webp", 88);
        ok &= save(paintTawafScene(1280, 640), assets.filePath("images/home/tawaf.webp"), "webp", 82);
        for (const PosterScene& scene : kPosterScenes)
            ok &= save(scene.paint(kSceneWidth, kSceneHeight),
                       assets.filePath(QStringLiteral("images/scenes/%1.webp").arg(QLatin1String(scene.name))), "webp",
                       78);
    }
    if (gallery >= 0 && gallery + 1 < args.size()) {
        const QDir dir(args[gallery + 1]);
        ok &= save(paintGallery(), dir.filePath("painters.png"), "png");
        ok &= save(paintLogo(128), dir.filePath("logo-128.png"), "png");
        // Scaled down from the shipped size instead of painted at 168, so the preview shows how
        // the real picture looks when reduced.
        ok &= save(paintQiblaScene(336).scaledToWidth(168, Qt::SmoothTransformation), dir.filePath("qibla-168.png"),
                   "png");
        for (const PosterScene& scene : kPosterScenes)
            ok &= save(scene.paint(kSceneWidth / 2, kSceneHeight / 2),
                       dir.filePath(QStringLiteral("scene-%1.png").arg(QLatin1String(scene.name))), "png");
    }
    return ok ? 0 : 1;
}
