#pragma once

#include <QString>
#include <QtGlobal>

namespace velu {

// The outside source whose recitations and ayah timings the recitation service
// relays, credited by its web address under the reciter list. Not the service's
// own host: that is only the relay. A setting of the build, as the service's
// host is (VELU_RECITATION_SOURCE); the default names a placeholder address.
inline QString recitationSourceAddress()
{
    const QString configured = qEnvironmentVariable("VELU_RECITATION_SOURCE");
    return configured.isEmpty() ? QStringLiteral("https://recitations.example") : configured;
}

}  // namespace velu
