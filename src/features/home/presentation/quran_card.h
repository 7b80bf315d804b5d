#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "features/home/presentation/compact_card.h"

#include <optional>

namespace velu {

// The reading card: continue at the last read verse, or start reading.
class QuranCard : public CompactCard {
    Q_OBJECT
public:
    QuranCard(Scope& scope, QWidget* parent = nullptr);
    ~QuranCard() override;
    void refresh();

private:
    Scope& m_scope;
    Subscription m_progressSub;
    std::optional<Subscription> m_surahsSub;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
};

}  // namespace velu
