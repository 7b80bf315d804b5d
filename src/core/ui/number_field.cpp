#include "core/ui/number_field.h"

#include "core/text/typed_digits.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/themed_label.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace velu {
namespace {

// Rewrites the digits as the field takes them in: Qt runs a validator on
// every edit and every setText, and keeps the text it leaves. It refuses
// nothing.
class InterfaceDigits : public QValidator {
public:
    explicit InterfaceDigits(QLineEdit* field) : QValidator(field), m_field(field) { field->installEventFilter(this); }

    State validate(QString& input, int&) const override
    {
        // One digit for one: the cursor stays where it was.
        input = toLanguageDigits(input, interfaceLanguageOf(m_field));
        return Acceptable;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field && event->type() == QEvent::LocaleChange) {
            const QString shown = toLanguageDigits(m_field->text(), interfaceLanguageOf(m_field));
            if (shown != m_field->text()) {
                const int cursor = m_field->cursorPosition();
                m_field->setText(shown);
                m_field->setCursorPosition(cursor);
            }
        }
        return QValidator::eventFilter(watched, event);
    }

private:
    QLineEdit* m_field;
};

}  // namespace

void useInterfaceDigits(QLineEdit* field)
{
    field->setValidator(new InterfaceDigits(field));
}

NumberField makeNumberField(const QString& key, const QString& label, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* title = new ThemedLabel(label, TextStyle::labelMedium, PaletteRole::inkMuted, box);
    title->setObjectName(key + QStringLiteral("-label"));
    column->addWidget(title);
    auto* field = new QLineEdit(box);
    field->setObjectName(key);
    field->setAccessibleName(label);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    useInterfaceDigits(field);
    title->setBuddy(field);
    column->addWidget(field);
    return {box, title, field};
}

}  // namespace velu
