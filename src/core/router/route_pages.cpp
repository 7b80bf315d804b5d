/*
 * Connects the router to the pages: a map from route name to page builder, and a redirect that
 * needs the Quran database. The builders receive the scope with each call and keep nothing of it,
 * so one map can serve the whole program. installRouterHooks hands the router a callback that runs
 * juzRedirect as a coroutine; its result is a new location, or nothing when the navigation stays
 * where it is.
 */
#include "core/router/route_pages.h"

#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/shell/not_found_page.h"
#include "core/shell/placeholder_page.h"
#include "core/state/state.h"
#include "data/quran_db/quran_repository_provider.h"
#include "features/home/presentation/home_page.h"
#include "features/prayer_times/presentation/place_picker_page.h"
#include "features/prayer_times/presentation/prayer_page.h"
#include "features/prayer_times/presentation/prayer_settings_page.h"
#include "features/qibla/presentation/qibla_page.h"
#include "l10n/gen/app_localizations.h"

#include <QLoggingCategory>

namespace velu {
namespace {

// The title is the address of an AppLocalizations method, not a text, so the static map fixes no
// language when it is built. Both arguments are captured by value because the builder outlives
// this call.
PageBuilder placeholder(const QString& name, PlaceholderScaffold::Title title)
{
    return [name, title](Scope&, const RouteArgs& args, QWidget* parent) -> QWidget* {
        return new PlaceholderPage(name, title, args, parent);
    };
}

QWidget* notFound(Scope&, const RouteArgs&, QWidget* parent)
{
    return new NotFoundPage(parent);
}

Q_LOGGING_CATEGORY(lcJuzRedirect, "velu.router.juz")

// "/quran/juz/N" leads to the first page of juz N. A failed lookup leaves the
// location where it is, whose page is NotFoundPage, instead of dropping the
// navigation. The repository is read only now, so the Quran database is
// opened by the first use, not by the router's creation.
QCoro::Task<std::optional<QString>> juzRedirect(Scope* scope, AliveToken alive, RouteArgs args)
{
    // The arguments are taken by value because the coroutine's frame must hold them across the
    // suspension; a reference could dangle by then.
    const std::optional<std::int64_t> juz = args.integer(QStringLiteral("juz"));
    // The token is tested before the first use of the scope, since a raw pointer cannot show that
    // its target is gone.
    if (!juz || !alive) {
        co_return std::nullopt;
    }
    std::optional<QString> next;
    try {
        // The local shared pointer keeps the repository alive during the await, and the scope is
        // not touched again after this line.
        const std::shared_ptr<QuranRepository> repository = scope->read(quranRepositoryProvider);
        // The route table's rule admits juz 1 to 30 only, so the narrowing to int loses nothing.
        const int page = co_await repository->firstPageOfJuz(int(*juz));
        next = QStringLiteral("/quran/page/") + QString::number(page);
    } catch (const std::exception& e) {
        // The failure ends here: `next` stays empty and the caller sees no exception.
        qCWarning(lcJuzRedirect) << "no first page for juz" << *juz << ":" << e.what();
    }
    co_return next;
}

}  // namespace

// One line per route; a screen replaces its placeholder here when it lands.
const PageBuilders& appPageBuilders()
{
    using L = AppLocalizations;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The map holds one builder per name, so a name may be listed only once.
    static const PageBuilders builders = {
        {route::welcome, placeholder(route::welcome, &L::placeholderWelcome)},
        {route::home, [](Scope& scope, const RouteArgs&, QWidget* parent) -> QWidget* {
             return new HomePage(scope, parent);
         }},
        {route::qibla, [](Scope& scope, const RouteArgs&, QWidget* parent) -> QWidget* {
             return new QiblaPage(scope, parent);
         }},
        {route::tawaf, placeholder(route::tawaf, &L::placeholderTawaf)},
        {route::prayer, [](Scope& scope, const RouteArgs&, QWidget* parent) -> QWidget* {
             return new PrayerPage(scope, parent);
         }},
        {route::prayerSettings, [](Scope& scope, const RouteArgs&, QWidget* parent) -> QWidget* {
             return new PrayerSettingsPage(scope, parent);
         }},
        {route::placePicker, [](Scope& scope, const RouteArgs&, QWidget* parent) -> QWidget* {
             return new PlacePickerPage(scope, parent);
         }},
        {route::surahIndex, placeholder(route::surahIndex, &L::navQuran)},
        {route::bookmarks, placeholder(route::bookmarks, &L::placeholderBookmarks)},
        {route::search, placeholder(route::search, &L::placeholderSearch)},
        {route::plans, placeholder(route::plans, &L::placeholderPlans)},
        {route::planNew, placeholder(route::planNew, &L::placeholderPlanEditor)},
        {route::planEditor, placeholder(route::planEditor, &L::placeholderPlanEditor)},
        {route::pageReader, placeholder(route::pageReader, &L::placeholderPageReader)},
        // The juz route only redirects to its first page; left standing it has nothing to show.
        {route::juz, notFound},
        {route::reader, placeholder(route::reader, &L::placeholderReader)},
        {route::readerAyah, placeholder(route::readerAyah, &L::placeholderReader)},
        {route::ayahShare, placeholder(route::ayahShare, &L::placeholderAyahShare)},
        {route::duas, placeholder(route::duas, &L::navDuas)},
        {route::duaNew, placeholder(route::duaNew, &L::placeholderDuaEditor)},
        {route::duaEditor, placeholder(route::duaEditor, &L::placeholderDuaEditor)},
        {route::duaShare, placeholder(route::duaShare, &L::placeholderDuaShare)},
        {route::zikrList, placeholder(route::zikrList, &L::navZikr)},
        {route::zikrNew, placeholder(route::zikrNew, &L::placeholderZikrEditor)},
        {route::zikrEditor, placeholder(route::zikrEditor, &L::placeholderZikrEditor)},
        {route::zikrSession, placeholder(route::zikrSession, &L::placeholderZikrSession)},
        {route::zikrShare, placeholder(route::zikrShare, &L::placeholderZikrShare)},
        {route::more, placeholder(route::more, &L::navMore)},
        {route::translations, placeholder(route::translations, &L::placeholderTranslations)},
        {route::counterSettings, placeholder(route::counterSettings, &L::placeholderCounterSettings)},
        {route::about, placeholder(route::about, &L::placeholderAbout)},
        {route::terms, placeholder(route::terms, &L::placeholderTerms)},
        {route::credits, placeholder(route::credits, &L::placeholderCredits)},
        {route::notFound, notFound},
    };
    return builders;
}

void installRouterHooks(Ref& ref, Router& router)
{
    // The first-run gate: router.setRedirect(gate) and, for its signal,
    // ref.listen(signalProvider, [&router](auto&, auto&) { router.refresh(); }).
    Scope* scope = &ref.scope();
    // Travels with the raw scope pointer into each redirect, which tests it before reading from
    // the scope.
    const AliveToken alive = ref.aliveToken();
    // Captures copies, not `ref`: the router keeps the callback after this function has returned.
    // The first member of RouteRedirect stays empty; the second holds the asynchronous lookup.
    router.setRouteRedirect(route::juz, Router::RouteRedirect{{}, [scope, alive](const RouteArgs& args) {
                                return juzRedirect(scope, alive, args);
                            }});
}

}  // namespace velu
