/*
 * Reads the sign and the base by hand and leaves the digits to std::from_chars, which must consume
 * all of them.
 */
#include "core/router/route_int.h"

#include <charconv>
#include <limits>

namespace velu {

std::optional<std::int64_t> readRouteInt(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only ASCII belongs to this syntax; toLatin1 would turn other letters into '?'.
    for (const QChar c : trimmed) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    const QByteArray bytes = trimmed.toLatin1();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int base = 10;
    // A bare "0x" is not taken as a prefix: it is read as decimal, stops at the "x" and is refused
    // below.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // Refuses a lone sign, and a second one as in "+-5" or "0x-5".
    if (p == end || *p == '+' || *p == '-')
        return std::nullopt;
    // The magnitude is read unsigned so that the most negative value still reads.
    std::uint64_t magnitude = 0;
    const auto [last, error] = std::from_chars(p, end, magnitude, base);
    if (error != std::errc() || last != end)
        return std::nullopt;
    constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > maxPositive)
            return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > maxPositive + 1)
        return std::nullopt;
    // -9223372036854775808 has a magnitude one above the largest positive value, so it cannot be
    // converted first and then negated.
    if (magnitude == maxPositive + 1)
        return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

}  // namespace velu
