#pragma once

#include "core/state/state.h"

#include <QString>

#include <memory>

namespace velu {

// The pictures the user attached, in the "dua_images" folder of the documents folder.
class DuaImageStore {
public:
    explicit DuaImageStore(QString folder) : m_folder(std::move(folder)) {}
    virtual ~DuaImageStore() = default;

    const QString& folder() const { return m_folder; }
    // Deletes the folder with its pictures; a missing folder is no failure.
    virtual QCoro::Task<void> clearAll();

private:
    QString m_folder;
};

extern const Provider<std::shared_ptr<DuaImageStore>> duaImageStoreProvider;

}  // namespace velu
