#pragma once

#include "features/prayer_times/domain/prayer.h"

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QPointF>
#include <QWidget>

#include <array>
#include <optional>

namespace velu {

// Where an instant lies on the day cycle, in radians: 0 sunrise, π maghrib,
// 2π the next sunrise; the night before and after is that of the same day's
// times moved by one day.
double cycleAngle(const QDateTime& t, const QDateTime& sunrise, const QDateTime& maghrib);

// The dial's geometry for a box; the points of angles and the arcs.
struct DayCycleGeometry {
    double cx = 0;
    double rx = 0;
    double ry = 0;
    double nightRy = 0;
    double y0 = 0;
    double direction = 1;  // -1 right to left

    DayCycleGeometry(const QSizeF& box, bool rightToLeft);
    QPointF pointAt(double angle) const;
    // The polyline of 65 points from a to b.
    QList<QPointF> arc(double a, double b) const;
};

// What one painting shows; painting again only when it changes.
struct DayCycleFrame {
    std::array<double, 6> angles{};
    double nowAngle = 0;
    std::optional<Prayer> next;  // none when it is not known
    bool rightToLeft = false;
    QColor accent;
    QColor primary;
    QColor card;

    friend bool operator==(const DayCycleFrame&, const DayCycleFrame&) = default;
};

// The small picture of one day: horizon, the sun's path, the night dots, the
// prayers' marks, the next prayer (when known) as a star and now as a sun or a moon.
// Decorative; fills the box its parent gives it.
class DayCycleView : public QWidget {
    Q_OBJECT
public:
    explicit DayCycleView(QWidget* parent = nullptr);
    ~DayCycleView() override;

    // Without a next prayer (not known) no star is drawn.
    void setDay(const QMap<Prayer, QDateTime>& times, const QDateTime& now, std::optional<Prayer> next);
    DayCycleFrame frame() const;
    // Paintings made so far (tests of the repaint rule).
    int paintCount() const { return m_paints; }

    static void paintFrame(QPainter& painter, const QSizeF& box, const DayCycleFrame& frame, const QColor& faint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QMap<Prayer, QDateTime> m_times;
    QDateTime m_now;
    std::optional<Prayer> m_next;
    std::optional<DayCycleFrame> m_painted;
    int m_paints = 0;
};

}  // namespace velu
