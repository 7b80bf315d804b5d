/*
 * Draws one step of a zikr as a pill with its name, its count and, once done, a check mark. The
 * pill takes no mouse events, so clicks reach the widget behind it. setState() is the one way its
 * look changes: it shows or hides the check and asks for a new layout and a repaint, and
 * paintEvent() picks the colours from the state.
 */
#include "features/zikr/presentation/zikr_step_chip.h"

#include "core/theme/text_styles.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/theme/palette_theme.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace velu {

namespace {

constexpr int kStepChipMaxWidth = 180;

// One line of text cut with an ellipsis when its box is too narrow, in a
// palette role; laid out in the text's own direction.
class StepChipText : public QWidget {
public:
    StepChipText(QString text, TextStyle style, PaletteRole role, QWidget* parent)
        : QWidget(parent), m_text(std::move(text)), m_role(role)
    {
        setFont(textFont(style));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The whole text, so a screen reader gets the full name even when the painted one is cut.
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // One pixel more than the measured text, so that a name given its natural width is not
        // cut.
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
    }
    // Lets a layout squeeze the text to 24 px, where it ends in an ellipsis; a text only 10 px
    // wide keeps its 11 px hint.
    QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 24), sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(paletteOf(this).color(m_role));
        const Qt::LayoutDirection direction = m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        p.setLayoutDirection(direction);
        const QString shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, shown);
    }

private:
    QString m_text;
    PaletteRole m_role;
};

}  // namespace

ZikrStepChip::ZikrStepChip(int index, const QString& label, const QString& times, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("step-%1").arg(index));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMaximumWidth(kStepChipMaxWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    m_check = new IconView(icons::checkCircle, 16, PaletteRole::tertiary, this);
    m_check->setObjectName(QStringLiteral("step-done-%1").arg(index));
    // A hidden widget takes no room in the layout, so the pill is narrower until the step is done.
    m_check->hide();
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    auto* name = new StepChipText(label, TextStyle::labelLarge, PaletteRole::ink, this);
    name->setObjectName(QStringLiteral("stepLabel"));
    row->addWidget(name, 1, Qt::AlignVCenter);
    row->addWidget(new StepChipText(times, TextStyle::labelMedium, PaletteRole::inkMuted, this), 0, Qt::AlignVCenter);
    setAccessibleName(label + u' ' + times);
}

ZikrStepChip::~ZikrStepChip() = default;

void ZikrStepChip::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    // The check changes the width the row needs, hence updateGeometry(); the fill and border
    // change as well, hence update().
    m_check->setVisible(state == State::done);
    updateGeometry();
    update();
}

QSize ZikrStepChip::sizeHint() const
{
    // A row that needs 220 px is offered 180 and its text is cut; the height is always 32.
    const QSize natural = QWidget::sizeHint();
    return {std::min(natural.width(), kStepChipMaxWidth), 32};
}

void ZikrStepChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    // Half a pixel in on each side keeps the 1 px border whole: at 32 high the box is 31 and the
    // radius 15.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = palette.card;
    if (m_state == State::current)
        fill = palette.highlight;
    else if (m_state == State::done)
        fill = withAlpha(palette.tertiary, 0.12);
    p.setBrush(fill);
    p.setPen(QPen(m_state == State::current ? palette.accent : palette.line, 1));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

}  // namespace velu
