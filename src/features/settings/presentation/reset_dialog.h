#pragma once

#include "core/ui/modal_overlay.h"

#include <QCoro/QCoroTask>

class QCheckBox;
class QPushButton;
class QScrollArea;

namespace velu {

// The confirmation before the erase. The erase button is enabled only while
// "I understand" is ticked; the flag starts unticked on every opening.
class ResetDialog : public ModalOverlay {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;

    // True only for the erase button; cancel, Escape and a tap outside give false.
    static QCoro::Task<bool> ask(QWidget* host);
    static ResetDialog* open(QWidget* host);

protected:
    void placePanel(qreal progress) override;
    void changeEvent(QEvent* event) override;

private:
    explicit ResetDialog(QWidget* host);
    void styleConfirm();

    bool m_understood = false;
    QCheckBox* m_understand = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_confirm = nullptr;
};

}  // namespace velu
