/*
 * Finds ayahs and times in a chapter's timeline and turns the service's JSON into reciters and
 * chapters. The two parsers differ in strictness: a bad reciter is skipped, while one bad
 * timestamp rejects the whole chapter. That strictness gives the lookup by position the ordered
 * starts it depends on.
 */
#include "features/audio/domain/chapter_audio.h"

#include "features/audio/domain/chapter_audio_json.h"

#include <QLoggingCategory>

#include <cmath>

namespace velu {

using nlohmann::json;

// Binary search for the last ayah that starts at or before the position; it needs starts that
// never go back. With starts 0, 4000 and 9000, position 5000 first moves low to 1, then high to 1,
// and gives the second ayah. A position before the first start gives the first ayah, one past the
// end gives the last, and an empty timeline gives 0.
int ChapterAudio::ayahAt(std::chrono::milliseconds position) const
{
    if (timeline.isEmpty())
        return 0;
    qsizetype low = 0;
    qsizetype high = timeline.size() - 1;
    while (low < high) {
        // Rounded up, because low moves to the middle itself: with low 0 and high 1, rounding down
        // would pick 0 again and never end.
        const qsizetype middle = (low + high + 1) / 2;
        if (position < timeline[middle].from)
            high = middle - 1;
        else
            low = middle;
    }
    return timeline[low].ayah;
}

// Searches by ayah number instead of using it as an index, so an ayah outside the timeline gives
// none.
std::optional<std::chrono::milliseconds> ChapterAudio::startOf(int ayah) const
{
    for (const AyahTiming& t : timeline) {
        if (t.ayah == ayah)
            return t.from;
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> ChapterAudio::endOf(int ayah) const
{
    for (const AyahTiming& t : timeline) {
        if (t.ayah == ayah)
            return t.to;
    }
    return std::nullopt;
}

std::chrono::milliseconds roundedMilliseconds(double ms)
{
    // std::llround rounds halves away from zero.
    return std::chrono::milliseconds(std::llround(ms));
}

namespace {
bool isInteger(const json& v)
{
    return v.is_number_integer();
}

QString text(const json& v)
{
    return QString::fromStdString(v.get<std::string>());
}

Q_LOGGING_CATEGORY(lcReciters, "velu.audio.reciters")

// A whole number in decimal, as the verse key's parts are; nothing else.
std::optional<int> parseDecimal(const QString& part)
{
    bool ok = false;
    const int n = part.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}
}  // namespace

// An answer without a usable list gives an empty result, not an error, and an unusable element is
// passed over without affecting the others.
QList<Reciter> parseReciters(const json& answer)
{
    QList<Reciter> out;
    if (!answer.is_object())
        return out;
    const auto list = answer.find("reciters");
    if (list == answer.end() || !list->is_array())
        return out;
    qsizetype left = 0;
    for (const json& element : *list) {
        if (!element.is_object())
            continue;
        // Stops adding at the cap but keeps counting the remaining objects for the warning,
        // without looking at their fields.
        if (out.size() == kMaxReciters) {
            ++left;
            continue;
        }
        const auto id = element.find("id");
        const auto name = element.find("name");
        if (id == element.end() || !isInteger(*id) || name == element.end() || !name->is_string())
            continue;
        const QString nameText = text(*name);
        // The match is case-sensitive and may fall anywhere in the name.
        if (nameText.contains(QLatin1String("beta")) || nameText.contains(QLatin1String("Streaming")))
            continue;
        // An id beyond int cannot be stored or passed back; skip it like a bad one.
        const auto idValue = id->get<std::int64_t>();
        if (idValue < std::numeric_limits<int>::min() || idValue > std::numeric_limits<int>::max())
            continue;
        // Style is optional: when it is missing or has an unexpected shape, the reciter is kept
        // with an empty style.
        QString style;
        const auto styleObject = element.find("style");
        if (styleObject != element.end() && styleObject->is_object()) {
            const auto styleName = styleObject->find("name");
            if (styleName != styleObject->end() && styleName->is_string())
                style = text(*styleName);
        }
        out.append(Reciter{int(idValue), nameText, style});
    }
    if (left > 0)
        qCWarning(lcReciters) << "the reciter list holds" << left << "more entries than the" << kMaxReciters
                              << "kept; they are left out";
    return out;
}

// Builds a chapter only if the whole answer holds together; every failure throws
// RecitationFormatError and no partial timeline gets out.
ChapterAudio parseChapterAudio(const json& answer, int surah)
{
    const auto file = answer.is_object() ? answer.find("audio_file") : answer.end();
    if (!answer.is_object() || file == answer.end() || !file->is_object())
        throw RecitationFormatError("audio: no audio_file");
    const auto url = file->find("audio_url");
    const auto stamps = file->find("timestamps");
    if (url == file->end() || !url->is_string() || stamps == file->end() || !stamps->is_array() || stamps->empty())
        throw RecitationFormatError("audio: missing url or timestamps");
    QList<AyahTiming> entries;
    entries.reserve(qsizetype(stamps->size()));
    for (const json& element : *stamps) {
        if (!element.is_object())
            throw RecitationFormatError("audio: bad timestamp");
        const auto key = element.find("verse_key");
        const auto from = element.find("timestamp_from");
        const auto to = element.find("timestamp_to");
        // Stays empty when the key is missing or not a string, so the size check below rejects
        // those cases along with a malformed key.
        QStringList parts;
        if (key != element.end() && key->is_string())
            parts = text(*key).split(u':');
        if (parts.size() != 2 || from == element.end() || !from->is_number() || to == element.end() || !to->is_number())
            throw RecitationFormatError("audio: bad timestamp");
        const auto keySurah = parseDecimal(parts[0]);
        const auto keyAyah = parseDecimal(parts[1]);
        // The third element for surah 2 must be "2:3"; a gap, a duplicate or another surah fails.
        // A part that is not a number gives none, which equals no number and fails here too.
        if (keySurah != surah || keyAyah != int(entries.size()) + 1)
            throw RecitationFormatError(
                ("audio: unexpected " + text(*key) + " for surah " + QString::number(surah)).toStdString());
        // The service may send fractions: 1499.5 becomes 1500 ms. The order check below compares
        // the rounded values.
        const AyahTiming timing{*keyAyah, roundedMilliseconds(from->get<double>()),
                                roundedMilliseconds(to->get<double>())};
        // Equal starts pass, and ayahAt then picks the later of the two ayahs.
        if (!entries.isEmpty() && timing.from < entries.last().from)
            throw RecitationFormatError("audio: timeline out of order");
        entries.append(timing);
    }
    return ChapterAudio{text(*url), entries};
}

}  // namespace velu
