#pragma once

#include <QPushButton>

namespace velu {

// A checkable pill in the theme's chip look (style sheet role "chip"): `card`
// fill, `primary` at 0.18 outline, `primary` at 0.12 when selected, label in
// labelMedium. Not focus-stealing; accessible as a check box-like button, or
// as a radio button when it is an option of a single choice.
class Chip : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { toggle, singleChoice };

    explicit Chip(const QString& label, QWidget* parent = nullptr, Kind kind = Kind::toggle);
    ~Chip() override;
};

// Small factories for the theme's button roles ("filled", "outlined", "text").
QPushButton* makeFilledButton(const QString& label, QWidget* parent = nullptr);
QPushButton* makeOutlinedButton(const QString& label, QWidget* parent = nullptr);
QPushButton* makeTextButton(const QString& label, QWidget* parent = nullptr);
// A 1 px divider line (style sheet role "divider").
QWidget* makeDivider(QWidget* parent = nullptr);

}  // namespace velu
