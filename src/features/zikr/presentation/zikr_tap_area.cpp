/*
 * Turns presses, keys and assistive activation into calls of one tap callback, and shows the count
 * with a hint. The mouse and key handlers call the callback themselves and keep those events from
 * the base class, which would otherwise report a click as well. The hint's full text is stored
 * apart from the label, so each change of size or text can shorten it afresh. The accessible name
 * is built from the counter's own name, so the counter must be updated before setHint() is called.
 */
#include "features/zikr/presentation/zikr_tap_area.h"

#include "core/theme/text_styles.h"
#include "core/ui/star_pattern.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/zikr/presentation/tasbih_ring.h"
#include "features/zikr/presentation/zikr_counter_face.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velu {

ZikrTapArea::ZikrTapArea(std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("zikr-tap"));
    setProperty("veluFocusRadius", 16);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // Serves click() and assistive activation; the handlers below do not emit clicked, so no tap
    // is counted twice. The callback must not be empty, as calling it would throw.
    connect(this, &QAbstractButton::clicked, this, [this] { m_onTap(); });
    m_counter = new ZikrCounterFace(nullptr);
    m_ring = new TasbihRing(0, 1, false, m_counter, this);
    m_ring->setObjectName(QStringLiteral("zikrRing"));
    // Lets presses on the ring through to this button; the hint does the same.
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::inkMuted, this);
    m_hint->setObjectName(QStringLiteral("zikrTapHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
}

ZikrTapArea::~ZikrTapArea() = default;

void ZikrTapArea::setHint(const QString& hint, bool shown)
{
    const QString name =
        shown ? m_counter->accessibleName() + QStringLiteral(", ") + hint : m_counter->accessibleName();
    // An unchanged name is not set again, which would notify assistive technology for nothing.
    if (name != accessibleName())
        setAccessibleName(name);
    m_fullHint = hint;
    if (shown != m_hintShown) {
        m_hintShown = shown;
        m_hint->setVisible(shown);
        // The ring takes over the hint's space when it is hidden and gives it back when shown.
        place();
    }
    elideHint();
}

void ZikrTapArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The lattice is drawn once per size and colour: every count repaints
    // the ring over it.
    const QColor colour = withAlpha(paletteOf(this).accent, 0.05);
    const qreal ratio = devicePixelRatioF();
    if (m_pattern.isNull() || m_pattern.deviceIndependentSize() != QSizeF(size()) || m_patternColour != colour
        || m_pattern.devicePixelRatio() != ratio) {
        // Sized in device pixels to stay sharp: 300 × 400 at ratio 2 makes a 600 × 800 pixmap.
        m_pattern = QPixmap((QSizeF(size()) * ratio).toSize());
        m_pattern.setDevicePixelRatio(ratio);
        m_pattern.fill(Qt::transparent);
        QPainter lattice(&m_pattern);
        lattice.setRenderHint(QPainter::Antialiasing);
        GirihPattern::painterFor(colour, 56).paint(lattice, QSizeF(size()));
        m_patternColour = colour;
    }
    p.drawPixmap(QPointF(0, 0), m_pattern);
}

// Counts on the press, without waiting for the release.
void ZikrTapArea::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_onTap();
}

void ZikrTapArea::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ZikrTapArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a quick pair is a tap of its own.
    event->accept();
    m_onTap();
}

void ZikrTapArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A held key counts once; its repeats are accepted but ignored.
        if (!event->isAutoRepeat())
            m_onTap();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The base class would turn the release of Space into a click, a second tap for one press.
void ZikrTapArea::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

void ZikrTapArea::resizeEvent(QResizeEvent*)
{
    place();
}

void ZikrTapArea::place()
{
    const int hintHeight = m_hintShown ? m_hint->sizeHint().height() : 0;
    const int gap = m_hintShown ? 8 : 0;
    // At height 400 with a 20 high hint, the ring runs from 8 to 364 and the hint from 372 to 392;
    // with no hint the ring reaches 392. Very small heights stop at 0.
    m_ring->setGeometry(0, 8, width(), std::max(0, height() - 16 - hintHeight - gap));
    m_hint->setGeometry(16, height() - 8 - hintHeight, std::max(0, width() - 32), hintHeight);
    elideHint();
}

void ZikrTapArea::elideHint()
{
    // Shortens the stored text, not the label's, so a wider area brings back the words cut before.
    m_hint->setText(QFontMetrics(m_hint->font()).elidedText(m_fullHint, Qt::ElideRight, m_hint->width()));
}

}  // namespace velu
