/*
 * Translates the alert enums to the names they are stored under and back. A value's number is its
 * index in a name table, and both directions use the same table. Reading back an absent or unknown
 * name gives a fixed default, not an error.
 */
#include "core/notifications/alert_style.h"

#include <array>

namespace velu {

namespace {

// Must keep the order of AlertStyle: "vibrate" at index 2 is read back as the value numbered 2.
constexpr std::array kStyleNames = {u"silent", u"sound", u"vibrate", u"soundAndVibrate"};
constexpr std::array kToneNames = {u"tune", u"beep", u"azan"};

template <class E, std::size_t N>
E lookup(const std::array<const char16_t*, N>& names, const std::optional<QString>& name, E fallback)
{
    if (!name)
        return fallback;
    for (std::size_t i = 0; i < N; ++i) {
        if (*name == QStringView(names[i]))
            return static_cast<E>(i);
    }
    return fallback;
}

}  // namespace

QString nameOf(AlertStyle style)
{
    return QString::fromUtf16(kStyleNames[static_cast<std::size_t>(style)]);
}

QString nameOf(AlertTone tone)
{
    return QString::fromUtf16(kToneNames[static_cast<std::size_t>(tone)]);
}

template <>
AlertStyle byNameOrDefault<AlertStyle>(const std::optional<QString>& name)
{
    return lookup(kStyleNames, name, AlertStyle::soundAndVibrate);
}

template <>
AlertTone byNameOrDefault<AlertTone>(const std::optional<QString>& name)
{
    return lookup(kToneNames, name, AlertTone::tune);
}

}  // namespace velu
