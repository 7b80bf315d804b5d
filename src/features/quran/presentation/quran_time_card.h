#pragma once

#include "core/ui/coalesced_refresh.h"
#include "core/ui/home_card.h"
#include "core/ui/soft_card.h"

#include <chrono>
#include <vector>

namespace velu {

class ThemedLabel;

// "1 h 5 min" / "5 min" in the interface language and its digits: whole
// hours and minutes, seconds dropped (under a minute is 0 min).
QString formatQuranDuration(const QWidget* context, std::chrono::milliseconds duration);

// The home card of today's and all-time reading and listening time (key
// "home-quran-time"). Zeros while the figures load or when they failed.
class QuranTimeCard : public SoftCard {
    Q_OBJECT
public:
    explicit QuranTimeCard(Scope& scope, QWidget* parent = nullptr);
    ~QuranTimeCard() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Scope& m_scope;
    ThemedLabel* m_title = nullptr;
    ThemedLabel* m_readToday = nullptr;
    ThemedLabel* m_readLabel = nullptr;
    ThemedLabel* m_listenToday = nullptr;
    ThemedLabel* m_listenLabel = nullptr;
    ThemedLabel* m_totals = nullptr;
    std::vector<Subscription> m_subs;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
};

// Builds the home page's Quran time card.
extern const Provider<HomeCardBuilder> quranTimeCardProvider;

}  // namespace velu
