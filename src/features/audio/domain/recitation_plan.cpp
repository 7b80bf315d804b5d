/*
 * Converts recitation plans to stored JSON text and back, expands a plan into its play queue, and
 * reads typed ayah selections. Writing runs from encodePlans through toJson to the two jsonOf
 * overloads; reading runs from decodePlans through the two fromJson specializations, which report
 * partial losses through a flag instead of giving up the whole text. A selection passes through
 * parseAyahSelection first, and selectionSteps then makes its ranges into steps. The functions
 * share no mutable state.
 */
#include "features/audio/domain/recitation_plan.h"

#include "core/text/digits.h"
#include "core/text/text_limits.h"
#include "features/audio/domain/recitation_plan_json.h"
#include "features/quran/domain/surah_lengths.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velu {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A stored number as an integer: the fraction dropped, saturated to lo..hi
// (a double compares safely however large the text was).
int saturated(double value, int lo, int hi)
{
    const double whole = std::trunc(value);
    // Written as a negation so that NaN, for which every comparison is false, also ends at lo
    // instead of reaching the cast.
    if (!(whole >= lo))
        return lo;
    if (whole > hi)
        return hi;
    // Converting a double outside int's range is undefined, so the cast comes only after both
    // bounds have been checked.
    return int(whole);
}

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

QString fromUtf8(const json& text)
{
    return QString::fromStdString(text.get_ref<const std::string&>());
}

std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

bool isSelectionSeparator(QChar c)
{
    // The two code points are the Arabic comma and the Arabic semicolon.
    return c == u',' || c == u';' || c == QChar(0x060C) || c == QChar(0x061B);
}

bool isRangeDash(QChar c)
{
    // The code points are the en dash and the em dash, accepted beside the hyphen.
    return c == u'-' || c == QChar(0x2013) || c == QChar(0x2014);
}

}  // namespace

PlanStep PlanStep::withRepeat(int n) const
{
    PlanStep copy = *this;
    // So 0 becomes 1 and 150 becomes 99.
    copy.repeat = std::clamp(n, 1, kMaxRepeat);
    return copy;
}

ordered_json jsonOf(const PlanStep& step)
{
    // An ordered object keeps insertion order, so the order of the assignments below is the order
    // in the text. Surah 36 heard once gives {"s":36,"r":1}; ayah 255 of surah 2 gives
    // {"s":2,"f":255,"t":255,"r":1}.
    ordered_json object = ordered_json::object();
    object["s"] = step.surah;
    if (step.fromAyah != 1)
        object["f"] = step.fromAyah;
    if (step.toAyah)
        object["t"] = *step.toAyah;
    object["r"] = step.repeat;
    return object;
}

template <>
std::optional<PlanStep> PlanStep::fromJson(const json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto s = object.find("s");
    if (s == object.end() || !s->is_number())
        return std::nullopt;
    // Saturating to one past the range keeps 1e300 and -5 alike out of it.
    const int surah = saturated(s->get<double>(), 0, kSurahCount + 1);
    if (surah < 1 || surah > kSurahCount)
        return std::nullopt;
    const int last = surahAyahCount(surah);
    PlanStep step;
    step.surah = surah;
    // A missing or null optional key leaves the field's default, while a value of another type
    // refuses the whole step. The same holds for "t" and "r" below.
    if (const auto f = object.find("f"); f != object.end() && !f->is_null()) {
        if (!f->is_number())
            return std::nullopt;
        step.fromAyah = saturated(f->get<double>(), 1, last);
    }
    if (const auto t = object.find("t"); t != object.end() && !t->is_null()) {
        if (!t->is_number())
            return std::nullopt;
        // The lower bound is the start already clamped above, so "f" must be read before "t". With
        // "s" 1, "f" 5 and "t" 3 the step becomes 5..5, never a reversed range.
        step.toAyah = saturated(t->get<double>(), step.fromAyah, last);
    }
    if (const auto r = object.find("r"); r != object.end() && !r->is_null()) {
        if (!r->is_number())
            return std::nullopt;
        step.repeat = saturated(r->get<double>(), 1, kMaxRepeat);
    }
    return step;
}

