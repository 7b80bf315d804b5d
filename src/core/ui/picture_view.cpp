/*
 * Decodes pictures on a pool of worker threads and paints them in a widget with a fit, a zoom and
 * a pan. The constructor queues one decode; its watcher then calls finish(), which turns the
 * status from loading to ready or broken, and sizing, painting and zooming all depend on that
 * status. Wheel, native zoom and pinch meet in zoomAround(), which holds the zoom between 1 and
 * kMaxZoom and leaves the pan to setPan(). decodeKept() is a path of its own with a cache shared
 * by its callers; the widget's own decode neither reads nor fills that cache.
 */
#include "core/ui/picture_view.h"

#include "core/ui/icons.h"
#include "core/ui/theme/palette_theme.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGestureEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QWheelEvent>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

namespace velu {

namespace {

// Atomic because decodes on several pool threads write them at once. An attempt counts even if the
// reading then fails; an empty file name does not.
std::atomic_int s_decodes{0};
std::atomic_bool s_decodedOnInterfaceThread{false};

// Blocks the calling thread and gives a null image on failure. A 4000x3000 picture bound to
// 400x400 is read at 400x300 for contain and at 533x400 for cover. Fill takes the larger size too,
// so that stretching it later loses no detail.
QImage decode(const QString& file, PictureFit fit, QSize bound)
{
    if (file.isEmpty())
        return {};
    ++s_decodes;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        s_decodedOnInterfaceThread = true;
    QImageReader reader(file);
    // Phone pictures carry their orientation in the metadata.
    reader.setAutoTransform(true);
    // The size as stored, before any rotation. It is invalid when the format cannot tell it ahead
    // of the decode, and the picture is then read whole.
    const QSize size = reader.size();
    if (!bound.isEmpty() && size.isValid()) {
        // The bound is for the picture as shown, after its rotation.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            bound.transpose();
        // With a quarter turn, a stored 4000x3000 is shown as 3000x4000: a bound of 300x400
        // becomes 400x300 here, and the result turns back to 300x400.
        const QSize scaled =
            size.scaled(bound, fit == PictureFit::contain ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        // Only ever shrinks: a smaller picture keeps its own pixels and is enlarged when painted.
        // The second test catches a very thin picture whose short side would come out as 0.
        if (scaled.width() < size.width() && !scaled.isEmpty())
            reader.setScaledSize(scaled);
    }
    return reader.read();
}

// Decoded pictures by file, time of change, fit and bound, up to a total size;
// the least recently used go first. Any thread.
class KeptPictures {
public:
    static KeptPictures& instance()
    {
        static KeptPictures kept;
        return kept;
    }
    // The time of change makes an edited file miss its old entry, which then ages out. Reading
    // that time asks the file system on the caller's thread.
    static QString keyOf(const QString& file, PictureFit fit, QSize bound)
    {
        const QFileInfo info(file);
        return QStringLiteral("%1|%2|%3|%4x%5")
            .arg(file)
            .arg(info.lastModified().toMSecsSinceEpoch())
            .arg(int(fit))
            .arg(bound.width())
            .arg(bound.height());
    }
    // Returns a copy, not the cache's pointer, which another thread's insert could delete once the
    // lock is gone. The copy shares its pixels, so it costs little.
    std::optional<QImage> find(const QString& key)
    {
        const std::lock_guard lock(m_mutex);
        if (const QImage* image = m_images.object(key))
            return *image;
        return std::nullopt;
    }
    // The cache owns the new image and deletes it at once if it alone exceeds the total. A
    // 1000x1000 picture of 4 bytes a pixel costs 3906, so about 25 of them fit; the minimum of 1
    // makes tiny ones count too.
    void keep(const QString& key, const QImage& image)
    {
        const std::lock_guard lock(m_mutex);
        m_images.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    }

private:
    // In kilobytes: a few screens of photographs.
    static constexpr qsizetype kKeptKilobytes = 96 * 1024;
    // Needed for lookups as well: finding an entry also marks it as recently used.
    std::mutex m_mutex;
    QCache<QString, QImage> m_images{kKeptKilobytes};
};

}  // namespace

QFuture<QImage> PictureView::decodeKept(const QString& file, PictureFit fit, QSize bound)
{
    // Taken before the decode, so a file changed meanwhile is stored under its old time and the
    // next call decodes it anew. Calls for one key made before the first has ended each decode.
    const QString key = KeptPictures::keyOf(file, fit, bound);
    if (std::optional<QImage> kept = KeptPictures::instance().find(key))
        return QtFuture::makeReadyFuture(*kept);
    return QtConcurrent::run(decodePool(), [file, fit, bound, key] {
        QImage image = decode(file, fit, bound);
        // A failure is not kept, so a later call tries the file again.
        if (!image.isNull())
            KeptPictures::instance().keep(key, image);
        return image;
    });
}

int PictureView::decodeCount()
{
    return s_decodes;
}

bool PictureView::decodedOnInterfaceThread()
{
    return s_decodedOnInterfaceThread;
}

QThreadPool* PictureView::decodePool()
{
    // Becomes null when the application deletes the pool, so a later application object gets a new
    // pool instead of a dangling pointer.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        // Half the cores: the rest stay free for the UI thread and the painting it waits on.
        pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
    }
    return pool;
}

PictureView::PictureView(const QString& file, PictureFit fit, QWidget* parent, QSize decodeSize)
    : QWidget(parent), m_file(file), m_fit(fit), m_wanted(std::make_shared<std::atomic_bool>(true))
{
    setObjectName(QStringLiteral("pictureView"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_watcher = new QFutureWatcher<QImage>(this);
    // Connected before the future is set, so that even a decode that ends at once is reported.
    connect(m_watcher, &QFutureWatcher<QImage>::finished, this, &PictureView::finish);
    // The task captures copies and the shared flag, never `this`, since it may outlive the view.
    // The flag is read when a thread takes the task up, not when it is queued.
    m_watcher->setFuture(QtConcurrent::run(decodePool(), [file, fit, decodeSize, wanted = m_wanted] {
        return wanted->load() ? decode(file, fit, decodeSize) : QImage();
    }));
}

PictureView::~PictureView()
{
    // The decode holds no reference to this view: one running ends into
    // nothing, one waiting is skipped; the pool, the application's, is
    // waited for when the application ends.
    m_wanted->store(false);
    // The watcher is a child and is deleted only after this body, by the base class; until then it
    // must not call finish() on a view half gone.
    m_watcher->disconnect(this);
}

void PictureView::finish()
{
    m_image = m_watcher->result();
    m_status = m_image.isNull() ? Status::broken : Status::ready;
    // The hints were zero while loading, so the layout has to ask again. The signal comes last,
    // when image and status already agree.
    updateGeometry();
    update();
    Q_EMIT loaded();
}

void PictureView::setZoomable(bool zoomable)
{
    m_zoomable = zoomable;
    if (zoomable)
        grabGesture(Qt::PinchGesture);
    else
        ungrabGesture(Qt::PinchGesture);
    setCursor(zoomable ? Qt::OpenHandCursor : Qt::ArrowCursor);
    // Without zooming the user could not get back from an enlarged picture, so it returns to its
    // plain fit.
    if (!zoomable) {
        m_zoom = 1.0;
        m_pan = {};
        update();
    }
}

void PictureView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

bool PictureView::hasHeightForWidth() const
{
    return m_status == Status::ready;
}

int PictureView::heightForWidth(int width) const
{
    switch (m_status) {
    case Status::loading:
        return 0;
    case Status::broken:
        return kBrokenIconSize;
    case Status::ready:
        break;
    }
    // A 1600x900 picture at width 400 gives 225. Dividing as double avoids cutting the fraction
    // off before rounding.
    return int(std::lround(double(width) * m_image.height() / std::max(1, m_image.width())));
}

QSize PictureView::sizeHint() const
{
    switch (m_status) {
    case Status::loading:
        return {0, 0};
    case Status::broken:
        return {kBrokenIconSize, kBrokenIconSize};
    case Status::ready:
        break;
    }
    return m_image.deviceIndependentSize().toSize();
}

QSize PictureView::minimumSizeHint() const
{
    return m_status == Status::broken ? QSize(kBrokenIconSize, kBrokenIconSize) : QSize(0, 0);
}

QRectF PictureView::pictureRect() const
{
    const QRectF box(rect());
    if (m_status != Status::ready || box.isEmpty())
        return {};
    QSizeF size = m_image.deviceIndependentSize();
    switch (m_fit) {
    case PictureFit::contain:
        size.scale(box.size(), Qt::KeepAspectRatio);
        break;
    case PictureFit::cover:
        size.scale(box.size(), Qt::KeepAspectRatioByExpanding);
        break;
    case PictureFit::fill:
        size = box.size();
        break;
    }
    // Zoom applies after the fit and around the centre. A 400x300 picture contained in a 200x200
    // box is 200x150 at (0, 25); at zoom 2 it is 400x300 at (-100, -50).
    size *= m_zoom;
    QRectF picture(QPointF(), size);
    picture.moveCenter(box.center() + m_pan);
    return picture;
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_status == Status::broken) {
        paintIcon(painter, QRectF(rect()), icons::brokenImage, kBrokenIconSize, paletteOf(this).inkMuted);
        return;
    }
    if (m_status != Status::ready)
        return;
    // The clip follows the box, not the picture: a contained picture with space around it may keep
    // square corners.
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.setClipPath(clip);
    } else {
        painter.setClipRect(rect());
    }
    painter.drawImage(pictureRect(), m_image);
}

void PictureView::zoomAround(qreal factor, const QPointF& at)
{
    const qreal next = std::clamp(m_zoom * factor, 1.0, kMaxZoom);
    // At either limit nothing changes, so the picture does not shift either.
    if (qFuzzyCompare(next, m_zoom))
        return;
    // The point under `at` stays under it: offset from the centre scales too.
    const QPointF centre = QRectF(rect()).center();
    const QPointF offset = at - (centre + m_pan);
    // With the centre at 100, no pan and `at` at 150, going from zoom 1 to 2 gives 0 + 50 - 100 =
    // -50; the point now lies at 100 - 50 + 100 = 150 again.
    const QPointF pan = m_pan + offset - offset * (next / m_zoom);
    // Must precede setPan(), which measures the picture at the new zoom.
    m_zoom = next;
    setPan(pan);
    update();
}

void PictureView::setPan(const QPointF& wanted)
{
    // The zoomed picture may move only as far as it overhangs the box.
    m_pan = {};
    const QRectF centred = pictureRect();
    const QRectF box(rect());
    // A picture 400 wide in a box of 200 may move 100 either way. One narrower than the box has no
    // spare and stays centred, as does a view without a picture.
    const qreal spareX = std::max(0.0, (centred.width() - box.width()) / 2);
    const qreal spareY = std::max(0.0, (centred.height() - box.height()) / 2);
    m_pan = QPointF(std::clamp(wanted.x(), -spareX, spareX), std::clamp(wanted.y(), -spareY, spareY));
}

void PictureView::wheelEvent(QWheelEvent* event)
{
    if (!m_zoomable || m_status != Status::ready) {
        event->ignore();
        return;
    }
    // One wheel notch is 120: a notch up enlarges by 1.25, one down by 0.8. The power lets finer
    // wheels add up, two half notches making a whole one.
    const qreal steps = event->angleDelta().y() / 120.0;
    zoomAround(std::pow(1.25, steps), event->position());
    event->accept();
}

void PictureView::mousePressEvent(QMouseEvent* event)
{
    // An ignored press goes on to the parent, so an unzoomed picture does not swallow clicks.
    if (!m_zoomable || m_zoom <= 1.0) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    // Adds just the step since the last move. After the pan has met its limit, the picture turns
    // back as soon as the pointer does.
    setPan(m_pan + (event->position() - m_dragFrom));
    m_dragFrom = event->position();
    update();
}

void PictureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}

bool PictureView::event(QEvent* event)
{
    if (m_zoomable && m_status == Status::ready) {
        if (event->type() == QEvent::NativeGesture) {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                // A native gesture reports the change since its last event, so it multiplies the
                // current zoom directly.
                zoomAround(1.0 + gesture->value(), gesture->position());
                return true;
            }
        } else if (event->type() == QEvent::Gesture) {
            auto* gestures = static_cast<QGestureEvent*>(event);
            if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
                if (pinch->state() == Qt::GestureStarted)
                    m_pinchStart = m_zoom;
                // The pinch's total factor counts from its start, so it applies to the zoom held
                // then. Started at 2 with a total of 1.5, the target is 3; from a current 2.5 the
                // factor is 1.2.
                const qreal target = m_pinchStart * pinch->totalScaleFactor();
                zoomAround(target / m_zoom, mapFromGlobal(pinch->centerPoint()));
                gestures->accept(pinch);
                return true;
            }
        }
    }
    // A new box size changes the overhang, so the old pan is limited again. The event still goes
    // on to the base class.
    if (event->type() == QEvent::Resize)
        setPan(m_pan);
    return QWidget::event(event);
}

}  // namespace velu
