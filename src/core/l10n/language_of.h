#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace velu {

// The language code of the locale at that point of the widget tree, with
// deprecated codes replaced: one of "ar", "en", "ur" here.
QString languageOf(const QWidget* widget);

// n in the digits of the interface language at that point.
QString digitsOf(const QWidget* widget, std::int64_t n);

// A language's name in its own script ("English", "العربية", "اردو"),
// whatever the interface language.
QString ownLanguageName(const QString& code);

}  // namespace velu
