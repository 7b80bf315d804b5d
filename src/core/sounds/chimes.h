#pragma once

#include "core/state/state.h"

#include <QString>

#include <memory>

namespace velu {

// The short sounds of the counting features; the name travels to the platform.
enum class ChimeKind { item, done, page };

QString chimeKindName(ChimeKind kind);

class Chimes {
public:
    virtual ~Chimes() = default;
    // Completes when the platform answered or its failure was swallowed.
    virtual QCoro::Task<void> play(ChimeKind kind) = 0;
};

// "play" on the channel "app.velu/chime". A host without a handler (Windows
// registers none) and a handler's own failure are silent; any other error
// reaches the caller.
class PlatformChimes : public Chimes {
public:
    static inline const QString channelName = QStringLiteral("app.velu/chime");
    QCoro::Task<void> play(ChimeKind kind) override;
};

inline const Provider<std::shared_ptr<Chimes>> chimesProvider{
    "chimesProvider", [](Ref&) -> std::shared_ptr<Chimes> { return std::make_shared<PlatformChimes>(); }};

}  // namespace velu
