/*
 * Scans the list in order and stops at the first matching id, so an earlier entry wins over a
 * duplicate.
 */
#include "features/audio/presentation/reciter_name.h"

#include "core/text/outside_text.h"

namespace velu {

QString reciterName(const AsyncValue<QList<Reciter>>* reciters, int id)
{
    if (!reciters || !reciters->hasValue())
        return {};
    for (const Reciter& r : reciters->value()) {
        if (r.id == id)
            return outsideText(r.name);
    }
    return {};
}

}  // namespace velu