ordered_json jsonOf(const RecitationPlan& plan)
{
    ordered_json object = ordered_json::object();
    object["id"] = toUtf8(plan.id);
    object["name"] = toUtf8(cutToLength(plan.name, kNameLengthLimit));
    object["reciter"] = plan.reciter;
    ordered_json list = ordered_json::array();
    for (const PlanStep& step : plan.steps)
        list.push_back(step.toJson());
    object["steps"] = std::move(list);
    return object;
}

template <>
std::optional<RecitationPlan> RecitationPlan::fromJson(const json& object, bool* droppedSteps)
{
    if (!object.is_object())
        return std::nullopt;
    const auto id = object.find("id");
    const auto name = object.find("name");
    const auto reciter = object.find("reciter");
    const auto steps = object.find("steps");
    if (id == object.end() || !id->is_string() || name == object.end() || !name->is_string() || reciter == object.end()
        || !reciter->is_number() || steps == object.end() || !steps->is_array())
        return std::nullopt;
    RecitationPlan plan;
    plan.id = fromUtf8(*id);
    // A longer name written by another program is shown cut, never refused.
    plan.name = cutToLength(fromUtf8(*name), kNameLengthLimit);
    // Only int's own range bounds the reciter here; whether such a reciter exists is not checked.
    plan.reciter = saturated(reciter->get<double>(), kIntMin, kIntMax);
    plan.steps.reserve(qsizetype(steps->size()));
    for (const json& element : *steps) {
        // The flag is only ever set, never cleared, so a caller can pass one flag through many
        // plans. A plan whose steps all fail is still returned, with an empty list.
        if (auto step = PlanStep::fromJson(element))
            plan.steps.append(*step);
        else if (droppedSteps)
            *droppedSteps = true;
    }
    return plan;
}

QString newPlanId(std::chrono::system_clock::time_point now)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    return QString::number(qint64(micros));
}

QString newPlanId()
{
    return newPlanId(std::chrono::system_clock::now());
}

QList<PlanTrack> playQueue(const RecitationPlan& plan)
{
    qsizetype total = 0;
    // A negative repeat counts as 0, matching the loop below, which adds nothing for it; the sum
    // is therefore the exact queue size. Repeats of 2 and 3 give 5 entries with passes 1, 2, 1, 2,
    // 3.
    for (const PlanStep& step : plan.steps)
        total += std::max(step.repeat, 0);
    QList<PlanTrack> queue;
    queue.reserve(total);
    for (int i = 0; i < plan.steps.size(); ++i) {
        const PlanStep& step = plan.steps[i];
        for (int pass = 1; pass <= step.repeat; ++pass)
            queue.append(PlanTrack{step.fromAyah, pass, i, step.surah, step.toAyah});
    }
    return queue;
}

std::optional<QList<AyahRange>> parseAyahSelection(const QString& text, int ayahCount)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    QList<AyahRange> ranges;
    const QStringView all(text);
    qsizetype partStart = 0;
    // Runs one position past the end so that the last part, which no separator follows, is closed
    // like the others. The size test must come before the index.
    for (qsizetype i = 0; i <= all.size(); ++i) {
        if (i < all.size() && !isSelectionSeparator(all[i]))
            continue;
        const QStringView part = all.sliced(partStart, i - partStart);
        partStart = i + 1;
        // The part's pieces between dashes: one or two.
        std::int64_t bounds[2] = {0, 0};
        int pieces = 0;
        qsizetype pieceStart = 0;
        for (qsizetype j = 0; j <= part.size(); ++j) {
            if (j < part.size() && !isRangeDash(part[j]))
                continue;
            // A third piece, as in "1-2-3", is refused here, before it could be written past the
            // end of bounds.
            if (pieces == 2)
                return std::nullopt;
            const auto n = parseLocalizedInt(part.sliced(pieceStart, j - pieceStart).toString());
            if (!n)
                return std::nullopt;
            bounds[pieces++] = *n;
            pieceStart = j + 1;
        }
        const std::int64_t from = bounds[0];
        // A single number is a range of one ayah: "10" gives 10..10.
        const std::int64_t to = pieces == 2 ? bounds[1] : bounds[0];
        // The bounds are compared in 64 bits, so a number too large for int is refused before the
        // narrowing casts below. One bad range refuses the whole selection.
        if (from < 1 || from > to || to > ayahCount)
            return std::nullopt;
        // Only the directly preceding range is considered: "1-3,4-7" becomes 1..7, while "4-7,1-3"
        // and "1-3,3-5" stay two ranges in the order typed.
        if (!ranges.isEmpty() && from == std::int64_t(ranges.last().to) + 1)
            ranges.last().to = int(to);
        else
            ranges.append(AyahRange{int(from), int(to)});
    }
    return ranges;
}

