#pragma once

#include <QString>

class QWidget;

namespace velu {

// The interface language the program resolved ("ar", "en" or "ur"): what a
// widget reads where no locale up its tree says otherwise, such as one not yet
// placed in the window or a window of its own. The root view keeps it; "en"
// until one does. Any other code counts as "en".
QString interfaceLanguage();
void setInterfaceLanguage(const QString& language);

// The interface language at that point of the widget tree: the supported
// locale set nearest up the tree (the root view sets the interface's), else
// the process's; never the system's. A widget takes the system's locale until
// it joins a tree, and a window whatever its parent, so only locales set count.
QString interfaceLanguageOf(const QWidget* widget);

}  // namespace velu
