#pragma once

#include "core/device/screen_awake.h"
#include "core/haptics/haptics.h"
#include "core/sounds/chimes.h"
#include "features/zikr/application/zikr_scheduler.h"

#include <QStringList>

#include <memory>

namespace velu::test {

// One log that the stand-ins below write to in the order things happened:
// "tap", "complete", "milestone", "chime item", "chime done", "awake on",
// "awake off", "replan".
using EventLog = std::shared_ptr<QStringList>;

class RecordingHaptics final : public Haptics {
public:
    explicit RecordingHaptics(EventLog log) : m_log(std::move(log)) {}
    QCoro::Task<void> play(HapticKind kind) override
    {
        static const char* names[] = {"tap", "complete", "milestone"};
        *m_log << QString::fromLatin1(names[int(kind)]);
        co_return;
    }

private:
    EventLog m_log;
};

class RecordingChimes final : public Chimes {
public:
    explicit RecordingChimes(EventLog log) : m_log(std::move(log)) {}
    QCoro::Task<void> play(ChimeKind kind) override
    {
        *m_log << QStringLiteral("chime ") + chimeKindName(kind);
        co_return;
    }

private:
    EventLog m_log;
};

class RecordingScreenAwake final : public ScreenAwake {
public:
    explicit RecordingScreenAwake(EventLog log) : m_log(std::move(log)) {}
    QCoro::Task<void> set(bool on) override
    {
        *m_log << (on ? QStringLiteral("awake on") : QStringLiteral("awake off"));
        co_return;
    }

private:
    EventLog m_log;
};

// Records each re-plan request instead of planning.
class CountingZikrScheduler final : public ZikrScheduler {
public:
    CountingZikrScheduler(Scope& scope, EventLog log) : ZikrScheduler(scope), m_log(std::move(log)) {}
    QCoro::Task<void> replan() override
    {
        *m_log << QStringLiteral("replan");
        co_return;
    }

private:
    EventLog m_log;
};

}  // namespace velu::test
