#pragma once

#include <QWidget>

#include <optional>

class QTimer;

namespace velu {

// A small circular progress indicator in `primary`: an arc for a known
// fraction, a turning arc without one (standing still while motion is reduced).
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(int size = 28, QWidget* parent = nullptr);
    ~ProgressRing() override;

    // None: no known fraction (it spins).
    void setValue(std::optional<double> fraction);
    std::optional<double> value() const { return m_value; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    std::optional<double> m_value;
    QTimer* m_timer;
    int m_phase = 0;
};

}  // namespace velu
