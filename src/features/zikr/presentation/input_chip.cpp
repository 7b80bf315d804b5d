/*
 * Builds a removable chip from child widgets in a row and paints the pill behind them itself. The
 * remove button and the Delete and Backspace keys all end in the one stored callback, so the chip
 * does not take itself away: whatever the callback does decides that.
 */
#include "features/zikr/presentation/input_chip.h"

#include "core/ui/accessible_role.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace velu {

InputChip::InputChip(char16_t glyph, const QString& label, const QString& key, const QString& removeLabel,
                     std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_onRemove(std::move(onRemove))
{
    setObjectName(key);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
    markListItem(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 4, 2);
    row->setSpacing(6);
    row->addWidget(new IconView(glyph, 18, PaletteRole::primary, this));
    auto* text = new ThemedLabel(label, TextStyle::labelMedium, PaletteRole::ink, this);
    text->setObjectName(key + QStringLiteral("-label"));
    row->addWidget(text);
    auto* remove = new RoundIconButton(icons::close, PaletteRole::inkMuted, this);
    remove->setObjectName(key + QStringLiteral("-remove"));
    remove->setFixedSize(28, 28);
    remove->setToolTip(removeLabel);
    remove->setAccessibleName(removeLabel + QStringLiteral(" ") + label);
    // The callback is called without a check, so the creator has to pass one that can be called.
    connect(remove, &QAbstractButton::clicked, this, [this] { m_onRemove(); });
    row->addWidget(remove);
    setFixedHeight(34);
}

InputChip::~InputChip() = default;

void InputChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    p.setPen(QPen(hasFocus() ? palette.primary : withAlpha(palette.primary, 0.18), 1));
    p.setBrush(palette.card);
    // The half-pixel inset centres the 1-pixel outline inside the widget's edge. At the fixed
    // height of 34 the box is 33 high, and a radius of 16.5 makes both ends half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

void InputChip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        m_onRemove();
        return;
    }
    // Other keys go to the base class, which ignores them so that a parent can handle them.
    QWidget::keyPressEvent(event);
}

}  // namespace velu
