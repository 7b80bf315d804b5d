#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

namespace velu {

// The eight-point star of the badge inside `area`: a square of side
// 2 × 0.74 × r (r = half the shorter side − 1) united with itself turned by 45°.
QPainterPath badgeStarPath(const QRectF& area);

// Paints the badge star: filled with `fill`, stroked 1.4 wide in `outline`
// with round joins.
struct BadgePainter {
    QColor outline;
    QColor fill;

    void paint(QPainter& painter, const QRectF& area) const;
    bool shouldRepaint(const BadgePainter& previous) const
    {
        return outline != previous.outline || fill != previous.fill;
    }
};

// A number (already in the interface language's digits) on the badge star:
// outline `accent`, fill `primary` at 0.06, label labelMedium at 12.8 in
// `secondary`.
class StarBadge : public QWidget {
    Q_OBJECT
public:
    explicit StarBadge(const QString& label, int size = 40, QWidget* parent = nullptr);
    ~StarBadge() override;

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    int m_size;
};

}  // namespace velu
