/*
 * Lets a row be dragged sideways off a panel that it paints behind its content. An event filter on
 * the content turns mouse moves into an offset, and setOffset is the one place that moves the
 * content, for drags, animation steps and resizes alike. Letting go starts a coroutine that either
 * slides the content back or slides it out and waits for the confirmation. While that answer is
 * pending, and after a dismissal, the filter ignores the mouse.
 */
#include "core/ui/swipe_to_delete.h"

#include "core/state/state.h"
#include "core/theme/text_styles.h"
#include "core/ui/icons.h"
#include "core/ui/motion.h"
#include "core/ui/soft_card.h"
#include "core/ui/theme/palette_theme.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace velu {

namespace {

constexpr double kSlop = 10;
constexpr int kSettleMs = 200;

}  // namespace

SwipeToDelete::SwipeToDelete(QWidget* content, const QString& label, Confirm confirm, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_label(label)
    , m_confirm(std::move(confirm))
    , m_animation(new QVariantAnimation(this))
{
    content->setParent(this);
    content->installEventFilter(this);
    setSizePolicy(content->sizePolicy());
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Connected once for the row's lifetime; settle only changes the start, end and duration.
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setOffset(v.toDouble()); });
}

SwipeToDelete::~SwipeToDelete() = default;

void SwipeToDelete::setLabel(const QString& label)
{
    m_label = label;
    update();
}

double SwipeToDelete::towardsStart() const
{
    // The sign of a screen x movement towards the start edge: in a left-to-right layout a move of
    // −50 becomes +50 along the drag.
    return layoutDirection() == Qt::RightToLeft ? 1.0 : -1.0;
}

bool SwipeToDelete::hasHeightForWidth() const
{
    // The content is held by a QPointer, so these size queries still answer after it has been
    // deleted.
    return m_content && m_content->hasHeightForWidth();
}

int SwipeToDelete::heightForWidth(int width) const
{
    return m_content ? m_content->heightForWidth(width) : 0;
}

QSize SwipeToDelete::sizeHint() const
{
    return m_content ? m_content->sizeHint() : QSize();
}

QSize SwipeToDelete::minimumSizeHint() const
{
    return m_content ? m_content->minimumSizeHint() : QSize();
}

bool SwipeToDelete::event(QEvent* event)
{
    // The content's size changed (a line it shows came or went): with no layout
    // of its own this row would keep the old size and the content would draw
    // its lines over one another, so the list lays it out again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

void SwipeToDelete::resizeEvent(QResizeEvent*)
{
    // Gives the content the new width and height while keeping its current shift.
    setOffset(m_offset);
}

void SwipeToDelete::setOffset(double offset)
{
    // Dragging back beyond the rest position stops at 0, so the content never moves towards the
    // end edge.
    m_offset = std::max(0.0, offset);
    if (m_content)
        m_content->setGeometry(QRect(int(std::lround(towardsStart() * m_offset)), 0, width(), height()));
    update();
}

void SwipeToDelete::settle(double to, std::function<void()> then)
{
    m_animation->stop();
    // Drops the continuation of an interrupted slide, which would otherwise run when this one
    // finishes.
    disconnect(m_animation, &QVariantAnimation::finished, this, nullptr);
    const int duration = motionDuration(kSettleMs);
    // With no motion the end state and the continuation are applied at once, before settle
    // returns.
    if (duration == 0) {
        setOffset(to);
        if (then)
            then();
        return;
    }
    if (then)
        connect(
            m_animation, &QVariantAnimation::finished, this, [then] { then(); }, Qt::SingleShotConnection);
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(to);
    m_animation->setDuration(duration);
    m_animation->start();
}

bool SwipeToDelete::eventFilter(QObject* watched, QEvent* event)
{
    // Events are watched here before the content gets them. Returning true keeps them from it,
    // which happens only once a drag has begun.
    if (watched != m_content || m_asking || m_dismissed)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            // Global coordinates, because the content moves under the pointer and its local
            // positions would shift with it.
            m_pressAt = mouse->globalPosition();
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF moved = mouse->globalPosition() - m_pressAt;
        const double along = moved.x() * towardsStart();
        if (!m_dragging) {
            // Needs more than 10 pixels towards the start edge and more sideways than vertical
            // movement: 12 across and 5 down starts a drag, 12 across and 15 down does not.
            if (along > kSlop && std::abs(moved.x()) > std::abs(moved.y())) {
                m_dragging = true;
                // The content's own press (a card's tap) is over.
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(m_content, &leave);
            } else {
                break;
            }
        }
        // A slide still running from an earlier release would overwrite the dragged offset.
        m_animation->stop();
        setOffset(along);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed)
            break;
        m_pressed = false;
        if (!m_dragging)
            break;
        m_dragging = false;
        spawn(release(), QStringLiteral("swipe to delete"));
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> SwipeToDelete::release()
{
    // The row can be destroyed while the coroutine waits, so this guard is checked before any
    // member is used again.
    QPointer<SwipeToDelete> self(this);
    // In a row 300 wide the limit is 120: an offset of 100 slides back, 130 goes on to ask.
    if (m_offset < kThreshold * width()) {
        settle(0);
        co_return;
    }
    m_asking = true;
    settle(width());
    // Without a confirm function this stays true and the row is dismissed straight away.
    bool yes = true;
    try {
        if (m_confirm) {
            QCoro::Task<bool> asked = m_confirm();
            yes = co_await std::move(asked);
        }
    } catch (...) {
        // A confirmation that throws counts as a no, so the row comes back.
        yes = false;
        reportUncaughtError(std::current_exception(), QStringLiteral("delete confirmation"));
    }
    if (!self)
        co_return;
    m_asking = false;
    if (!yes) {
        settle(0);
        co_return;
    }
    m_dismissed = true;
    hide();
    // Emitted last, after the state is set and the row hidden, so nothing here touches the row
    // once the slots have run.
    Q_EMIT dismissed();
}

void SwipeToDelete::paintEvent(QPaintEvent*)
{
    // At rest the panel is not painted, so its colour cannot show through where the content leaves
    // pixels uncovered.
    if (m_offset <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.error);
    p.drawRoundedRect(QRectF(rect()), SoftCard::kRadius, SoftCard::kRadius);
    const QFont font = textFont(TextStyle::labelLarge);
    const int textWidth = QFontMetrics(font).horizontalAdvance(m_label);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The end side: the right in left-to-right, the left in right-to-left.
    const int iconSize = 24;
    const int pad = 24;
    QRect icon(rtl ? pad : width() - pad - iconSize, (height() - iconSize) / 2, iconSize, iconSize);
    // The label sits on the inner side of the icon. At a width of 300, left to right, the icon
    // starts at 252 and the text ends 8 pixels before it.
    QRect text(rtl ? icon.right() + 8 : icon.left() - 8 - textWidth, 0, textWidth, height());
    p.setFont(font);
    p.setPen(palette.onPrimary);
    p.setLayoutDirection(layoutDirection());
    p.drawText(text, Qt::AlignCenter, m_label);
    paintIcon(p, QRectF(icon), icons::deleteIcon, iconSize, palette.onPrimary);
}

}  // namespace velu
