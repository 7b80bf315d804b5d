#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

namespace velu {

// An operation the platform cannot do at all (no compass here). A programming-error
// kind: the container never retries a provider that failed with it.
class UnsupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A store (the preference file, the user database, a folder of saved files)
// did not take a change: what the person changed is not kept. The stores' own
// errors derive from it, so a page says "not saved" without knowing the store.
class StoreError : public std::runtime_error {
public:
    // What the person can do about it: wait for another program to let go of
    // the data, free space on the disk, or nothing in particular.
    enum class Cause { other, inUse, noSpace };

    explicit StoreError(const std::string& what, Cause cause = Cause::other) : std::runtime_error(what), m_cause(cause)
    {
    }
    explicit StoreError(const char* what, Cause cause = Cause::other) : std::runtime_error(what), m_cause(cause) {}

    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

// The cause of a store failure, `other` for any other error.
StoreError::Cause storeFailureCause(const std::exception_ptr& error);

// A provider read or used after its scope (or its current build) was torn down.
class ProviderDisposedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString describeError(const std::exception_ptr& error);

// Errors of work that nobody awaits end here: logged, or handed to a hook (tests).
using UncaughtErrorHandler = std::function<void(std::exception_ptr, const QString& where)>;
void reportUncaughtError(std::exception_ptr error, const QString& where);
// Installs a handler and returns the previous one; an empty handler restores logging.
UncaughtErrorHandler setUncaughtErrorHandler(UncaughtErrorHandler handler);

}  // namespace velu
