#pragma once

#include "core/state/state.h"
#include "features/zikr/domain/zikr.h"
#include "features/zikr/domain/zikr_session.h"

#include <optional>

namespace velu {

struct SessionView {
    Zikr zikr;
    ZikrSession session;
    friend bool operator==(const SessionView&, const SessionView&) = default;
};

// Runs one counting session of one zikr behind the counting screen: resumes the
// stored unfinished session or starts a new one, turns taps into the next
// state (published at once, so quick taps build on each other), plays the
// feedback, stores the unfinished session and records the completion. None
// for a missing zikr or one without items. UI thread only.
class SessionController : public AsyncNotifier<std::optional<SessionView>> {
public:
    explicit SessionController(qint64 id = 0) : m_id(id) {}

    qint64 id() const { return m_id; }

    QCoro::Task<std::optional<SessionView>> build() override;
    QCoro::Task<void> tap();
    QCoro::Task<void> pause();
    void resume();
    QCoro::Task<void> restart();

private:
    const SessionView* view() const;
    UtcInstant now();

    qint64 m_id;
};

extern const NotifierProviderFamily<SessionController, qint64> sessionControllerProvider;

}  // namespace velu
