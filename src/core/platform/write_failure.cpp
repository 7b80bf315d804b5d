#include "core/platform/write_failure.h"

#include <QFileDevice>

#include <cerrno>

namespace velu {

StoreError::Cause writeFailureCause(const QFileDevice& file)
{
    // Qt reports a write that ran out of room on the device as a resource
    // error, or as a write error with the system's error number still set.
    if (file.error() == QFileDevice::ResourceError)
        return StoreError::Cause::noSpace;
    return file.error() != QFileDevice::NoError ? writeFailureCauseOf(errno) : StoreError::Cause::other;
}

StoreError::Cause writeFailureCauseOf(int systemError)
{
#ifdef EDQUOT
    if (systemError == EDQUOT)
        return StoreError::Cause::noSpace;
#endif
    return systemError == ENOSPC ? StoreError::Cause::noSpace : StoreError::Cause::other;
}

}  // namespace velu
