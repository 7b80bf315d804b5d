#pragma once

#include "core/state/errors.h"
#include "core/state/state.h"
#include "features/translations/domain/pack_manifest.h"

#include <QFuture>
#include <QMap>
#include <QPromise>
#include <QSet>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace velu {

// A pack's download, decoding and installation in progress: the fraction of the file received.
struct PackDownloading {
    double progress = 0;
    friend bool operator==(const PackDownloading&, const PackDownloading&) = default;
};
// The last attempt failed; `damaged` when the file failed its checksum or
// inflated past any real pack; `cause` when the disk was full or the data in use
// (writing the download or installing it), `other` for the connection or the service.
struct PackFailed {
    bool damaged = false;
    StoreError::Cause cause = StoreError::Cause::other;
    friend bool operator==(const PackFailed&, const PackFailed&) = default;
};
using PackOp = std::variant<PackDownloading, PackFailed>;
// Per pack key; a key that is absent has no running or failed operation.
using PackOps = QMap<QString, PackOp>;

// Downloads, decodes and installs packs (one at a time per key, several keys
// at once) and deletes them. The state lives in memory only.
class PackOpsController : public Notifier<PackOps> {
public:
    PackOps build() override;

    // Never fails: a failure becomes PackFailed. A second call while the key
    // downloads does nothing. Chooses the pack when none is chosen.
    QCoro::Task<void> install(PackInfo info);
    // Deletes the pack and clears the choice when it was the chosen one.
    // Refused (false, nothing deleted) while that key downloads, so a running
    // installation cannot bring back what was just deleted. Database failures
    // reach the caller.
    QCoro::Task<bool> remove(QString key);
    // Ends every running operation and completes when none will write any more;
    // until resume() a new install does nothing.
    QCoro::Task<void> cancelAll();
    // After a data reset that failed: downloads work again.
    void resume() { m_cancelled = false; }

    bool isRunning(const QString& key) const { return m_running.contains(key); }

private:
    void setOp(const QString& key, std::optional<PackOp> op);
    void finished(const QString& key);

    QSet<QString> m_running;
    bool m_cancelled = false;
    std::vector<std::shared_ptr<QPromise<void>>> m_idleWaiters;
};

inline const NotifierProvider<PackOpsController> packOpsProvider{"packOpsProvider"};

// Whether the key's operation is a running download.
bool isDownloading(const PackOps& ops, const QString& key);

}  // namespace velu
