#pragma once

#include <QWidget>

#include <functional>

namespace velu {

// A chip that stands for a value the user can take away: a glyph, the label
// ("<key>-label") and a remove button ("<key>-remove", named "<remove> <label>")
// at its end; Delete and Backspace remove it too. Reached with Tab; its outline
// shows the focus.
class InputChip : public QWidget {
    Q_OBJECT
public:
    InputChip(char16_t glyph, const QString& label, const QString& key, const QString& removeLabel,
              std::function<void()> onRemove, QWidget* parent = nullptr);
    ~InputChip() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_onRemove;
};

}  // namespace velu
