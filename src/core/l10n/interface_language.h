#pragma once

#include <QString>

namespace velu {

// The interface language the program resolved ("ar", "en" or "ur"): what a
// widget reads where no locale up its tree says otherwise, such as one not yet
// placed in the window or a window of its own. The root view keeps it; "en"
// until one does. Any other code counts as "en".
QString interfaceLanguage();
void setInterfaceLanguage(const QString& language);

// Whether the code ("ar") is one of the interface languages.
bool isInterfaceLanguage(const QString& code);

}  // namespace velu
