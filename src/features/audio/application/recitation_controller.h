#pragma once

#include "core/audio/quran_player.h"
#include "core/state/state.h"
#include "features/audio/domain/chapter_audio.h"

#include <QObject>

#include <memory>
#include <optional>

namespace velu {

enum class RecitationStatus { idle, loading, playing, paused, error };

// What the single recitation is doing. Immutable: a change replaces it whole.
struct RecitationState {
    int reciterId = 7;
    RecitationStatus status = RecitationStatus::idle;
    std::optional<int> surah;
    std::optional<int> ayah;                    // the ayah being heard
    std::shared_ptr<const ChapterAudio> audio;  // once the chapter has loaded
    std::optional<int> untilAyah;               // the last ayah to play; none: to the surah's end

    bool isActive() const { return status != RecitationStatus::idle && surah.has_value(); }
    // The verse of `inSurah` that is being recited, for the readers to mark:
    // none while idle, after a failed start (nothing is heard) or while
    // another surah is recited.
    std::optional<int> recitedAyah(int inSurah) const
    {
        if (status == RecitationStatus::idle || status == RecitationStatus::error || surah != inSurah)
            return std::nullopt;
        return ayah;
    }
    // Audio is compared by identity: one load gives one chapter object.
    friend bool operator==(const RecitationState&, const RecitationState&) = default;
};

// The single recitation: one surah with the chosen reciter, from an ayah to
// the surah's end or to `untilAyah`, followed through the chapter's timeline.
// Drives the application's one QuranPlayer, which the plan player shares.
// Lives on the UI thread; every start carries a token, and a start whose
// token is no longer the newest after a wait ends without touching anything.
class RecitationController : public Notifier<RecitationState> {
public:
    static constexpr int kDefaultReciter = 7;
    static inline const QString kReciterKey = QStringLiteral("reciter_id");

    RecitationController();
    ~RecitationController() override;

    RecitationState build() override;

    // Starts `surah` at `fromAyah` (none: 1), playing to the end or `untilAyah`.
    QCoro::Task<void> playSurah(int surah, std::optional<int> fromAyah = std::nullopt,
                                std::optional<int> untilAyah = std::nullopt);
    // Pause, resume, or retry from the current ayah after an error.
    QCoro::Task<void> toggle();
    virtual QCoro::Task<void> stop();
    QCoro::Task<void> next();
    QCoro::Task<void> previous();
    QCoro::Task<void> seekToAyah(int ayah);
    // Saves the reciter ("reciter_id"), then publishes it; an active
    // recitation starts again from its ayah with the new voice.
    QCoro::Task<void> setReciter(int id);

private:
    void onPosition(std::chrono::milliseconds position);
    void onPlaying(bool playing);
    void onCompleted();
    void onFailed();
    void publish(RecitationState next) { setState(std::move(next)); }
    std::shared_ptr<QuranPlayer> player();

    std::unique_ptr<QObject> m_subscriptions;  // the player's connections end with it
    std::uint64_t m_token = 0;
};

inline const NotifierProvider<RecitationController> recitationProvider{"recitationProvider"};

// The record the background session shows for a chapter: id "<reciter>/<surah>",
// the surah's transliterated name once the surah list is loaded (else the
// number), the reciter's name once the reciter list is loaded (else none).
// It never starts either load.
MediaRecord quranMedia(Scope& scope, int surah, int reciter);

}  // namespace velu
