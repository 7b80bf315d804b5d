/*
 * Decides which interface language is in force and what follows from it: layout direction, Qt
 * locale and the names of translation languages. Device codes are reduced to their language part
 * and matched against one fixed list, while a stored preference must equal a list entry exactly.
 * Resolution tries the saved choice, then the device's languages in order, then English, so it
 * yields a supported code for every input.
 */
#include "core/l10n/locale_controller.h"

#include "l10n/gen/app_localizations.h"

namespace velu {
namespace {

// Accepts both separators and any letter case: "ar_EG" becomes "ar-EG" and then "ar".
QString languagePart(const QString& code)
{
    QString c = code;
    c.replace(u'_', u'-');
    return c.section(u'-', 0, 0).toLower();
}
}  // namespace

const QStringList& supportedLocales()
{
    static const QStringList locales{QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")};
    return locales;
}

// Returns the list's own entry, not the caller's spelling.
std::optional<AppLocale> supportedLocaleFor(const QString& code)
{
    const QString language = languagePart(code);
    for (const QString& l : supportedLocales()) {
        if (l == language)
            return l;
    }
    return std::nullopt;
}

AppLocale resolveLocale(const QStringList& deviceLanguages, const std::optional<AppLocale>& saved)
{
    // A saved but unsupported language does not end the search: with "fr" saved and the devices
    // "fr-FR", "ur-PK", the result is "ur".
    if (saved) {
        if (auto l = supportedLocaleFor(*saved))
            return *l;
    }
    for (const QString& device : deviceLanguages) {
        if (auto l = supportedLocaleFor(device))
            return *l;
    }
    return QStringLiteral("en");
}

Qt::LayoutDirection directionOf(const AppLocale& locale)
{
    return locale == QLatin1String("ar") || locale == QLatin1String("ur") ? Qt::RightToLeft : Qt::LeftToRight;
}

QLocale qlocaleOf(const AppLocale& locale)
{
    if (locale == QLatin1String("ar"))
        return QLocale(QLocale::Arabic);
    if (locale == QLatin1String("ur"))
        return QLocale(QLocale::Urdu);
    return QLocale(QLocale::English);
}

QString translationLanguage(const QString& code, const AppLocale& interfaceLanguage)
{
    struct Row {
        const char* code;
        const char16_t* en;
        const char16_t* ar;
        const char16_t* ur;
    };
    // The rows are the only languages with display names; a new one needs its text in all three
    // columns.
    static const Row rows[] = {
        {"en", u"English", u"الإنجليزية", u"انگریزی"},
        {"ur", u"Urdu", u"الأردية", u"اردو"},
        {"id", u"Indonesian", u"الإندونيسية", u"انڈونیشیائی"},
        {"tr", u"Turkish", u"التركية", u"ترکی"},
        {"fr", u"French", u"الفرنسية", u"فرانسیسی"},
        {"es", u"Spanish", u"الإسبانية", u"ہسپانوی"},
        {"de", u"German", u"الألمانية", u"جرمن"},
        {"hi", u"Hindi", u"الهندية", u"ہندی"},
        {"fa", u"Persian", u"الفارسية", u"فارسی"},
        {"bn", u"Bengali", u"البنغالية", u"بنگالی"},
        {"ru", u"Russian", u"الروسية", u"روسی"},
        {"ms", u"Malay", u"الملايوية", u"مالے"},
    };
    auto find = [](const QString& c) -> const Row* {
        for (const Row& r : rows) {
            if (c == QLatin1String(r.code))
                return &r;
        }
        return nullptr;
    };
    // The whole code is tried first, then the part after its last dot, so "pack.ur" is named like
    // "ur". A code that matches neither way is returned unchanged.
    const Row* row = find(code);
    if (!row && code.contains(u'.'))
        row = find(code.section(u'.', -1));
    if (!row)
        return code;
    const char16_t* text = interfaceLanguage == QLatin1String("ar")   ? row->ar
                           : interfaceLanguage == QLatin1String("ur") ? row->ur
                                                                      : row->en;
    return QString::fromUtf16(text);
}

// No normalising here: "ar-EG" or "AR" decodes to none, as does a missing value.
LocaleSpec::Value LocaleSpec::decode(const std::optional<QString>& stored)
{
    if (!stored)
        return std::nullopt;
    for (const QString& l : supportedLocales()) {
        if (*stored == l)
            return l;
    }
    return std::nullopt;
}

}  // namespace velu
