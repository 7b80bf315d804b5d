/*
 * Builds a page with no content but its title, handed to the base as a catalogue message.
 */
#include "core/shell/not_found_page.h"

#include "l10n/gen/app_localizations.h"

#include <QVBoxLayout>

namespace velu {

NotFoundPage::NotFoundPage(QWidget* parent) : PageFrame(Title(&AppLocalizations::pageNotFound), parent)
{
    setObjectName(QStringLiteral("notFoundPage"));
    bodyLayout()->addStretch(1);
}

NotFoundPage::~NotFoundPage() = default;

}  // namespace velu
