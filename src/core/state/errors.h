#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

namespace velu {

// The base of every failure the system throws (a store, the network, a file,
// a platform facility): the failure display words it by what it says it is,
// without knowing its type. A fault of the code is a std::logic_error instead.
class Error : public std::runtime_error {
public:
    // What a page tells the person when an action fails with it.
    enum class Shown { failed, notSaved, inUse, noSpace, newerVersion, offline, playback, pictureTooLarge };

    explicit Error(const std::string& what) : std::runtime_error(what) {}
    explicit Error(const char* what) : std::runtime_error(what) {}

    // A plain failure unless the kind says otherwise.
    virtual Shown shown() const { return Shown::failed; }
};

// An operation the platform cannot do at all (no compass here). A programming-error
// kind: the container never retries a provider that failed with it.
class UnsupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A store (the preference file, the user database, a folder of saved files)
// did not take a change: what the person changed is not kept. The stores' own
// errors derive from it, so a page says "not saved" without knowing the store.
class StoreError : public Error {
public:
    // What the person can do about it: wait for another program to let go of
    // the data, free space on the disk, update the program that meets data a
    // newer version of it wrote, or nothing in particular.
    enum class Cause { other, inUse, noSpace, newerVersion };

    explicit StoreError(const std::string& what, Cause cause = Cause::other) : Error(what), m_cause(cause) {}
    explicit StoreError(const char* what, Cause cause = Cause::other) : Error(what), m_cause(cause) {}

    Cause cause() const { return m_cause; }
    Shown shown() const override;

private:
    Cause m_cause;
};

// The cause of a store failure, `other` for any other error.
StoreError::Cause storeFailureCause(const std::exception_ptr& error);

// A provider read or used after its scope (or its current build) was torn down.
class ProviderDisposedError : public Error {
public:
    using Error::Error;
};

QString describeError(const std::exception_ptr& error);

// Errors of work that nobody awaits end here: logged, or handed to a hook (tests).
using UncaughtErrorHandler = std::function<void(std::exception_ptr, const QString& where)>;
void reportUncaughtError(std::exception_ptr error, const QString& where);
// Installs a handler and returns the previous one; an empty handler restores logging.
UncaughtErrorHandler setUncaughtErrorHandler(UncaughtErrorHandler handler);

}  // namespace velu
