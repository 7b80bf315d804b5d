/*
 * Keeps one focus ring for the whole application. A keeper object hears focus changes and filters
 * the application's events; follow() picks the target and the widgets whose moves matter, and
 * place() alone decides whether the ring shows, in which window and where. The ring widget holds
 * no position logic beyond painting: it maps its target into its own coordinates and strokes the
 * outline. The keeper must be installed before FocusRing::shown() can return a ring.
 */
#include "core/ui/focus_ring.h"

#include "core/ui/decorative.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/theme/palette_theme.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>

#include <cmath>

namespace velu {
namespace {

constexpr int kRingGap = 1;
constexpr int kStroke = 2;
// The ring reaches 3 px past the target on each side: 1 of gap and 2 of stroke.
constexpr int kOutset = kRingGap + kStroke;

// Relative luminance, from 0 for black to 1 for white: each sRGB channel is made linear before the
// weights apply.
qreal luminance(const QColor& c)
{
    const auto channel = [](qreal v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

bool takesRing(const QWidget* w)
{
    if (!w || w->isWindow() || !w->isVisible() || !w->isEnabled())
        return false;
    // An unset property is invalid and leaves the ring on; only a set value that reads as false
    // turns it off.
    if (w->property("veluFocusRing").isValid() && !w->property("veluFocusRing").toBool())
        return false;
    // Fields show the focus as their own 2 px border.
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
        return false;
    // A container that fills its window (a root that keeps the focus) is not a control.
    return w->size() != w->window()->size();
}

// The widget's own property wins, even at 0, which gives square corners. Otherwise a 40 × 40 tool
// button gets 20, and a plain 200 × 48 widget gets 8.
qreal radiusOf(const QWidget* w)
{
    const QVariant own = w->property("veluFocusRadius");
    if (own.isValid())
        return own.toReal();
    const qreal half = qMin(w->width(), w->height()) / 2.0;
    if (qobject_cast<const QPushButton*>(w))
        return half;
    // Square buttons up to a touch target's size are round.
    if (qobject_cast<const QAbstractButton*>(w) && qAbs(w->width() - w->height()) <= 2 && w->height() <= 56)
        return half;
    return qMin(8.0, half);
}

}  // namespace

// The order of the colours does not matter. White and black give 1.05 / 0.05 = 21, equal colours
// give 1.
qreal contrastRatio(const QColor& a, const QColor& b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor focusRingColor(const VeluPalette& palette)
{
    for (const QColor& candidate : {palette.primary, palette.ink}) {
        bool clear = true;
        for (const QColor& surface : {palette.background, palette.tint, palette.card})
            clear = clear && contrastRatio(candidate, surface) >= 3.0;
        if (clear)
            return candidate;
    }
    // Ink is the last resort, returned even if it also misses 3:1 on some surface.
    return palette.ink;
}

namespace {

// Moves the one ring to the focused widget's window and keeps it on its edge.
class FocusRingKeeper : public QObject {
public:
    explicit FocusRingKeeper(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
        // On the application object the filter sees the events of widgets in every window, so the
        // work for unrelated ones has to stay small.
        qApp->installEventFilter(this);
    }

    FocusRing* ring() const { return m_ring && m_ring->isVisible() ? m_ring.data() : nullptr; }

    void follow(QWidget* focus)
    {
        // Emptied first, so the set holds just the current target's chain. Its pointers are only
        // compared, never followed.
        m_watched.clear();
        m_target = takesRing(focus) ? focus : nullptr;
        if (m_target) {
            // A move of the target or of anything that holds it (a scrolled content) moves the ring.
            for (QWidget* w = m_target; w && !w->isWindow(); w = w->parentWidget())
                m_watched.insert(w);
        }
        place();
    }

    // Works everything out afresh from the current state, so it can be called after any change and
    // as often as needed.
    void place()
    {
        if (!m_target || !takesRing(m_target) || !lastInputWasKeyboard()) {
            if (m_ring)
                m_ring->hide();
            return;
        }
        QWidget* window = m_target->window();
        if (!m_ring)
            m_ring = new FocusRing(window);
        else if (m_ring->parentWidget() != window)
            m_ring->setParent(window);
        const QRect target(m_target->mapTo(window, QPoint(0, 0)), m_target->size());
        QRect clip = window->rect();
        for (QWidget* w = m_target->parentWidget(); w && w != window; w = w->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
            // Only a viewport cuts its contents here, so nested scroll areas each narrow the clip
            // while plain containers leave it alone.
            if (area && area->viewport() == w)
                clip &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
        }
        // A target at (10, 10) of 100 × 40 gives a ring at (7, 7) of 106 × 46, before clipping. A
        // target scrolled out of view leaves nothing, and the ring hides.
        const QRect ring = target.adjusted(-kOutset, -kOutset, kOutset, kOutset) & clip;
        if (ring.isEmpty()) {
            m_ring->hide();
            return;
        }
        // The ring is not in the watched set, so its own move and show events do not lead back
        // into place(). Raising it puts it above siblings added since the last placement.
        m_ring->setTarget(m_target, radiusOf(m_target));
        m_ring->setGeometry(ring);
        m_ring->show();
        m_ring->raise();
        m_ring->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Once the keyboard rules have noted where input comes from.
            if (m_target)
                QMetaObject::invokeMethod(this, &FocusRingKeeper::place, Qt::QueuedConnection);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            if (m_target && m_watched.contains(watched))
                place();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The ring is a child of the window it lies on and is deleted with it; the pointer then turns
    // null and place() makes a new one.
    QPointer<FocusRing> m_ring;
    QPointer<QWidget> m_target;
    QSet<QObject*> m_watched;
};

// The keeper belongs to the application object; once that deletes it the slot reads null, so a
// later install can fill it again.
QPointer<FocusRingKeeper>& keeperSlot()
{
    static QPointer<FocusRingKeeper> keeper;
    return keeper;
}

}  // namespace

FocusRing::FocusRing(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("focusRing"));
    // The ring lies over the control, so clicks have to pass through to it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    markDecorative(this);
}

FocusRing* FocusRing::shown()
{
    return keeperSlot() ? keeperSlot()->ring() : nullptr;
}

void FocusRing::setTarget(QWidget* target, qreal radius)
{
    m_target = target;
    m_radius = radius;
}

void FocusRing::paintEvent(QPaintEvent*)
{
    if (!m_target)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Both positions are in the window's coordinates, so their difference is the target within the
    // ring: (10, 10) - (7, 7) = (3, 3) when nothing is clipped.
    const QRectF target(QPointF(m_target->mapTo(parentWidget(), QPoint(0, 0)) - pos()), QSizeF(m_target->size()));
    // The stroke's middle line, kept inside the ring where the clip leaves no room outside.
    const qreal middle = kRingGap + kStroke / 2.0;
    const QRectF line = target.adjusted(-middle, -middle, middle, middle)
                        & QRectF(rect()).adjusted(kStroke / 2.0, kStroke / 2.0, -kStroke / 2.0, -kStroke / 2.0);
    // Grown by the line's distance of 2 so that the corners stay concentric: 8 becomes 10. A
    // radius of 0 stays square, and half the shorter side is the limit.
    const qreal radius = qMin(m_radius > 0 ? m_radius + middle : 0, qMin(line.width(), line.height()) / 2);
    p.setPen(QPen(focusRingColor(paletteOf(m_target)), kStroke));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(line, radius, radius);
}

void installFocusRing()
{
    if (!keeperSlot() && qApp)
        keeperSlot() = new FocusRingKeeper(qApp);
}

}  // namespace velu
