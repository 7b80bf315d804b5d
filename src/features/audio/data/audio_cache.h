#pragma once

#include "core/state/state.h"

#include <QString>

#include <memory>

namespace velu {

// Downloaded chapter audio, in the "audio" folder of the application-support folder.
class AudioCache {
public:
    explicit AudioCache(QString folder) : m_folder(std::move(folder)) {}
    virtual ~AudioCache() = default;

    const QString& folder() const { return m_folder; }
    // Deletes the folder with its contents; a missing folder is no failure.
    virtual QCoro::Task<void> clearAll();

private:
    QString m_folder;
};

extern const Provider<std::shared_ptr<AudioCache>> audioCacheProvider;

}  // namespace velu