QList<PlanStep> selectionSteps(int surah, const QList<AyahRange>& ranges, int ayahCount)
{
    QList<PlanStep> steps;
    steps.reserve(ranges.size());
    for (const AyahRange& range : ranges) {
        // ayahCount must be the count the ranges were checked against. For a surah of 7 ayahs,
        // 1..7 is stored with no end, the same form the whole-surah presets use.
        if (range.from == 1 && range.to == ayahCount)
            steps.append(PlanStep{surah, 1, std::nullopt, 1});
        else
            steps.append(PlanStep{surah, range.from, range.to, 1});
    }
    return steps;
}

const QList<PlanPreset>& planPresets()
{
    // Built on the first call and kept, so the returned reference stays valid. Each step lists
    // surah, first ayah, last ayah and repeat: {2, 255, 255, 1} is one ayah heard once.
    static const QList<PlanPreset> presets{
        {QStringLiteral("ayat_al_kursi"), {2, 255, 255, 1}},   {QStringLiteral("fatiha"), {1, 1, std::nullopt, 1}},
        {QStringLiteral("yasin"), {36, 1, std::nullopt, 1}},   {QStringLiteral("kahf"), {18, 1, std::nullopt, 1}},
        {QStringLiteral("mulk"), {67, 1, std::nullopt, 1}},    {QStringLiteral("waqiah"), {56, 1, std::nullopt, 1}},
        {QStringLiteral("rahman"), {55, 1, std::nullopt, 1}},  {QStringLiteral("baqarah_end"), {2, 285, 286, 1}},
        {QStringLiteral("ikhlas"), {112, 1, std::nullopt, 1}}, {QStringLiteral("falaq"), {113, 1, std::nullopt, 1}},
        {QStringLiteral("nas"), {114, 1, std::nullopt, 1}},
    };
    return presets;
}

std::optional<PlanStep> planPreset(QStringView key)
{
    for (const PlanPreset& preset : planPresets()) {
        if (preset.key == key)
            return preset.step;
    }
    return std::nullopt;
}

QString encodePlans(const QList<RecitationPlan>& plans)
{
    ordered_json list = ordered_json::array();
    for (const RecitationPlan& plan : plans)
        list.push_back(plan.toJson());
    // The indent of -1 gives compact text, and the replace handler puts U+FFFD for invalid UTF-8
    // where the default would throw.
    return QString::fromStdString(list.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

DecodedPlans decodePlans(const QString& text)
{
    DecodedPlans decoded;
    // Without exceptions, malformed text gives a discarded value, which is not an array and so
    // takes the lossy branch below. The text "[]" gives no plans and is not lossy.
    const json list = json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) {
        decoded.lossy = true;
        return decoded;
    }
    decoded.plans.reserve(qsizetype(list.size()));
    for (const json& element : list) {
        // The flag goes down into the plan, so a plan can be kept while lossy is set for one of
        // its steps.
        if (auto plan = RecitationPlan::fromJson(element, &decoded.lossy))
            decoded.plans.append(std::move(*plan));
        else
            decoded.lossy = true;
    }
    return decoded;
}

}  // namespace velu
