#include "core/ui/themed_dialog.h"

#include "core/ui/chip.h"
#include "core/ui/content_dialog.h"
#include "core/ui/themed_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velu {
namespace {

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
    dialog->ModalOverlay::open();
    return dialog;
}

QCoro::Task<int> ThemedDialog::ask(QWidget* host, const QString& title, const QString& message,
                                   const QStringList& buttons)
{
    if (const std::optional<int> answer = std::exchange(nextAnswer(), std::nullopt))
        co_return *answer;
    ThemedDialog* dialog = open(host, title, message, buttons);
    co_return co_await answerOf(dialog);
}

ThemedDialog::ThemedDialog(QWidget* host, const QString& title, const QString& message, const QStringList& buttons)
    : ModalOverlay(host, "dialog")
{
    setObjectName(QStringLiteral("themedDialog"));
    panel()->setObjectName(QStringLiteral("themedDialogPanel"));
    panel()->setAccessibleName(title);
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    auto* titleLabel = new ThemedLabel(title, TextStyle::headlineSmall, PaletteRole::ink, panel());
    titleLabel->setObjectName(QStringLiteral("themedDialogTitle"));
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    if (!message.isEmpty()) {
        column->addSpacing(12);
        auto* messageLabel = new ThemedLabel(message, TextStyle::bodyMedium, PaletteRole::inkMuted, panel());
        messageLabel->setObjectName(QStringLiteral("themedDialogMessage"));
        messageLabel->setWordWrap(true);
        column->addWidget(messageLabel);
    }
    column->addSpacing(20);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = i == buttons.size() - 1 ? makeFilledButton(buttons[i], panel())
                                                      : makeTextButton(buttons[i], panel());
        button->setObjectName(QStringLiteral("themedDialogButton-%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { finish(i); });
        row->addWidget(button);
    }
    column->addLayout(row);
}

void ThemedDialog::placePanel(qreal progress)
{
    const int width = qMin(kMaxWidth, this->width() - 48);
    const int height = qMin(panel()->heightForWidth(width) > 0 ? panel()->heightForWidth(width)
                                                               : panel()->sizeHint().height(),
                            this->height() - 48);
    const qreal scale = 0.92 + 0.08 * progress;
    const int w = int(width * scale);
    const int h = int(height * scale);
    panel()->setGeometry((this->width() - w) / 2, (this->height() - h) / 2, w, h);
}

}  // namespace velu

