#include "core/router/route_pages.h"

#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/shell/not_found_page.h"
#include "core/shell/placeholder_page.h"
#include "core/state/state.h"
#include "l10n/gen/app_localizations.h"

namespace velu {
namespace {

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

}  // namespace

// One line per route; a screen replaces its placeholder here when it lands.
const PageBuilders& appPageBuilders()
{
    using L = AppLocalizations;
    static const PageBuilders builders = {
        {route::welcome, placeholder(route::welcome, &L::placeholderWelcome)},
        {route::home, placeholder(route::home, &L::navHome)},
        {route::qibla, placeholder(route::qibla, &L::placeholderQibla)},
        {route::tawaf, placeholder(route::tawaf, &L::placeholderTawaf)},
        {route::prayer, placeholder(route::prayer, &L::placeholderPrayer)},
        {route::prayerSettings, placeholder(route::prayerSettings, &L::placeholderPrayerSettings)},
        {route::placePicker, placeholder(route::placePicker, &L::placeholderPlacePicker)},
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
    // The first-run gate sets the top-level redirect here and calls
    // router.refresh() when its signal changes; the juz redirect
    // (setRouteRedirect(route::juz, ...)) asks the Quran repository for the first page.
    Q_UNUSED(ref);
    Q_UNUSED(router);
}

}  // namespace velu
