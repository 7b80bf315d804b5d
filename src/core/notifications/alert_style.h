#pragma once

#include <QString>

#include <optional>

namespace velu {

// How an alert announces itself, in this order. Stored by value name.
enum class AlertStyle { silent, sound, vibrate, soundAndVibrate };

// The sound of an alert, in this order. Stored by value name.
enum class AlertTone { tune, beep, azan };

QString nameOf(AlertStyle style);
QString nameOf(AlertTone tone);

// The value whose name equals `name` exactly (case-sensitive); an absent text or
// one that names no value gives the type's default: soundAndVibrate for
// AlertStyle, tune for AlertTone.
template <class E>
E byNameOrDefault(const std::optional<QString>& name);
template <>
AlertStyle byNameOrDefault<AlertStyle>(const std::optional<QString>& name);
template <>
AlertTone byNameOrDefault<AlertTone>(const std::optional<QString>& name);

}  // namespace velu
