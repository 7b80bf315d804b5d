#pragma once

#include "core/ui/modal_overlay.h"

namespace velu {

// A modal bottom sheet inside the window: `card` panel with top corners of
// radius 24 and a drag handle, at most 640 wide and 90% of the window high,
// rising from the bottom edge. A tap on the scrim or Escape dismisses it.
class BottomSheet : public ModalOverlay {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;

    // Shows `content` (taken over) in a sheet over `host`'s window. The sheet
    // deletes itself when closed; finished(−1) reports a dismissal.
    static BottomSheet* show(QWidget* host, QWidget* content);

    QWidget* content() const { return m_content; }
    // Closes with a result the caller defines (finished(result)).
    void close(int result = 0) { finish(result); }

protected:
    void placePanel(qreal progress) override;
    // Follows the content: a sheet whose content grows or shrinks (data that
    // arrives, an error line that appears) is placed again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BottomSheet(QWidget* host, QWidget* content);
    QWidget* m_content;
};

}  // namespace velu
