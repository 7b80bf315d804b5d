#pragma once

#include <QWidget>

namespace velu {

class IconView;

// One step of the counting screen's strip ("step-<i>"): the item's label, cut
// with an ellipsis, and its target, on a pill that shows whether the step is
// pending, current or done (with a check, "step-done-<i>"). At most 180 wide.
class ZikrStepChip : public QWidget {
    Q_OBJECT
public:
    enum class State { pending, current, done };

    ZikrStepChip(int index, const QString& label, const QString& times, QWidget* parent = nullptr);
    ~ZikrStepChip() override;

    State state() const { return m_state; }
    void setState(State state);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    State m_state = State::pending;
    IconView* m_check;
};

}  // namespace velu
