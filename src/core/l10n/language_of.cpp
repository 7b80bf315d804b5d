/*
 * Reads the language in force at a widget from its Qt locale and turns it into a code, which also
 * picks the digits for numbers shown there.
 */
#include "core/l10n/language_of.h"

#include "core/text/digits.h"

#include <QLocale>
#include <QWidget>

namespace velu {

// The widget must not be null. The territory is dropped.
QString languageOf(const QWidget* widget)
{
    const QString code = QLocale::languageToCode(widget->locale().language());
    // Old ISO 639 codes some systems still report.
    if (code == QLatin1String("iw")) {
        return QStringLiteral("he");
    }
    if (code == QLatin1String("in")) {
        return QStringLiteral("id");
    }
    return code;
}

QString digitsOf(const QWidget* widget, std::int64_t n)
{
    return localizedDigits(n, languageOf(widget));
}

// Any code but "ar" and "ur" yields "English".
QString ownLanguageName(const QString& code)
{
    if (code == QLatin1String("ar"))
        return QStringLiteral("العربية");
    if (code == QLatin1String("ur"))
        return QStringLiteral("اردو");
    return QStringLiteral("English");
}

}  // namespace velu
