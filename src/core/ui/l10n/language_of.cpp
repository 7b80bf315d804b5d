#include "core/ui/l10n/language_of.h"

#include "core/l10n/interface_language.h"
#include "core/text/digits.h"

#include <QLocale>
#include <QWidget>

namespace velu {

QString interfaceLanguageOf(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (!at->testAttribute(Qt::WA_SetLocale))
            continue;
        const QString code = QLocale::languageToCode(at->locale().language());
        if (isInterfaceLanguage(code))
            return code;
    }
    return interfaceLanguage();
}

QString languageOf(const QWidget* widget)
{
    // The locale set nearest up the tree (the root view's, or a Quran text's
    // Arabic), never the system's that a widget has until it joins a tree.
    const QWidget* at = widget;
    while (at && !at->testAttribute(Qt::WA_SetLocale))
        at = at->parentWidget();
    if (!at)
        return interfaceLanguage();
    const QString code = QLocale::languageToCode(at->locale().language());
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
    return localizedDigits(n, interfaceLanguageOf(widget));
}

QString ownLanguageName(const QString& code)
{
    if (code == QLatin1String("ar"))
        return QStringLiteral("العربية");
    if (code == QLatin1String("ur"))
        return QStringLiteral("اردو");
    return QStringLiteral("English");
}

}  // namespace velu
