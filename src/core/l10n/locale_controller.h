#pragma once

#include "core/prefs/stored_value.h"
#include "core/state/state.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace velu {

// A supported interface language: "en", "ar" or "ur" (language only).
using AppLocale = QString;

// The supported locales, in order.
const QStringList& supportedLocales();
// The first supported locale with this language code ("ar-EG" gives "ar"), or none.
std::optional<AppLocale> supportedLocaleFor(const QString& code);
// The saved language if supported, else the first device language among the
// three, else "en".
AppLocale resolveLocale(const QStringList& deviceLanguages, const std::optional<AppLocale>& saved);
// Right to left for Arabic and Urdu.
Qt::LayoutDirection directionOf(const AppLocale& locale);
QLocale qlocaleOf(const AppLocale& locale);
// Display name of a translation pack's language code in an interface language.
QString translationLanguage(const QString& code, const AppLocale& interfaceLanguage);

// The device's languages in preference order (replaceable in tests).
inline const Provider<QStringList> deviceLanguagesProvider{"deviceLanguagesProvider",
                                                           [](Ref&) { return QLocale::system().uiLanguages(); }};

struct LocaleSpec {
    using Value = std::optional<AppLocale>;
    using Stored = QString;
    static QString key() { return QStringLiteral("locale"); }
    // Only the exact codes count; "fr" written by hand follows the device.
    static Value decode(const std::optional<QString>& stored);
    // None removes the key: the device's language is followed again.
    static std::optional<QString> encode(const Value& locale) { return locale; }
    static constexpr WriteOrder order = WriteOrder::writeThenPublish;
};

// The saved interface language ("locale"), or none to follow the device.
// Writes first, then publishes.
class LocaleController : public StoredValue<LocaleSpec> {};

inline const NotifierProvider<LocaleController> localeControllerProvider{"localeControllerProvider"};

// The interface language in force: resolveLocale of the device and the saved choice.
inline const Provider<AppLocale> resolvedLocaleProvider{
    "resolvedLocaleProvider",
    [](Ref& ref) { return resolveLocale(ref.watch(deviceLanguagesProvider), ref.watch(localeControllerProvider)); }};

}  // namespace velu
