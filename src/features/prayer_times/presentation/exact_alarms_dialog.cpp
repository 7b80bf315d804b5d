/*
 * Shows a question with two buttons and waits, as a coroutine, for the dialog to finish before it
 * may request exact alarms. The event loop keeps running meanwhile, so the scope can end during
 * the wait; a token taken at the start tells whether it may still be used.
 */
#include "features/prayer_times/presentation/exact_alarms_dialog.h"

#include "features/prayer_times/application/exact_alarms.h"
#include "l10n/gen/app_localizations.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcorosignal.h>

namespace velu {

QCoro::Task<void> showExactAlarmsDialog(QWidget* context, Scope& scope)
{
    // Taken before the first suspension: afterwards the reference to the scope may dangle, and
    // only the token can be asked.
    const AliveToken alive = scope.aliveToken();
    const AppLocalizations& texts = AppLocalizations::of(context);
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("exactAlarmsDialog"));
    // The dialog frees itself on closing, so nothing after the wait touches it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(texts.exactAlarmsTitle());
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(texts.exactAlarmsTitle(), dialog);
    title->setObjectName(QStringLiteral("exactAlarmsTitleLabel"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    auto* text = new QLabel(texts.exactAlarmsText(), dialog);
    text->setObjectName(QStringLiteral("exactAlarmsTextLabel"));
    text->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* notNow = new QPushButton(texts.exactAlarmsNotNow(), dialog);
    notNow->setObjectName(QStringLiteral("exactAlarmsNotNowButton"));
    auto* allow = new QPushButton(texts.exactAlarmsAllow(), dialog);
    allow->setObjectName(QStringLiteral("exactAlarmsAllowButton"));
    // Enter triggers this button.
    allow->setDefault(true);
    buttons->addWidget(notNow);
    buttons->addWidget(allow);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
    QObject::connect(notNow, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(allow, &QPushButton::clicked, dialog, &QDialog::accept);
    // open() returns at once, unlike exec(), and the coroutine suspends below instead of blocking
    // in a nested event loop.
    dialog->open();

    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // `finished` carries the dialog's result. Escape ends in reject() as "Not now" does, so
    // neither gets past this test.
    if (result == QDialog::Accepted && alive.alive())
        co_await requestExactAlarms(scope);
}

}  // namespace velu
