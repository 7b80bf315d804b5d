#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QVariantAnimation;

namespace velu {

// The modal layer of the bottom sheet and the themed dialog: it covers the
// host's window with a scrim, blocks input to what lies below, closes on
// Escape (and on a tap on the scrim when dismissible) and deletes itself once
// closed. The panel is a QFrame of the theme's "sheet" or "dialog" role.
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    ~ModalOverlay() override;

    QFrame* panel() const { return m_panel; }
    bool isDismissible() const { return m_dismissible; }
    void setDismissible(bool on) { m_dismissible = on; }

    // Closes with `result` (−1: dismissed); emits finished once, also (with −1)
    // when the overlay is destroyed with its window before an answer.
    void finish(int result);

Q_SIGNALS:
    void finished(int result);

protected:
    ModalOverlay(QWidget* host, const char* panelRole);
    // Places the panel for the overlay's size and the entry progress (0..1).
    virtual void placePanel(qreal progress) = 0;
    void open();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    qreal progress() const { return m_progress; }
    // A dialog's placing: the panel centred at its height for the width
    // min(maxWidth, overlay − 48), at most the overlay's height − 48, grown
    // from 92 % of that size as `progress` goes to 1.
    void placeCentred(qreal progress, int maxWidth);

private:
    QFrame* m_panel;
    QPointer<QWidget> m_previousFocus;
    QPointer<QVariantAnimation> m_animation;
    qreal m_progress = 0;
    bool m_dismissible = true;
    bool m_finished = false;
};

}  // namespace velu
