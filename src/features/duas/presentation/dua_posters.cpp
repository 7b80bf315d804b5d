#include "features/duas/presentation/dua_posters.h"

#include "core/theme/text_styles.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/dua_picture.h"
#include "features/quran/presentation/ruled_text.h"
#include "l10n/gen/app_localizations.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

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

PosterPicture::PosterPicture(QImage image, QWidget* parent) : QWidget(parent), m_image(std::move(image))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TranslucentBackground);
}

PosterPicture::~PosterPicture() = default;

int PosterPicture::heightForWidth(int width) const
{
    if (m_image.isNull() || width <= 0)
        return 0;
    // Never wider than the picture itself (one pixel per logical pixel).
    const double shown = std::min<double>(width, m_image.width());
    return int(std::ceil(shown * m_image.height() / m_image.width()));
}

QSize PosterPicture::sizeHint() const
{
    return QSize(kPosterWidth, heightForWidth(kPosterWidth));
}

QRectF PosterPicture::pictureRect() const
{
    if (m_image.isNull())
        return {};
    return containRect(m_image.size(), QRectF(rect()));
}

void PosterPicture::paintEvent(QPaintEvent*)
{
    const QRectF box = pictureRect();
    if (box.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    p.setClipPath(clip);
    p.drawImage(box, m_image);
}

QImage PosterPictureCache::image(Scope& scope, const QString& path)
{
    auto found = m_images.constFind(path);
    if (found == m_images.constEnd())
        found = m_images.insert(path, readDuaPicture(scope, path, kKeepWidth));
    return *found;
}

UserDuaPoster::UserDuaPoster(Scope& scope, const UserDuaRow& row, const PosterOptions& options,
                             std::shared_ptr<PosterPictureCache> pictures, QWidget* parent)
    : Poster(options,
             PosterParts{std::nullopt, row.title.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(row.title),
                         l10nFor(parent).duaPosterOwnText()},
             nullptr, parent),
      m_id(row.id)
{
    const PosterColours& c = colours();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("dua-poster-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!row.arabic.trimmed().isEmpty())
        column->addWidget(posterArabic(row.arabic.trimmed(), c, kArabicSize, body));
    for (const QString& path : duaImages(row)) {
        QImage image = pictures ? pictures->image(scope, path)
                                : readDuaPicture(scope, path, PosterPictureCache::kKeepWidth);
        auto* picture = new PosterPicture(std::move(image), body);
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
        m_translation = translation;
        column->addSpacing(12);
        auto* line = new PosterLabel(translation, textFont(TextStyle::bodyMedium), c.muted, body);
        line->setObjectName(QStringLiteral("dua-poster-translation"));
        // The user's own words, in whatever script they wrote them.
        line->setLayoutDirection(translation.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        column->addWidget(line);
    }
    setBody(body);
    if (auto* title = findChild<QLabel*>(QStringLiteral("poster-title")))
        title->setLayoutDirection(row.title.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

UserDuaPoster::~UserDuaPoster() = default;

}  // namespace velu
