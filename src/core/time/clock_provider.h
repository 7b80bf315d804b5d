#pragma once

#include "core/state/state.h"

#include <QDateTime>

#include <functional>

namespace velu {

// The one source of "now": by default the system clock in local time. Readers
// convert it to UTC before computing; tests override it with a fixed instant.
using Clock = std::function<QDateTime()>;

inline const Provider<Clock> clockProvider{"clockProvider",
                                           [](Ref&) { return Clock([] { return QDateTime::currentDateTime(); }); }};

}  // namespace velu
