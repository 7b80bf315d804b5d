#pragma once

#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <functional>

class QVariantAnimation;

namespace velu {

// A row that the user drags towards the interface's start edge to delete it:
// behind the content lies a rounded panel in the error colour with the delete
// label and icon (on-primary) at the end side. Let go past 40 % of the width
// and the content slides out while the confirmation is asked; a yes hides the
// row and reports `dismissed`, anything else slides it back. A drag towards
// the end edge, or a mostly vertical one, is left to the content.
class SwipeToDelete : public QWidget {
    Q_OBJECT
public:
    using Confirm = std::function<QCoro::Task<bool>()>;

    SwipeToDelete(QWidget* content, const QString& label, Confirm confirm, QWidget* parent = nullptr);
    ~SwipeToDelete() override;

    static constexpr double kThreshold = 0.4;

    QWidget* content() const { return m_content; }
    void setLabel(const QString& label);
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    // The content's shift towards the start edge, in pixels (0 at rest).
    double offset() const { return m_offset; }
    bool isDismissed() const { return m_dismissed; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void dismissed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOffset(double offset);
    void settle(double to, std::function<void()> then = {});
    QCoro::Task<void> release();
    // +1 when the start edge is the left one.
    double towardsStart() const;

    QPointer<QWidget> m_content;
    QString m_label;
    Confirm m_confirm;
    QVariantAnimation* m_animation;
    double m_offset = 0;
    QPointF m_pressAt;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_asking = false;
    bool m_dismissed = false;
};

}  // namespace velu
