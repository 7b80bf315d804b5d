#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace velu::test {

// Whether `w` shows whole inside `viewport`.
bool shownWhole(const QWidget* viewport, const QWidget* w);

// Presses End, Page Up twice, Home and Page Down twice at the focus (a row of
// the list whose rows are `content`'s Tab stops, shown in `viewport`) and
// names every fault: the focus left the list or rests on a row not shown
// whole, it is not the last row shown after End and Page Up or the first
// after Home and Page Down, a text field (a filter) aside (when the list
// moved: at its end already, the focus stays), or the list (`position` is its scroll position) moved again
// afterwards.
QStringList listKeyFaults(const QWidget* viewport, const QWidget* content, const std::function<qreal()>& position);

}  // namespace velu::test
