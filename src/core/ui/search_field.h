#pragma once

class QColor;
class QLineEdit;
class QString;

namespace velu {

// The magnifier at the start of a search field. It only shows what the field
// is for, so assistive technology passes over it.
void addSearchIcon(QLineEdit* field, const QColor& colour);

// Names a search field for assistive technology in the interface language:
// the field by what it searches (its placeholder too), and the clear button
// Qt adds to it (setClearButtonEnabled) by "Clear".
void nameSearchField(QLineEdit* field, const QString& name);

}  // namespace velu
