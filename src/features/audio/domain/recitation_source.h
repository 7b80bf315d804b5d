#pragma once

#include <QString>

namespace velu {

// The outside source whose recitations and ayah timings the recitation service
// relays, credited by its web address under the reciter list. Not the service's
// own host: that is only the relay.
inline QString recitationSourceAddress()
{
    return QStringLiteral("https://quran.com");
}

}  // namespace velu
