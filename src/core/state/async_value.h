#pragma once

#include "core/state/errors.h"

#include <QString>

#include <concepts>
#include <exception>
#include <optional>
#include <utility>

namespace velu {

// The state of an asynchronous provider: loading, data or error. The last value
// is kept while reloading and after an error, so screens can keep showing it.
template <class T>
class AsyncValue {
public:
    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_value = std::move(value);
        v.m_loading = false;
        return v;
    }
    static AsyncValue error(std::exception_ptr error)
    {
        AsyncValue v;
        v.m_error = std::move(error);
        v.m_loading = false;
        return v;
    }

    // Loading again, keeping the last value (and its error, if that was the last state).
    AsyncValue reloading() const
    {
        AsyncValue v = *this;
        v.m_loading = true;
        return v;
    }
    // An error that keeps the previous value.
    AsyncValue withError(std::exception_ptr error) const
    {
        AsyncValue v = *this;
        v.m_error = std::move(error);
        v.m_loading = false;
        return v;
    }

    bool isLoading() const { return m_loading; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return static_cast<bool>(m_error); }
    // True when the latest outcome is data (not loading, no error).
    bool isData() const { return !m_loading && !m_error && m_value.has_value(); }

    const T& value() const { return *m_value; }
    const T* valueOrNull() const { return m_value ? &*m_value : nullptr; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const std::exception_ptr& error() const { return m_error; }
    QString errorMessage() const { return m_error ? describeError(m_error) : QString(); }

    friend bool operator==(const AsyncValue& a, const AsyncValue& b)
    {
        if (a.m_loading != b.m_loading || a.m_error != b.m_error || a.m_value.has_value() != b.m_value.has_value())
            return false;
        if (!a.m_value)
            return true;
        if constexpr (std::equality_comparable<T>)
            return *a.m_value == *b.m_value;
        else
            return false;
    }

private:
    AsyncValue() = default;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    bool m_loading = true;
};

}  // namespace velu
