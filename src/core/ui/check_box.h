#pragma once

#include <QCheckBox>

namespace velu {

// The kit's check box: a QCheckBox (state, toggled, clicks as Qt's) drawn as
// a 20 × 20 rounded box at the leading edge, outlined 2 px in `inkMuted` on
// the `card` fill, or filled with `primary` and a check in `onPrimary` when
// ticked, so it shows plainly in every palette; its label follows in
// bodyMedium and wraps. The whole row takes the click.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);
    ~CheckBox() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The box, in the widget's coordinates.
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRectF textRect(int width) const;
};

}  // namespace velu
