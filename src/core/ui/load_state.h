#pragma once

#include "core/state/async_value.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

namespace velu {

class LoadFailureState;

// Where the saved data a part of a page reads stands: on its way, failed
// (with the error), or there.
struct LoadStatus {
    bool loading = false;
    std::exception_ptr error;

    // A value still loading and without data to show (or retrying after a
    // failure) loads; one whose last outcome is an error failed.
    template <class T>
    static LoadStatus of(const AsyncValue<T>& value)
    {
        if (value.hasError() && !value.isLoading())
            return {false, value.error()};
        return {value.isLoading() && (!value.hasValue() || value.hasError()), nullptr};
    }
    // Of two reads: the first that failed, else loading while either loads.
    LoadStatus operator|(const LoadStatus& other) const
    {
        if (error)
            return *this;
        if (other.error)
            return other;
        return {loading || other.loading, nullptr};
    }
};

// The place of a page's data while it is not there: the loading state (a
// spinner read as "Loading…") while it is on its way, the load failure
// (LoadFailureState, "Try again" calling `retry`) when it could not be read,
// and nothing, taking no room, once it is there. A focus it held (on "Try
// again", or on the loading state that came after it) goes, once the data is
// there, to the first control of what loaded, else to the page's first
// control, so it is never left on a control that went.
class LoadState : public QWidget {
    Q_OBJECT
public:
    LoadState(std::function<void()> retry, QWidget* parent = nullptr);
    ~LoadState() override;

    // Where the focus goes when the data came: the first Tab stop of
    // `loaded`, else of `page`.
    void setFocusTargets(QWidget* loaded, QWidget* page);
    void setStatus(const LoadStatus& status);
    template <class T>
    void follow(const AsyncValue<T>& value)
    {
        setStatus(LoadStatus::of(value));
    }

    bool isLoadingShown() const;
    bool isFailureShown() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showFailure(const std::exception_ptr& error);
    void passFocusOn();
    // Shows nothing and takes no room.
    void clear();

    std::function<void()> m_retry;
    QWidget* m_loading = nullptr;
    QPointer<LoadFailureState> m_failure;
    QString m_failureWords;
    std::exception_ptr m_error;
    QPointer<QWidget> m_loaded;
    QPointer<QWidget> m_page;
    bool m_passing = false;
};

}  // namespace velu
