#pragma once

#include "core/state/errors.h"

#include <QString>

#include <qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

class QAbstractButton;
class QWidget;

namespace velu {

class AppLocalizations;

// A failure the page words itself: what the person is told, from the catalogue,
// and whether "Try again" can help (it cannot when a facility failed for good).
// Its text is the cause's, for the log.
class WordedFailure : public Error {
public:
    using Words = std::function<QString(const AppLocalizations&)>;
    enum class Retry { helps, futile };

    WordedFailure(Words words, const std::exception_ptr& cause, Retry retry = Retry::helps);

    QString words(const AppLocalizations& l10n) const { return m_words(l10n); }
    bool retryHelps() const { return m_retry == Retry::helps; }

private:
    Words m_words;
    Retry m_retry;
};

// Makes the task of an action a person started; called again for a retry.
using PageActionTask = std::function<QCoro::Task<void>()>;

// An action's task whose answer the page does not look at.
template <class T>
QCoro::Task<void> ignoreAnswer(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Starts an action a person started on a page (a save, a delete, a switch, a
// setting) without waiting for it. While it runs, `trigger` (the control that
// started it, when given) is held, so a second tap cannot start it twice:
// disabled, or, while it has the focus, kept enabled so the focus stays on it
// and refusing a second start; it is usable again when the action ends,
// whichever way. A failure is shown
// where it happened, in the page's language: a snack bar on the window of
// `page` with the failure's message (failureMessage) and, while the page is
// still there, "Try again", which starts the action once more (not after a
// WordedFailure that says a retry cannot help). The page is
// left as it was, so a form keeps what was typed and chosen. A failure of no
// typed kind is also handed to reportUncaughtError under `what`. An action
// whose change is shown before it is written (a count, a size step) gives a
// `retry` that writes what is shown instead of changing it once more.
//
// Work nobody asked for (a prune, a re-plan, a chime) is not an action: it
// goes through spawn with a name that says "background".
void runPageAction(QWidget* page, QString what, PageActionTask action, QWidget* trigger = nullptr,
                   PageActionTask retry = {});
// Whether an action that `trigger` started still runs (and holds it).
bool isActionRunning(const QWidget* trigger);

// A one-off action (opening a picker, a sheet): its failure shows the same way,
// without "Try again", since the control that started it is still there.
void runPageAction(QWidget* page, QString what, QCoro::Task<void> task);

// Whether a button that starts an action can be tapped again while it runs: a
// save cannot (a second tap would save twice), a player's next or stop can
// (the last tap wins there).
enum class WhileRunning { disabled, enabled };

// Runs the action each time `button` is clicked, as runPageAction does on `page`.
void connectPageAction(QAbstractButton* button, QWidget* page, QString what, PageActionTask action,
                       WhileRunning whileRunning = WhileRunning::enabled);

// The message a page shows for a failure: a WordedFailure in its own words,
// any other Error as its shown() says (a StoreError as not saved, as data
// another program holds or as a full disk; HTTP failures as no connection;
// PlayerError as a recitation that did not load); anything else as a plain
// failure.
QString failureMessage(const std::exception_ptr& failure, const AppLocalizations& l10n);

// Whether the failure is of a kind failureMessage names (the rest are
// programming errors, reported as uncaught besides).
bool isTypedFailure(const std::exception_ptr& failure);

}  // namespace velu
