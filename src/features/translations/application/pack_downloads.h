#pragma once

#include "core/state/state.h"

#include <memory>

namespace velu {

// The translation-pack downloads in progress. Until packs can be downloaded
// there are none, and cancelling has nothing to end.
class PackDownloads {
public:
    virtual ~PackDownloads() = default;
    // Ends every running download and completes when none writes any more.
    virtual QCoro::Task<void> cancelAll() { co_return; }
};

inline const Provider<std::shared_ptr<PackDownloads>> packDownloadsProvider{
    "packDownloadsProvider", [](Ref&) { return std::make_shared<PackDownloads>(); }};

}  // namespace velu
