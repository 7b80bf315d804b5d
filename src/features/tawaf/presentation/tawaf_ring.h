#pragma once

#include <QAbstractButton>
#include <QRectF>

class QPainter;

namespace velu {

class IconView;
class ThemedLabel;
struct VeluPalette;

// Where the parts of the rounds ring lie in its square box (260 × 260 on the
// page). Angles are in radians on screen (y downwards, so a growing angle
// turns clockwise): round 0 begins at the top and the rounds follow
// counter-clockwise, 0.12 rad apart.
namespace tawaf_ring {
inline constexpr double kSide = 260;
QRectF outer(const QRectF& box);
QRectF guide(const QRectF& box);
double arcStart(int round);
double arcSweep();
// The centre of the start mark: the top of the outer circle.
QPointF startMark(const QRectF& box);
}  // namespace tawaf_ring

// The guide circle, the seven arcs (thick and solid for the rounds done, all in
// the done colour once the seventh is done) and the star at the start.
void paintTawafRing(QPainter& painter, const QRectF& box, int rounds, const VeluPalette& palette);

// The one large tap area of the tawaf screen: the ring with the count inside
// and the hint below. A tap anywhere in it (or Space) reports clicked(); the
// page decides what a round is.
class TawafTapArea : public QAbstractButton {
    Q_OBJECT
public:
    explicit TawafTapArea(QWidget* parent = nullptr);
    ~TawafTapArea() override;

    // The count and its texts, in the interface language of the tree.
    void setRounds(int rounds);
    int rounds() const { return m_rounds; }
    // The box of the ring, in this widget's coordinates.
    QRectF ringRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    // The count as said: "3 of 7", or the count and the end once complete.
    QString spokenCount() const;

    int m_rounds = 0;
    QWidget* m_ring = nullptr;
    ThemedLabel* m_count = nullptr;
    ThemedLabel* m_of = nullptr;
    IconView* m_done = nullptr;
    ThemedLabel* m_hint = nullptr;
};

}  // namespace velu
