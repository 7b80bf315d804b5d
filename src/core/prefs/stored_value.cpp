/*
 * Throws a PreferenceWriteError for a write that returned false, taking its cause from
 * lastPreferenceWriteFailure() at that moment.
 */
#include "core/prefs/stored_value.h"

namespace velu {

PreferenceWriteError::PreferenceWriteError(const QString& key)
    : StoreError("could not save " + key.toStdString(), lastPreferenceWriteFailure()), m_key(key)
{
}

void detail::requireWritten(bool written, const QString& key)
{
    if (!written)
        throw PreferenceWriteError(key);
}

}  // namespace velu
