#pragma once

#include "core/ui/coalesced_refresh.h"
#include "core/ui/home_card.h"
#include "core/ui/soft_card.h"

#include <vector>

namespace velu {

class ElidedLine;
class FilledIconButton;
class IconDisc;
class RoundIconButton;

// The home card of what is playing (key "home-now-playing"): a recitation
// plan's current step when a plan plays, else the single recitation, with
// play / pause and stop; a tap leads to the plans page or to the verse in the
// reader. It takes no space while nothing is under way. Until the audio
// player exists nothing can be under way, so it builds no driver before.
class NowPlayingCard : public SoftCard {
    Q_OBJECT
public:
    explicit NowPlayingCard(Scope& scope, QWidget* parent = nullptr);
    ~NowPlayingCard() override;

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class Mode { none, single, plan };
    void follow();
    void refresh();
    bool showSingle();
    bool showPlan();
    void showPlaying(bool playing);
    void watchLists();
    void toggle();
    void stop();

    Scope& m_scope;
    std::vector<Subscription> m_subs;
    bool m_following = false;
    bool m_watchesLists = false;
    Mode m_mode = Mode::none;
    IconDisc* m_disc = nullptr;
    ElidedLine* m_title = nullptr;
    ElidedLine* m_subtitle = nullptr;
    FilledIconButton* m_toggle = nullptr;
    RoundIconButton* m_stop = nullptr;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
};

// Builds the home page's now-playing card.
extern const Provider<HomeCardBuilder> nowPlayingCardProvider;

}  // namespace velu
