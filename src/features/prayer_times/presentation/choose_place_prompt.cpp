/*
 * Builds a centred column of an icon, a wrapped text and a button that runs the given callback.
 * The text and the button start empty; retranslate() fills them at the end of construction and
 * again on each locale change.
 */
#include "features/prayer_times/presentation/choose_place_prompt.h"

#include "core/ui/chip.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace velu {

ChoosePlacePrompt::ChoosePlacePrompt(std::function<void()> choose, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("choosePlacePrompt"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // Equal stretches here and at the end keep the content in the vertical middle.
    column->addStretch(1);
    column->addWidget(new IconView(icons::locationOn, 48, PaletteRole::accent, this), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_text = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, this);
    m_text->setObjectName(QStringLiteral("choosePlaceText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    column->addSpacing(16);
    m_button = makeFilledButton(QString(), this);
    m_button->setObjectName(QStringLiteral("choosePlaceButton"));
    // The callback is copied into the connection. It must not be empty, as calling an empty
    // std::function throws.
    connect(m_button, &QPushButton::clicked, this, [choose] { choose(); });
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Comes last because it writes to both m_text and m_button.
    retranslate();
}

ChoosePlacePrompt::~ChoosePlacePrompt() = default;

void ChoosePlacePrompt::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void ChoosePlacePrompt::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_text->setText(l10n.choosePlacePromptText());
    m_button->setText(l10n.choosePlaceButton());
}

}  // namespace velu
