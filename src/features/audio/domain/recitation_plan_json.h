#pragma once

// The JSON forms of plans and their steps (the members toJson and fromJson),
// kept from recitation_plan.h so that only the code that converts reads the
// JSON library.

#include "features/audio/domain/recitation_plan.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace velu {

nlohmann::ordered_json jsonOf(const PlanStep& step);
nlohmann::ordered_json jsonOf(const RecitationPlan& plan);

template <>
std::optional<PlanStep> PlanStep::fromJson(const nlohmann::json& object);
template <>
std::optional<RecitationPlan> RecitationPlan::fromJson(const nlohmann::json& object, bool* droppedSteps);

}  // namespace velu
