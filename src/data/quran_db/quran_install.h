#pragma once

#include "core/state/errors.h"

#include <QString>

namespace velu {

// The installed copy's name: "quran-", the first 12 hex digits of the asset's
// SHA-256, "-s1.db". An existing copy is never compared with the asset, so the
// name follows its content: a changed asset installs under a new name and the
// copy of the old one is deleted as an earlier copy.
extern const QString kQuranCopyName;
inline const QString kQuranAsset = QStringLiteral("assets/db/quran.db");

// The installation could not finish; the copy's set-up fails with it. A store
// error: its cause says when the disk was full.
class QuranInstallError : public StoreError {
public:
    using StoreError::StoreError;
};

// Makes sure `folder` holds the copy of the Quran asset and returns its path.
// The copy comes into being only by renaming a fully written, flushed
// temporary file, so the target never holds a partial copy. Earlier copies
// ("quran-*.db" of another name) are deleted; a deletion that fails is logged
// and does not block. Throws QuranInstallError.
QString ensureQuranCopy(const QString& folder);

// Puts a fresh copy of the asset at `target` in place of a copy that cannot be
// opened or does not hold the whole text (`damage` says how, for the log), the
// same way (a flushed temporary file renamed over it). Throws QuranInstallError.
// Either way a write that fails leaves no temporary file behind.
void reinstallQuranCopy(const QString& target, const QString& damage);

}  // namespace velu
