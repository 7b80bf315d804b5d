/*
 * Keeps each zikr's session as one JSON text in the preferences, under a key made from its id.
 * Saving replaces the whole text, and clearing writes an absent value under the same key.
 */
#include "features/zikr/data/session_store.h"

#include "core/haptics/counter_settings.h"
#include "core/json/json.h"
#include "core/prefs/stored_value.h"
#include "features/zikr/domain/zikr_session_json.h"

namespace velu {

std::optional<ZikrSession> SessionStore::load(qint64 zikrId) const
{
    const std::optional<QString> text = m_prefs->getString(keyOf(zikrId));
    if (!text)
        return std::nullopt;
    // Text that does not parse, or parses to something like an array or a number, is treated as no
    // session; zikrSessionFromJson then judges the fields of an object.
    const std::optional<nlohmann::json> doc = json::parse(*text);
    if (!doc || !doc->is_object())
        return std::nullopt;
    return zikrSessionFromJson(*doc);
}

QCoro::Task<void> SessionStore::save(ZikrSession session) const
{
    const PreferenceStorePtr prefs = m_prefs;
    const QString key = keyOf(session.zikrId);
    co_await writePreference<QString>(prefs, key, QString::fromUtf8(session.toJsonText()));
}

QCoro::Task<void> SessionStore::clear(qint64 zikrId) const
{
    const PreferenceStorePtr prefs = m_prefs;
    const QString key = keyOf(zikrId);
    co_await writePreference<QString>(prefs, key, std::nullopt);
}

}  // namespace velu
