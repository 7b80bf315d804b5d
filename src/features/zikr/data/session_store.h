#pragma once

#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "features/zikr/domain/zikr_session.h"

#include <memory>
#include <optional>

namespace velu {

// The unfinished counting session of each zikr, as JSON text under
// "zikr_session_<id>" in the preference store.
class SessionStore {
public:
    explicit SessionStore(PreferenceStorePtr prefs) : m_prefs(std::move(prefs)) {}

    static QString keyOf(qint64 zikrId) { return QStringLiteral("zikr_session_") + QString::number(zikrId); }

    // None when nothing is stored or the text is not a readable session.
    std::optional<ZikrSession> load(qint64 zikrId) const;
    // Fail with PreferenceWriteError when the store could not write.
    QCoro::Task<void> save(ZikrSession session) const;
    QCoro::Task<void> clear(qint64 zikrId) const;

private:
    PreferenceStorePtr m_prefs;
};

using SessionStorePtr = std::shared_ptr<SessionStore>;

inline const Provider<SessionStorePtr> sessionStoreProvider{
    "sessionStoreProvider",
    [](Ref& ref) { return std::make_shared<SessionStore>(ref.watch(sharedPreferencesProvider)); }};

}  // namespace velu
