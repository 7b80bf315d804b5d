#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace velu {

// A field for a whole number, named `key`, with `label` as its placeholder
// and accessible name; it asks for the digits keyboard. The caller checks
// what is typed.
QLineEdit* makeNumberField(const QString& key, const QString& label, QWidget* parent);

}  // namespace velu
