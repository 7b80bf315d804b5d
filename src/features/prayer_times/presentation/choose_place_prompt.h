#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace velu {

class ThemedLabel;

// The place prompt: a location icon, why a city is needed and a button that
// leads to the city chooser.
class ChoosePlacePrompt : public QWidget {
    Q_OBJECT
public:
    explicit ChoosePlacePrompt(std::function<void()> choose, QWidget* parent = nullptr);
    ~ChoosePlacePrompt() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    ThemedLabel* m_text;
    QPushButton* m_button;
};

}  // namespace velu
