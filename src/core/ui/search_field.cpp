/*
 * Fits a plain QLineEdit out for searching by way of the actions and buttons Qt keeps inside it.
 */
#include "core/ui/search_field.h"

#include "core/ui/decorative.h"
#include "core/ui/icons.h"
#include "l10n/gen/app_localizations.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

namespace velu {

void addSearchIcon(QLineEdit* field, const QColor& colour)
{
    QAction* icon = field->addAction(iconOf(icons::search, 20, colour), QLineEdit::LeadingPosition);
    // addAction() returns the action, not the button Qt makes for it, so the button is found by
    // its default action.
    for (QToolButton* button : field->findChildren<QToolButton*>()) {
        if (button->defaultAction() == icon)
            markDecorative(button);
    }
}

// The clear button must be enabled before this call, or it is not renamed.
void nameSearchField(QLineEdit* field, const QString& name)
{
    field->setPlaceholderText(name);
    field->setAccessibleName(name);
    // Qt's own name for the action of its clear button.
    if (auto* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(AppLocalizations::of(field).kitClearField());
}

}  // namespace velu
