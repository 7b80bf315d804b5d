#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velu {

// Reads a route parameter as a signed 64-bit integer: surrounding white space
// ignored, an optional sign, then decimal digits or hexadecimal digits after
// "0x". Anything else, and a value outside the 64-bit range, does not read.
std::optional<std::int64_t> readRouteInt(const QString& text);

}  // namespace velu
