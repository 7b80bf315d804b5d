#pragma once

#include "core/state/errors.h"

class QFileDevice;

namespace velu {

// Why a write to `file` failed: a full disk (or quota), or something else.
StoreError::Cause writeFailureCause(const QFileDevice& file);
// The same for a system error number (errno) of a failed write or flush.
StoreError::Cause writeFailureCauseOf(int systemError);

}  // namespace velu
