/*
 * Flattens today's and tomorrow's prayers into string pairs for the home-screen widgets and pushes
 * them to the store. summary reads the scope and builds the map, using the interface language for
 * names and the place's zone for formatted times. sync then saves that map and asks the store to
 * update, in that order.
 */
#include "features/prayer_times/application/prayer_widget_sync.h"

#include "core/l10n/locale_controller.h"
#include "core/time/clock_provider.h"
#include "features/prayer_times/application/home_widgets.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/prayer_times/application/prayer_settings_controller.h"
#include "features/prayer_times/application/prayer_time_format.h"
#include "features/prayer_times/domain/prayer_day.h"
#include "l10n/gen/app_localizations.h"

#include <QStringList>
#include <QTimeZone>

namespace velu {

PrayerWidgetSync::PrayerWidgetSync(Scope& scope) : m_scope(&scope) {}

QMap<QString, QString> PrayerWidgetSync::summary()
{
    Scope& scope = *m_scope;
    const std::optional<Place> place = scope.read(placeProvider);
    const PrayerSettings settings = scope.read(prayerSettingsProvider);
    const QDateTime now = scope.read(clockProvider)().toTimeZone(QTimeZone::utc());
    const AppLocale language = resolveLocale(scope.read(deviceLanguagesProvider), scope.read(localeControllerProvider));
    const AppLocalizations& l10n = lookupAppLocalizations(language);

    QMap<QString, QString> data;
    data.insert(QStringLiteral("velu_next_label"), l10n.prayerNextLabel());
    data.insert(QStringLiteral("velu_open"), l10n.placePickerTitle());
    // Without a place the same six keys are still filled: the lists are empty and the place entry
    // carries the picker's title as a prompt.
    if (!place) {
        data.insert(QStringLiteral("velu_place"), l10n.placePickerTitle());
        data.insert(QStringLiteral("velu_names"), QString());
        data.insert(QStringLiteral("velu_times"), QString());
        data.insert(QStringLiteral("velu_times_fmt"), QString());
        return data;
    }
    // These three lists run in parallel: the same index in each means the same prayer, so every
    // pass must append to all of them or to none.
    QStringList names;
    QStringList times;
    QStringList formatted;
    // Two days give up to ten entries. Times already past are not filtered out here.
    for (const PrayerDay& day : prayerDaysFrom(2, now, *place, settings)) {
        for (auto it = day.times.cbegin(); it != day.times.cend(); ++it) {
            if (it.key() == Prayer::sunrise)
                continue;
            names << prayerName(l10n, it.key());
            // Milliseconds since the epoch name the instant itself, independent of any zone; the
            // formatted twin below is for display.
            times << QString::number(it.value().toMSecsSinceEpoch());
            formatted << formatPrayerTimeIn(l10n, language, it.value(), place->tz);
        }
    }
    data.insert(QStringLiteral("velu_place"), placeNameIn(language, *place));
    // The separator must not occur inside a name or a formatted time, or the lists would no longer
    // line up once split.
    data.insert(QStringLiteral("velu_names"), names.join(u'|'));
    data.insert(QStringLiteral("velu_times"), times.join(u'|'));
    data.insert(QStringLiteral("velu_times_fmt"), formatted.join(u'|'));
    return data;
}

QCoro::Task<void> PrayerWidgetSync::sync()
{
    // The local shared pointer keeps the store alive across both waits. If summary throws, nothing
    // is saved, and if the save throws, the update is not reached.
    const std::shared_ptr<HomeWidgets> store = m_scope->read(homeWidgetsProvider);
    QMap<QString, QString> data = summary();
    co_await store->save(std::move(data));
    co_await store->update();
}

}  // namespace velu
