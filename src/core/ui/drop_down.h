#pragma once

#include <QComboBox>

namespace velu {

// The kit's drop-down field: a QComboBox (items, current index and the
// activated signals as Qt's) drawn as a text field (`card` fill, `line`
// border, radius 16) with the current item at the start edge and an arrow at
// the end edge. Its list opens as an overlay on the window, as wide as the
// field, tall enough for every item (scrolling only when the window is
// shorter), mirrored with the screen, the current item highlighted. Its items
// are a single choice: the list opens on the current one, the arrows, Home and
// End move between them and Space or Return chooses; the arrows on the closed
// field open the list.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    explicit DropDown(QWidget* parent = nullptr);
    ~DropDown() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;
    void hidePopup() override;
    // The open list, or none.
    QWidget* openList() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_list = nullptr;
};

}  // namespace velu
