#pragma once

#include "core/state/state.h"
#include "data/db/tables/dua_tables.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/posters/presentation/poster.h"
#include "features/posters/presentation/quran_range_poster.h"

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
// width (never wider than the picture), corners of 8. An unreadable file
// takes no room.
class PosterPicture : public QWidget {
    Q_OBJECT
public:
    PosterPicture(QImage image, QWidget* parent = nullptr);
    ~PosterPicture() override;

    const QImage& image() const { return m_image; }

    bool isReadable() const { return !m_image.isNull(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    // Where the picture is drawn within the widget.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// The pictures of the user dua on show, read once at poster size: the share
// page builds a new poster at every change of design or aspect, and a dua
// may hold twenty PDF pages.
class PosterPictureCache {
public:
    // Kept at twice the poster's width: sharp in the preview and in the
    // shared picture, without holding a photograph at full size.
    static constexpr int kKeepWidth = 2 * kPosterWidth;

    QImage image(Scope& scope, const QString& path);
    void clear() { m_images.clear(); }

private:
    QHash<QString, QImage> m_images;
};

// A dua the user wrote, as a poster: its title, the Arabic text at 28, each
// of its pictures whole, its translation when it has one and it is chosen,
// and the footer "Your own text"; no label.
class UserDuaPoster : public Poster {
    Q_OBJECT
public:
    static constexpr double kArabicSize = 28;

    // Without a cache the pictures are read afresh.
    UserDuaPoster(Scope& scope, const UserDuaRow& row, const PosterOptions& options,
                  std::shared_ptr<PosterPictureCache> pictures = {}, QWidget* parent = nullptr);
    ~UserDuaPoster() override;

    qint64 duaId() const { return m_id; }
    // What the body shows, for tests.
    QString translationText() const { return m_translation; }
    int pictureCount() const { return m_pictures; }

private:
    qint64 m_id;
    QString m_translation;
    int m_pictures = 0;
};

}  // namespace velu
