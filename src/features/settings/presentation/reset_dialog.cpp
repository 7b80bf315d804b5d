/*
 * Builds the modal question asked before the erase and turns its outcome into a yes or no. ask()
 * opens the dialog through open() and waits for finished; the result 1 alone counts as yes, and
 * the erase button gives it only while the box is ticked. Ticking changes m_understood, the
 * button's enabled state and its colour together. The colour is a fixed style sheet, so
 * styleConfirm() has to run again after a change of the enabled state or the palette.
 */
#include "features/settings/presentation/reset_dialog.h"

#include "core/ui/check_box.h"
#include "core/ui/chip.h"
#include "core/ui/icons.h"
#include "core/ui/scroll_list.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/gen/app_localizations.h"

#include <QCoro/QCoroSignal>

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

namespace {

class WarningIcon : public QWidget {
public:
    explicit WarningIcon(QWidget* parent) : QWidget(parent) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintIcon(painter, QRectF(rect()), icons::warningAmber, 36, paletteOf(this).error, IconForm::rounded);
    }
};

}  // namespace

ResetDialog* ResetDialog::open(QWidget* host)
{
    auto* dialog = new ResetDialog(host);
    // Qualified because the static open(QWidget*) of this class hides the base's member of the
    // same name.
    dialog->ModalOverlay::open();
    return dialog;
}

QCoro::Task<bool> ResetDialog::ask(QWidget* host)
{
    QPointer<ResetDialog> dialog = open(host);
    // If the dialog is destroyed before it finishes, the wait ends with an empty result, which
    // becomes -1 below and so counts as no.
    const std::optional<int> result = co_await qCoro(dialog.data(), &ResetDialog::finished);
    co_return result.value_or(-1) == 1;
}

ResetDialog::ResetDialog(QWidget* host) : ModalOverlay(host, "dialog")
{
    const AppLocalizations& l10n = AppLocalizations::of(host);
    setObjectName(QStringLiteral("resetDialog"));
    setTitle(l10n.resetTitle());
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    column->addWidget(new WarningIcon(panel()), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* title = new ThemedLabel(l10n.resetTitle(), TextStyle::headlineSmall, PaletteRole::ink, panel());
    title->setObjectName(QStringLiteral("reset-title"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addSpacing(16);

    // The dialog's card shows through the text.
    QVBoxLayout* inner = nullptr;
    QScrollArea* scroll = makeScrollList(panel(), QString(), QMargins(), &inner, ScrollBackground::seeThrough);
    QWidget* content = scroll->widget();
    // One label per line: each line is its own paragraph, so a bullet opens
    // its line on the reading side in both directions.
    const QStringList lines = l10n.resetBody().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // An empty line becomes a gap instead of an empty label: "A\n\nB" gives label A, 12 of
        // space, label B.
        if (line.isEmpty()) {
            inner->addSpacing(12);
            continue;
        }
        auto* label = new ThemedLabel(line, TextStyle::bodyMedium, PaletteRole::ink, content);
        label->setObjectName(QStringLiteral("reset-body"));
        label->setWordWrap(true);
        inner->addWidget(label);
    }
    inner->addSpacing(12);
    m_understand = new CheckBox(l10n.resetUnderstand(), content);
    m_understand->setObjectName(QStringLiteral("reset-understand"));
    inner->addWidget(m_understand);
    m_scroll = scroll;
    m_content = content;
    column->addWidget(scroll, 1);
    column->addSpacing(20);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    QPushButton* cancel = makeTextButton(l10n.resetCancel(), panel());
    cancel->setObjectName(QStringLiteral("reset-cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { finish(0); });
    m_confirm = makeFilledButton(l10n.resetConfirm(), panel());
    m_confirm->setObjectName(QStringLiteral("reset-confirm"));
    m_confirm->setEnabled(false);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // Tests the flag itself, so finish(1) does not rest on the button's enabled state alone.
        if (m_understood)
            finish(1);
    });
    connect(m_understand, &QCheckBox::toggled, this, [this](bool on) {
        m_understood = on;
        m_confirm->setEnabled(on);
        styleConfirm();
    });
    row->addWidget(cancel);
    row->addWidget(m_confirm);
    column->addLayout(row);
    // The box sends no toggled signal for its initial unticked state, so the dimmed colour is set
    // here once.
    styleConfirm();
}

void ResetDialog::styleConfirm()
{
    // The erase button wears the palette's error colour; dimmed while disabled.
    const VeluPalette palette = paletteOf(this);
    const QColor fill = m_confirm->isEnabled() ? palette.error : withAlpha(palette.error, 0.38);
    // HexArgb writes the alpha into the colour; the plain name would drop it and the disabled
    // button would look enabled.
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: #ffffff; border: none; }")
                                 .arg(fill.name(QColor::HexArgb)));
}

void ResetDialog::changeEvent(QEvent* event)
{
    // m_confirm is null until the constructor has made the button, and styleConfirm() dereferences
    // it.
    if (m_confirm && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        styleConfirm();
    ModalOverlay::changeEvent(event);
}

// Works out the text's height at the width the panel will have, since wrapped labels grow taller
// as they narrow. With the overlay 400 wide the panel is 352 and the text 304, the column's side
// margins of 24 taken off twice; from 608 upwards the panel stays at 560.
void ResetDialog::placePanel(qreal progress)
{
    const int width = qMin(kMaxWidth, this->width() - 48);
    // The text and the tick box show whole when the window has room; else they scroll.
    int content = m_content->layout()->heightForWidth(width - 48);
    if (content <= 0)
        content = m_content->sizeHint().height();
    // With the overlay 600 high the limit is 332: text of 200 gets 200, text of 500 gets 332 and
    // scrolls. In a very low window the floor of 80 keeps some text in sight.
    m_scroll->setMinimumHeight(qMax(80, qMin(content, this->height() - 48 - 220)));
    placeCentred(progress, kMaxWidth);
}

}  // namespace velu
