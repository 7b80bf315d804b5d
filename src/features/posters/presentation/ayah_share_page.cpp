/*
 * Decides what a share address shows and swaps that single widget into the page. The verse page
 * stays empty until the surah list has arrived, then checks its numbers against the list once and
 * settles on either the not-found page or a share page. From then on only the translation switch
 * follows changes, through the listener on the active pack.
 */
#include "features/posters/presentation/ayah_share_page.h"

#include "core/shell/not_found_page.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/posters/presentation/quran_range_poster.h"
#include "features/quran/application/quran_providers.h"
#include "features/translations/application/translation_providers.h"

#include <QVBoxLayout>

#include <algorithm>

namespace velu {

PosterRoutePage::PosterRoutePage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

PosterRoutePage::~PosterRoutePage() = default;

void PosterRoutePage::setContent(QWidget* content)
{
    // Setting the same widget again must not reach the delete below, which would destroy the
    // widget being shown.
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
        // Taking a new parent hides a widget, and a child added to a visible page is not shown by
        // itself.
        content->show();
    }
}

void PosterRoutePage::showEmpty()
{
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("poster-loading"));
    setContent(empty);
}

void PosterRoutePage::showNotFound()
{
    setContent(new NotFoundPage(this));
}

bool PosterRoutePage::isNotFound() const
{
    return qobject_cast<NotFoundPage*>(m_content.data()) != nullptr;
}

PosterSharePage* PosterRoutePage::sharePage() const
{
    return qobject_cast<PosterSharePage*>(m_content.data());
}

AyahSharePage::AyahSharePage(Scope& scope, int surah, int ayah, QWidget* parent)
    : PosterRoutePage(parent), m_scope(scope), m_refresh(this, [this] { refresh(); }), m_surah(surah), m_ayah(ayah)
{
    setObjectName(QStringLiteral("ayah-share-page"));
    scope.listen(
        surahsProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
    scope.listen(
        activePackProvider,
        [this](const auto&, const std::optional<InstalledPackRow>& pack) {
            // Before the share page exists there is nothing to update and the change is not lost:
            // refresh() reads the pack's state when it builds the page.
            if (PosterSharePage* page = sharePage())
                page->setCanTranslate(pack.has_value());
        },
        this);
    refresh();
}

AyahSharePage::~AyahSharePage() = default;

QString AyahSharePage::fileNameFor(int surah, int ayah)
{
    return QStringLiteral("zelvaro-ayah-%1-%2.png").arg(surah).arg(ayah);
}

QWidget* AyahSharePage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    // Out-of-int values can only be out of range: keep them out of range.
    const auto narrow = [](std::optional<std::int64_t> v) {
        // A missing value becomes 0 and a negative one -1, both refused by refresh(). A plain cast
        // would turn 4294967297 into 1, a real surah; clamped first, it becomes 100000 and is not
        // found.
        return int(std::clamp<std::int64_t>(v.value_or(0), -1, 100000));
    };
    return new AyahSharePage(scope, narrow(args.integer(QStringLiteral("surah"))),
                             narrow(args.integer(QStringLiteral("ayah"))), parent);
}

void AyahSharePage::refresh()
{
    if (m_decided)
        return;
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    // Loading and failure both leave the page undecided, so a later value can still settle it. The
    // empty page is created once and then kept.
    if (!surahs.hasValue() || surahs.hasError()) {
        if (!content())
            showEmpty();
        return;
    }
    // Set for both outcomes below. Later changes of the surah list then no longer replace the
    // share page.
    m_decided = true;
    const QList<Surah>& list = surahs.value();
    // The surah must be checked before the list is indexed; numbers count from 1, so surah 1 is at
    // index 0.
    if (m_surah <= 0 || m_surah > list.size() || m_ayah <= 0 || m_ayah > list.at(m_surah - 1).ayahCount) {
        showNotFound();
        return;
    }
    const AyahRef ref{m_surah, m_ayah};
    // The builder can run long after this method returns, so it captures the scope's address and
    // the verse by value. The scope has to outlive the share page.
    Scope* scope = &m_scope;
    PosterSharePage::Config config;
    config.key = QStringLiteral("ayah-poster");
    config.fileName = fileNameFor(m_surah, m_ayah);
    config.canTranslate = m_scope.read(activePackProvider).has_value();
    config.builder = [scope, ref](const PosterOptions& options) -> Poster* {
        return new QuranRangePoster(*scope, ref, ref, options);
    };
    setContent(new PosterSharePage(m_scope, std::move(config), this));
}

}  // namespace velu
