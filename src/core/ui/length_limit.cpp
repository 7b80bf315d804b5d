#include "core/ui/length_limit.h"

#include "core/text/text_limits.h"
#include "core/ui/accessible_role.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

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

// Shows the line while the text is at the limit, in the interface language of the moment.
void sayLimit(QWidget* field, ThemedLabel* line, qsizetype length, int limit)
{
    const bool at = length >= limit;
    if (at)
        line->setText(AppLocalizations::of(field).fieldLengthLimit(digitsOf(field, limit)));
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

ThemedLabel* limitLength(QPlainTextEdit* field, int limit)
{
    ThemedLabel* line = makeLimitLine(field);
    QObject::connect(field, &QPlainTextEdit::textChanged, line, [field, line, limit] {
        QTextDocument* document = field->document();
        // characterCount counts the closing paragraph separator.
        const int length = document->characterCount() - 1;
        if (length > limit) {
            const QString text = field->toPlainText();
            const int keep = int(cutToLength(text, limit).size());
            QTextCursor cursor(document);
            cursor.setPosition(keep);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            return;  // the removal changes the text again, and says the limit then
        }
        sayLimit(field, line, length, limit);
    });
    return line;
}

}  // namespace velu
