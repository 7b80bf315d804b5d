/*
 * Paints the ring of rounds and wraps it, with its count and hint, into one large button. The
 * functions in tawaf_ring place each part from the box alone, and paintTawafRing() draws from them
 * without keeping state. In TawafTapArea a new count goes through setRounds() to refresh(), which
 * updates the ring and the labels; the spoken text is then put together from those labels, so it
 * may only be read after they are set.
 */
#include "features/tawaf/presentation/tawaf_ring.h"

#include "core/ui/accessible_role.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/star_geometry.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/tawaf/domain/tawaf_session.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <numbers>

namespace velu {

namespace tawaf_ring {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
// Measured between the arcs' end points; the round caps reach into it. At the page's radius of 118
// it is about 14.2 px long, and two caps of the 14 px pen take 7 px each, so neighbouring done
// arcs almost touch.
constexpr double kGap = 0.12;
}  // namespace

QRectF outer(const QRectF& box)
{
    // Strokes are centred on the circle, so the inset has to hold what sticks out: 7 px of the
    // thick pen and 9 px of the disc at the start mark. A 260 px box leaves a circle of radius
    // 118.
    return box.adjusted(12, 12, -12, -12);
}

QRectF guide(const QRectF& box)
{
    // At 260 px this gives radius 102, which stays clear of the thick arcs' inner edge at 111.
    return outer(box).adjusted(16, 16, -16, -16);
}

double arcStart(int round)
{
    // Minus a quarter turn is the top, and the half gap centres the opening between the last and
    // the first round on it. Round 0 starts at about -1.631 and round 1 at about -2.528.
    return -std::numbers::pi / 2 - round * kTwoPi / TawafSession::kRounds - kGap / 2;
}

double arcSweep()
{
    // Negative, so counter-clockwise on screen: about -0.778 rad. Round 0 thus ends at -2.408, one
    // gap of 0.12 before round 1 starts.
    return -(kTwoPi / TawafSession::kRounds - kGap);
}

QPointF startMark(const QRectF& box)
{
    const QRectF o = outer(box);
    return {o.center().x(), o.top()};
}

}  // namespace tawaf_ring

void paintTawafRing(QPainter& painter, const QRectF& box, int rounds, const VeluPalette& palette)
{
    using namespace tawaf_ring;
    const bool complete = rounds >= TawafSession::kRounds;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(palette.accent, 0.6), 0.75));
    painter.drawEllipse(guide(box));

    const QRectF o = outer(box);
    const double toDegrees = 180 / std::numbers::pi;
    for (int i = 0; i < TawafSession::kRounds; ++i) {
        const bool done = i < rounds;
        // Completion is tested first and recolours the whole ring. With 3 rounds, arcs 0 to 2 are
        // solid and 3 to 6 are faint.
        const QColor colour = complete ? palette.tertiary : done ? palette.primary : withAlpha(palette.primary, 0.16);
        painter.setPen(QPen(colour, done ? 14 : 10, Qt::SolidLine, Qt::RoundCap));
        // Qt's arcs turn counter-clockwise for positive angles, against the
        // screen angles above: both signs flip.
        QPainterPath arc;
        // Round 0 starts at 93.4°, just left of the top at 90°, and runs 44.6° to 138°. Without
        // the move, arcTo() would draw a line from the path's origin to the arc.
        arc.arcMoveTo(o, -arcStart(i) * toDegrees);
        arc.arcTo(o, -arcStart(i) * toDegrees, -arcSweep() * toDegrees);
        painter.drawPath(arc);
    }

    // Drawn after the arcs, so that the background disc covers their caps and the star stands
    // free.
    const QPointF mark = startMark(box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.background);
    painter.drawEllipse(mark, 9, 9);
    painter.setBrush(complete ? palette.tertiary : palette.accent);
    painter.drawPath(eightPointStar(mark, 8, 0.62));
    painter.restore();
}

namespace {

// The ring's square; the count and its label sit inside it.
class RingView : public QWidget {
public:
    explicit RingView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("tawafRing"));
        setFixedSize(int(tawaf_ring::kSide), int(tawaf_ring::kSide));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setRounds(int rounds)
    {
        if (rounds != m_rounds) {
            m_rounds = rounds;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintTawafRing(p, QRectF(rect()), m_rounds, paletteOf(this));
    }

private:
    // Differs from zero, so that the first setRounds(0) counts as a change.
    int m_rounds = -1;
};

}  // namespace

