#pragma once

#include <QString>

namespace velu {

// Qt's own texts (the file dialogs, a text field's menu) in `language` ("ar",
// "en" or "ur"), from Qt's catalogue for it, and every window of the program
// laid out in its direction. English, Qt's own texts, where Qt ships no
// catalogue for the language (Urdu). Returns whether a catalogue was loaded;
// for the GUI thread.
bool useToolkitLanguage(const QString& language);

}  // namespace velu
