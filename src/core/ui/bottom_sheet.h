#pragma once

#include "core/ui/modal_overlay.h"

class QScrollArea;

namespace velu {

// How tall a bottom sheet stands, as shares of the window's height.
struct SheetHeights {
    // It opens as tall as its content, at most this.
    qreal initial = 0.9;
    // Dragging its handle up grows it to its content's height, at most this.
    qreal maximum = 0.9;
    // Opens at `initial` and grows to `maximum` whatever its content's height.
    bool fill = false;
};

// A modal bottom sheet inside the window: `card` panel with top corners of
// radius 24, a drag handle and a scrolling body around the caller's content,
// at most 640 wide, rising from the bottom edge. Dragging the handle up grows
// it to its maximum height; dragging it down by a third of its height (at
// least 96) closes it. A tap on the scrim or Escape dismisses it.
class BottomSheet : public ModalOverlay {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;

    // Shows `content` (taken over) in a sheet over `host`'s window, named
    // `title` for assistive technology. The sheet deletes itself when closed;
    // finished(−1) reports a dismissal.
    static BottomSheet* show(QWidget* host, QWidget* content, const QString& title = {}, SheetHeights heights = {});

    QWidget* content() const { return m_content; }
    QScrollArea* body() const { return m_body; }
    QWidget* handle() const { return m_handle; }
    SheetHeights heights() const { return m_heights; }
    // Whether a drag up has grown it to its maximum.
    bool isExpanded() const { return m_expanded; }
    // Closes with a result the caller defines (finished(result)).
    void close(int result = 0) { finish(result); }

    // The handle's drag, in global coordinates (the handle calls them).
    void beginDrag(int globalY);
    void dragTo(int globalY);
    void endDrag(int globalY);

protected:
    void placePanel(qreal progress) override;
    // Follows the content: a sheet whose content grows or shrinks (data that
    // arrives, an error line that appears) is placed again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BottomSheet(QWidget* host, QWidget* content, const QString& title, SheetHeights heights);
    // The panel's height for its content at `width`, without a cap.
    int naturalHeight(int width) const;
    // The most it may stand: its maximum share, or less for a short content.
    int tallest(int width) const;
    int restingHeight(int width) const;
    void updateBodyFocus();

    QWidget* m_content;
    QScrollArea* m_body;
    QWidget* m_handle;
    SheetHeights m_heights;
    bool m_expanded = false;
    bool m_dragging = false;
    int m_dragStartY = 0;
    int m_dragStartHeight = 0;
    int m_dragHeight = 0;
};

}  // namespace velu
