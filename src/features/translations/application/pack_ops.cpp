/*
 * Installs and removes translation packs as coroutines and publishes the progress or failure of
 * each key as state. install() claims its key in m_running, downloads, decodes and stores the
 * pack, and releases the key through finished(). cancelAll() sets a flag that install() tests
 * after each wait, aborts the transfers and then waits until finished() has released the last key.
 * The flag stays set until resume().
 */
#include "features/translations/application/pack_ops.h"

#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"
#include "features/translations/data/pack_download_error.h"
#include "features/translations/data/pack_remote.h"
#include "features/translations/domain/translation_pack.h"

#include <QLoggingCategory>

#include <qcorofuture.h>

namespace velu {

namespace {
Q_LOGGING_CATEGORY(lcPackOps, "velu.translations.ops")

class Cancelled : public Error {
public:
    // Thrown by the checks in install() to leave its steps early, and caught there.
    Cancelled() : Error("pack operations cancelled") {}
};

// A file that failed its checksum, or one that inflates past any real pack's size.
bool isDamaged(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PackDownloadException& e) {
        return e.error() == PackDownloadError::checksum;
    } catch (const PackTooLargeError&) {
        return true;
    } catch (...) {
        return false;
    }
}
}  // namespace

bool isDownloading(const PackOps& ops, const QString& key)
{
    const auto it = ops.constFind(key);
    return it != ops.constEnd() && std::holds_alternative<PackDownloading>(*it);
}

PackOps PackOpsController::build()
{
    return {};
}

void PackOpsController::setOp(const QString& key, std::optional<PackOp> op)
{
    if (!mounted())
        return;
    PackOps next = state();
    // No value means the key disappears from the map, which stands for an idle or successfully
    // installed pack.
    if (op)
        next.insert(key, *op);
    else
        next.remove(key);
    setState(std::move(next));
}

void PackOpsController::finished(const QString& key)
{
    m_running.remove(key);
    if (!m_running.isEmpty())
        return;
    // Taken out of the member before any promise is finished, so that a waiter added meanwhile
    // cannot disturb the loop.
    const auto waiters = std::move(m_idleWaiters);
    m_idleWaiters.clear();
    for (const auto& waiter : waiters)
        waiter->finish();
}

QCoro::Task<void> PackOpsController::install(PackInfo info)
{
    // No wait lies between this test and the insert below, so two calls for one key cannot both
    // pass.
    if (m_running.contains(info.key) || m_cancelled)
        co_return;
    auto guard = keepAlive();
    const QString key = info.key;
    m_running.insert(key);
    setOp(key, PackDownloading{0});
    std::exception_ptr failure;
    try {
        Scope& scope = ref().scope();
        const AliveToken alive = scope.aliveToken();
        const std::shared_ptr<PackRemote> remote = scope.read(packRemoteProvider);
        const PackDecoder decode = scope.read(packDecoderProvider);
        const std::shared_ptr<TranslationsRepository> repository = scope.read(translationsRepositoryProvider);
        // Every wait may outlast the scope or a data reset: nothing is written after either.
        auto check = [this, alive] {
            // `alive` comes first, so that no member is read once the scope is gone.
            if (!alive || !mounted() || m_cancelled)
                throw Cancelled();
        };
        auto onProgress = [this, key](double fraction) {
            if (!m_cancelled)
                setOp(key, PackDownloading{fraction});
        };
        const QByteArray bytes = co_await remote->pack(info, onProgress);
        check();
        const TranslationPack pack = co_await decode(bytes);
        check();
        co_await repository->install(info, pack);
        check();
        auto& settings = scope.notifier(translationSettingsProvider);
        // Read only after the installation, so a choice made during the download stands.
        if (!settings.state().packKey)
            co_await settings.setPack(key);
        check();
        setOp(key, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCInfo(lcPackOps) << "pack" << key << "not installed:" << describeError(failure);
        // A cancelled operation leaves no trace; the reset rebuilds the scope anyway.
        setOp(key, m_cancelled ? std::nullopt
                               : std::optional<PackOp>(PackFailed{isDamaged(failure), storeFailureCause(failure)}));
    }
    // Reached after success and failure alike, and after the last change of state. Without it the
    // key would stay blocked and cancelAll() would never complete.
    finished(key);
}

QCoro::Task<bool> PackOpsController::remove(QString key)
{
    if (m_running.contains(key))
        co_return false;
    auto guard = keepAlive();
    Scope& scope = ref().scope();
    const AliveToken alive = scope.aliveToken();
    const std::shared_ptr<TranslationsRepository> repository = scope.read(translationsRepositoryProvider);
    co_await repository->remove(key);
    // Still true, since the pack is deleted; only the choice can no longer be cleared.
    if (!alive)
        co_return true;
    auto& settings = scope.notifier(translationSettingsProvider);
    if (settings.state().packKey == key)
        co_await settings.setPack(std::nullopt);
    co_return true;
}

QCoro::Task<void> PackOpsController::cancelAll()
{
    auto guard = keepAlive();
    // Set before the test for running keys, so that no install can start once this call has found
    // none.
    m_cancelled = true;
    if (m_running.isEmpty())
        co_return;
    // Ends the downloads; an install that is already decoding or storing stops at its next check.
    ref().read(packRemoteProvider)->abortTransfers();
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    // Each caller gets its own promise, registered before the wait and finished by finished().
    m_idleWaiters.push_back(waiter);
    QFuture<void> idle = waiter->future();
    co_await idle;
}

}  // namespace velu
