#pragma once

#include <QWidget>

namespace velu {

class RoundIconButton;
class ThemedLabel;

// A row of the schedule: its label, then an outlined minus and plus
// ("<key>-minus", "<key>-plus", each named to assistive technology by its sign and the
// label) that move the value by one within min..max and are disabled at the
// ends. The row shows what it is given; a press only asks for the next value.
class ZikrStepper : public QWidget {
    Q_OBJECT
public:
    ZikrStepper(const QString& key, int min, int max, QWidget* parent = nullptr);
    ~ZikrStepper() override;

    int value() const { return m_value; }
    // Shows the value with its label.
    void setValue(int value, const QString& label);

Q_SIGNALS:
    // A press asked for this value (already within min..max, never the shown one).
    void stepped(int value);

private:
    void step(int delta);

    int m_min;
    int m_max;
    int m_value;
    ThemedLabel* m_label;
    RoundIconButton* m_minus;
    RoundIconButton* m_plus;
};

}  // namespace velu
