#pragma once

#include "core/audio/quran_player.h"
#include "core/state/state.h"
#include "features/audio/domain/chapter_audio.h"
#include "features/audio/domain/recitation_plan.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace velu {

enum class PlanStatus { idle, loading, playing, paused, error };

// What the plan player is doing. Immutable: a change replaces it whole. The
// plan is compared by identity: each start makes a new one.
struct PlanPlayback {
    std::shared_ptr<const RecitationPlan> plan;
    QList<PlanTrack> queue;  // playQueue(*plan)
    int index = 0;           // of the current track in `queue`
    PlanStatus status = PlanStatus::idle;
    std::optional<int> ayah;  // the ayah being heard

    // No plan, nothing queued: the state at creation and after every end.
    static PlanPlayback idle() { return {}; }
    bool isIdle() const { return *this == idle(); }
    // The current track while not idle; what screens and meters show.
    std::optional<PlanTrack> track() const
    {
        if (status == PlanStatus::idle || index < 0 || index >= queue.size())
            return std::nullopt;
        return queue[index];
    }
    // The plan's step of the current track, or null while there is none.
    const PlanStep* currentStep() const
    {
        const std::optional<PlanTrack> current = track();
        if (!current || !plan || current->step < 0 || current->step >= plan->steps.size())
            return nullptr;
        return &plan->steps[current->step];
    }
    // A changed copy; plan and queue stay, and the ayah cannot be cleared.
    PlanPlayback copy(std::optional<int> ayah, std::optional<int> index, std::optional<PlanStatus> status) const
    {
        PlanPlayback next = *this;
        if (ayah)
            next.ayah = ayah;
        if (index)
            next.index = *index;
        if (status)
            next.status = *status;
        return next;
    }

    friend bool operator==(const PlanPlayback&, const PlanPlayback&) = default;
};

// Plays a saved plan track by track on the application's one QuranPlayer,
// each step its repeat count of times, with the plan's reciter. The single
// recitation shares the player: a start stops it first, and a single
// recitation that starts loading sends this player to idle. While idle it
// ignores the player's events.
//
// Every start of a track takes a generation; a start that is no longer the
// newest after any wait (a later jump, a stop, a single recitation) ends
// without touching state or player, so the last jump wins. Automatic advances
// (a track's last ayah or the chapter's end) run one at a time.
class PlanPlayer : public Notifier<PlanPlayback> {
public:
    PlanPlayer();
    ~PlanPlayer() override;

    PlanPlayback build() override;

    // Stops the single recitation, then plays the plan from its first track.
    QCoro::Task<void> start(RecitationPlan plan);
    // Pause, resume, or retry the current track after an error.
    QCoro::Task<void> toggle();
    // Ends the plan: idle, player stopped.
    virtual QCoro::Task<void> stop();
    // The first pass of the next step (past the last one the plan ends).
    QCoro::Task<void> nextStep();
    // During a step's first pass the previous step, else this step from pass 1.
    QCoro::Task<void> previousStep();

private:
    // Loads the track at `index` and, with `resume`, plays it; else it stands paused at its start.
    QCoro::Task<void> playAt(int index, bool automatic = false, bool resume = true);
    void advance(bool resume = true);
    std::optional<std::chrono::milliseconds> endOf(const PlanTrack& track) const;
    void onPosition(std::chrono::milliseconds position);
    void onPlaying(bool playing);
    void onCompleted();
    void onFailed();
    // Publishes the idle constant; whatever start is under way becomes stale.
    void goIdle();
    std::shared_ptr<QuranPlayer> player();

    std::map<int, std::shared_ptr<const ChapterAudio>> m_chapters;  // by surah, for this start
    std::shared_ptr<const ChapterAudio> m_loaded;                   // what the player was last given by this player
    std::optional<std::uint64_t> m_advancing;                       // the generation of the advance under way
    bool m_pausedByToggle = false;  // paused by toggle, not by the platform: a completion keeps it so
    std::uint64_t m_generation = 0;
    std::unique_ptr<QObject> m_subscriptions;
};

inline const NotifierProvider<PlanPlayer> planPlayerProvider{"planPlayerProvider"};

}  // namespace velu
