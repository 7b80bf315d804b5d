/*
 * Builds posters for Quranic passages and for the user's own duas, and keeps the user's pictures
 * between posters. UserDuaPoster asks the cache to start its reads, lays out each missing picture
 * at the size its header gives, and fills it in when pictureRead arrives. Every read ends in
 * keep(), whether its watcher finished, finish() blocked for it or preload() awaited it. The
 * cache's tables are touched on its own thread only; workers just decode a file.
 */
#include "features/duas/presentation/dua_posters.h"

#include "core/theme/text_styles.h"
#include "core/ui/picture_view.h"
#include "features/duas/data/dua_image_store.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/dua_picture.h"
#include "features/quran/presentation/ruled_text.h"
#include "l10n/gen/app_localizations.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace velu {
namespace {

// The share page builds its posters without a parent while the default
// locale is the interface's, and builds them again when the language changes.
const AppLocalizations& l10nFor(const QWidget* parent)
{
    return AppLocalizations::of(parent);
}

}  // namespace

QuranicDuaPoster::QuranicDuaPoster(Scope& scope, const QuranicRange& range, const PosterOptions& options,
                                   QWidget* parent)
    : QuranRangePoster(scope, range.from, range.to, options, l10nFor(parent).duaPosterFromQuran(), parent)
{
}

QuranicDuaPoster::~QuranicDuaPoster() = default;

PosterPicture::PosterPicture(QImage image, QWidget* parent) : PosterPicture(image.size(), parent)
{
    // The delegated constructor has already taken the size, so the image can be moved away now.
    m_image = std::move(image);
}

PosterPicture::PosterPicture(QSize size, QWidget* parent) : QWidget(parent), m_size(size)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height follows from the width the layout grants, through heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TranslucentBackground);
}

PosterPicture::~PosterPicture() = default;

void PosterPicture::setImage(QImage image)
{
    m_image = std::move(image);
    // A picture that comes in at its predicted size needs only a repaint. A null image has size 0
    // x 0, so the widget gives up its room and the poster is laid out again.
    if (m_image.size() != m_size) {
        m_size = m_image.size();
        updateGeometry();
    }
    update();
}

int PosterPicture::heightForWidth(int width) const
{
    if (m_size.isEmpty() || width <= 0)
        return 0;
    // Never wider than the picture itself (one pixel per logical pixel).
    const double shown = std::min<double>(width, m_size.width());
    // 1600 x 900 at width 400 gives 225; 200 x 100 at width 400 stays 100 high. Rounding up keeps
    // the fitted picture from being narrowed by a missing fraction of a pixel.
    return int(std::ceil(shown * m_size.height() / m_size.width()));
}

QSize PosterPicture::sizeHint() const
{
    return QSize(kPosterWidth, heightForWidth(kPosterWidth));
}

QRectF PosterPicture::pictureRect() const
{
    if (m_size.isEmpty())
        return {};
    // In a widget wider than the picture the height limits the fit: 200 x 100 in 400 x 100 is
    // drawn unscaled, starting at x = 100.
    return containRect(m_size, QRectF(rect()));
}

void PosterPicture::paintEvent(QPaintEvent*)
{
    const QRectF box = pictureRect();
    if (box.isEmpty() || m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    p.setClipPath(clip);
    p.drawImage(box, m_image);
}

PosterPictureCache::PosterPictureCache() = default;

PosterPictureCache::~PosterPictureCache()
{
    // A read still running finishes into nothing.
    for (QFutureWatcher<QImage>* watcher : std::as_const(m_reading))
        watcher->disconnect(this);
}

QSize PosterPictureCache::size(Scope& scope, const QString& path)
{
    auto found = m_sizes.constFind(path);
    // An empty size is stored too, so an unreadable file is not opened again here. The width limit
    // is the one start() reads with, which keeps this size equal to that of the decoded image.
    if (found == m_sizes.constEnd())
        found = m_sizes.insert(path, duaPictureFileSize(scope.read(duaImageStoreProvider)->file(path), kKeepWidth));
    return *found;
}

void PosterPictureCache::start(Scope& scope, const QStringList& paths)
{
    const std::shared_ptr<ZikrImageStore> store = scope.read(duaImageStoreProvider);
    for (const QString& path : paths) {
        // A picture that failed to decode is held in m_images as a null image, so it is not tried
        // again. A path listed twice is read once.
        if (m_images.contains(path) || m_reading.contains(path))
            continue;
        const QString file = store->file(path);
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, path] { keep(path); });
        // The watcher is connected and listed before it gets its future, so keep() finds it
        // however soon the read ends.
        m_reading.insert(path, watcher);
        // The job captures the full path by value and nothing of the cache, so it may outlive the
        // cache.
        watcher->setFuture(
            QtConcurrent::run(PictureView::decodePool(), [file] { return readDuaPictureFile(file, kKeepWidth); }));
    }
}

