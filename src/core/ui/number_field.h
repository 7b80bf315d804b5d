#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace velu {

// A field for a whole number, named `key`, under its label (`key`-label),
// which stays above the field once it holds a number; the label is also the
// field's accessible name. It asks for the digits keyboard. The caller checks
// what is typed.
struct NumberField {
    QWidget* box;  // the label over the field
    QLabel* label;
    QLineEdit* field;
};
NumberField makeNumberField(const QString& key, const QString& label, QWidget* parent);

}  // namespace velu
