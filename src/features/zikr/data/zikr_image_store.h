#pragma once

#include "core/state/state.h"

#include <QString>

#include <memory>

namespace velu {

// The pictures the user attached, in the "zikr_images" folder of the documents folder.
class ZikrImageStore {
public:
    explicit ZikrImageStore(QString folder) : m_folder(std::move(folder)) {}
    virtual ~ZikrImageStore() = default;

    const QString& folder() const { return m_folder; }
    // Deletes the folder with its pictures; a missing folder is no failure.
    virtual QCoro::Task<void> clearAll();

private:
    QString m_folder;
};

extern const Provider<std::shared_ptr<ZikrImageStore>> zikrImageStoreProvider;

}  // namespace velu
