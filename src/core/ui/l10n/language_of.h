#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace velu {

// The interface language at that point of the widget tree: the supported
// locale set nearest up the tree (the root view sets the interface's), else
// the process's; never the system's. A widget takes the system's locale until
// it joins a tree, and a window whatever its parent, so only locales set count.
QString interfaceLanguageOf(const QWidget* widget);

// The language code of the locale at that point of the widget tree, with
// deprecated codes replaced: one of "ar", "en", "ur" here.
QString languageOf(const QWidget* widget);

// n in the digits of the interface language at that point.
QString digitsOf(const QWidget* widget, std::int64_t n);

// A language's name in its own script ("English", "العربية", "اردو"),
// whatever the interface language.
QString ownLanguageName(const QString& code);

}  // namespace velu
