/*
 * Turns exception pointers into texts and causes, and passes uncaught errors to one process-wide
 * handler, or to the log when none is set. An exception pointer can be examined only by rethrowing
 * it, hence the try blocks.
 */
#include "core/state/errors.h"

#include <QDebug>

namespace velu {
namespace {

// A function-local static exists from its first use, even during the start-up of other globals.
UncaughtErrorHandler& handlerSlot()
{
    static UncaughtErrorHandler handler;
    return handler;
}

}  // namespace

QString describeError(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& s) {
        return s;
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

Error::Shown StoreError::shown() const
{
    switch (m_cause) {
    case Cause::inUse:
        return Shown::inUse;
    case Cause::noSpace:
        return Shown::noSpace;
    case Cause::newerVersion:
        return Shown::newerVersion;
    case Cause::other:
        break;
    }
    // Cause::other leaves the switch and ends here, as the general message.
    return Shown::notSaved;
}

StoreError::Cause storeFailureCause(const std::exception_ptr& error)
{
    if (!error)
        return StoreError::Cause::other;
    try {
        std::rethrow_exception(error);
    } catch (const StoreError& e) {
        return e.cause();
    } catch (...) {
        return StoreError::Cause::other;
    }
}

void reportUncaughtError(std::exception_ptr error, const QString& where)
{
    if (const auto& handler = handlerSlot()) {
        handler(error, where);
        return;
    }
    qWarning().noquote() << "Uncaught error in" << where << ":" << describeError(error);
}

UncaughtErrorHandler setUncaughtErrorHandler(UncaughtErrorHandler handler)
{
    // The old handler is returned so the caller can put it back; an empty one restores logging.
    auto previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

}  // namespace velu
