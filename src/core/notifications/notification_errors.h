#pragma once

#include "core/state/errors.h"

#include <stdexcept>

namespace velu {

// A failure of the notification facility; the service passes every one on.
class NotificationError : public Error {
public:
    using Error::Error;
};

// The facility refused an argument, such as an instant that is no longer in the future.
class NotificationArgumentError : public NotificationError {
public:
    using NotificationError::NotificationError;
};

// The facility is not initialised: its initialisation failed, or its native
// library could not be opened.
class NotificationStateError : public NotificationError {
public:
    using NotificationError::NotificationError;
};

}  // namespace velu
