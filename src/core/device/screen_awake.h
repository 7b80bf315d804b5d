#pragma once

#include "core/state/state.h"

#include <memory>

namespace velu {

// Keeps the display on while a counting session is open. Every failure is swallowed.
class ScreenAwake {
public:
    virtual ~ScreenAwake() = default;
    virtual QCoro::Task<void> set(bool on) = 0;
};

// Windows: the thread's execution state. Linux: the freedesktop screen-saver
// inhibit on the session bus, where there is one.
class PlatformScreenAwake : public ScreenAwake {
public:
    ~PlatformScreenAwake() override;
    QCoro::Task<void> set(bool on) override;

private:
    bool m_on = false;
    quint32 m_cookie = 0;
};

inline const Provider<std::shared_ptr<ScreenAwake>> screenAwakeProvider{
    "screenAwakeProvider",
    [](Ref&) -> std::shared_ptr<ScreenAwake> { return std::make_shared<PlatformScreenAwake>(); }};

}  // namespace velu
