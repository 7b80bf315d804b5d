#pragma once

#include <QMargins>
#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace velu {

// What shows under a scrolling content's rows.
enum class ScrollBackground {
    // The window's colour: the content is opaque, so scrolling moves its
    // pixels instead of painting the whole list again.
    window,
    // Nothing: what lies behind shows through (a card, the page's paper).
    seeThrough,
};

// A vertically scrolling area, without frame or sideways scrolling, over a
// `content` the caller built; it carries `key` as its object name.
QScrollArea* makeScrollArea(QWidget* parent, const QString& key, QWidget* content,
                            ScrollBackground background = ScrollBackground::window);

// A vertically scrolling list whose column has `padding` on every side (or
// `margins`) and no spacing; the scroll area carries `key` as its object name
// and its content `key`-content (neither is named for an empty key).
// `column` receives the layout; the content is in place before it fills.
QScrollArea* makeScrollList(QWidget* parent, const QString& key, int padding, QVBoxLayout** column);
QScrollArea* makeScrollList(QWidget* parent, const QString& key, const QMargins& margins, QVBoxLayout** column,
                            ScrollBackground background = ScrollBackground::window);

// A sideways strip (chips in a row) brings the control that takes the focus
// inside it fully into view, `margin` from the edges, in either direction
// of the interface (Qt's own scroll on Tab goes the mirror way right to left).
void revealFocusInStrip(QScrollArea* strip, int margin = 16);

}  // namespace velu
