/*
 * Switches one widget between a spinner, a failure panel and being hidden, as setStatus receives
 * each new status. Focus steers the order of steps: the next part is shown and focused before the
 * old one is hidden. When data arrives while the focus is inside, clearing waits for passFocusOn
 * on the next event loop turn, and `m_passing` marks that wait. A new loading or failed status
 * resets the flag, which turns the queued call into a no-op.
 */
#include "core/ui/load_state.h"

#include "core/ui/busy_spinner.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/load_failure_state.h"
#include "l10n/gen/app_localizations.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velu {
namespace {

bool holds(const QWidget* part, const QWidget* focus)
{
    return part && focus && (part == focus || part->isAncestorOf(focus));
}

}  // namespace

LoadState::LoadState(std::function<void()> retry, QWidget* parent) : QWidget(parent), m_retry(std::move(retry))
{
    setObjectName(QStringLiteral("loadState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    auto* row = new QHBoxLayout(m_loading);
    row->setContentsMargins(24, 24, 24, 24);
    auto* spinner = new BusySpinner(32, 3, 0, m_loading);
    row->addWidget(spinner, 0, Qt::AlignCenter);
    m_loading->setAccessibleName(AppLocalizations::of(parent).kitLoading());
    column->addWidget(m_loading);
    m_loading->hide();
    hide();
}

LoadState::~LoadState() = default;

void LoadState::setFocusTargets(QWidget* loaded, QWidget* page)
{
    m_loaded = loaded;
    m_page = page;
}

bool LoadState::isLoadingShown() const
{
    // isHidden tells whether a widget was hidden itself, so the answer holds even while the
    // surrounding page is not on screen.
    return !isHidden() && !m_loading->isHidden();
}

bool LoadState::isFailureShown() const
{
    return !isHidden() && m_failure && !m_failure->isHidden();
}

void LoadState::setStatus(const LoadStatus& status)
{
    m_error = status.error;
    QWidget* focus = QApplication::focusWidget();
    const bool focused = holds(this, focus);
    if (status.error) {
        m_passing = false;
        showFailure(status.error);
        return;
    }
    if (status.loading) {
        m_passing = false;
        setVisible(true);
        m_loading->show();
        // Retried from "Try again": the focus waits on the loading state.
        if (focused)
            m_loading->setFocus(Qt::OtherFocusReason);
        if (m_failure) {
            m_failure->hide();
            // Deletion is deferred because this can run inside the button's own click, through the
            // retry callback. With the pointer cleared, a repeated failure gets a new panel,
            // announced again even if its words are the same.
            m_failure->deleteLater();
            m_failure = nullptr;
        }
        return;
    }
    if (focused) {
        // Handed on once what loaded is laid out, which the page does after this.
        if (!m_passing) {
            // A second loaded status before the timer fires queues no second call.
            m_passing = true;
            QTimer::singleShot(0, this, [this] { passFocusOn(); });
        }
        return;
    }
    clear();
}

void LoadState::clear()
{
    m_passing = false;
    m_loading->hide();
    if (m_failure) {
        m_failure->hide();
        m_failure->deleteLater();
        m_failure = nullptr;
    }
    hide();
}

void LoadState::passFocusOn()
{
    if (!m_passing)
        return;
    m_passing = false;
    const QWidget* focus = QApplication::focusWidget();
    // The focus may have moved elsewhere during the wait; then it is left where it is.
    if (holds(this, focus)) {
        // Out of this part before it goes, so no focus is lost on the way.
        const auto target = [this](QWidget* root) {
            if (!root || !root->isVisible())
                return false;
            for (QWidget* stop : tabStops(root)) {
                // A root may contain this widget, so its own stops are skipped: they are about to
                // be hidden.
                if (!holds(this, stop)) {
                    stop->setFocus(Qt::OtherFocusReason);
                    return true;
                }
            }
            return false;
        };
        if (!target(m_loaded) && !target(m_page))
            target(window());
    }
    clear();
}

void LoadState::showFailure(const std::exception_ptr& error)
{
    const QString words = loadFailureMessage(error, AppLocalizations::of(this));
    const bool focused = holds(this, QApplication::focusWidget());
    setVisible(true);
    // The same words reported twice in a row keep the panel, and with it the focus and no repeated
    // announcement.
    if (!m_failure || words != m_failureWords) {
        QPointer<LoadFailureState> old = m_failure;
        // `m_retry` is copied, not moved, since each later panel needs it too.
        m_failure = new LoadFailureState(error, m_retry, this);
        m_failureWords = words;
        layout()->addWidget(m_failure);
        m_failure->show();
        if (focused) {
            if (auto* again = m_failure->findChild<QPushButton*>(QStringLiteral("loadFailureRetry")))
                again->setFocus(Qt::OtherFocusReason);
        }
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    m_loading->hide();
}

void LoadState::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange && event->type() != QEvent::LocaleChange)
        return;
    m_loading->setAccessibleName(AppLocalizations::of(this).kitLoading());
    // The failure's words are the language's: made again in it.
    if (m_failure && m_error)
        showFailure(m_error);
}

}  // namespace velu
