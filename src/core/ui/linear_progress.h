#pragma once

#include "core/theme/palette.h"

#include <QWidget>

namespace velu {

// A thin progress bar with fully rounded ends: a track in one palette role and
// the filled part, from the start edge, in another. 4 high unless resized.
class LinearProgress : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgress(QWidget* parent = nullptr);
    ~LinearProgress() override;

    // Clamped to 0..1; repaints only on a change.
    void setValue(double value);
    double value() const { return m_value; }
    void setRoles(PaletteRole bar, PaletteRole track);
    PaletteRole barRole() const { return m_bar; }

    QSize sizeHint() const override { return {120, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0;
    PaletteRole m_bar = PaletteRole::primary;
    PaletteRole m_track = PaletteRole::tint;
};

}  // namespace velu
