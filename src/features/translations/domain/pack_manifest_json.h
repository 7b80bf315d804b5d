#pragma once

// The manifest's JSON forms, kept from pack_manifest.h so that only the code
// that converts reads the JSON library.

#include "features/translations/domain/pack_manifest.h"

#include <nlohmann/json.hpp>

namespace velu {

template <>
PackInfo PackInfo::fromJson(const nlohmann::json& object);
template <>
PackManifest PackManifest::fromJson(const nlohmann::json& object);

}  // namespace velu
