#pragma once

#include "core/theme/palette.h"

#include <QWidget>

#include <optional>

class QTimer;

namespace velu {

// A small circular progress indicator in `primary`: an arc for a known
// fraction, a turning arc without one (standing still while motion is reduced).
// The track is `primary` at alpha 0.16 unless given a role; the stroke is a
// tenth of the size (at least 2.5) unless given. A larger box (set by
// setBoxSize) centres the ring where a round button would stand.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(int size = 28, QWidget* parent = nullptr);
    ~ProgressRing() override;

    // None: no known fraction (it spins).
    void setValue(std::optional<double> fraction);
    std::optional<double> value() const { return m_value; }
    void setStrokeWidth(qreal width);
    void setTrackRole(PaletteRole role);
    void setBoxSize(int box);
    QSize sizeHint() const override { return {m_box, m_box}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimer();

    int m_size;
    int m_box;
    std::optional<double> m_value;
    QTimer* m_timer;
    int m_phase = 0;
    std::optional<qreal> m_stroke;
    std::optional<PaletteRole> m_track;
};

}  // namespace velu
