#include "core/ui/page_action.h"

#include "core/platform/picture_limits.h"
#include "core/state/state.h"
#include "core/text/digits.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/snack_bar.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

namespace velu {
namespace {

Q_LOGGING_CATEGORY(lcPageAction, "velu.ui.action")

// A WordedFailure is worded by the page; any other of the system's errors says
// how it is shown; the rest are plain failures.
struct FailureKind {
    bool worded = false;
    Error::Shown shown = Error::Shown::failed;
    bool typed = false;
};

// Names the action whose failure a snack bar shows.
constexpr const char* kActionProperty = "veluPageAction";

FailureKind kindOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WordedFailure&) {
        return {.worded = true, .typed = true};
    } catch (const Error& error) {
        return {.shown = error.shown(), .typed = error.shown() != Error::Shown::failed};
    } catch (...) {
        return {};
    }
}

// Marks a control whose action runs, so no second start (a tap, Space,
// Return, a screen reader's press) begins it again.
constexpr const char* kHeldProperty = "veluActionRunning";

// Holds the control while the action runs and gives it back as it found it.
// One holding the focus stays enabled (a disabled one would pass the focus
// on, to the next card or the window's root) and is held by its mark alone;
// any other is disabled besides.
class TriggerHold {
public:
    explicit TriggerHold(QWidget* trigger)
    {
        if (!trigger || !trigger->isEnabled())
            return;
        m_trigger = trigger;
        m_trigger->setProperty(kHeldProperty, true);
        m_disabled = !trigger->hasFocus();
        if (m_disabled)
            m_trigger->setEnabled(false);
    }
    ~TriggerHold()
    {
        if (!m_trigger)
            return;
        m_trigger->setProperty(kHeldProperty, QVariant());
        if (m_disabled)
            m_trigger->setEnabled(true);
    }
    TriggerHold(const TriggerHold&) = delete;
    TriggerHold& operator=(const TriggerHold&) = delete;

    static bool isHeld(const QWidget* trigger) { return trigger && trigger->property(kHeldProperty).toBool(); }

private:
    QPointer<QWidget> m_trigger;
    bool m_disabled = false;
};

void showFailure(QPointer<QWidget> page, QPointer<QWidget> window, const std::exception_ptr& failure, QString what,
                 PageActionTask action, QPointer<QWidget> trigger);

bool retryHelps(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WordedFailure& worded) {
        return worded.retryHelps();
    } catch (...) {
        return true;
    }
}

enum class Retry { same, none };

QCoro::Task<void> runAction(QPointer<QWidget> page, QPointer<QWidget> window, QString what, PageActionTask action,
                            QPointer<QWidget> trigger, Retry retry = Retry::same, PageActionTask retryAction = {})
{
    // Started again while it runs: the running one answers.
    if (TriggerHold::isHeld(trigger))
        co_return;
    std::exception_ptr failure;
    const bool focused = trigger && trigger->hasFocus();
    {
        TriggerHold hold(trigger);
        try {
            co_await action();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // An action that took its focused control away (a panel built again)
    // leaves the focus nowhere, and the next Tab would start from the
    // window's top: it goes to the page's first control instead.
    if (focused && !QApplication::focusWidget() && page && page->isVisible())
        focusFirstControl(page);
    if (failure) {
        showFailure(page, window, failure, what,
                    retry == Retry::none ? PageActionTask()
                    : retryAction        ? std::move(retryAction)
                                         : std::move(action),
                    trigger);
        co_return;
    }
    // Done on a later tap: the failure an earlier one left on screen no longer holds.
    QWidget* anchor = page ? page.data() : window.data();
    if (SnackBar* shown = anchor ? SnackBar::current(anchor) : nullptr) {
        if (shown->property(kActionProperty).toString() == what)
            shown->dismiss();
    }
}

void showFailure(QPointer<QWidget> page, QPointer<QWidget> window, const std::exception_ptr& failure, QString what,
                 PageActionTask action, QPointer<QWidget> trigger)
{
    if (isTypedFailure(failure))
        qCWarning(lcPageAction).noquote() << what << "failed:" << describeError(failure);
    else
        reportUncaughtError(failure, what);
    QWidget* anchor = page ? page.data() : window.data();
    if (!anchor)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(anchor);
    const QString text = failureMessage(failure, l10n);
    if (!page || !action || !retryHelps(failure)) {
        SnackBar::show(anchor, text)->setProperty(kActionProperty, what);
        return;
    }
    // A picture too large fails again as it is: the same action asks for another.
    const QString again =
        kindOf(failure).shown == Error::Shown::pictureTooLarge ? l10n.actionChooseAnother() : l10n.actionTryAgain();
    // The retry belongs to the page: it goes with it.
    SnackBar* bar = SnackBar::show(anchor, text, again, [page, window, what, action, trigger] {
        if (page)
            spawn(runAction(page, window, what, action, trigger), what);
    });
    bar->setProperty(kActionProperty, what);
    QObject::connect(page.data(), &QObject::destroyed, bar, &SnackBar::dismiss);
}

}  // namespace

WordedFailure::WordedFailure(Words words, const std::exception_ptr& cause, Retry retry)
    : Error(describeError(cause).toStdString()), m_words(std::move(words)), m_retry(retry)
{
}

QString failureMessage(const std::exception_ptr& failure, const AppLocalizations& l10n)
{
    const FailureKind kind = kindOf(failure);
    if (kind.worded) {
        try {
            std::rethrow_exception(failure);
        } catch (const WordedFailure& worded) {
            return worded.words(l10n);
        }
    }
    switch (kind.shown) {
    case Error::Shown::notSaved:
        return l10n.actionNotSaved();
    case Error::Shown::inUse:
        return l10n.actionDataInUse();
    case Error::Shown::noSpace:
        return l10n.actionNoSpace();
    case Error::Shown::newerVersion:
        return l10n.actionNewerVersion();
    case Error::Shown::offline:
        return l10n.actionOffline();
    case Error::Shown::playback:
        return l10n.recitationLoadFailed();
    case Error::Shown::pictureTooLarge:
        return l10n.pictureTooLarge(localizedDigits(kMaxPicturePixels / 1'000'000, l10n.localeName()));
    case Error::Shown::failed:
        break;
    }
    return l10n.actionFailed();
}

bool isTypedFailure(const std::exception_ptr& failure)
{
    return kindOf(failure).typed;
}

void runPageAction(QWidget* page, QString what, PageActionTask action, QWidget* trigger, PageActionTask retry)
{
    QPointer<QWidget> window = page ? page->window() : nullptr;
    spawn(runAction(page, window, what, std::move(action), trigger, Retry::same, std::move(retry)), what);
}

bool isActionRunning(const QWidget* trigger)
{
    return TriggerHold::isHeld(trigger);
}

void runPageAction(QWidget* page, QString what, QCoro::Task<void> task)
{
    auto once = std::make_shared<std::optional<QCoro::Task<void>>>(std::move(task));
    QPointer<QWidget> window = page ? page->window() : nullptr;
    // Called once: the action is not retried.
    PageActionTask action = [once] {
        QCoro::Task<void> task = std::move(**once);
        return task;
    };
    spawn(runAction(page, window, what, std::move(action), nullptr, Retry::none), what);
}

void connectPageAction(QAbstractButton* button, QWidget* page, QString what, PageActionTask action,
                       WhileRunning whileRunning)
{
    QObject::connect(button, &QAbstractButton::clicked, page, [button, page, what, action, whileRunning] {
        runPageAction(page, what, action, whileRunning == WhileRunning::disabled ? button : nullptr);
    });
}

}  // namespace velu
