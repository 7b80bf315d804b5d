/*
 * Builds the panel that stands in for content that failed to load. The message and the retry
 * button are made first and passed to the EmptyState constructor, which the panel relies on for
 * layout. Each show event then queues an announcement of the message for the next turn of the
 * event loop.
 */
#include "core/ui/load_failure_state.h"

#include "core/state/errors.h"
#include "core/ui/accessible_role.h"
#include "core/ui/icons.h"
#include "core/ui/page_action.h"
#include "l10n/gen/app_localizations.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace velu {
namespace {

// Called while the base class's arguments are still being built, so the language is looked up
// through `parent`; the panel itself cannot be asked yet.
EmptyState::Options failureOptions(std::function<void()> retry, QWidget* parent, bool withoutScroll)
{
    const AppLocalizations& l10n = AppLocalizations::of(parent);
    auto* again = new QPushButton(l10n.actionTryAgain());
    again->setObjectName(QStringLiteral("loadFailureRetry"));
    again->setProperty("veluRole", QStringLiteral("filled"));
    again->setCursor(Qt::PointingHandCursor);
    // The lambda owns the callback and lives as long as the button's connection. With an empty
    // callback a click does nothing.
    QObject::connect(again, &QPushButton::clicked, again, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    EmptyState::Options options;
    options.icon = icons::refresh;
    options.action = again;
    options.withoutScroll = withoutScroll;
    return options;
}

}  // namespace

QString loadFailureMessage(const std::exception_ptr& error, const AppLocalizations& l10n)
{
    switch (storeFailureCause(error)) {
    case StoreError::Cause::inUse:
    case StoreError::Cause::noSpace:
    case StoreError::Cause::newerVersion:
        return failureMessage(error, l10n);
    case StoreError::Cause::other:
        break;
    }
    return l10n.loadFailedMessage();
}

LoadFailureState::LoadFailureState(const std::exception_ptr& error, std::function<void()> retry, QWidget* parent,
                                   bool withoutScroll)
    : EmptyState(AppLocalizations::of(parent).loadFailedTitle(),
                 loadFailureMessage(error, AppLocalizations::of(parent)),
                 failureOptions(std::move(retry), parent, withoutScroll), parent)
{
    setObjectName(QStringLiteral("loadFailure"));
}

void LoadFailureState::showEvent(QShowEvent* event)
{
    EmptyState::showEvent(event);
    // Once it is laid out and shown: a reader reads a line that shows.
    QTimer::singleShot(0, this, [this] {
        // Destroying the panel cancels the queued call, and a panel hidden again before it runs
        // announces nothing.
        if (auto* message = findChild<QLabel*>(QStringLiteral("emptyStateMessage")); message && isVisible())
            announceAlert(message);
    });
}

}  // namespace velu
