#pragma once

#include <QList>
#include <QString>

namespace velu {

class AppLocalizations;

// One tab of the shell as the navigation controls show it. Icons are glyph
// names of the standard icon set: `icon` is drawn outlined, `activeIcon`
// (the selected tab) rounded.
struct NavigationItem {
    QString key;  // the control's object name is "nav-" followed by it
    QString label;
    QString icon;
    QString activeIcon;
};

// The five tabs in order: home, quran, duas, zikr, more.
QList<NavigationItem> navigationItems(const AppLocalizations& l10n);

}  // namespace velu
