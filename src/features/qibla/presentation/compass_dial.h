#pragma once

#include "core/theme/palette.h"

#include <QFont>
#include <QWidget>

class QPainter;

namespace velu {

// What the dial shows: the true heading it is turned to, the qibla bearing
// (both degrees), whether the device faces the qibla, and the north label.
struct DialState {
    double heading = 0;
    double bearing = 0;
    bool aligned = false;
    QString northLabel;

    friend bool operator==(const DialState&, const DialState&) = default;
};

// Paints the dial in the square `square`: face, rim, the turn arc, the frame
// turned by −heading (star lattice, ticks, compass marks, north label, qibla
// needle with its star), then the fixed index pointer above the rim and the
// hub. The pointer reaches 8 px above the square; nothing is clipped.
void paintCompassDial(QPainter& painter, const QRectF& square, const DialState& state, const VeluPalette& palette,
                      const QFont& labelFont);

// The compass dial: a square of side min(width, 320), with room above it for
// the index pointer. Repaints when its state or the palette changes.
class CompassDial : public QWidget {
    Q_OBJECT
public:
    explicit CompassDial(QWidget* parent = nullptr);
    ~CompassDial() override;

    // Space kept above the square for the index pointer.
    static constexpr int kPointerRoom = 10;
    static constexpr int kMaxSide = 320;

    void setState(const DialState& state);
    const DialState& state() const { return m_state; }
    // The painted square in widget coordinates.
    QRectF squareRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DialState m_state;
};

}  // namespace velu
