#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

class QPainter;

namespace velu {

// The four painted symbols, in this order.
enum class VeluGlyph { quran = 0, zikr = 1, tawaf = 2, prayer = 3 };

// A filled disc of a glyph, in the 24 × 24 design grid.
struct GlyphDot {
    QPointF centre;
    double radius = 0;
};

// Draws `glyph` in `colour` into the square (0, 0, size, size): the glyphs are
// designed on a 24 × 24 grid, scaled uniformly to the size.
void paintGlyph(QPainter& painter, VeluGlyph glyph, const QColor& colour, double size);

// The filled discs of a glyph in grid units (beads, rounds, the sun).
QList<GlyphDot> glyphDots(VeluGlyph glyph);

// One glyph in a size × size box; decorative.
class GlyphIcon : public QWidget {
    Q_OBJECT
public:
    GlyphIcon(VeluGlyph glyph, const QColor& colour, int size = 28, QWidget* parent = nullptr);
    ~GlyphIcon() override;

    VeluGlyph glyph() const { return m_glyph; }
    QColor colour() const { return m_colour; }
    // Each repaints only when the value differs.
    void setGlyph(VeluGlyph glyph);
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeluGlyph m_glyph;
    QColor m_colour;
};

}  // namespace velu
