#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>

namespace velu {

// The JSON forms of steps and plans are declared in recitation_plan_json.h, so
// that only the code that converts reads the JSON library: the members below
// are templates that reach them there.

// One step of a plan: a surah, or a run of its ayahs, heard `repeat` times in a row.
struct PlanStep {
    static constexpr int kMaxRepeat = 99;

    int surah = 1;
    int fromAyah = 1;
    std::optional<int> toAyah;  // none: to the surah's end
    int repeat = 1;             // 1..99

    // A copy with `repeat` = n clamped to 1..99.
    PlanStep withRepeat(int n) const;

    // {"s", "f" unless 1, "t" when set, "r"} in that order: a nlohmann::ordered_json.
    template <class Self = PlanStep>
    auto toJson() const
    {
        return jsonOf(static_cast<const Self&>(*this));
    }
    // The step of a stored nlohmann::json object, or none when it is not one:
    // "s" must be a number naming a surah 1..114; the ayahs are clamped to that
    // surah and "r" to 1..99; fractions are dropped and huge numbers saturate.
    template <class Json>
    static std::optional<PlanStep> fromJson(const Json& object);

    friend bool operator==(const PlanStep&, const PlanStep&) = default;
};

// A named, saved list of steps played with one reciter.
struct RecitationPlan {
    QString id;    // unique among the saved plans (newPlanId)
    QString name;  // trimmed, at most kNameLengthLimit
    int reciter = 7;
    QList<PlanStep> steps;  // empty only in data read from the store

    // {"id", "name", "reciter", "steps"} in that order: a nlohmann::ordered_json.
    template <class Self = RecitationPlan>
    auto toJson() const
    {
        return jsonOf(static_cast<const Self&>(*this));
    }
    // The plan of a stored nlohmann::json object, or none when "id", "name",
    // "reciter" or "steps" is missing or of the wrong type. A step that does not
    // read is left out (and `*droppedSteps` set), so one bad step loses only itself.
    template <class Json>
    static std::optional<RecitationPlan> fromJson(const Json& object, bool* droppedSteps = nullptr);

    friend bool operator==(const RecitationPlan&, const RecitationPlan&) = default;
};

// One entry of a plan's play queue.
struct PlanTrack {
    int fromAyah = 1;
    int pass = 1;  // 1..repeat: which repetition of its step
    int step = 0;  // index in the plan's steps
    int surah = 1;
    std::optional<int> toAyah;
    friend bool operator==(const PlanTrack&, const PlanTrack&) = default;
};

// One range of an ayah selection, inclusive.
struct AyahRange {
    int from = 1;
    int to = 1;
    friend bool operator==(const AyahRange&, const AyahRange&) = default;
};

// Microseconds since 1970-01-01 UTC as decimal text.
QString newPlanId();
QString newPlanId(std::chrono::system_clock::time_point now);

// Every pass of every step in order: the passes of one step are consecutive.
QList<PlanTrack> playQueue(const RecitationPlan& plan);

// The ranges an ayah selection such as "1-7, 10" names for a surah of
// `ayahCount` ayahs; none for an empty or invalid text. Parts are separated by
// commas or semicolons (Latin or Arabic), a range by a hyphen or a dash; digits
// of the three sets mix freely. A range that starts right after the previous
// one joins it.
std::optional<QList<AyahRange>> parseAyahSelection(const QString& text, int ayahCount);

// One step (repeat 1) per range; the range 1..ayahCount is the whole surah.
QList<PlanStep> selectionSteps(int surah, const QList<AyahRange>& ranges, int ayahCount);

// The quick-add presets, in the order of the editor's chips.
struct PlanPreset {
    QString key;
    PlanStep step;
};
const QList<PlanPreset>& planPresets();
// The preset's step, or none for an unknown key.
std::optional<PlanStep> planPreset(QStringView key);

// The stored list of plans ("recitation_plans"): a JSON array without spaces.
QString encodePlans(const QList<RecitationPlan>& plans);

// The plans of a stored text. Whatever does not read (the whole text, one plan,
// one step) is left out on its own and reported as `lossy`, so the caller can
// keep the text before anything overwrites it.
struct DecodedPlans {
    QList<RecitationPlan> plans;
    bool lossy = false;
};
DecodedPlans decodePlans(const QString& text);

}  // namespace velu
