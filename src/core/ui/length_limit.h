#pragma once

class QLineEdit;
class QWidget;

namespace velu {

class BoundedTextEdit;
class ThemedLabel;

// Keeps what a person types or pastes into `field` within `limit` code units
// (a paste is cut at the limit) and returns the line that says the limit,
// shown (and announced) while the text is at it, in the interface language
// whatever the field's own; the caller places the line below the field. Named
// "<field's name>-limit".
ThemedLabel* limitLength(QLineEdit* field, int limit);
ThemedLabel* limitLength(BoundedTextEdit* field, int limit);

}  // namespace velu
