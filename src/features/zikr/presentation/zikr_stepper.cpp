/*
 * Builds a labelled row whose minus and plus buttons ask for a neighbouring value without applying
 * it. A click runs step(), which clamps to the limits and emits stepped(); the row stays as it is
 * until the owner answers with setValue(). That call refreshes value, label, spoken names and
 * enabled buttons together, so it is also needed once after construction, while the label is still
 * empty.
 */
#include "features/zikr/presentation/zikr_stepper.h"

#include "core/text/separators.h"
#include "core/ui/accessible_role.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace velu {

namespace {

// A round icon button with a 1 px outline: the steppers' minus and plus.
class OutlinedIconButton : public RoundIconButton {
public:
    OutlinedIconButton(char16_t glyph, QWidget* parent) : RoundIconButton(glyph, PaletteRole::primary, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before the base class paints, since a widget may
            // have only one active painter at a time.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const VeluPalette palette = paletteOf(this);
            p.setPen(QPen(isEnabled() ? palette.line : withAlpha(palette.line, 0.5), 1));
            p.setBrush(Qt::NoBrush);
            // The half pixel in the inset centres the 1 px line on a pixel row: a 48 px button
            // gets a circle from 2.5 to 45.5.
            p.drawEllipse(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
        }
        RoundIconButton::paintEvent(event);
    }
};

}  // namespace

ZikrStepper::ZikrStepper(const QString& key, int min, int max, QWidget* parent)
    : QWidget(parent), m_min(min), m_max(max), m_value(min)
{
    setObjectName(key);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    m_label = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, this);
    m_label->setObjectName(key + QStringLiteral("-label"));
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1);
    m_minus = new OutlinedIconButton(icons::remove, this);
    m_minus->setObjectName(key + QStringLiteral("-minus"));
    m_plus = new OutlinedIconButton(icons::add, this);
    m_plus->setObjectName(key + QStringLiteral("-plus"));
    connect(m_minus, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { step(1); });
    layout->addWidget(m_minus);
    layout->addWidget(m_plus);
}

ZikrStepper::~ZikrStepper() = default;

void ZikrStepper::setValue(int value, const QString& label)
{
    // Compared before the old value is overwritten, so repeating what is shown announces nothing.
    const bool changed = value != m_value || label != m_label->text();
    m_value = value;
    m_label->setText(label);
    // Each button is named by what it changes, the row's label with its value:
    // two rows' buttons are not both "Increase".
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString separator = listSeparator(languageOf(this));
    m_minus->setAccessibleName(l10n.zikrEditorDecrease() + separator + label);
    m_plus->setAccessibleName(l10n.zikrEditorIncrease() + separator + label);
    // A press keeps the focus on its button: the new value is said.
    if (changed) {
        announceAtFocus(m_minus, label);
        announceAtFocus(m_plus, label);
    }
    // After the announcements, because Qt moves the focus off a widget that is disabled while
    // holding it. In 1..10, value 1 disables only minus.
    m_minus->setEnabled(value > m_min);
    m_plus->setEnabled(value < m_max);
}

void ZikrStepper::step(int delta)
{
    // At 10 in 1..10, plus clamps 11 back to 10 and nothing is emitted.
    const int next = std::clamp(m_value + delta, m_min, m_max);
    if (next != m_value)
        Q_EMIT stepped(next);
}

}  // namespace velu
