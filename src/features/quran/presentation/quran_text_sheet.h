#pragma once

#include "core/ui/round_icon_button.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace velu {

class Scope;

// Opens the Quran text settings sheet over `context`'s window, as tall as its
// content up to 70 % of the window; completes when it closes. The sheet holds
// nothing of its own: every control shows the two providers' state.
QCoro::Task<void> showQuranTextSheet(QWidget* context);

// The reader toolbars' button: the text-fields icon, tooltip "Text size and
// font"; opens the sheet.
class QuranTextButton : public RoundIconButton {
    Q_OBJECT
public:
    explicit QuranTextButton(QWidget* parent = nullptr);
    ~QuranTextButton() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};

}  // namespace velu
