#pragma once

#include <QString>

#include <chrono>

namespace velu {

// "05:07" below an hour, else "1:05:07" (hours unpadded), every digit in the
// language's digits, the zeros included.
QString sessionClock(std::chrono::milliseconds duration, const QString& language);

}  // namespace velu