void PosterPictureCache::keep(const QString& path)
{
    // Taking the watcher out lets the first caller win; a later call for the same read finds none
    // and returns, so pictureRead is emitted once for each read.
    QFutureWatcher<QImage>* watcher = m_reading.take(path);
    if (!watcher)
        return;
    watcher->disconnect(this);
    m_images.insert(path, watcher->result());
    // keep() may be running inside this watcher's own finished signal, so it cannot be deleted on
    // the spot.
    watcher->deleteLater();
    Q_EMIT pictureRead(path);
}

void PosterPictureCache::finish()
{
    // keys() is a copy, which is needed because keep() removes entries from m_reading during the
    // loop.
    for (const QString& path : m_reading.keys()) {
        if (QFutureWatcher<QImage>* watcher = m_reading.value(path))
            watcher->waitForFinished();
        keep(path);
    }
}

QCoro::Task<void> PosterPictureCache::preload(Scope& scope, QStringList paths)
{
    // All reads start before the first wait, so they run side by side. The paths are taken by
    // value because the caller's list may be gone once this is suspended.
    start(scope, paths);
    for (const QString& path : paths) {
        // Looked up afresh on each turn: a picture that came in during an earlier wait is no
        // longer listed and is skipped.
        if (QFutureWatcher<QImage>* watcher = m_reading.value(path)) {
            co_await watcher->future();
            keep(path);
        }
    }
}

UserDuaPoster::UserDuaPoster(Scope& scope, const UserDuaRow& row, const PosterOptions& options,
                             std::shared_ptr<PosterPictureCache> pictures, QWidget* parent)
    : Poster(options,
             PosterParts{std::nullopt, row.title.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(row.title),
                         l10nFor(parent).duaPosterOwnText()},
             nullptr, parent)
    , m_cache(std::move(pictures))
    , m_id(row.id)
{
    const PosterColours& c = colours();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("dua-poster-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!row.arabic.trimmed().isEmpty())
        column->addWidget(posterArabic(row.arabic.trimmed(), c, kArabicSize, body));
    const QStringList paths = duaImages(row);
    // Started before the loop, so the workers decode while the header sizes are being read below.
    if (m_cache)
        m_cache->start(scope, paths);
    for (const QString& path : paths) {
        PosterPicture* picture = nullptr;
        if (!m_cache) {
            picture = new PosterPicture(readDuaPicture(scope, path, PosterPictureCache::kKeepWidth), body);
        } else if (m_cache->contains(path)) {
            picture = new PosterPicture(m_cache->image(path), body);
        } else {
            // No pictureRead is missed between start() and this connection, since finished reads
            // are reported through the event loop. The picture is the connection's context, so
            // deleting it ends the connection, and the cache is the sender, so a plain pointer to
            // it suffices.
            picture = new PosterPicture(m_cache->size(scope, path), body);
            PosterPictureCache* cache = m_cache.get();
            connect(cache, &PosterPictureCache::pictureRead, picture, [cache, picture, path](const QString& read) {
                if (read == path)
                    picture->setImage(cache->image(path));
            });
        }
        // Dropped before it is numbered, so names and count have no gaps: of three paths with the
        // second unreadable, the pictures are 0 and 1 and the count is 2.
        if (!picture->isReadable()) {
            delete picture;
            continue;
        }
        picture->setObjectName(QStringLiteral("dua-poster-picture-%1").arg(m_pictures++));
        column->addSpacing(8);
        column->addWidget(picture);
    }
    const QString translation = row.translation.trimmed();
    if (!translation.isEmpty() && options.translation) {
        // Set only when the line is shown, so translationText() is empty when the option is off.
        m_translation = translation;
        column->addSpacing(12);
        auto* line = new PosterLabel(translation, textFont(TextStyle::bodyMedium), c.muted, body);
        line->setObjectName(QStringLiteral("dua-poster-translation"));
        // The user's own words, in whatever script they wrote them.
        line->setLayoutDirection(translation.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        column->addWidget(line);
    }
    setBody(body);
    // A blank title was passed on as none, so there may be no such label.
    if (auto* title = findChild<QLabel*>(QStringLiteral("poster-title")))
        title->setLayoutDirection(row.title.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

UserDuaPoster::~UserDuaPoster() = default;

bool UserDuaPoster::hasAllPictures() const
{
    const QList<PosterPicture*> pictures = findChildren<PosterPicture*>();
    // True for a dua without pictures; those with unreadable headers were deleted in the
    // constructor and do not count.
    return std::all_of(pictures.begin(), pictures.end(), [](const PosterPicture* p) { return !p->image().isNull(); });
}

void UserDuaPoster::completeForRender()
{
    // Blocks until the reads are in. keep() emits pictureRead directly, so this poster's pictures
    // hold their images on return. Without a cache they were read in the constructor.
    if (m_cache)
        m_cache->finish();
}

}  // namespace velu
