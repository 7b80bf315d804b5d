#include "core/ui/length_limit.h"

#include "core/ui/accessible_role.h"
#include "core/ui/bounded_text_edit.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QLineEdit>

namespace velu {
namespace {

ThemedLabel* makeLimitLine(QWidget* field)
{
    auto* line = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::error, field->parentWidget());
    line->setObjectName(field->objectName() + QStringLiteral("-limit"));
    line->setWordWrap(true);
    line->hide();
    return line;
}

// Shows the line while the text is at the limit, in the interface language of
// the moment: the page's, read at the line, never the field's own (an Arabic
// text's field is set to Arabic whatever the interface).
void sayLimit(QWidget* field, ThemedLabel* line, qsizetype length, int limit)
{
    const bool at = length >= limit;
    if (at)
        line->setText(AppLocalizations::of(line).fieldLengthLimit(digitsOf(line, limit)));
    if (at == !line->isHidden())
        return;
    line->setVisible(at);
    field->setAccessibleDescription(at ? line->text() : QString());
    if (at)
        announceAlert(line);
}

}  // namespace

ThemedLabel* limitLength(QLineEdit* field, int limit)
{
    // The field itself cuts a longer paste at the limit.
    field->setMaxLength(limit);
    ThemedLabel* line = makeLimitLine(field);
    QObject::connect(field, &QLineEdit::textChanged, line,
                     [field, line, limit](const QString& text) { sayLimit(field, line, text.size(), limit); });
    return line;
}

ThemedLabel* limitLength(BoundedTextEdit* field, int limit)
{
    field->setMaxLength(limit);
    ThemedLabel* line = makeLimitLine(field);
    QObject::connect(field, &QPlainTextEdit::textChanged, line, [field, line, limit] {
        // Beyond the bound only until the field's own cut, which says the limit then.
        if (field->length() <= limit)
            sayLimit(field, line, field->length(), limit);
    });
    return line;
}

}  // namespace velu
