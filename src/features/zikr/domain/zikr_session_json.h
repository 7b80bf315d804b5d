#pragma once

#include "features/zikr/domain/zikr_session.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace velu {

// The session's stored object: its keys in the stored order.
nlohmann::ordered_json toJson(const ZikrSession& session);
// The session of a stored object; none for a missing key, a mistyped value or
// an unreadable date.
std::optional<ZikrSession> zikrSessionFromJson(const nlohmann::json& object);

}  // namespace velu
