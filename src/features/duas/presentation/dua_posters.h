#pragma once

#include "core/state/state.h"
#include "data/db/tables/dua_tables.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/posters/presentation/poster.h"
#include "features/posters/presentation/quran_range_poster.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <memory>

namespace velu {

// A built-in dua or adhkar passage as a poster: the verse poster of its range
// under the label "From the Quran".
class QuranicDuaPoster : public QuranRangePoster {
    Q_OBJECT
public:
    QuranicDuaPoster(Scope& scope, const QuranicRange& range, const PosterOptions& options, QWidget* parent = nullptr);
    ~QuranicDuaPoster() override;
};

// One picture of a user dua on its poster: fitted whole into the body's
// width (never wider than the picture), corners of 8. It takes its room from
// the picture's size, known from the file before the picture is read, so the
// poster is laid out and shown at once and the picture appears when it is
// in. An unreadable file takes no room.
class PosterPicture : public QWidget {
    Q_OBJECT
public:
    explicit PosterPicture(QImage image, QWidget* parent = nullptr);
    // A picture of `size` still being read.
    explicit PosterPicture(QSize size, QWidget* parent = nullptr);
    ~PosterPicture() override;

    // Null while the picture is being read.
    const QImage& image() const { return m_image; }
    // The picture once read; a null one (it could not be decoded) takes no room.
    void setImage(QImage image);

    bool isReadable() const { return !m_size.isEmpty(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    // Where the picture is drawn within the widget.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_size;
    QImage m_image;
};

// The pictures of the user dua on show, read once at poster size on worker
// threads, side by side: the share page builds a new poster at every change
// of design or aspect, and a dua may hold twenty PDF pages.
class PosterPictureCache : public QObject {
    Q_OBJECT
public:
    // Kept at twice the poster's width: sharp in the preview and in the
    // shared picture, without holding a photograph at full size.
    static constexpr int kKeepWidth = 2 * kPosterWidth;

    PosterPictureCache();
    ~PosterPictureCache() override;

    // The size of the picture of `path` as it is kept, from the file's
    // header; empty when the file cannot be read.
    QSize size(Scope& scope, const QString& path);
    // Starts reading the pictures not read or being read yet.
    void start(Scope& scope, const QStringList& paths);
    bool contains(const QString& path) const { return m_images.contains(path); }
    // The picture of `path` once read (null if it could not be decoded).
    QImage image(const QString& path) const { return m_images.value(path); }
    // Waits for the pictures being read.
    void finish();
    // Starts reading `paths` and waits, without blocking, until all are in.
    QCoro::Task<void> preload(Scope& scope, QStringList paths);

Q_SIGNALS:
    void pictureRead(const QString& path);

private:
    void keep(const QString& path);

    QHash<QString, QSize> m_sizes;
    QHash<QString, QImage> m_images;
    QHash<QString, QFutureWatcher<QImage>*> m_reading;
};

// A dua the user wrote, as a poster: its title, the Arabic text at 28, each
// of its pictures whole, its translation when it has one and it is chosen,
// and the footer "Your own text"; no label.
class UserDuaPoster : public Poster {
    Q_OBJECT
public:
    static constexpr double kArabicSize = 28;

    // Without a cache the pictures are read afresh, before the poster shows;
    // with one, those not read yet appear as they come in.
    UserDuaPoster(Scope& scope, const UserDuaRow& row, const PosterOptions& options,
                  std::shared_ptr<PosterPictureCache> pictures = {}, QWidget* parent = nullptr);
    ~UserDuaPoster() override;

    qint64 duaId() const { return m_id; }
    // What the body shows, for tests.
    QString translationText() const { return m_translation; }
    int pictureCount() const { return m_pictures; }
    // Whether every picture is in.
    bool hasAllPictures() const;

protected:
    void completeForRender() override;

private:
    std::shared_ptr<PosterPictureCache> m_cache;
    qint64 m_id;
    QString m_translation;
    int m_pictures = 0;
};

}  // namespace velu
