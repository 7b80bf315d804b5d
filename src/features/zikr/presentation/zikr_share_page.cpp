/*
 * Shows one zikr as a poster that can be shared, from the route's id to the painted items.
 * fromRoute() checks the id, then ZikrSharePage listens to the zikr's provider and runs refresh()
 * until there is a final answer: not found, or a PosterSharePage. That page gets a builder which
 * makes a ZikrPoster for given options, and the poster lays out its items in order. A Quran range
 * listens for its own verses, so it can fill in after the poster is built. Scopes are held by
 * reference or pointer and must outlive the widgets and the builder.
 */
#include "features/zikr/presentation/zikr_share_page.h"

#include "core/shell/not_found_page.h"
#include "core/theme/text_styles.h"
#include "core/ui/l10n/language_of.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/posters/presentation/quran_range_poster.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/zikr/application/range_ayat.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/zikr_image.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QPainter>
#include <QTextOption>
#include <QVBoxLayout>

namespace velu {

namespace {

// The zikr of an id, or none; read afresh on every visit.
const FutureProviderFamily<std::optional<Zikr>, qint64> zikrProvider{
    "zikrPosterZikrProvider",
    [](Ref& ref, const qint64& id) -> QCoro::Task<std::optional<Zikr>> {
        // The coroutine's frame holds `id` only as a reference, which may be gone once it
        // suspends; the copy lives in the frame until the read ends.
        const qint64 wanted = id;
        const auto repository = ref.watch(zikrRepositoryProvider);
        co_return co_await repository->get(wanted);
    },
    ProviderOptions{AutoDispose, neverRetry}};

constexpr int kQuranPlaceholderHeight = 48;

// "× 33" in a pill with fully rounded ends and a 1 px border in `accent`. The
// text has no letters to give it a direction: it takes the interface's, so in
// Arabic and Urdu the sign stands at the right.
class RepeatPill : public PosterLabel {
public:
    // Without word wrap and with a fixed size policy, a layout keeps the pill at its size hint, so
    // it hugs its text.
    RepeatPill(const QString& text, const PosterColours& colours, QWidget* parent)
        : PosterLabel(text, textFont(TextStyle::labelMedium), colours.labelColor, parent), m_border(colours.accent)
    {
        setObjectName(QStringLiteral("zikr-poster-repeat"));
        setWordWrap(false);
        setAlignment(Qt::AlignCenter);
        // The padding between border and text: paintEvent() draws the border along rect() but the
        // text within contentsRect(), which leaves these margins out.
        setContentsMargins(14, 3, 14, 3);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 1 px pen is centred on its path, so the path is moved in by half a pixel to fill whole
        // pixels and not be cut at the edge. In a pill 24 high the box is 23 high and the radius
        // 11.5, which rounds the ends fully.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(m_border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        QTextOption option(Qt::AlignCenter);
        option.setTextDirection(layoutDirection());
        option.setWrapMode(QTextOption::NoWrap);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(contentsRect(), text(), option);
    }

private:
    QColor m_border;
};

// A Quran range on the zikr poster: all its verses as one centred paragraph,
// the first verse whole (its bismillah stays in the text), and under it the
// surah's name with the verse numbers. A 48-high empty block while the verses
// or the surah list have no value.
class PosterQuran : public QWidget {
public:
    // Builds itself at once from whatever the providers hold, then again when either one changes.
    PosterQuran(Scope& scope, const QuranRangeSource& source, const PosterColours& colours, QWidget* parent)
        : QWidget(parent), m_scope(scope), m_refresh(this, [this] { refresh(); }), m_source(source), m_colours(colours)
    {
        setObjectName(QStringLiteral("zikr-poster-quran"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        // One handler for both providers, because the block needs the verses and the surah list
        // together; refresh() reads both again whichever of them changed.
        const auto update = [this](const auto&, const auto&) { m_refresh.request(); };
        scope.listen(rangeAyatProvider(source), update, this);
        scope.listen(surahsProvider, update, this);
        refresh();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // The surah's name and the verse digits are looked up for the interface language, so the
        // block is built again when the locale changes.
        if (event->type() == QEvent::LocaleChange)
            m_refresh.request();
    }

private:
    void refresh()
    {
        const AsyncValue<QList<Ayah>>& ayat = m_scope.read(rangeAyatProvider(m_source));
        const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
        // takeAt() hands over the layout item but not the widget in it, which is still a child of
        // this block, so both are deleted. This comes before the readiness check, so a block that
        // loses its values goes back to being empty.
        while (QLayoutItem* item = layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Surahs are numbered from one and the list from zero: surah 2 is at index 1. The index is
        // checked against the list below, after hasValue() has shown that there is a list to ask.
        const int surahIndex = m_source.from.surah - 1;
        // An error counts as not ready even if an earlier value is still held beside it.
        const bool ready = ayat.hasValue() && !ayat.hasError() && surahs.hasValue() && !surahs.hasError()
                           && surahIndex >= 0 && surahIndex < surahs.value().size();
        if (!ready) {
            setFixedHeight(kQuranPlaceholderHeight);
            return;
        }
        // setFixedHeight() set both the minimum and the maximum, so both must be released here;
        // otherwise the verses would stay squeezed into the placeholder's height.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        auto* verses = new RuledText(posterVerseSpan(ayat.value(), m_colours, 24), false, Qt::AlignHCenter, this);
        verses->setObjectName(QStringLiteral("zikr-poster-verses"));
        // Locale and direction are set on the verses themselves, so they stay Arabic and right to
        // left in any interface language.
        verses->setLocale(QLocale(QLocale::Arabic));
        verses->setLayoutDirection(Qt::RightToLeft);
        layout()->addWidget(verses);
        // Both verse numbers are written even when they are equal: verses 255 to 257 end in
        // "255–257", a single verse 5 in "5–5". The one arg() call fills all three places at once,
        // so a percent sign in a name is not taken for a place.
        const QString reference = QStringLiteral("%1 %2\u2013%3")
                                      .arg(surahName(this, surahs.value().at(surahIndex)),
                                           digitsOf(this, m_source.from.ayah), digitsOf(this, m_source.to.ayah));
        auto* label = new PosterLabel(reference, textFont(TextStyle::labelLarge), m_colours.labelColor, this);
        label->setObjectName(QStringLiteral("zikr-poster-reference"));
        layout()->addWidget(label);
    }

    Scope& m_scope;
    CoalescedRefresh m_refresh;
    QuranRangeSource m_source;
    PosterColours m_colours;
};

}  // namespace

// The base class is initialised before the members, so the title is read from `zikr` before it is
// moved into m_zikr. The body is set only afterwards, because buildItems() reads m_scope and
// m_zikr.
ZikrPoster::ZikrPoster(Scope& scope, Zikr zikr, const PosterOptions& options, QWidget* parent)
    : Poster(options, PosterParts{std::nullopt, zikr.name, std::nullopt}, nullptr, parent)
    , m_scope(scope)
    , m_zikr(std::move(zikr))
{
    setBody(buildItems());
}

ZikrPoster::~ZikrPoster() = default;

// Returns a widget without a parent for setBody() to take, and notes the language it was built in
// so that changeEvent() can tell when it is out of date.
QWidget* ZikrPoster::buildItems()
{
    m_language = languageOf(this);
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const PosterColours& c = colours();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("zikr-poster-items"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kItemGap);
    const auto caption = [&](const QString& text, QWidget* parent) {
        auto* label = new PosterLabel(text, textFont(TextStyle::labelSmall), c.muted, parent);
        label->setObjectName(QStringLiteral("zikr-poster-caption"));
        return label;
    };
    for (qsizetype i = 0; i < m_zikr.items.size(); ++i) {
        const ZikrItem& entry = m_zikr.items.at(i);
        auto* item = new QWidget(body);
        item->setObjectName(QStringLiteral("zikr-poster-item-%1").arg(i));
        auto* lines = new QVBoxLayout(item);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        // At most one of these branches runs; the pill is added after them for every item,
        // whatever its source.
        if (const auto* picture = entry.source.as<ImageSource>()) {
            auto* image = new ZikrImage(m_scope, picture->path, PictureFit::contain, item);
            image->setObjectName(QStringLiteral("zikr-poster-picture"));
            image->setCornerRadius(8);
            image->setMaximumHeight(kMaxPictureHeight);
            lines->addWidget(image);
            lines->addWidget(caption(l10n.zikrPosterPicture(), item));
        } else if (const auto* phrase = entry.source.as<PhraseSource>()) {
            lines->addWidget(posterArabic(phrase->text, c, 26, item));
        } else if (const auto* own = entry.source.as<CustomTextSource>()) {
            lines->addWidget(posterArabic(own->text, c, 26, item));
            lines->addWidget(caption(l10n.zikrPosterOwnText(), item));
        } else if (const auto* range = entry.source.as<QuranRangeSource>()) {
            // May still be an empty block at this point, so the poster can grow after it was
            // built.
            lines->addWidget(new PosterQuran(m_scope, *range, c, item));
        }
        // A library item has no content of its own here: only its pill.
        lines->addWidget(new RepeatPill(l10n.zikrPosterRepeat(digitsOf(this, entry.repeat)), c, item), 0,
                         Qt::AlignHCenter);
        column->addWidget(item);
    }
    return body;
}

void ZikrPoster::changeEvent(QEvent* event)
{
    // A locale change that leaves the language the same builds nothing. After a rebuild m_language
    // is the new one, so a second event for it is ignored as well.
    Poster::changeEvent(event);
    // The captions and the pills' digits follow the interface language.
    if (event->type() == QEvent::LocaleChange && languageOf(this) != m_language)
        setBody(buildItems());
}

ZikrSharePage::ZikrSharePage(Scope& scope, qint64 id, QWidget* parent)
    : PosterRoutePage(parent), m_scope(scope), m_refresh(this, [this] { refresh(); }), m_id(id)
{
    setObjectName(QStringLiteral("zikr-share-page"));
    scope.listen(
        zikrProvider(id), [this](const auto&, const auto&) { m_refresh.request(); }, this);
    // Shows what is already known, or the empty state, without waiting for the listener.
    refresh();
}

ZikrSharePage::~ZikrSharePage() = default;

QWidget* ZikrSharePage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    // A missing id, or one that is not an integer, goes straight to the not-found page and nothing
    // is read.
    const std::optional<std::int64_t> id = args.integer(QStringLiteral("id"));
    if (!id)
        return new NotFoundPage(parent);
    return new ZikrSharePage(scope, *id, parent);
}

void ZikrSharePage::refresh()
{
    // The first final answer stands: later changes of the zikr do not replace a poster page that
    // is already in use.
    if (m_decided)
        return;
    const AsyncValue<std::optional<Zikr>>& zikr = m_scope.read(zikrProvider(m_id));
    // An error is final only when no read is under way; an error that is still loading falls
    // through to the waiting branch below.
    if (zikr.hasError() && !zikr.isLoading()) {
        m_decided = true;
        showNotFound();
        return;
    }
    if (!zikr.hasValue() || zikr.hasError()) {
        // Waiting can bring several refreshes, and the empty state is put up only for the first of
        // them.
        if (!content())
            showEmpty();
        return;
    }
    // Set for a missing zikr too: a finished read that found nothing is as final as one that found
    // it.
    m_decided = true;
    if (!zikr.value()) {
        showNotFound();
        return;
    }
    // The builder is called after this method has returned, so it keeps its own copy of the zikr
    // and not a reference into the provider's value. It captures the scope's address and not the
    // page.
    const Zikr found = *zikr.value();
    Scope* scope = &m_scope;
    PosterSharePage::Config config;
    config.key = QStringLiteral("zikr-poster");
    config.fileName = QString::fromLatin1(kFileName);
    config.canTranslate = false;
    config.builder = [scope, found](const PosterOptions& options) -> Poster* {
        return new ZikrPoster(*scope, found, options);
    };
    setContent(new PosterSharePage(m_scope, std::move(config), this));
}

}  // namespace velu
