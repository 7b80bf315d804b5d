#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>

template <class T>
class QFuture;
template <class T>
class QFutureWatcher;
class QThreadPool;

namespace velu {

// How a picture fills its box.
enum class PictureFit {
    contain,  // the whole picture, as large as fits
    cover,    // the whole box, the picture cut at its edges
    fill,     // the whole box, the picture stretched
};

// One picture file, decoded on a worker thread, at most at the size it is
// shown when that is given. Until the file has been read the view takes no
// space; a file that is missing or cannot be decoded shows the outlined
// broken-picture icon centred. Its height follows its width by the picture's
// proportions (cap it with a maximum height). Optionally zoomable up to four
// times by wheel or pinch and pannable by dragging, and clipped to rounded
// corners. A view gone before its picture is read does not wait for it.
class PictureView : public QWidget {
    Q_OBJECT
public:
    enum class Status { loading, ready, broken };

    // `decodeSize`, in device pixels, bounds the decoded picture as `fit` fills
    // a box of that size (a thumbnail needs no photograph at full size).
    explicit PictureView(const QString& file, PictureFit fit = PictureFit::contain, QWidget* parent = nullptr,
                         QSize decodeSize = QSize());
    ~PictureView() override;

    static constexpr int kBrokenIconSize = 24;
    static constexpr qreal kMaxZoom = 4.0;

    // Where pictures are decoded: a pool of their own, so the raster
    // engine's parallel painting, which runs on the global pool, never waits
    // behind a decode. Owned by the application.
    static QThreadPool* decodePool();
    // Decodes `file` on the decode pool at most at `bound` (device pixels,
    // as `fit` fills a box of that size; empty: whole), keeping the result
    // for later calls with the same file (unchanged since), fit and bound: a
    // picture shown again is not decoded again. The result of a kept picture
    // is there at once. The image is null when the file cannot be read.
    static QFuture<QImage> decodeKept(const QString& file, PictureFit fit, QSize bound);
    // How many decodes ran, and whether any ran on the interface thread (for tests).
    static int decodeCount();
    static bool decodedOnInterfaceThread();

    QString file() const { return m_file; }
    PictureFit fit() const { return m_fit; }
    Status status() const { return m_status; }
    // The decoded picture; null unless ready.
    const QImage& image() const { return m_image; }

    void setZoomable(bool zoomable);
    bool isZoomable() const { return m_zoomable; }
    qreal zoom() const { return m_zoom; }
    void setCornerRadius(qreal radius);
    // Where the picture is drawn at the current size, zoom and pan.
    QRectF pictureRect() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The file has been read (ready or broken).
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void finish();
    // Zooms by `factor` keeping the point `at` (widget coordinates) in place.
    void zoomAround(qreal factor, const QPointF& at);
    void setPan(const QPointF& wanted);

    QString m_file;
    PictureFit m_fit;
    Status m_status = Status::loading;
    QImage m_image;
    QFutureWatcher<QImage>* m_watcher = nullptr;
    // Cleared when the view goes: a decode still waiting for a thread is skipped.
    std::shared_ptr<std::atomic_bool> m_wanted;
    bool m_zoomable = false;
    qreal m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_dragFrom;
    bool m_dragging = false;
    qreal m_pinchStart = 1.0;
    qreal m_radius = 0;
};

}  // namespace velu
