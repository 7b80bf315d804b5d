#pragma once

#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace velu {

// A vertically scrolling list whose column has `padding` on every side; the
// scroll area carries `key` as its object name and its content `key`-content.
// `column` receives the layout.
QScrollArea* makeScrollList(QWidget* parent, const QString& key, int padding, QVBoxLayout** column);

}  // namespace velu
