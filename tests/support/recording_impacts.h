#pragma once

#include "core/haptics/haptics.h"

#include <QList>

namespace velu::test {

// The impact motor's stand-in: keeps every impact played, in order.
class RecordingImpacts final : public HapticImpacts {
public:
    QCoro::Task<void> impact(HapticImpact impact) override
    {
        impacts.append(impact);
        co_return;
    }
    QList<HapticImpact> impacts;
};

}  // namespace velu::test
