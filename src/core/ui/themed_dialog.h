#pragma once

#include "core/ui/modal_overlay.h"

#include <QCoro/QCoroTask>

#include <QStringList>

#include <optional>

namespace velu {

// A modal dialog inside the window: `card` panel with radius 24, a title
// (headlineSmall; none when empty), a message (bodyMedium, `inkMuted`) and text buttons at the
// trailing end (the last one is the main action). Escape or a tap on the
// scrim dismisses it with −1.
class ThemedDialog : public ModalOverlay {
    Q_OBJECT
public:
    // Shows the dialog and completes with the index of the chosen button, or
    // −1 when dismissed. Callers keep a QPointer to themselves across the wait.
    static QCoro::Task<int> ask(QWidget* host, const QString& title, const QString& message,
                                const QStringList& buttons);
    // Shows the dialog without waiting (finished(int) reports the answer).
    static ThemedDialog* open(QWidget* host, const QString& title, const QString& message, const QStringList& buttons);
    // Tests: the next ask() answers this at once, without showing anything.
    static void setNextAnswer(std::optional<int> answer);

    static constexpr int kMaxWidth = 560;

protected:
    void placePanel(qreal progress) override;

private:
    ThemedDialog(QWidget* host, const QString& title, const QString& message, const QStringList& buttons);
};

}  // namespace velu
