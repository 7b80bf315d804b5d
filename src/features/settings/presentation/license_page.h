#pragma once

#include "core/ui/modal_overlay.h"

namespace velu {

// The licence page: every licence the registry collects (the toolkit's and
// those registered at start-up), titled with the application's name. A page
// over the page that opened it, in the modal layer: it covers the whole
// window, what lies beneath takes neither focus nor keys, and its back button
// or Escape closes it, giving the focus back to what opened it.
class LicensePage : public ModalOverlay {
    Q_OBJECT
public:
    static LicensePage* show(QWidget* host);
    int entryCount() const { return m_entries; }
    // Whether a licence could not be read (the page then ends with an error line).
    bool failed() const { return m_failed; }

protected:
    void placePanel(qreal progress) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit LicensePage(QWidget* host);

    int m_entries = 0;
    bool m_failed = false;
};

}  // namespace velu
