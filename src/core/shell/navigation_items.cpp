/*
 * Builds the tab list from the localization object it is given: keys and icon names are fixed,
 * only the labels depend on the language, so TabSwitcher asks again after a locale change.
 */
#include "core/shell/navigation_items.h"

#include "l10n/gen/app_localizations.h"

namespace velu {

QList<NavigationItem> navigationItems(const AppLocalizations& l10n)
{
    // The position matters: TabSwitcher uses it as the button id.
    return {
        {QStringLiteral("home"), l10n.navHome(), QStringLiteral("home"), QStringLiteral("home")},
        {QStringLiteral("quran"), l10n.navQuran(), QStringLiteral("menu_book"), QStringLiteral("menu_book")},
        {QStringLiteral("duas"), l10n.navDuas(), QStringLiteral("volunteer_activism"),
         QStringLiteral("volunteer_activism")},
        {QStringLiteral("zikr"), l10n.navZikr(), QStringLiteral("touch_app"), QStringLiteral("touch_app")},
        {QStringLiteral("more"), l10n.navMore(), QStringLiteral("grid_view"), QStringLiteral("grid_view")},
    };
}

}  // namespace velu
