/*
 * Draws a single-choice row as a pill: the row paints the card fill, the outline and the
 * separators, and each child button then paints its own fill, mark and text on top. An exclusive
 * QButtonGroup holds the checked state, and a button's group id equals its position in the label
 * list, so ids serve as indexes throughout. A click travels from the button through the group's
 * idClicked to the selected signal, while a choice made in code only checks the button. New labels
 * reuse the buttons when their number is unchanged and rebuild them otherwise.
 */
#include "core/ui/segmented_buttons.h"

#include "core/ui/accessible_role.h"
#include "core/ui/icons.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace velu {
namespace {

constexpr qreal kHeight = 40;

class SegmentButton : public QAbstractButton {
public:
    SegmentButton(const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        // An option of a single choice from the first word screen readers hear of it.
        markSingleChoice(this);
        setText(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The 56 px beyond the text exceed the 22 px of the check mark plus the 16 px paintEvent
        // keeps free, so a segment at its hinted width does not elide when it becomes checked.
        const qreal text = QFontMetricsF(textFont(TextStyle::labelLarge)).horizontalAdvance(this->text());
        return QSize(int(text) + 56, int(kHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeluPalette palette = paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Fills stay inside the row's pill.
        const QRectF row = QRectF(parentWidget()->rect()).adjusted(1, 1, -1, -1);
        QPainterPath pill;
        // The pill is known in the row's coordinates and is moved by -pos() into the segment's
        // own. In a 300 px wide row a segment at x = 101 sees the pill begin at 1 - 101 = -100, so
        // inner segments keep straight sides and only the outer ones are rounded.
        pill.addRoundedRect(row.translated(-pos()), row.height() / 2, row.height() / 2);
        p.setClipPath(pill);
        if (isChecked())
            p.fillRect(rect(), palette.highlight);
        else if (isDown())
            p.fillRect(rect(), withAlpha(palette.primary, 0.12));
        else if (underMouse())
            p.fillRect(rect(), withAlpha(palette.primary, 0.06));
        const QFont font = textFont(TextStyle::labelLarge);
        const QFontMetricsF metrics(font);
        const auto* buttons = qobject_cast<const SegmentedButtons*>(parentWidget());
        const bool marked = isChecked() && (!buttons || buttons->showsCheckMark());
        const qreal check = marked ? 22 : 0;
        // In a checked segment 100 px wide the text gets at most 100 - 16 - 22 = 62 px and is
        // elided beyond that.
        const qreal textWidth = qMin(metrics.horizontalAdvance(text()), width() - 16 - check);
        const qreal total = textWidth + check;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        qreal x = (width() - total) / 2;
        if (marked) {
            // The mark takes 18 of the 22 px and the other 4 are the gap to the text, so right to
            // left it starts 4 px after the text's end.
            const QRectF mark(rtl ? x + textWidth + 4 : x, 0, 18, height());
            paintIcon(p, mark, icons::check, 18, palette.primary, IconForm::rounded);
            if (!rtl)
                x += check;
        }
        p.setFont(font);
        p.setPen(isChecked() ? palette.primary : palette.ink);
        drawParagraph(p, QRectF(x, 0, textWidth, height()), Qt::AlignCenter,
                      metrics.elidedText(text(), Qt::ElideRight, textWidth), this);
    }
};

}  // namespace

SegmentedButtons::SegmentedButtons(const QStringList& labels, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // The margin keeps the segments off the outline, and the 1 px spacing is the gap in which
    // paintEvent draws the separators.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    m_group->setExclusive(true);
    // The segments are read as one group, named by the row's accessible name
    // or the label whose buddy it is.
    markGroup(this);
    // idClicked follows clicks and not setChecked(), which keeps setCurrentIndex() and setLabels()
    // silent.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT selected(id); });
    setLabels(labels);
}

SegmentedButtons::~SegmentedButtons() = default;

void SegmentedButtons::setShowsCheckMark(bool on)
{
    if (on == m_checkMark)
        return;
    m_checkMark = on;
    // A repaint is enough: sizeHint() reserves room for the mark whether it shows or not.
    for (QAbstractButton* button : m_group->buttons())
        button->update();
}

void SegmentedButtons::setLabels(const QStringList& labels)
{
    // As many as before (a change of language): the segments take the new
    // words in place, keeping their check, the focus and their place in the
    // tab order (made again, they would come last in the window's).
    if (!labels.isEmpty() && labels.size() == count()) {
        for (int i = 0; i < labels.size(); ++i)
            m_group->button(i)->setText(labels[i]);
        nameSegments();
        return;
    }
    // Read before the buttons go, since the checked id goes with them.
    const int current = currentIndex();
    for (QAbstractButton* button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new SegmentButton(labels[i], this);
        // The id is given explicitly because QButtonGroup would otherwise assign negative ones,
        // and lookups by index would fail.
        m_group->addButton(segment, i);
        layout()->addWidget(segment);
    }
    nameSegments();
    // The first build has no checked button (-1) and picks 0. Going from four labels with index 3
    // to two labels gives min(3, 1) = 1; with no labels there is no button to find and nothing is
    // checked.
    setCurrentIndex(current < 0 ? 0 : qMin(current, int(labels.size()) - 1));
}

int SegmentedButtons::currentIndex() const
{
    return m_group->checkedId();
}

void SegmentedButtons::setCurrentIndex(int index)
{
    // An index without a button is ignored. The exclusive group unchecks the previous segment
    // itself.
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

int SegmentedButtons::count() const
{
    return int(m_group->buttons().size());
}

QAbstractButton* SegmentedButtons::segment(int index) const
{
    return m_group->button(index);
}

void SegmentedButtons::nameSegments()
{
    if (objectName().isEmpty())
        return;
    for (QAbstractButton* button : m_group->buttons())
        button->setObjectName(objectName() + QLatin1Char('-') + QString::number(m_group->id(button)));
}

void SegmentedButtons::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange || event->type() == QEvent::ParentChange)
        nameSegments();
    QWidget::changeEvent(event);
}

void SegmentedButtons::paintEvent(QPaintEvent*)
{
    // The segments paint their fills; the outline and separators go over the
    // whole row, clipped to the pill.
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // Insetting by half a pixel centres the 1 px pen on whole pixels, so the line stays sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(pill, palette.card);
    p.setPen(QPen(palette.line, 1));
    p.drawPath(pill);
    for (int i = 1; i < count(); ++i) {
        const QWidget* s = segment(i);
        // x is the gap pixel before segment i, on its right side when the row runs right to left.
        // QRect::right() is the last pixel inside, hence + 1; the 0.5 below centres the pen on
        // that pixel.
        const qreal x = layoutDirection() == Qt::RightToLeft ? s->geometry().right() + 1 : s->geometry().left() - 1;
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, height()));
    }
}

}  // namespace velu
