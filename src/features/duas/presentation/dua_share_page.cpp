/*
 * Turns a route key into a poster page. A key starting with "u" follows userDuasProvider: changes
 * go through m_refresh into refreshUserDua(), which looks the row up and hands a new or edited one
 * to showUserDua(). Other keys are matched once, at construction, against the built-in ranges. The
 * user dua's builder and this page share one UserDuaSource, so an edit is written into that object
 * and the poster rebuilt without replacing the page around it.
 */
#include "features/duas/presentation/dua_share_page.h"

#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/dua_posters.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/translations/application/translation_providers.h"

#include <algorithm>

namespace velu {
namespace {

PosterSharePage::Config duaPosterConfig(PosterBuilder builder, bool canTranslate)
{
    PosterSharePage::Config config;
    config.key = QStringLiteral("dua-poster");
    config.fileName = QString::fromLatin1(DuaSharePage::kFileName);
    config.builder = std::move(builder);
    config.canTranslate = canTranslate;
    return config;
}

bool hasTranslation(const UserDuaRow& row)
{
    return !row.translation.trimmed().isEmpty();
}

}  // namespace

DuaSharePage::DuaSharePage(Scope& scope, QString key, QWidget* parent)
    : PosterRoutePage(parent), m_scope(scope), m_key(std::move(key)), m_refresh(this, [this] { refreshUserDua(); })
{
    setObjectName(QStringLiteral("dua-share-page"));
    if (m_key.startsWith(u'u')) {
        // The listener covers later changes; the direct refreshUserDua() call below shows what the
        // provider holds already.
        scope.listen(
            userDuasProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
        refreshUserDua();
        return;
    }
    if (const std::optional<QuranicRange> range = quranicRangeOf(m_key))
        showQuranic(*range);
    else
        showNotFound();
}

DuaSharePage::~DuaSharePage() = default;

QWidget* DuaSharePage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    return new DuaSharePage(scope, args.text(QStringLiteral("key")).value_or(QString()), parent);
}

std::optional<qint64> DuaSharePage::userDuaIdOf(const QString& key)
{
    if (!key.startsWith(u'u'))
        return std::nullopt;
    const QStringView rest = QStringView(key).mid(1);
    // Digits only: no sign, spaces or a second key glued on.
    if (rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // A run of digits can still overflow: "u9223372036854775808" is one past the largest qint64,
    // so ok turns false and the key names no dua.
    bool ok = false;
    const qint64 id = rest.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<QuranicRange> DuaSharePage::quranicRangeOf(const QString& key)
{
    for (const QuranicRange& range : quranicRanges()) {
        if (quranicDuaKey(range) == key)
            return range;
    }
    return std::nullopt;
}

void DuaSharePage::showQuranic(const QuranicRange& range)
{
    Scope* scope = &m_scope;
    // The builder holds the range by value, because the reference passed in ends with the
    // constructor's local optional.
    auto config = duaPosterConfig(
        [scope, range](const PosterOptions& options) -> Poster* {
            return new QuranicDuaPoster(*scope, range, options);
        },
        m_scope.read(activePackProvider).has_value());
    m_scope.listen(
        activePackProvider,
        [this](const auto&, const std::optional<InstalledPackRow>& pack) {
            if (PosterSharePage* page = sharePage())
                page->setCanTranslate(pack.has_value());
        },
        this);
    setContent(new PosterSharePage(m_scope, std::move(config), this));
}

void DuaSharePage::refreshUserDua()
{
    const AsyncValue<QList<UserDuaRow>>& duas = m_scope.read(userDuasProvider);
    if (!duas.hasValue()) {
        // A reload without a value leaves a poster already on show in place.
        if (!content())
            showEmpty();
        return;
    }
    const std::optional<qint64> id = userDuaIdOf(m_key);
    const QList<UserDuaRow>& rows = duas.value();
    // An unreadable id matches no row, so a key such as "u1x" ends at not found once the list has
    // loaded.
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const UserDuaRow& row) { return id && row.id == *id; });
    if (found == rows.end()) {
        // Forgetting the row and source lets the same dua, if it comes back, pass the equality
        // check below and get a new page.
        m_wanted.reset();
        m_source.reset();
        if (!isNotFound())
            showNotFound();
        return;
    }
    // The whole row is compared, so a change to some other dua in the list does not rebuild this
    // poster.
    if (m_wanted == *found)
        return;
    m_wanted = *found;
    showUserDua(*found);
}

void DuaSharePage::showUserDua(const UserDuaRow& row)
{
    // The pictures already read serve again while the dua keeps its pictures;
    // the rest are read off the UI thread and appear on the poster as they come.
    auto pictures = m_source ? m_source->pictures : std::make_shared<PosterPictureCache>();
    pictures->start(m_scope, duaImages(row));
    PosterSharePage* page = sharePage();
    if (page && m_source) {
        // The dua changed while its poster is on show (edited elsewhere).
        *m_source = UserDuaSource{row, pictures};
        page->setCanTranslate(hasTranslation(row));
        page->rebuildPoster();
        return;
    }
    m_source = std::make_shared<UserDuaSource>(UserDuaSource{row, pictures});
    Scope* scope = &m_scope;
    std::shared_ptr<const UserDuaSource> source = m_source;
    auto config = duaPosterConfig(
        [scope, source](const PosterOptions& options) -> Poster* {
            return new UserDuaPoster(*scope, source->row, options, source->pictures);
        },
        hasTranslation(row));
    setContent(new PosterSharePage(m_scope, std::move(config), this));
}

}  // namespace velu
