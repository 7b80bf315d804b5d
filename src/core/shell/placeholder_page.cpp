/*
 * Shows the route parameters as one line of text under the page title. The constructor creates the
 * label and then calls retranslate, which fills it.
 */
#include "core/shell/placeholder_page.h"

#include "core/text/digits.h"
#include "l10n/gen/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velu {

PlaceholderPage::PlaceholderPage(QString route, Title title, RouteArgs args, QWidget* parent)
    : PageFrame(std::move(title), parent), m_route(std::move(route)), m_args(std::move(args))
{
    m_argsLabel = new QLabel(this);
    m_argsLabel->setObjectName(QStringLiteral("argsLabel"));
    m_argsLabel->setVisible(!m_args.isEmpty());
    bodyLayout()->addWidget(m_argsLabel);
    bodyLayout()->addStretch(1);
    retranslate();
}

PlaceholderPage::~PlaceholderPage() = default;

void PlaceholderPage::retranslate()
{
    PageFrame::retranslate();
    // The label is null until the constructor creates it; an earlier call ends here.
    if (!m_argsLabel)
        return;
    const QString language = AppLocalizations::of(this).localeName();
    QStringList parts;
    for (const auto& [name, value] : m_args.values()) {
        // Integers take the language's digits, strings stay as they are: 2 and "abc" give "2 ·
        // abc" in Latin digits.
        if (const auto* n = std::get_if<std::int64_t>(&value))
            parts << localizedDigits(*n, language);
        else
            parts << std::get<QString>(value);
    }
    m_argsLabel->setText(parts.join(QStringLiteral(" · ")));
}

}  // namespace velu
