/*
 * Runs a stored-setting task in the background, turning a failed write into a snack bar and
 * whatever else it throws into a reported error.
 */
#include "core/ui/setting_change.h"

#include "core/prefs/stored_value.h"
#include "core/state/errors.h"
#include "core/state/providers.h"
#include "core/ui/snack_bar.h"
#include "l10n/gen/app_localizations.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>

namespace velu {
namespace {

Q_LOGGING_CATEGORY(lcSettingChange, "velu.prefs")

QCoro::Task<void> run(QPointer<QWidget> where, QPointer<QWidget> window, QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const PreferenceWriteError& e) {
        qCWarning(lcSettingChange) << what << ":" << e.what();
        // `where` may be deleted during the wait, which nulls its QPointer; with the window gone
        // too, only the log line remains.
        QWidget* anchor = where ? where.data() : window.data();
        if (anchor)
            SnackBar::show(anchor, AppLocalizations::of(anchor).settingNotSaved());
    } catch (...) {
        reportUncaughtError(std::current_exception(), what);
    }
}

}  // namespace

void spawnSettingChange(QWidget* where, QCoro::Task<void> task, QString what)
{
    // Taken now, because a deleted `where` can no longer be asked for its window.
    QPointer<QWidget> window = where ? where->window() : nullptr;
    spawn(run(where, window, std::move(task), what), what);
}

}  // namespace velu
