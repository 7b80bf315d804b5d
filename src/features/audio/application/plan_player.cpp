#include "features/audio/application/plan_player.h"

#include "features/audio/application/player_events.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/recitation_remote.h"

#include <algorithm>

namespace velu {

using namespace std::chrono_literals;

PlanPlayer::PlanPlayer() = default;
PlanPlayer::~PlanPlayer() = default;

std::shared_ptr<QuranPlayer> PlanPlayer::player()
{
    return ref().read(quranPlayerProvider);
}

PlanPlayback PlanPlayer::build()
{
    // A new player rebuilds this one; the state starts over with it.
    const std::shared_ptr<QuranPlayer> player = ref().watch(quranPlayerProvider);
    ++m_generation;
    m_advancing.reset();
    m_chapters.clear();
    m_loaded.reset();
    m_subscriptions =
        connectPlayer(*player, QStringLiteral("PlanPlayer"), [this] { return mounted(); },
                      {[this](std::chrono::milliseconds at) { onPosition(at); }, [this] { onCompleted(); },
                       [this](bool playing) { onPlaying(playing); }, [this] { onFailed(); }});
    ref().onDispose([this] { m_subscriptions.reset(); });

    // The single recitation took the player: the plan ends, the player is left to it.
    ref().listen(recitationProvider, [this](const RecitationState&, const RecitationState& next) {
        if (next.status == RecitationStatus::loading && mounted() && !state().isIdle())
            goIdle();
    });
    return PlanPlayback::idle();
}

void PlanPlayer::goIdle()
{
    ++m_generation;
    m_advancing.reset();
    m_pausedByToggle = false;
    setState(PlanPlayback::idle());
}

QCoro::Task<void> PlanPlayer::start(RecitationPlan plan)
{
    auto self = keepAlive();
    const std::uint64_t generation = ++m_generation;
    m_advancing.reset();
    co_await ref().notifier(recitationProvider).stop();
    // A later start or a stop while the recitation stopped wins.
    if (!mounted() || generation != m_generation)
        co_return;
    m_chapters.clear();
    m_loaded.reset();
    m_pausedByToggle = false;
    auto shared = std::make_shared<const RecitationPlan>(std::move(plan));
    PlanPlayback first;
    first.plan = shared;
    first.queue = playQueue(*shared);
    setState(first);
    if (!first.queue.isEmpty())
        co_await playAt(0);
}

QCoro::Task<void> PlanPlayer::playAt(int index, bool automatic, bool resume)
{
    auto self = keepAlive();
    const std::uint64_t generation = ++m_generation;
    // A jump supersedes an advance under way; an advance marks itself.
    if (automatic)
        m_advancing = generation;
    else
        m_advancing.reset();
    struct EndAdvance {
        PlanPlayer* player;
        std::uint64_t generation;
        ~EndAdvance()
        {
            if (player->m_advancing == generation)
                player->m_advancing.reset();
        }
    } endAdvance{this, generation};
    auto stale = [this, generation] { return !mounted() || m_generation != generation; };

    const PlanPlayback now = state();
    if (!now.plan)
        co_return;
    if (index < 0 || index >= now.queue.size()) {
        // Past the last track: the plan is over.
        setState(PlanPlayback::idle());
        co_await player()->stop();
        co_return;
    }
    const PlanTrack track = now.queue[index];
    const std::shared_ptr<const RecitationPlan> plan = now.plan;
    setState(now.copy(track.fromAyah, index, PlanStatus::loading));
    try {
        std::shared_ptr<const ChapterAudio> chapter;
        if (const auto known = m_chapters.find(track.surah); known != m_chapters.end()) {
            chapter = known->second;
        } else {
            const RecitationRemotePtr remote = ref().read(recitationRemoteProvider);
            chapter = std::make_shared<const ChapterAudio>(co_await remote->chapter(plan->reciter, track.surah));
            if (!mounted())
                co_return;
            if (state().plan == plan)
                m_chapters[track.surah] = chapter;
        }
        if (stale())
            co_return;
        const std::shared_ptr<QuranPlayer> player = this->player();
        // A source that played to its end is loaded again: the platform does not
        // reliably restart an ended source by a seek. A stream comes again from
        // the bytes the player's relay holds, not from the host.
        const bool reuse = m_loaded && m_loaded->audioUrl == chapter->audioUrl && !player->isCompleted();
        if (!reuse) {
            // Until the source has loaded nothing is known to be in the player.
            m_loaded.reset();
            co_await player->setUrl(chapter->audioUrl, quranMedia(ref().scope(), track.surah, plan->reciter));
            if (stale())
                co_return;
            m_loaded = chapter;
        }
        const auto start = chapter->startOf(track.fromAyah).value_or(0ms);
        // A reused source stands wherever the last track left it.
        if (start > 0ms || track.pass >= 2 || reuse) {
            co_await player->seek(start);
            if (stale())
                co_return;
        }
        // A plan paused as its track ended waits on the next track for Play.
        if (!resume) {
            setState(state().copy(track.fromAyah, std::nullopt, PlanStatus::paused));
            co_return;
        }
        m_pausedByToggle = false;
        setState(state().copy(track.fromAyah, std::nullopt, PlanStatus::playing));
        co_await player->play();
    } catch (...) {
        // A superseded track fails silently; the current one shows the error.
        if (!stale() && state().plan == plan && state().index == index)
            setState(state().copy(std::nullopt, std::nullopt, PlanStatus::error));
    }
}

void PlanPlayer::advance(bool resume)
{
    if (m_advancing)
        return;
    spawn(playAt(state().index + 1, /*automatic=*/true, resume), QStringLiteral("PlanPlayer.advance"));
}

std::optional<std::chrono::milliseconds> PlanPlayer::endOf(const PlanTrack& track) const
{
    if (!track.toAyah || !m_loaded)
        return std::nullopt;
    return m_loaded->endOf(*track.toAyah);
}

void PlanPlayer::onPosition(std::chrono::milliseconds position)
{
    const PlanPlayback& now = state();
    const auto track = now.track();
    if (!track || !m_loaded || now.status != PlanStatus::playing)
        return;
    if (const auto end = endOf(*track); end && position >= *end) {
        advance();
        return;
    }
    // The track is heard from its first ayah: a report from before the start
    // (the platform may play on briefly before a seek lands) shows that ayah.
    const int current = std::max(m_loaded->ayahAt(position), track->fromAyah);
    if (now.ayah != current)
        setState(now.copy(current, std::nullopt, std::nullopt));
}

void PlanPlayer::onCompleted()
{
    // The platform may report the stop at the end before the end itself, which
    // reads as a pause: a completion ends the track either way. Only the end
    // of the source this player gave ends a track: while a source loads, none
    // is known to be in the player. A pause the person asked for that reached
    // the platform just after the end leaves the next track loaded and paused.
    const PlanStatus status = state().status;
    if (m_loaded && (status == PlanStatus::playing || status == PlanStatus::paused))
        advance(/*resume=*/!(status == PlanStatus::paused && m_pausedByToggle));
}

void PlanPlayer::onPlaying(bool playing)
{
    const PlanPlayback& now = state();
    if (now.status == PlanStatus::playing && !playing)
        setState(now.copy(std::nullopt, std::nullopt, PlanStatus::paused));
    else if (now.status == PlanStatus::paused && playing) {
        m_pausedByToggle = false;
        setState(now.copy(std::nullopt, std::nullopt, PlanStatus::playing));
    }
}

void PlanPlayer::onFailed()
{
    // The source played and then failed: the track shows the error, and its
    // retry loads the source anew.
    const PlanPlayback& now = state();
    if (now.status != PlanStatus::playing && now.status != PlanStatus::paused)
        return;
    m_loaded.reset();
    setState(now.copy(std::nullopt, std::nullopt, PlanStatus::error));
}

QCoro::Task<void> PlanPlayer::toggle()
{
    auto self = keepAlive();
    const PlanPlayback now = state();
    switch (now.status) {
    case PlanStatus::playing:
        m_pausedByToggle = true;
        setState(now.copy(std::nullopt, std::nullopt, PlanStatus::paused));
        co_await player()->pause();
        break;
    case PlanStatus::paused:
        m_pausedByToggle = false;
        setState(now.copy(std::nullopt, std::nullopt, PlanStatus::playing));
        co_await player()->play();
        break;
    case PlanStatus::error:
        co_await playAt(now.index);
        break;
    case PlanStatus::idle:
    case PlanStatus::loading:
        break;
    }
}

QCoro::Task<void> PlanPlayer::stop()
{
    auto self = keepAlive();
    goIdle();
    const std::shared_ptr<QuranPlayer> player = this->player();
    co_await player->stop();
}

QCoro::Task<void> PlanPlayer::nextStep()
{
    auto self = keepAlive();
    const PlanPlayback now = state();
    const auto track = now.track();
    if (!track)
        co_return;
    int i = now.index;
    while (i < now.queue.size() && now.queue[i].step == track->step)
        ++i;
    co_await playAt(i);
}

QCoro::Task<void> PlanPlayer::previousStep()
{
    auto self = keepAlive();
    const PlanPlayback now = state();
    const auto track = now.track();
    if (!track)
        co_return;
    const int target = track->pass == 1 && track->step > 0 ? track->step - 1 : track->step;
    int first = 0;
    for (int i = 0; i < now.queue.size(); ++i) {
        if (now.queue[i].step == target) {
            first = i;
            break;
        }
    }
    co_await playAt(first);
}

}  // namespace velu
