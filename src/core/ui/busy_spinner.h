#pragma once

#include <QTimer>
#include <QWidget>

namespace velu {

// The small circular progress indicator: a 270° arc in `primary` turning
// while shown (still under reduced motion), in a `box` × `box` square with
// `margin` around it.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    BusySpinner(int box, qreal stroke, int margin = 0, QWidget* parent = nullptr);
    ~BusySpinner() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_box;
    qreal m_stroke;
    int m_margin;
    QTimer m_timer;
    int m_angle = 0;
};

}  // namespace velu
