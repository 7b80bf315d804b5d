#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPainterPath>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace velu {

// The rounded card: a `card` fill (or the given colour), a 1 px `line` border,
// corner radius 24 and, when the shadow flag is on, the soft shadow. The
// shadow lies outside the card, so the card paints it onto its parent, under
// every sibling, from the cached blurred patch. With a
// tap action the whole card is one focusable accessible button with an ink
// splash; without one it is a plain, untappable container.
class SoftCard : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 24;

    explicit SoftCard(QWidget* child, bool shadow, QWidget* parent = nullptr);
    ~SoftCard() override;

    // Takes ownership of `child` (the previous one is deleted).
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    void setPadding(const QMargins& padding);
    QMargins padding() const { return m_padding; }
    // None makes the card untappable.
    void setTapAction(std::function<void()> action);
    bool isTappable() const { return bool(m_tap); }
    // A further action by name for assistive technology (beside the press of a
    // tappable card), also offered in the card's context menu.
    void addNamedAction(const QString& name, std::function<void()> action);
    QStringList namedActions() const;
    // Runs the named action; false when there is none of that name.
    bool triggerNamedAction(const QString& name);
    // None follows the palette's card colour.
    void setFill(std::optional<QColor> fill);

    // The card's box: the whole widget.
    QRectF boxRect() const;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    void startSplash(const QPointF& at);
    void activate();

    QPointer<QWidget> m_child;
    bool m_shadow;
    QMargins m_padding{16, 16, 16, 16};
    std::function<void()> m_tap;
    QList<QPair<QString, std::function<void()>>> m_named;
    std::optional<QColor> m_fill;
    void watchParent();

    bool m_pressed = false;
    QPointer<QWidget> m_watched;
    QPointF m_splashCentre;
    qreal m_splash = 0;  // 0..1 of the splash's growth
    QPointer<QVariantAnimation> m_splashAnimation;
};

// The rounded box of the nearest SoftCard around `widget`, in `widget`'s
// coordinates, for clipping fills that reach the card's corners (a pressed
// row at the top of a card). Empty when no card holds the widget.
QPainterPath enclosingCardShape(const QWidget* widget);

}  // namespace velu
