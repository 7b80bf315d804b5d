#include "core/ui/number_field.h"

#include <QLineEdit>

namespace velu {

QLineEdit* makeNumberField(const QString& key, const QString& label, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(key);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

}  // namespace velu
