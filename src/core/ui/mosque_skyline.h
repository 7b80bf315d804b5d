#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace velu {

// Paints the mosque silhouette (central dome, two side domes, two minarets with
// crescent finials) into (0, 0, size) and cuts its five arched openings in
// `arch` over it.
void paintMosqueSkyline(QPainter& painter, const QSizeF& size, const QColor& silhouette, const QColor& arch);

// One arched opening of the skyline: the rectangle it rises from plus the
// half circle over its top; in painted coordinates.
struct MosqueOpening {
    double centreX = 0;
    double top = 0;  // the highest point of the arch
    double bottom = 0;
    double halfWidth = 0;
};
QList<MosqueOpening> mosqueOpenings(const QSizeF& size);

// The skyline at a given width, height width / 1.6; decorative.
class MosqueSkyline : public QWidget {
    Q_OBJECT
public:
    MosqueSkyline(const QColor& silhouette, const QColor& arch, int width, QWidget* parent = nullptr);
    ~MosqueSkyline() override;

    // Repaints only when a colour differs.
    void setColours(const QColor& silhouette, const QColor& arch);
    QColor silhouette() const { return m_silhouette; }
    QColor arch() const { return m_arch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_silhouette;
    QColor m_arch;
};

}  // namespace velu
