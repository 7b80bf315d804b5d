/*
 * Hands a URL to the platform's link opener and, when that reports failure, offers the address for
 * copying in a snack bar. With a null anchor there is nowhere to show it, so a failure then passes
 * silently.
 */
#include "features/settings/presentation/open_link.h"

#include "core/platform/link_opener.h"
#include "core/state/state.h"
#include "core/text/outside_text.h"
#include "core/ui/snack_bar.h"
#include "l10n/gen/app_localizations.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace velu {

QString linkAddress(const QUrl& url)
{
    // For a mailto URL, path() leaves out both the scheme and a "?subject=" part.
    return url.scheme() == QLatin1String("mailto") ? url.path() : url.toString();
}

void openLink(Scope& scope, QWidget* anchor, const QUrl& url)
{
    if (scope.read(linkOpenerProvider)->open(url) || !anchor)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(anchor);
    const QString address = linkAddress(url);
    // Isolated: a Latin address inside a right-to-left sentence keeps its order.
    SnackBar::show(anchor, l10n.linkNotOpened(isolatedOutsideText(address)), l10n.linkCopyAddress(),
                   [anchor = QPointer<QWidget>(anchor), address] {
                       QGuiApplication::clipboard()->setText(address);
                       // The button may be pressed after the anchor is gone; the copy is still
                       // made, only its confirmation is dropped.
                       if (anchor)
                           SnackBar::show(anchor, AppLocalizations::of(anchor).linkCopied());
                   });
}

}  // namespace velu
