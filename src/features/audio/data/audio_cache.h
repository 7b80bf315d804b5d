#pragma once

#include "core/net/http_client.h"
#include "core/state/state.h"
#include "features/audio/domain/chapter_audio.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velu {

struct AudioCacheOptions {
    // A save fails when no byte arrives for this long.
    std::chrono::milliseconds stallTimeout{30000};
};

// Chapter audio saved for offline listening, with its timeline: in the
// application-support folder, "audio/<reciter>/<surah>.mp3" with the record
// "<surah>.json" beside it ("<surah>.mp3.part" while downloading). An entry
// expires more than 7 days after it was saved. Everything it knows is on disk;
// the only memory it keeps is which entries are being saved right now (shared
// by every instance of the process), so two saves of one entry never overlap.
class AudioCache {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Folder = std::function<QString()>;
    static constexpr std::chrono::microseconds kLifetime = std::chrono::days(7);

    using Options = AudioCacheOptions;

    // Without arguments: the standard application-support folder, the system
    // clock and an HTTP client of its own.
    AudioCache();
    AudioCache(Folder supportFolder, Clock clock, HttpClientPtr http, Options options = Options());
    virtual ~AudioCache();

    struct Files {
        QString mp3;
        QString json;
        QString part() const { return mp3 + QStringLiteral(".part"); }
    };
    Files files(int reciter, int surah) const;
    QString audioFolder() const;

    // The cached chapter, or none (missing, unreadable, malformed or expired;
    // an expired entry is deleted).
    virtual QCoro::Task<std::optional<ChapterAudio>> get(int reciter, int surah);
    QCoro::Task<bool> has(int reciter, int surah);
    // Downloads `audio.audioUrl` and writes the record of its timeline;
    // `onProgress` gets fractions 0..1. A failure leaves the partial file and
    // no new entry; a file that cannot be written fails with StoreError, whose
    // cause says when the disk is full.
    QCoro::Task<void> save(int reciter, int surah, ChapterAudio audio, std::function<void(double)> onProgress = {});
    // Ends every save of the process under way or waiting for its turn
    // (TransferAbortedError; the partial file stays) and completes once none
    // runs, so nothing is written into the folder afterwards.
    static QCoro::Task<void> abortSaves();
    // Deletes the "audio" folder with everything in it; a missing folder is no failure.
    virtual QCoro::Task<void> clearAll();
    // Deletes every expired entry, on a pool thread; only integer-named folders and records are looked at.
    QCoro::Task<void> purgeExpired();

    // The record's "saved" form: UTC, milliseconds (microseconds when not zero), "Z".
    static QString formatSaved(std::chrono::system_clock::time_point at);
    // An ISO 8601 date and time (a missing zone is local time), or none.
    static std::optional<std::chrono::sys_time<std::chrono::microseconds>> parseSaved(const QString& text);

private:
    static Files filesIn(const QString& audioFolder, int reciter, int surah);

    Folder m_supportFolder;
    Clock m_clock;
    HttpClientPtr m_http;
    Options m_options;
};

// The scope's cache (the data reset clears it; the plan downloads fill it).
extern const Provider<std::shared_ptr<AudioCache>> audioCacheProvider;

}  // namespace velu
