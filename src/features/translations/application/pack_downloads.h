#pragma once

#include "core/state/state.h"

#include <memory>

namespace velu {

// The data reset's handle on the running translation-pack operations.
class PackDownloads {
public:
    explicit PackDownloads(Scope* scope) : m_scope(scope) {}
    virtual ~PackDownloads() = default;
    // Ends every running download and completes when none writes any more;
    // until resume() no download starts.
    virtual QCoro::Task<void> cancelAll();
    virtual void resume();

private:
    Scope* m_scope;
};

inline const Provider<std::shared_ptr<PackDownloads>> packDownloadsProvider{
    "packDownloadsProvider", [](Ref& ref) { return std::make_shared<PackDownloads>(&ref.scope()); }};

}  // namespace velu
