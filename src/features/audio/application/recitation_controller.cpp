/*
 * Drives the recitation of one surah: playSurah fetches the chapter, gives its URL to the shared
 * player, seeks and plays, while the player's events move the published state along. Waits can
 * overlap with other calls, so each start takes a new m_token and gives up after a wait once the
 * token has moved on; stop and a rebuild advance it too. User actions publish their new state
 * before they wait on the player. The audio in the state holds the timeline that turns positions
 * into ayahs and back.
 */
#include "features/audio/application/recitation_controller.h"

#include "core/haptics/counter_settings.h"
#include "core/prefs/preference_store.h"
#include "core/prefs/stored_value.h"
#include "core/text/outside_text.h"
#include "features/audio/application/player_events.h"
#include "features/audio/data/recitation_remote.h"
#include "features/quran/application/quran_providers.h"

namespace velu {

using namespace std::chrono_literals;

RecitationController::RecitationController() = default;
RecitationController::~RecitationController() = default;

std::shared_ptr<QuranPlayer> RecitationController::player()
{
    return ref().read(quranPlayerProvider);
}

RecitationState RecitationController::build()
{
    // A new player rebuilds the controller; the state starts over with it.
    const std::shared_ptr<QuranPlayer> player = ref().watch(quranPlayerProvider);
    // A start still waiting from before the rebuild becomes stale and cannot write into the new
    // state.
    ++m_token;
    m_subscriptions =
        connectPlayer(*player, QStringLiteral("RecitationController"), [this] { return mounted(); },
                      {[this](std::chrono::milliseconds at) { onPosition(at); }, [this] { onCompleted(); },
                       [this](bool playing) { onPlaying(playing); }, [this] { onFailed(); }});
    ref().onDispose([this] { m_subscriptions.reset(); });

    RecitationState initial;
    initial.reciterId = kDefaultReciter;
    try {
        if (const auto saved = ref().read(sharedPreferencesProvider)->getInt(kReciterKey))
            initial.reciterId = int(*saved);
    } catch (const std::logic_error&) {
        // A scope without a preference store (a screen test) recites with the default.
    }
    return initial;
}

QCoro::Task<void> RecitationController::playSurah(int surah, std::optional<int> fromAyah, std::optional<int> untilAyah)
{
    auto self = keepAlive();
    const std::uint64_t token = ++m_token;
    // Read once, so that the chapter and the media record name the same reciter even if the choice
    // changes during a wait.
    const int reciter = state().reciterId;
    const int from = fromAyah.value_or(1);
    // Published before the first wait: the plan player listens for `loading` and goes idle, so it
    // no longer reacts to the events of the player taken over here. The null audio makes
    // onPosition ignore reports until the new timeline is in place.
    publish(RecitationState{reciter, RecitationStatus::loading, surah, from, nullptr, untilAyah});
    // Superseded by a later start or a stop, or the scope is gone.
    auto stale = [this, token] { return !mounted() || m_token != token; };
    try {
        const RecitationRemotePtr remote = ref().read(recitationRemoteProvider);
        ChapterAudio fetched = co_await remote->chapter(reciter, surah);
        if (stale())
            co_return;
        auto audio = std::make_shared<const ChapterAudio>(std::move(fetched));
        const std::shared_ptr<QuranPlayer> player = this->player();
        const MediaRecord media = quranMedia(ref().scope(), surah, reciter);
        co_await player->setUrl(audio->audioUrl, media);
        if (stale())
            co_return;
        const auto start = audio->startOf(from).value_or(0ms);
        // A start at zero needs no seek, as the source was just set.
        if (start > 0ms) {
            co_await player->seek(start);
            if (stale())
                co_return;
        }
        RecitationState next = state();
        next.audio = audio;
        next.status = RecitationStatus::playing;
        // Taken from the real start, not from `from`: when the timeline has no entry for `from`,
        // playback begins at 0 ms and the ayah found there is shown.
        next.ayah = audio->ayahAt(start);
        // Published ahead of play(), so the first position reports already find the timeline.
        publish(std::move(next));
        co_await player->play();
    } catch (...) {
        // A superseded start fails silently; the current one shows the error.
        if (stale() || state().surah != surah)
            co_return;
        // Surah, ayah and untilAyah stay in the failed state; toggle() needs them for its retry.
        RecitationState failed = state();
        failed.status = RecitationStatus::error;
        publish(std::move(failed));
    }
}

QCoro::Task<void> RecitationController::toggle()
{
    auto self = keepAlive();
    const RecitationState now = state();
    switch (now.status) {
    case RecitationStatus::playing: {
        RecitationState next = now;
        next.status = RecitationStatus::paused;
        // Published before the player is told, so its own report of the pause finds `paused` and
        // onPlaying changes nothing.
        publish(std::move(next));
        co_await player()->pause();
        break;
    }
    case RecitationStatus::paused: {
        RecitationState next = now;
        next.status = RecitationStatus::playing;
        publish(std::move(next));
        co_await player()->play();
        break;
    }
    case RecitationStatus::error:
        if (now.surah)
            co_await playSurah(*now.surah, now.ayah, now.untilAyah);
        break;
    case RecitationStatus::idle:
    case RecitationStatus::loading:
        break;
    }
}

QCoro::Task<void> RecitationController::stop()
{
    auto self = keepAlive();
    ++m_token;
    RecitationState idle;
    // The chosen reciter is the one field that outlives a stop.
    idle.reciterId = state().reciterId;
    publish(idle);
    const std::shared_ptr<QuranPlayer> player = this->player();
    co_await player->stop();
}

QCoro::Task<void> RecitationController::seekToAyah(int ayah)
{
    auto self = keepAlive();
    const RecitationState now = state();
    if (!now.audio)
        co_return;
    // An ayah without a start time leaves both state and player as they were.
    const auto start = now.audio->startOf(ayah);
    if (!start)
        co_return;
    RecitationState next = now;
    next.ayah = ayah;
    publish(std::move(next));
    co_await player()->seek(*start);
}

QCoro::Task<void> RecitationController::next()
{
    const RecitationState now = state();
    // The timeline's size serves as the last ayah: with 7 entries, ayah 6 moves to 7 and ayah 7
    // stays.
    if (now.ayah && now.audio && *now.ayah < now.audio->timeline.size())
        co_await seekToAyah(*now.ayah + 1);
}

QCoro::Task<void> RecitationController::previous()
{
    const RecitationState now = state();
    if (now.ayah && *now.ayah > 1)
        co_await seekToAyah(*now.ayah - 1);
}

QCoro::Task<void> RecitationController::setReciter(int id)
{
    auto self = keepAlive();
    const PreferenceStorePtr prefs = ref().read(sharedPreferencesProvider);
    // Stored before it is published: if the write throws, the state keeps the old reciter.
    co_await writePreference<qint64>(prefs, kReciterKey, id);
    if (!mounted())
        co_return;
    const RecitationState now = state();
    const bool active = now.isActive();
    RecitationState next = now;
    next.reciterId = id;
    // Must come before the restart, because playSurah takes the reciter from the state.
    publish(next);
    if (active)
        co_await playSurah(*now.surah, now.ayah, now.untilAyah);
}

void RecitationController::onPosition(std::chrono::milliseconds position)
{
    const RecitationState& now = state();
    if (!now.audio || now.status == RecitationStatus::idle)
        return;
    const int current = now.audio->ayahAt(position);
    // The last wanted ayah is heard to its end: with untilAyah 5, reports inside ayah 5 pass and
    // the first one that maps to 6 stops. If 5 is also the surah's last ayah, onCompleted ends the
    // recitation instead.
    if (now.untilAyah && current > *now.untilAyah) {
        // Spawned because this runs in a slot, which cannot await the stop.
        spawn(stop(), QStringLiteral("RecitationController.stop"));
        return;
    }
    // Many reports fall within one ayah; publishing only on a change spares the listeners the
    // rest.
    if (now.ayah != current) {
        RecitationState next = now;
        next.ayah = current;
        publish(std::move(next));
    }
}

void RecitationController::onPlaying(bool playing)
{
    const RecitationState& now = state();
    RecitationState next = now;
    // Only playing and paused follow the player; its reports during loading, idle or error change
    // nothing.
    if (now.status == RecitationStatus::playing && !playing)
        next.status = RecitationStatus::paused;
    else if (now.status == RecitationStatus::paused && playing)
        next.status = RecitationStatus::playing;
    else
        return;
    publish(std::move(next));
}

void RecitationController::onCompleted()
{
    RecitationState next = state();
    next.status = RecitationStatus::idle;
    // Without an ayah, next() and previous() do nothing after the end.
    next.ayah.reset();
    publish(std::move(next));
}

void RecitationController::onFailed()
{
    // A retry (toggle) starts the surah again from the ayah being heard.
    const RecitationState& now = state();
    if (now.status != RecitationStatus::playing && now.status != RecitationStatus::paused)
        return;
    RecitationState failed = now;
    failed.status = RecitationStatus::error;
    publish(std::move(failed));
}

// Works with whatever the scope has at hand and does not wait for lists still loading. For surah 2
// and reciter 7 the id is "7/2", and the title stays "2" unless the surah list has a value.
MediaRecord quranMedia(Scope& scope, int surah, int reciter)
{
    MediaRecord media;
    media.id = QString::number(reciter) + u'/' + QString::number(surah);
    media.title = QString::number(surah);
    if (scope.contains(surahsProvider)) {
        const auto& surahs = scope.read(surahsProvider);
        // Surahs count from 1 and the list from 0, so the range is checked before surah - 1 is
        // used as an index.
        if (surahs.hasValue() && surah >= 1 && surah <= surahs.value().size())
            media.title = surahs.value()[surah - 1].nameTranslit;
    }
    if (scope.contains(recitersProvider)) {
        const auto& reciters = scope.read(recitersProvider);
        if (reciters.hasValue()) {
            for (const Reciter& r : reciters.value()) {
                if (r.id == reciter) {
                    media.artist = outsideText(r.name);
                    break;
                }
            }
        }
    }
    return media;
}

}  // namespace velu
