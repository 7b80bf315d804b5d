#include "core/ui/number_field.h"

#include "core/ui/themed_label.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace velu {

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
    title->setBuddy(field);
    column->addWidget(field);
    return {box, title, field};
}

}  // namespace velu
