#pragma once

#include <QAbstractButton>

namespace velu {

// A painted round button with the close glyph. `plain` (40 × 40) closes a card
// from its end: the glyph at 20 in `inkMuted`, a faint `ink` wash when pressed,
// hovered or focused. `onPicture` (28 × 28) sits over a picture: the glyph at
// 16 in `ink` on a nearly opaque `card` disc, `highlight` when pressed,
// hovered or focused. Its accessible name is the caller's (what it closes).
class CloseButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { plain, onPicture };

    explicit CloseButton(Look look, QWidget* parent = nullptr);
    ~CloseButton() override;

    Look look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

}  // namespace velu
