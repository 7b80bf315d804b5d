/*
 * Ties the router to the application's screens. One table maps each route to the function that
 * builds its widget, and the installed view builder hands that table to each RouterView it makes.
 * Two hooks steer navigation before a page is built: the first-run gate, which may send a location
 * elsewhere, and the juz redirect, which looks up a page in the Quran repository. Both hooks
 * outlive the call that installs them, so they hold a pointer to the scope together with an alive
 * token, and test the token before they read through the pointer.
 */
#include "core/router/route_pages.h"

#include "app.h"
#include "core/router/locations.h"
#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/state/state.h"
#include "core/ui/router/router_view.h"
#include "features/audio/presentation/plan_editor_page.h"
#include "features/audio/presentation/plans_page.h"
#include "features/duas/presentation/dua_editor_page.h"
#include "features/duas/presentation/dua_share_page.h"
#include "features/duas/presentation/duas_page.h"
#include "features/home/presentation/home_page.h"
#include "features/onboarding/application/onboarding.h"
#include "features/onboarding/presentation/welcome_page.h"
#include "features/posters/presentation/ayah_share_page.h"
#include "features/prayer_times/presentation/place_picker_page.h"
#include "features/prayer_times/presentation/prayer_page.h"
#include "features/prayer_times/presentation/prayer_settings_page.h"
#include "features/qibla/presentation/qibla_page.h"
#include "features/quran/data/quran_repository_provider.h"
#include "features/quran/presentation/bookmarks_page.h"
#include "features/quran/presentation/mushaf/page_reader.h"
#include "features/quran/presentation/reader_page.h"
#include "features/quran/presentation/search_page.h"
#include "features/quran/presentation/surah_index_page.h"
#include "features/settings/presentation/counter_settings_page.h"
#include "features/settings/presentation/info_pages.h"
#include "features/settings/presentation/more_page.h"
#include "features/tawaf/presentation/tawaf_page.h"
#include "features/translations/presentation/translations_page.h"
#include "features/zikr/presentation/session_page.h"
#include "features/zikr/presentation/zikr_editor_page.h"
#include "features/zikr/presentation/zikr_list_page.h"
#include "features/zikr/presentation/zikr_share_page.h"

#include <QLoggingCategory>

namespace velu {
namespace {

// A screen built from the scope alone.
template <class Page>
QWidget* page(Scope& scope, const RouteArgs&, QWidget* parent)
{
    // Page needs a constructor taking a scope and a parent. A screen that depends on the route's
    // arguments has its own builder in the table instead, since the arguments are dropped here.
    return new Page(scope, parent);
}

// Has the builder's full signature, though it uses neither the scope nor the arguments, so that it
// can stand in the table beside the others.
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
    const std::optional<std::int64_t> juz = args.integer(QStringLiteral("juz"));
    // The token is tested before the pointer is touched: once the scope is gone, `scope` points at
    // nothing. An argument that gives no integer ends here too, and neither case is logged.
    if (!juz || !alive) {
        co_return std::nullopt;
    }
    // Declared outside the try block, so a lookup that throws leaves it empty and the function
    // returns "no redirect".
    std::optional<QString> next;
    try {
        const std::shared_ptr<QuranRepository> repository = scope->read(quranRepositoryProvider);
        // The coroutine may be suspended here while the scope goes away. Nothing after this line
        // uses `scope`, and the local shared pointer keeps the repository alive until the answer
        // is in; a later read from the scope would need a new check of the token.
        const int page = co_await repository->firstPageOfJuz(int(*juz));
        next = location::quranPage(page);
    } catch (const std::exception& e) {
        qCWarning(lcJuzRedirect) << "no first page for juz" << *juz << ":" << e.what();
    }
    co_return next;
}

}  // namespace

// One line per route.
const PageBuilders& appPageBuilders()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for the views that receive it. Some builders serve two routes, such as the
    // reader with and without an ayah, or the "new" and "editor" routes of plans, duas and zikr.
    static const PageBuilders builders = {
        {route::welcome, page<WelcomePage>},
        {route::home, page<HomePage>},
        {route::qibla,
         [](Scope& scope, const RouteArgs&, QWidget* parent) -> QWidget* { return new QiblaPage(scope, parent); }},
        {route::tawaf, page<TawafPage>},
        {route::prayer, page<PrayerPage>},
        {route::prayerSettings, page<PrayerSettingsPage>},
        {route::placePicker,
         [](Scope& scope, const RouteArgs&, QWidget* parent) -> QWidget* {
             return new PlacePickerPage(scope, parent);
         }},
        {route::surahIndex, page<SurahIndexPage>},
        {route::bookmarks, page<BookmarksPage>},
        {route::search, page<SearchPage>},
        {route::plans, page<PlansPage>},
        {route::planNew, PlanEditorPage::fromRoute},
        {route::planEditor, PlanEditorPage::fromRoute},
        {route::pageReader, PageReader::fromRoute},
        // The juz route only redirects to its first page; left standing it has nothing to show.
        {route::juz, notFound},
        {route::reader, ReaderPage::fromRoute},
        {route::readerAyah, ReaderPage::fromRoute},
        {route::ayahShare, AyahSharePage::fromRoute},
        {route::duas, page<DuasPage>},
        {route::duaNew, DuaEditorPage::fromRoute},
        {route::duaEditor, DuaEditorPage::fromRoute},
        {route::duaShare, DuaSharePage::fromRoute},
        {route::zikrList, page<ZikrListPage>},
        {route::zikrNew, ZikrEditorPage::fromRoute},
        {route::zikrEditor, ZikrEditorPage::fromRoute},
        {route::zikrSession, SessionPage::fromRoute},
        {route::zikrShare, ZikrSharePage::fromRoute},
        {route::more, page<MorePage>},
        {route::translations, page<TranslationsPage>},
        {route::counterSettings, page<CounterSettingsPage>},
        {route::about, page<AboutPage>},
        {route::terms, page<TermsPage>},
        {route::credits, page<CreditsPage>},
        {route::notFound, notFound},
    };
    return builders;
}

void installRouterHooks(Ref& ref, Router& router)
{
    Scope* scope = &ref.scope();
    const AliveToken alive = ref.aliveToken();
    // The first-run gate reads the answer at each evaluation; the listenable
    // makes the router evaluate it again when the answer changes, once that
    // change has settled (queued: the answer is still being rebuilt when it fires).
    router.setRedirect([scope, alive](const QString& location) -> std::optional<QString> {
        // No redirect once the scope is gone; reading the provider would go through a dangling
        // pointer.
        if (!alive)
            return std::nullopt;
        return firstRunRedirect(location, scope->read(needsOnboardingProvider));
    });
    const auto gate = ref.watch(onboardingListenableProvider);
    // The router is the context object, so the connection ends with it and the captured reference
    // is not used after its destruction.
    QObject::connect(
        gate.get(), &ListenableBool::changed, &router, [&router] { router.refresh(); }, Qt::QueuedConnection);
    // The lambda's `args` is a reference, but juzRedirect takes its arguments by value: the
    // coroutine keeps its own copy while it waits for the repository.
    router.setRouteRedirect(route::juz, Router::RouteRedirect{{}, [scope, alive](const RouteArgs& args) {
                                                                  return juzRedirect(scope, alive, args);
                                                              }});
}

void installRouterView()
{
    // Captures nothing: the router is read from whichever scope the builder is called with.
    setRoutedContentBuilder([](Scope& scope, QWidget* parent) -> QWidget* {
        return new RouterView(scope.read(routerProvider), scope, appPageBuilders(), parent);
    });
}

}  // namespace velu
