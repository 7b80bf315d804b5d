#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

class QPainter;
class QVariantAnimation;

namespace velu {

// What one frame of the ring paints.
struct TasbihPaint {
    int beads = 1;
    int lit = 0;
    double pulse = 1.0;  // progress of the glow pulse, 0..1
    QColor bead;
    QColor disc;
    QColor cord;
    QColor glow;
    friend bool operator==(const TasbihPaint&, const TasbihPaint&) = default;
};

// Paints the cord, tassel and beads into `box`.
void paintTasbih(QPainter& painter, const QRectF& box, const TasbihPaint& paint);
// The centre and radius of bead `index` in `box`, and the beads' radius.
QPointF tasbihBeadCentre(const QRectF& box, int beads, int index);
double tasbihBeadRadius(const QRectF& box, int beads);

// The counter of a counting session: a cord of at most 33 beads with a tassel in
// the gap at the bottom, the beads of the count lit, a short glow on the newest
// at every count (none while motion is reduced). The child sits inside the ring.
// Holds no data of its own; it keeps the painted pieces of its current look, so
// a count repaints by copying them.
class TasbihRing : public QWidget {
    Q_OBJECT
public:
    TasbihRing(int count, int target, bool complete, QWidget* child = nullptr, QWidget* parent = nullptr);
    ~TasbihRing() override;

    void setProgress(int count, int target, bool complete);
    int beadCount() const;
    int litBeads() const;
    double pulse() const { return m_pulse; }
    // The square the ring paints in: the largest that fits, up to 520 a side, centred.
    QRectF ringRect() const;
    // What the next paint draws, with the palette in force.
    TasbihPaint currentPaint() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layers;

    void startPulse();
    void placeChild();

    int m_count;
    int m_target;
    bool m_complete;
    double m_pulse = 1.0;
    QPointer<QWidget> m_child;
    QVariantAnimation* m_animation;
    std::unique_ptr<Layers> m_layers;
};

}  // namespace velu
