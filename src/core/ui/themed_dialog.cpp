/*
 * Builds a modal dialog of a title, a message and a row of buttons, and reports the button clicked
 * by its index. open shows the dialog and returns it; ask does the same and waits for the answer
 * as a coroutine. An answer set in advance through setNextAnswer makes ask return without a
 * dialog.
 */
#include "core/ui/themed_dialog.h"

#include "core/ui/chip.h"
#include "core/ui/content_dialog.h"
#include "core/ui/themed_label.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velu {
namespace {

// Shared by the whole process: whichever ask runs next takes the answer. Setting nullopt withdraws
// it.
std::optional<int>& nextAnswer()
{
    static std::optional<int> answer;
    return answer;
}

}  // namespace

void ThemedDialog::setNextAnswer(std::optional<int> answer)
{
    nextAnswer() = answer;
}

ThemedDialog* ThemedDialog::open(QWidget* host, const QString& title, const QString& message,
                                 const QStringList& buttons)
{
    auto* dialog = new ThemedDialog(host, title, message, buttons);
    // The qualified name is needed, as the static open of this class hides the inherited one.
    dialog->ModalOverlay::open();
    return dialog;
}

QCoro::Task<int> ThemedDialog::ask(QWidget* host, const QString& title, const QString& message,
                                   const QStringList& buttons)
{
    // The exchange empties the slot, so one prepared answer serves one call. It is returned as it
    // is, without a check against the buttons.
    if (const std::optional<int> answer = std::exchange(nextAnswer(), std::nullopt))
        co_return *answer;
    // The parameters are references, so they are used up here, before the coroutine can suspend
    // and the caller's strings may go.
    ThemedDialog* dialog = open(host, title, message, buttons);
    co_return co_await answerOf(dialog);
}

ThemedDialog::ThemedDialog(QWidget* host, const QString& title, const QString& message, const QStringList& buttons)
    : ModalOverlay(host, "dialog")
{
    setObjectName(QStringLiteral("themedDialog"));
    panel()->setObjectName(QStringLiteral("themedDialogPanel"));
    // A dialog of content alone is named by its content.
    setTitle(title.isEmpty() ? message : title);
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    // A dialog of content alone (a name to confirm) has no title line.
    if (!title.isEmpty()) {
        auto* titleLabel = new ThemedLabel(title, TextStyle::headlineSmall, PaletteRole::ink, panel());
        titleLabel->setObjectName(QStringLiteral("themedDialogTitle"));
        titleLabel->setWordWrap(true);
        column->addWidget(titleLabel);
    }
    if (!message.isEmpty()) {
        // The gap separates title and message; a message alone starts at the top margin.
        if (!title.isEmpty())
            column->addSpacing(12);
        auto* messageLabel = new ThemedLabel(message, TextStyle::bodyMedium, PaletteRole::inkMuted, panel());
        messageLabel->setObjectName(QStringLiteral("themedDialogMessage"));
        messageLabel->setWordWrap(true);
        column->addWidget(messageLabel);
    }
    column->addSpacing(20);
    const QList<QPushButton*> shown = addDialogButtons(column, buttons, QStringLiteral("themedDialogButton-"));
    for (int i = 0; i < shown.size(); ++i)
        connect(shown[i], &QPushButton::clicked, this, [this, i] { finish(i); });
}

void ThemedDialog::placePanel(qreal progress)
{
    placeCentred(progress, kMaxWidth);
}

}  // namespace velu
