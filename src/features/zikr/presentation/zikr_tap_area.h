#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <functional>

namespace velu {

class TasbihRing;
class ThemedLabel;
class ZikrCounterFace;

// The area of the counting screen that counts ("zikr-tap"): every press inside
// it is one tap, a quick second press too, and Space or Enter from the
// keyboard. Shows the tasbih ring ("zikrRing") around the counter face over
// the lattice, and the hint below ("zikrTapHint"). A button for assistive
// technology, named by the count and the hint; the focus ring shows only when
// the keyboard brought the focus.
class ZikrTapArea : public QAbstractButton {
    Q_OBJECT
public:
    explicit ZikrTapArea(std::function<void()> onTap, QWidget* parent = nullptr);
    ~ZikrTapArea() override;

    TasbihRing* ring() const { return m_ring; }
    ZikrCounterFace* counter() const { return m_counter; }
    ThemedLabel* hint() const { return m_hint; }

    // The name carries the count, so a screen reader announces every tap
    // (as "4 of 33, Tap anywhere here to count"); once complete, the label.
    void setHint(const QString& hint, bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void elideHint();

    std::function<void()> m_onTap;
    TasbihRing* m_ring;
    ZikrCounterFace* m_counter;
    ThemedLabel* m_hint;
    QString m_fullHint;
    bool m_hintShown = true;
    QPixmap m_pattern;
    QColor m_patternColour;
};

}  // namespace velu
