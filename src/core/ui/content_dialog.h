#pragma once

#include "core/ui/modal_overlay.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QStringList>

class QBoxLayout;
class QPushButton;
class QScrollArea;

namespace velu {

// A modal dialog inside the window around a content of the caller's: `card`
// panel with radius 24, a title (headlineSmall), the content (scrolling when
// the window is too low for it) and buttons at the trailing end, the last one
// filled. The buttons only report clicked; the caller decides when to finish.
// Takes the locale and direction of `host`, since it lies on the window.
class ContentDialog : public ModalOverlay {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;

    ContentDialog(QWidget* host, const QString& title, QWidget* content, const QStringList& buttons);
    ~ContentDialog() override;

    // Shows it (with the entry animation) and gives the focus to the widget
    // named by setInitialFocus, else to its first control.
    void present();
    QWidget* content() const { return m_content; }
    QPushButton* button(int index) const { return m_buttons.value(index); }
    // The width the content is laid out at, at most kMaxWidth − 48.
    int contentWidth() const;

protected:
    void placePanel(qreal progress) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_content;
    QScrollArea* m_scroll;
    QList<QPushButton*> m_buttons;
};

// Adds a dialog's button row to `column` (the layout of its panel): text
// buttons at the trailing end, the last one filled, named `namePrefix`
// followed by their index. Returns them in order.
QList<QPushButton*> addDialogButtons(QBoxLayout* column, const QStringList& labels, const QString& namePrefix);

// Completes with the overlay's answer (finished), or −1 when it goes without
// one. The overlay must be open.
QCoro::Task<int> answerOf(ModalOverlay* overlay);

}  // namespace velu