TawafTapArea::TawafTapArea(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("tawaf-tap"));
    setProperty("veluFocusRadius", 24);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // Kept as a plain QWidget because RingView is local to this file; refresh() casts it back.
    m_ring = new RingView(this);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);

    auto* inside = new QVBoxLayout(m_ring);
    inside->setContentsMargins(40, 40, 40, 40);
    inside->setSpacing(0);
    inside->addStretch(1);
    m_done = new IconView(icons::checkCircleOutline, 48, PaletteRole::tertiary, m_ring);
    m_done->setObjectName(QStringLiteral("tawafDoneIcon"));
    m_done->setFixedSize(48, 48);
    inside->addWidget(m_done, 0, Qt::AlignHCenter);
    m_count = new ThemedLabel(QString(), TextStyle::displayLarge, PaletteRole::ink, m_ring);
    m_count->setObjectName(QStringLiteral("tawafCount"));
    m_count->setAlignment(Qt::AlignCenter);
    inside->addWidget(m_count);
    m_of = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::inkMuted, m_ring);
    m_of->setObjectName(QStringLiteral("tawafOf"));
    m_of->setAlignment(Qt::AlignCenter);
    inside->addWidget(m_of);
    inside->addStretch(1);

    m_hint = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::inkMuted, this);
    m_hint->setObjectName(QStringLiteral("tawafHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);

    // Presses on the icon and the labels have to fall through to the button, as they do on the
    // ring.
    for (QWidget* w : {static_cast<QWidget*>(m_done), static_cast<QWidget*>(m_count), static_cast<QWidget*>(m_of),
                       static_cast<QWidget*>(m_hint)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Needed here because setRounds(0) would return early on a new widget and leave the texts
    // empty.
    refresh();
}

TawafTapArea::~TawafTapArea() = default;

void TawafTapArea::setRounds(int rounds)
{
    if (rounds == m_rounds)
        return;
    m_rounds = rounds;
    // Has to come before the announcement, which reads the label texts set here.
    refresh();
    // Seven rounds, each a walk: every one is said.
    announceAtFocus(this, spokenCount());
}

QRectF TawafTapArea::ringRect() const
{
    return QRectF(m_ring->geometry());
}

void TawafTapArea::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // The page also calls setRounds() when it retranslates, but with an unchanged count that
    // returns early, so new digits and texts have to be fetched here.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh();
}

void TawafTapArea::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const bool complete = m_rounds >= TawafSession::kRounds;
    static_cast<RingView*>(m_ring)->setRounds(m_rounds);
    m_done->setVisible(complete);
    m_count->setFont(textFont(complete ? TextStyle::headlineLarge : TextStyle::displayLarge));
    m_count->setText(digitsOf(this, m_rounds));
    m_of->setVisible(!complete);
    m_of->setText(l10n.tawafOfRounds(digitsOf(this, TawafSession::kRounds)));
    m_hint->setText(complete ? l10n.tawafComplete() : l10n.tawafTapHint());
    m_hint->setRole(complete ? PaletteRole::tertiary : PaletteRole::inkMuted);
    // Comes last because it reads the labels. Once complete, spokenCount() already contains the
    // hint, which is then not added twice.
    setAccessibleName(complete ? spokenCount() : spokenCount() + QStringLiteral(", ") + m_hint->text());
}

QString TawafTapArea::spokenCount() const
{
    // The "of" label is hidden once complete, so the closing text takes its place.
    if (m_rounds >= TawafSession::kRounds)
        return m_count->text() + QStringLiteral(", ") + m_hint->text();
    return m_count->text() + QLatin1Char(' ') + m_of->text();
}

void TawafTapArea::paintEvent(QPaintEvent*)
{
    // Only the pressed tint is painted here; the child widgets draw the rest on top of it.
    if (!isDown())
        return;
    const QColor primary = paletteOf(this).primary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(primary, 0.08));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 24, 24);
}

}  // namespace velu
