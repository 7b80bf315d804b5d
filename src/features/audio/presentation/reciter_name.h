#pragma once

#include "core/state/async_value.h"
#include "features/audio/domain/chapter_audio.h"

#include <QList>
#include <QString>

namespace velu {

// The name of reciter `id` in the reciter list, or empty while the list is
// missing (null), loading or failed, or when it has no such reciter; as
// outside text, fit for a label of its own (outsideText).
QString reciterName(const AsyncValue<QList<Reciter>>* reciters, int id);

}  // namespace velu
