#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>

class QFrame;
class QVariantAnimation;

namespace velu {

// The modal layer of every sheet and dialog: it covers the host's window
// with a scrim and makes what lies below inert: no click, key or focus
// reaches it. It opens with the focus on its first control, the chosen one of
// a single choice (or the widget named by setInitialFocus), keeps Tab and Shift+Tab cycling inside, closes
// on Escape from anywhere in it (and on a tap on the scrim when dismissible),
// gives the focus back to what had it when it opened and deletes itself once
// closed. Assistive technology reads it as a modal dialog named by its title.
// The panel is a QFrame of the theme's "sheet" or "dialog" role. Overlays
// opened over one another stack: only the topmost of a window takes input.
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    ~ModalOverlay() override;

    QFrame* panel() const { return m_panel; }

    // The name assistive technology gives the dialog (its title); without
    // one, the panel's accessible name.
    QString title() const;
    void setTitle(const QString& title);
    // The widget that takes the focus when it opens; none: the checked option
    // of a single choice in the panel, else its first Tab stop, else the panel.
    void setInitialFocus(QWidget* widget) { m_initialFocus = widget; }
    QWidget* initialFocus() const;

    // Closes with `result` (−1: dismissed); emits finished once, also (with −1)
    // when the overlay is destroyed with its window before an answer. That
    // window may be half destroyed then: a −1 handler touches nothing of it.
    void finish(int result);

    // The open overlay that takes the input of `window` (the topmost), or none.
    static ModalOverlay* topmostIn(const QWidget* window);

Q_SIGNALS:
    void finished(int result);

protected:
    ModalOverlay(QWidget* host, const char* panelRole, QAccessible::Role role = QAccessible::Dialog);
    // Places the panel for the overlay's size and the entry progress (0..1).
    virtual void placePanel(qreal progress) = 0;
    // Shows it with the entry animation and moves the focus into it.
    void open();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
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
    friend class ModalOverlayAccessible;
    void leaveStack();
    void restoreFocus();

    QFrame* m_panel;
    QAccessible::Role m_role;
    QString m_title;
    // What had the focus, then its ancestors: the focus goes back to the first
    // of them still shown.
    QList<QPointer<QWidget>> m_previousFocus;
    QString m_openerName;  // to find the opener's replacement by
    QPointer<QWidget> m_initialFocus;
    QPointer<QVariantAnimation> m_animation;
    qreal m_progress = 0;
    bool m_finished = false;
};

}  // namespace velu
