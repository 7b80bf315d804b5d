#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace velu {

// A field for a whole number, named `key`, under its label (`key`-label),
// which stays above the field once it holds a number; the label is also the
// field's accessible name. It asks for the digits keyboard and shows its
// digits in the interface's (useInterfaceDigits). The caller checks what is
// typed.
struct NumberField {
    QWidget* box;  // the label over the field
    QLabel* label;
    QLineEdit* field;
};
NumberField makeNumberField(const QString& key, const QString& label, QWidget* parent);

// Makes `field` show every digit typed or set in the digits of the interface
// language at its place ("112" typed in Arabic reads "١١٢"), also after a
// language change.
void useInterfaceDigits(QLineEdit* field);

}  // namespace velu
