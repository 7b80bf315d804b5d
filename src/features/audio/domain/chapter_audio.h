#pragma once

#include "core/state/errors.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace velu {

// A reciter of the recitation service; `id` is what the rest of the system stores.
struct Reciter {
    int id = 0;
    QString name;
    QString style;  // empty when the service names none
    friend bool operator==(const Reciter&, const Reciter&) = default;
};

// One ayah's span within its chapter's audio, in whole milliseconds.
struct AyahTiming {
    int ayah = 0;
    std::chrono::milliseconds from{0};
    std::chrono::milliseconds to{0};
    friend bool operator==(const AyahTiming&, const AyahTiming&) = default;
};

// A malformed answer of the recitation service (or of a stored record).
class RecitationFormatError : public Error {
public:
    using Error::Error;
};

// One chapter's audio address with its ayah timeline. `audioUrl` is an https
// address from the service or the "file:" URI of the cached MP3.
struct ChapterAudio {
    QString audioUrl;
    QList<AyahTiming> timeline;

    // The ayah of the last entry whose start is not after `position` (the first
    // entry's ayah before it); a binary search. 0 for an empty timeline.
    int ayahAt(std::chrono::milliseconds position) const;
    // The start of the first entry of `ayah`, or none.
    std::optional<std::chrono::milliseconds> startOf(int ayah) const;
    // The end of the first entry of `ayah`, or none.
    std::optional<std::chrono::milliseconds> endOf(int ayah) const;
    bool isCached() const { return audioUrl.startsWith(QLatin1String("file:")); }

    friend bool operator==(const ChapterAudio&, const ChapterAudio&) = default;
};

// The answers' parsers, parseReciters and parseChapterAudio, are in
// chapter_audio_json.h.

// Rounds a stamp in milliseconds half away from zero.
std::chrono::milliseconds roundedMilliseconds(double ms);

}  // namespace velu
