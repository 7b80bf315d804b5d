#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QMenu;
class QWidget;

namespace velu::test {

// One run of text as a widget's paint event hands it to the paint engine:
// its characters in logical order and the box it covers, in the widget's
// coordinates (advance across, glyph ink up and down).
struct TextRun {
    QString text;
    QRectF box;
    qreal baseline = 0;
    QRectF clip;  // the painter's clip when it held one, else null
    QRectF ink;   // the glyphs' ink, when `clip` is set
};

// Runs the layouts asked for under `root`'s window, and those they ask for in
// turn, until nothing moves: checks of geometry read settled boxes.
void settleLayouts(QWidget* root);

// The text runs `widget` paints itself, without its children.
QList<TextRun> paintedRuns(QWidget* widget);

// What a reader would find wrong with the texts under `root` (every visible
// widget that paints text, itself included), one line per fault naming the
// widget and its text:
// - "order": a text with Arabic letters (honorific signs as "ﷺ" aside) whose
//   first logical run does not stand at the right end of its first line, or a
//   text of Latin letters only whose first run does not stand at the left end;
// - "elided": an ellipsis painted that the widget's text does not hold (but
//   for a label set to elide outside text, as a user's zikr name);
// - "clipped": a run reaching past the widget's own box or past an
//   ancestor's (scrolling viewports clip only along an axis they do not scroll),
//   or glyph ink cut across by the painter's own clip.
// The layouts are settled first (settleLayouts).
QStringList textFaults(QWidget* root);

// What a reader would find wrong with an open menu: it runs past `window`'s
// edge, or an entry's text does not stand right after its icon in the
// menu's reading direction (more than 16 px away, or on the wrong side).
QStringList menuFaults(QMenu* menu, QWidget* window);

}  // namespace velu::test
