#include "core/ui/drop_down.h"

#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/icons.h"
#include "core/ui/modal_overlay.h"
#include "core/ui/scroll_list.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velu {
namespace {

constexpr int kFieldHeight = 48;
constexpr int kItemHeight = 48;
constexpr int kSide = 16;
constexpr int kArrow = 24;
constexpr qreal kRadius = 16;

// One item of the open list, an option of a single choice (the current one
// checked): its text at the start edge, the current one on the `highlight`
// fill in `primary`.
class DropDownItem : public QAbstractButton {
public:
    DropDownItem(const QString& text, bool current, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setCheckable(true);
        setAutoExclusive(true);
        setChecked(current);
        markSingleChoice(this);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(textFont(TextStyle::bodyLarge));
        return {int(metrics.horizontalAdvance(text())) + 2 * kSide + 1,
                std::max(kItemHeight, int(metrics.height()) + 16)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeluPalette palette = paletteOf(this);
        QPainter p(this);
        const bool current = isChecked();
        if (current)
            p.fillRect(rect(), palette.highlight);
        else if (isDown())
            p.fillRect(rect(), withAlpha(palette.primary, 0.12));
        else if (underMouse() || hasFocus())
            p.fillRect(rect(), withAlpha(palette.highlight, 0.7));
        p.setFont(textFont(TextStyle::bodyLarge));
        p.setPen(current ? palette.primary : palette.ink);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF box = QRectF(rect()).adjusted(kSide, 0, -kSide, 0);
        drawParagraph(p, box, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text(), this);
    }
};

// What the field is called: its own name, else the label that names it (its
// buddy); its list's options are read as a group of that name.
QString fieldName(DropDown* field)
{
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
    if (!face)
        return {};
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// The open list: an overlay without a scrim whose panel (a card with the
// items in a column) lies under the field, or over it when the window has
// more room above.
class DropDownList : public ModalOverlay {
public:
    explicit DropDownList(DropDown* field) : ModalOverlay(field, "dropDown", QAccessible::List), m_field(field)
    {
        setObjectName(field->objectName() + QStringLiteral("-list"));
        panel()->setObjectName(QStringLiteral("dropDownPanel"));
        auto* frame = new QVBoxLayout(panel());
        frame->setContentsMargins(1, 8, 1, 8);
        // The panel's card shows through the items.
        QVBoxLayout* column = nullptr;
        m_scroll = makeScrollList(panel(), QString(), QMargins(), &column, ScrollBackground::seeThrough);
        // The items are the stops; the list scrolls to the one with the focus.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        QWidget* items = m_scroll->widget();
        // The panel's frame lies between the overlay and the items: they are read as a group of their own.
        markGroup(items, fieldName(field));
        for (int i = 0; i < field->count(); ++i) {
            auto* item = new DropDownItem(field->itemText(i), i == field->currentIndex(), items);
            item->setObjectName(QStringLiteral("%1-item-%2").arg(field->objectName()).arg(i));
            connect(item, &QAbstractButton::clicked, this, [this, i] { choose(i); });
            column->addWidget(item);
            m_items.append(item);
        }
        frame->addWidget(m_scroll);
        setTitle(items->accessibleName());
        // The keys move on from the current item.
        setInitialFocus(m_items.value(field->currentIndex()));
        open();
    }

    QList<QAbstractButton*> items() const { return m_items; }

protected:
    void paintEvent(QPaintEvent*) override {}

    void placePanel(qreal) override
    {
        if (!m_field)
            return;
        const QRect field(m_field->mapTo(parentWidget(), QPoint(0, 0)), m_field->size());
        // The items, the column's margins and the panel's 1 px border.
        int content = 16 + 2;
        for (const QAbstractButton* item : m_items)
            content += item->sizeHint().height();
        const int margin = 8;
        const int below = height() - field.bottom() - margin - 4;
        const int above = field.top() - margin - 4;
        const bool down = below >= std::min(content, 240) || below >= above;
        const int room = std::max(kItemHeight + 16, down ? below : above);
        const int h = std::min(content, room);
        const int y = down ? field.bottom() + 4 : field.top() - 4 - h;
        panel()->setGeometry(field.left(), y, field.width(), h);
        // The current item in view when the list scrolls.
        const int current = m_field->currentIndex();
        if (current >= 0 && current < m_items.size())
            m_scroll->ensureWidgetVisible(m_items[current], 0, 0);
    }

private:
    void choose(int index)
    {
        QPointer<DropDown> field = m_field;
        // The field holds the choice before the focus returns to it, so it is
        // read out with its new value.
        if (field)
            field->setCurrentIndex(index);
        finish(index);
        if (!field)
            return;
        Q_EMIT field->activated(index);
        Q_EMIT field->textActivated(field->itemText(index));
    }

    QPointer<DropDown> m_field;
    QScrollArea* m_scroll;
    QList<QAbstractButton*> m_items;
};

}  // namespace

DropDown::DropDown(QWidget* parent) : QComboBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
}

DropDown::~DropDown() = default;

QSize DropDown::sizeHint() const
{
    const QFontMetricsF metrics(textFont(TextStyle::bodyLarge));
    qreal widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    return {int(widest) + 2 * kSide + kArrow + 8 + 1, std::max(kFieldHeight, int(metrics.height()) + 16)};
}

QSize DropDown::minimumSizeHint() const
{
    const QFontMetricsF metrics(textFont(TextStyle::bodyLarge));
    return {int(metrics.averageCharWidth() * minimumContentsLength()) + 2 * kSide + kArrow + 8, sizeHint().height()};
}

void DropDown::showPopup()
{
    if (m_list || count() == 0)
        return;
    auto* list = new DropDownList(this);
    m_list = list;
    connect(list, &ModalOverlay::finished, this, [this] {
        m_list = nullptr;
        update();
    });
    update();
}

void DropDown::hidePopup()
{
    if (auto* list = static_cast<DropDownList*>(m_list))
        list->finish(-1);
}

QWidget* DropDown::openList() const
{
    return m_list;
}

void DropDown::keyPressEvent(QKeyEvent* event)
{
    // The arrows open the list instead of choosing the next item at once:
    // a choice is made there, by Space or Return.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        showPopup();
        return;
    }
    // Home, End and the page keys choose nothing here either: the page scrolls.
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End || event->key() == Qt::Key_PageUp
        || event->key() == Qt::Key_PageDown) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DropDown::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus() || m_list;
    const qreal pen = focused ? 2 : 1;
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    p.setPen(QPen(focused ? palette.primary : palette.line, pen));
    p.setBrush(palette.card);
    p.drawRoundedRect(box, kRadius, kRadius);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF arrow =
        rtl ? QRectF(kSide - 4, 0, kArrow, height()) : QRectF(width() - kSide + 4 - kArrow, 0, kArrow, height());
    paintIcon(p, arrow, icons::arrowDropDown, kArrow,
              isEnabled() ? palette.inkMuted : withAlpha(palette.inkMuted, 0.38));
    const QRectF textBox = rtl ? QRectF(kSide + kArrow + 4, 0, width() - 2 * kSide - kArrow - 4, height())
                               : QRectF(kSide, 0, width() - 2 * kSide - kArrow - 4, height());
    const QFont font = textFont(TextStyle::bodyLarge);
    p.setFont(font);
    p.setPen(isEnabled() ? palette.ink : withAlpha(palette.ink, 0.38));
    const QString shown = QFontMetricsF(font).elidedText(currentText(), Qt::ElideRight, textBox.width());
    drawParagraph(p, textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown, this);
}

}  // namespace velu
