#pragma once

// The recitation service's answers read into records, kept from
// chapter_audio.h so that only the code that parses reads the JSON library.

#include "features/audio/domain/chapter_audio.h"

#include <nlohmann/json.hpp>

namespace velu {

// The most reciters kept from one answer: the service lists a few dozen, and a
// list of tens of thousands would build as many rows in the picker.
inline constexpr qsizetype kMaxReciters = 300;

// The reciter list of an answer: elements without an integer "id" or a string
// "name", or whose name holds "beta" or "Streaming", are skipped; no list gives
// none. The first kMaxReciters elements are kept and the rest logged.
QList<Reciter> parseReciters(const nlohmann::json& answer);
// The chapter of an answer for `surah`; throws RecitationFormatError with one
// of the "audio: " messages.
ChapterAudio parseChapterAudio(const nlohmann::json& answer, int surah);

}  // namespace velu
