#pragma once

#include <QString>

namespace velu {

// Text that came from a server (pack titles, rows and footnotes, reciter
// names), made fit to show: C0 controls other than tab and line feed are
// dropped (they would show as boxes), and the directional embeddings,
// overrides and isolates it opens are closed at the end of each of its lines,
// so an unclosed override reaches nothing after it. For text shown as a
// paragraph of its own (a pack's row in its own label).
QString outsideText(const QString& text);

// outsideText with each line then isolated (FSI ... PDI): for outside text
// among the program's own ("<title>, version 2, ..."), whose order and
// direction it then cannot change, whatever it holds.
QString isolatedOutsideText(const QString& text);

}  // namespace velu
