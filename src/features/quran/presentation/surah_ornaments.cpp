/*
 * Paints the ornaments around a surah's opening: the ruled bismillah and the headpiece with the
 * name in a cartouche, plus the intro that stacks a headpiece over a line of details.
 * BismillahHeader derives its style from its place in the widget tree, and measuring and painting
 * both go through layoutFor(), so they share one cached text layout. SurahHeadpiece has a fixed
 * height and paints in layers from back to front, each covering part of the one before. Colours
 * are read from the palette at paint time, except for the bismillah text, whose colour is stored
 * with its style.
 */
#include "features/quran/presentation/surah_ornaments.h"

#include "core/ui/star_geometry.h"
#include "core/ui/star_pattern.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/quran/application/language_of.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/ruled_text.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace velu {
namespace {

constexpr double kFramePad = 12;   // above and below the framed box
constexpr double kInnerSide = 16;  // inside the box, at the sides
constexpr double kInnerPad = 8;    // inside the box, above and below
// Side of the star's square in the bismillah frame; the text width gives up this much at each end.
constexpr double kStar = 14;
// Margin left and right of the headpiece band. It equals the 14 in paintFinials, which puts the
// finials' centres on the band's ends.
constexpr double kBandInset = 14;

void paintSolidStar(QPainter& p, const QRectF& box, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(eightPointStar(box.center(), box.width() / 2, 0.62));
}

// The band's outer and inner frame.
void paintFrame(QPainter& p, const QRectF& rect, const QColor& line, const QColor& fill)
{
    p.setPen(QPen(line, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(rect, 4, 4);
    p.setPen(QPen(withAlpha(line, 0.7), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect.adjusted(3, 3, -3, -3));
}

// A disc with a star at each end of the band, 14 from the edges.
void paintFinials(QPainter& p, const QSizeF& size, const QColor& line, const QColor& fill)
{
    // With radius 11 each disc spans 3 to 25 from its edge, half outside the band. At width 320
    // the centres are at 14 and 306.
    for (const double x : {14.0, size.width() - 14.0}) {
        const QPointF centre(x, size.height() / 2);
        p.setPen(QPen(line, 1));
        p.setBrush(fill);
        p.drawEllipse(centre, 11, 11);
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawPath(eightPointStar(centre, 7.5, 0.62));
    }
}

void paintCartouche(QPainter& p, const QRectF& rect, const QColor& line, const QColor& fill)
{
    p.setPen(QPen(line, 1.2));
    p.setBrush(fill);
    p.drawPath(cartouchePath(rect));
    p.setPen(QPen(withAlpha(line, 0.8), 0.6));
    p.setBrush(Qt::NoBrush);
    // The inner outline is a new cartouche, not a parallel offset: its curves follow its own
    // height, so for 50 outside and 43 inside the ends are 27.5 and 23.65 long.
    p.drawPath(cartouchePath(rect.adjusted(3.5, 3.5, -3.5, -3.5)));
}

}  // namespace

QPainterPath cartouchePath(const QRectF& r)
{
    // a is the length of each curved end and b the distance of its control points from the tip's
    // edge. A height of 50 gives a = 27.5 and b = 4.125, so the rectangle should be at least 55
    // wide for the straight runs to go forward.
    const double a = 1.1 * r.height() / 2;
    const double b = 0.15 * a;
    const double cy = r.center().y();
    QPainterPath path;
    path.moveTo(r.left() + a, r.top());
    path.lineTo(r.right() - a, r.top());
    // The control point lies on the top edge, so the curve leaves the straight run smoothly but
    // meets its mirror image at the centre line in a point.
    path.quadTo(QPointF(r.right() - b, r.top()), QPointF(r.right(), cy));
    path.quadTo(QPointF(r.right() - b, r.bottom()), QPointF(r.right() - a, r.bottom()));
    path.lineTo(r.left() + a, r.bottom());
    path.quadTo(QPointF(r.left() + b, r.bottom()), QPointF(r.left(), cy));
    path.quadTo(QPointF(r.left() + b, r.top()), QPointF(r.left() + a, r.top()));
    path.closeSubpath();
    return path;
}

BismillahHeader::BismillahHeader(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("bismillah-frame"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The text may wrap, so the height depends on the width the layout grants.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    readableTextSupport();
    setLocale(QLocale(QLocale::Arabic));
    refresh();
}

BismillahHeader::~BismillahHeader() = default;

QuranTextStyle BismillahHeader::textStyle()
{
    QuranTextStyle style = quranTextStyle(this);
    style.color = paletteOf(this).primary;
    // Without a positive inherited size 28 stands in, giving 25.2; an inherited 20 gives 18.
    style.fontSize = 0.9 * (style.fontSize > 0 ? style.fontSize : 28);
    return style;
}

void BismillahHeader::refresh()
{
    const QuranTextStyle style = textStyle();
    // Several kinds of event lead here; comparing first avoids a new layout pass when the style
    // came out the same.
    if (style == m_style)
        return;
    m_style = style;
    updateGeometry();
    update();
}

bool BismillahHeader::event(QEvent* event)
{
    // Handled here and not in changeEvent because Polish and the scope's own event type do not
    // arrive there. A new parent matters since the style is looked up from the widget's position
    // in the tree.
    const auto type = event->type();
    if (type == QEvent::ParentChange || type == QEvent::PaletteChange || type == QEvent::StyleChange
        || type == QEvent::Polish || type == QuranTextScope::changeEventType())
        refresh();
    return QWidget::event(event);
}

RuledTextLayout& BismillahHeader::layoutFor(double width) const
{
    const QuranSpan span{m_style, {InlineSpan{m_text}}};
    // The layout is rebuilt only if the text would be shaped differently; otherwise just its
    // colours are replaced.
    if (!m_layout || !m_layout->shapesLike(span, Qt::AlignHCenter))
        m_layout = std::make_unique<RuledTextLayout>(span, Qt::AlignHCenter);
    else
        m_layout->setColours(span);
    // Takes off 60 for the side padding and stars, so 400 leaves 340 and anything under 60 leaves
    // 0. This runs on every call because the shared layout may still be set to another caller's
    // width.
    m_layout->layout(qMax(0.0, width - 2 * kInnerSide - 2 * kStar));
    return *m_layout;
}

int BismillahHeader::heightForWidth(int width) const
{
    // Padding adds 40 to the text height, and rounding up keeps the last line whole: 50.3 becomes
    // 91.
    return int(std::ceil(2 * kFramePad + 2 * kInnerPad + layoutFor(width).height()));
}

QSize BismillahHeader::sizeHint() const
{
    const int w = width() > 0 ? width() : 400;
    return QSize(w, heightForWidth(w));
}

void BismillahHeader::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Laid out again for the real width, as a height query may have left the layout at a different
    // one.
    const RuledTextLayout& layout = layoutFor(width());
    const QRectF box(0, kFramePad, width(), height() - 2 * kFramePad);
    p.setPen(QPen(withAlpha(palette.accent, 0.7), 1));
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.bottomLeft(), box.bottomRight());
    const double cy = box.center().y();
    paintSolidStar(p, QRectF(kInnerSide, cy - kStar / 2, kStar, kStar), palette.accent);
    paintSolidStar(p, QRectF(width() - kInnerSide - kStar, cy - kStar / 2, kStar, kStar), palette.accent);
    // The offset matches what layoutFor() reserved: text starts 30 from the left and 20 from the
    // top.
    layout.paintText(p, QPointF(kInnerSide + kStar, box.top() + kInnerPad));
}

SurahHeadpiece::SurahHeadpiece(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
{
    setObjectName(QStringLiteral("surahHeadpiece"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    // The name is painted and not held by a label, so it is given to assistive technology here.
    setAccessibleName(name);
}

SurahHeadpiece::~SurahHeadpiece() = default;

QRectF SurahHeadpiece::cartoucheRect(double width)
{
    // At width 320 this is 0.62 × 292 = 181.04; the cap of 240 takes over from a width of about
    // 415.
    const double w = qMin(0.62 * (width - 2 * kBandInset), 240.0);
    return QRectF((width - w) / 2, (kHeight - 50) / 2.0, w, 50);
}

QSize SurahHeadpiece::sizeHint() const
{
    return QSize(320, kHeight);
}

QSize SurahHeadpiece::minimumSizeHint() const
{
    // Asks for no minimum width; in a narrow headpiece the name is scaled down instead.
    return QSize(0, kHeight);
}

void SurahHeadpiece::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    const double w = width();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF band(kBandInset, 0, w - 2 * kBandInset, kHeight);
    paintFrame(p, band, palette.accent, palette.card);
    StarPatternPainter lattice;
    lattice.colour = withAlpha(palette.accent, 0.55);
    lattice.edge = 9;
    lattice.stroke = 3;
    lattice.secondColour = palette.card;
    // Measured after the translate below, this is the middle of the painted area: at width 320 the
    // area is 282 by 62 and the origin (141, 31).
    lattice.origin = QPointF((w - 2 * kBandInset - 10) / 2, 31);
    p.save();
    p.translate(band.left() + 5, 5);
    lattice.paint(p, QSizeF(band.width() - 10, kHeight - 10));
    p.restore();

    // Comes after the lattice so that the filled discs cover it and the band's ends.
    paintFinials(p, size(), palette.accent, palette.card);

    const QRectF cartouche = cartoucheRect(w);
    paintCartouche(p, cartouche, palette.accent, palette.card);

    // The name, centred, shrunk to the cartouche's inner width but never grown.
    QTextLayout name(m_name, quranFont(kMarkerFamily, 26));
    // AlignAbsolute stops right-to-left text from turning left into right, which would push the
    // name to the far end of the very wide line set below.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    name.setTextOption(option);
    name.beginLayout();
    QTextLine line = name.createLine();
    if (line.isValid())
        line.setLineWidth(1e5);
    name.endLayout();
    if (!line.isValid())
        return;
    const double natural = line.naturalTextWidth();
    // Keeps 24 free on each side of the name. At width 320 the room is 133.04, so a name 200 wide
    // is scaled by about 0.665. The floor of 1 keeps the scale positive in a tiny cartouche.
    const double room = qMax(1.0, cartouche.width() - 48);
    const double scale = natural > room ? room / natural : 1.0;
    const double box = 1.4 * 26;
    // Shares out a box of 36.4 between ascent and descent in proportion; this places the baseline
    // only and does not resize the glyphs. Ascent 30 and descent 22 give 0.7 and a baseline 2.8
    // below the centre.
    const double lineScale = box / (line.ascent() + line.descent());
    p.save();
    p.translate(cartouche.center());
    p.scale(scale, scale);
    p.setPen(palette.ink);
    const double baseline = -box / 2 + line.ascent() * lineScale;
    // draw() takes the line's top left and adds line.x() itself, so ascent and line.x() are
    // subtracted. Drawing around the translated centre keeps the name centred at any scale.
    line.draw(&p, QPointF(-natural / 2 - line.x(), baseline - line.ascent()));
    p.restore();
}

SurahIntro::SurahIntro(const Surah& surah, QWidget* parent) : QWidget(parent), m_surah(surah)
{
    setObjectName(QStringLiteral("surahIntro"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 8);
    column->setSpacing(0);
    column->addWidget(new SurahHeadpiece(surah.nameArabic, this));
    column->addSpacing(8);
    m_meta = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, this);
    m_meta->setObjectName(QStringLiteral("surahMeta"));
    m_meta->setAlignment(Qt::AlignCenter);
    column->addWidget(m_meta);
    m_meta->setText(surahMeta(this, surah));
}

SurahIntro::~SurahIntro() = default;

void SurahIntro::changeEvent(QEvent* event)
{
    // Only the details line depends on the language; it is remade from the stored surah, while the
    // Arabic name stays.
    if (event->type() == QEvent::LocaleChange)
        m_meta->setText(surahMeta(this, m_surah));
    QWidget::changeEvent(event);
}

}  // namespace velu
