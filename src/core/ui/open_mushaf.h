#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace velu {

// Paints an open book on a crossed stand with a star above it, on a rounded
// square of `background`, into the square of side `size` at the origin.
void paintOpenMushaf(QPainter& painter, double size, const QColor& ink, const QColor& background, const QColor& page);

// The open book in a size × size box; decorative.
class OpenMushaf : public QWidget {
    Q_OBJECT
public:
    OpenMushaf(const QColor& ink, const QColor& background, const QColor& page, int size = 64,
               QWidget* parent = nullptr);
    ~OpenMushaf() override;

    // Repaints only when a colour differs.
    void setColours(const QColor& ink, const QColor& background, const QColor& page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_ink;
    QColor m_background;
    QColor m_page;
};

}  // namespace velu
