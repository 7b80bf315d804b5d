/*
 * Draws a poster and lays out its parts: optional label and title, a divider, the body given by
 * the caller, an optional footer, and the brand row at the bottom. Each setter stores its part and
 * has updateParts() rebuild the content block; the resulting layout request makes the poster fix
 * its size again, never below its aspect's height. renderImage() forces those same steps to finish
 * at once, so that the picture matches the current parts. The background comes from free painters
 * that need only a size and a design.
 */
#include "features/posters/presentation/poster.h"

#include "core/theme/text_styles.h"
#include "core/ui/star_geometry.h"
#include "core/ui/star_mark.h"
#include "core/ui/star_pattern.h"
#include "core/ui/text_direction.h"
#include "core/ui/wrap_anywhere.h"
#include "features/posters/presentation/poster_scenes.h"
#include "features/quran/presentation/ruled_text.h"
#include "l10n/gen/app_localizations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QStyle>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velu {

namespace {

constexpr int kTopInset = 44;
constexpr int kBottomInset = 30;
constexpr int kBrandGap = 24;
constexpr int kDividerLine = 28;

QFont styled(TextStyle style, double letterSpacing = 0)
{
    QFont font = textFont(style);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// A horizontal hairline of the ornament divider.
class DividerLine : public QWidget {
public:
    DividerLine(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour)
    {
        // As tall as the star beside it, so the line at half height, y = 6, runs level with the
        // star's middle.
        setFixedSize(kDividerLine, 12);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_colour, 0.8));
        p.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
    }

private:
    QColor m_colour;
};

// The stretches at both ends keep the ornament centred; it is 28 + 8 + 12 + 8 + 28 = 84 wide. The
// object name matters, because updateParts() finds the old divider by it.
QWidget* makeDivider(const QColor& accent, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("poster-divider"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addStretch(1);
    line->addWidget(new DividerLine(accent, row));
    line->addWidget(new StarMark(accent, 12, row));
    line->addWidget(new DividerLine(accent, row));
    line->addStretch(1);
    return row;
}

}  // namespace

PosterLabel::PosterLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
    : QLabel(text, parent)
{
    setFont(font);
    QPalette scheme = palette();
    // Set for all three groups, so the text keeps its colour when the window is inactive or the
    // label disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        scheme.setColor(group, QPalette::WindowText, colour);
    setPalette(scheme);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    // Markup characters in a text are shown as they are, not interpreted as rich text.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
}

PosterLabel::~PosterLabel() = default;

QSize PosterLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    if (wordWrap()) {
        const QMargins margins = contentsMargins();
        // A wrapping label asks for at most about eight characters of width. Otherwise one long
        // word could demand more than the poster's fixed width allows.
        hint.setWidth(std::min(hint.width(), fontMetrics().averageCharWidth() * 8 + margins.left() + margins.right()));
    }
    return hint;
}

// Must agree with paintEvent(): both call wrappedIfOverflowing with the same font, text and
// alignment and the width inside the margins. If they differed, the label would be given a height
// that does not fit the lines it draws. Without a special wrapping, QLabel both measures and
// paints.
int PosterLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    const auto wrapped = wordWrap() ? wrappedIfOverflowing(font(), text(), inner, alignment(), this) : std::nullopt;
    if (!wrapped)
        return QLabel::heightForWidth(width);
    return wrapped->height() + margins.top() + margins.bottom();
}

void PosterLabel::paintEvent(QPaintEvent* event)
{
    const QRect box = contentsRect();
    const auto wrapped =
        wordWrap() ? wrappedIfOverflowing(font(), text(), box.width(), alignment(), this) : std::nullopt;
    if (!wrapped) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    // The custom drawing bypasses QLabel, so the palette colour set in the constructor has to be
    // applied by hand.
    p.setPen(palette().color(QPalette::WindowText));
    const QRectF area(box);
    wrapped->draw(p, area.topLeft(), area.bottom());
}

QString posterBrandName(const AppLocalizations& l10n)
{
    return l10n.appTitle();
}

RuledText* posterArabic(const QString& text, const PosterColours& colours, double size, QWidget* parent)
{
    QuranSpan span;
    span.style = QuranTextStyle{QStringLiteral("IBMPlexSansArabic"), size, 1.8, colours.ink};
    span.children = {InlineSpan{text, {}, {}, {}}};
    auto* view = new RuledText(span, false, Qt::AlignHCenter, parent);
    // Locale and direction are fixed here, so the Arabic text does not take on those of the
    // interface language.
    view->setLocale(QLocale(QLocale::Arabic));
    view->setLayoutDirection(Qt::RightToLeft);
    view->setObjectName(QStringLiteral("poster-arabic"));
    return view;
}

// --- painters ---

void PosterFramePainter::paint(QPainter& painter, const QSizeF& size) const
{
    // Inset by 14 on every side: a 360 × 450 poster gets a frame of 332 × 422.
    const QRectF frame(14, 14, size.width() - 28, size.height() - 28);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(colours.accent, 0.8), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.setPen(Qt::NoPen);
    // The order of drawing matters: the disk in the background's top colour covers the corner
    // where the frame lines meet, then the star goes on top of it.
    for (const QPointF corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        painter.setBrush(colours.top);
        painter.drawEllipse(corner, 7, 7);
        painter.setBrush(colours.accent);
        painter.drawPath(eightPointStar(corner, 5));
    }
    painter.restore();
}

// The fixed seed gives the same stars for the same size, so repainting does not make them jump and
// a rendered picture matches the screen. A 360 × 450 poster has 162000 / 1600 = 101.25, so 101
// stars. Each star takes exactly four numbers in a fixed order, which largeStars() counts on.
QList<PosterStarsPainter::Star> PosterStarsPainter::smallStars(const QSizeF& size)
{
    QRandomGenerator rng(kSeed);
    const auto count = std::lround(size.width() * size.height() / 1600.0);
    QList<Star> stars;
    stars.reserve(count);
    for (long i = 0; i < count; ++i) {
        const double x = rng.generateDouble() * size.width();
        const double y = rng.generateDouble() * size.height();
        const double radius = rng.generateDouble() * 0.9 + 0.4;
        const double opacity = rng.generateDouble() * 0.5 + 0.2;
        stars.append(Star{QPointF(x, y), radius, opacity});
    }
    return stars;
}

QList<PosterStarsPainter::Star> PosterStarsPainter::largeStars(const QSizeF& size)
{
    // The same generator continues after the small stars.
    QRandomGenerator rng(kSeed);
    const auto count = std::lround(size.width() * size.height() / 1600.0);
    // Skips the four numbers of each small star, 404 for a 360 × 450 poster. If smallStars() draws
    // more or fewer per star, or counts its stars differently, this must change with it.
    for (long i = 0; i < count * 4; ++i)
        rng.generateDouble();
    QList<Star> stars;
    for (int i = 0; i < 5; ++i) {
        // Centres keep 24 from the edges: on a width of 360, x lies between 24 and 336.
        const double x = rng.generateDouble() * (size.width() - 48) + 24;
        const double y = rng.generateDouble() * (size.height() - 48) + 24;
        const double radius = rng.generateDouble() * 2 + 3;
        stars.append(Star{QPointF(x, y), radius, 0.7});
    }
    return stars;
}

void PosterStarsPainter::paint(QPainter& painter, const QSizeF& size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Star& star : smallStars(size)) {
        painter.setBrush(withAlpha(colours.ink, star.opacity));
        painter.drawEllipse(star.centre, star.radius, star.radius);
    }
    // One brush serves all large stars, so the opacity stored in them is not read here; a change
    // to it in largeStars() alone would not show.
    painter.setBrush(withAlpha(colours.accent, 0.7));
    for (const Star& star : largeStars(size))
        painter.drawPath(eightPointStar(star.centre, star.radius));
    painter.restore();
}

// Fills the whole card first and then adds the design's ornament. The poster's own paintEvent()
// depends on that full cover, since the widget is marked as opaque.
void paintPosterBackground(QPainter& painter, const QSizeF& size, PosterDesign design)
{
    const PosterColours& colours = posterColours(posterDesignStyle(design));
    const QRectF card(QPointF(0, 0), size);
    QLinearGradient gradient(card.topLeft(), card.bottomLeft());
    gradient.setColorAt(0, colours.top);
    gradient.setColorAt(1, colours.bottom);
    painter.fillRect(card, gradient);
    switch (posterDesignOrnament(design)) {
    case PosterOrnament::frame:
        painter.save();
        // Keeps pattern tiles that run over the edge inside the card; the frame is drawn
        // afterwards, on top of the pattern and without the clip.
        painter.setClipRect(card);
        GirihPattern::painterFor(withAlpha(colours.accent, 0.06), 44).paint(painter, size);
        painter.restore();
        PosterFramePainter{colours}.paint(painter, size);
        break;
    case PosterOrnament::minimal:
        break;
    case PosterOrnament::stars:
        PosterStarsPainter{colours}.paint(painter, size);
        break;
    case PosterOrnament::photo:
        if (const auto scene = posterDesignScene(design))
            drawCovering(painter, card, posterScene(*scene));
        // The tint goes over the photograph, letting 38 percent of it through, so that light text
        // stays readable on bright scenes.
        painter.fillRect(card, withAlpha(colours.top, 0.62));
        break;
    }
}

// --- Poster ---

Poster::Poster(const PosterOptions& options, const PosterParts& parts, QWidget* body, QWidget* parent)
    : QWidget(parent), m_options(options), m_parts(parts), m_body(body)
{
    setObjectName(QStringLiteral("poster"));
    // Tells Qt not to clear the background before painting, so paintEvent() must cover every
    // pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    build();
}

Poster::~Poster() = default;

// Framed designs need more room, as the frame stands at 14 and its corner disks reach 7 further
// in. The content is 280 wide with a frame and 296 without.
int Poster::sideInset() const
{
    return posterDesignOrnament(m_options.design) == PosterOrnament::frame ? 40 : 32;
}

void Poster::build()
{
    const PosterColours& c = colours();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(sideInset(), kTopInset, sideInset(), kBottomInset);
    outer->setSpacing(0);
    // This stretch and the equal one below the block centre the content in the space above the
    // brand row, which stays at the bottom.
    outer->addStretch(1);

    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("poster-content"));
    m_block = new QVBoxLayout(block);
    m_block->setContentsMargins(0, 0, 0, 0);
    m_block->setSpacing(0);
    // The three labels are created once, empty and outside the layout; updateParts() gives them
    // text and a place or hides them.
    m_label = new PosterLabel(QString(), styled(TextStyle::labelMedium, 0.4), c.labelColor, block);
    m_label->setObjectName(QStringLiteral("poster-label"));
    m_title = new PosterLabel(QString(), styled(TextStyle::titleMedium), c.ink, block);
    m_title->setObjectName(QStringLiteral("poster-title"));
    m_footer = new PosterLabel(QString(), styled(TextStyle::labelSmall), c.muted, block);
    m_footer->setObjectName(QStringLiteral("poster-footer"));
    outer->addWidget(block);
    outer->addSpacing(kBrandGap);
    outer->addStretch(1);

    auto* brand = new QWidget(this);
    brand->setObjectName(QStringLiteral("poster-brand"));
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(4);
    brandRow->addStretch(1);
    brandRow->addWidget(new StarMark(c.accent, 12, brand), 0, Qt::AlignVCenter);
    m_brand = new PosterLabel(QString(), styled(TextStyle::labelMedium), c.muted, brand);
    m_brand->setWordWrap(false);
    brandRow->addWidget(m_brand, 0, Qt::AlignVCenter);
    brandRow->addStretch(1);
    outer->addWidget(brand);

    // Last, because updateParts() needs the block and its labels, and retranslate() needs the
    // brand label.
    updateParts();
    retranslate();
}

// Rebuilds the content block from the stored parts, in the order label, title, divider, body,
// footer. Labels and body are reused, while the divider is made anew.
void Poster::updateParts()
{
    // The block is laid out again in order; its children stay where they are owned.
    while (m_block->count() > 0)
        delete m_block->takeAt(0);
    QWidget* block = m_block->parentWidget();
    const auto place = [&](QLabel* label, const std::optional<QString>& text, int above) {
        // An absent part must be hidden, not just left out of the layout, or it would remain
        // visible at its old position.
        label->setVisible(text.has_value());
        if (!text)
            return;
        label->setText(*text);
        // The gap is added only below something already placed: a title under a label gets 2, a
        // title without a label starts at the top.
        if (above > 0 && m_block->count() > 0)
            m_block->addSpacing(above);
        m_block->addWidget(label);
    };
    place(m_label, m_parts.label, 0);
    place(m_title, m_parts.title, 2);
    // Without this, each call would leave another divider behind as a child that no layout places.
    if (QWidget* old = block->findChild<QWidget*>(QStringLiteral("poster-divider"), Qt::FindDirectChildrenOnly))
        delete old;
    m_block->addSpacing(12);
    m_block->addWidget(makeDivider(colours().accent, block));
    m_block->addSpacing(12);
    if (m_body) {
        if (m_body->parentWidget() != block)
            m_body->setParent(block);
        // Needed after the change of parent, which hides the widget.
        m_body->show();
        m_block->addWidget(m_body);
    }
    place(m_footer, m_parts.footer, 12);
}

// Takes over the new body and deletes the old one, so pointers to the old body are invalid
// afterwards. Passing null leaves the poster without a body. The same body is ignored, as it would
// otherwise be deleted and then used.
void Poster::setBody(QWidget* body)
{
    if (body == m_body)
        return;
    delete m_body;
    m_body = body;
    updateParts();
}

void Poster::setLabel(const std::optional<QString>& label)
{
    m_parts.label = label;
    updateParts();
}

void Poster::setTitle(const std::optional<QString>& title)
{
    m_parts.title = title;
    updateParts();
}

void Poster::setFooter(const std::optional<QString>& footer)
{
    // An unchanged footer returns early and spares the rebuild of the block and the layout request
    // that follows it.
    if (footer == m_parts.footer)
        return;
    m_parts.footer = footer;
    updateParts();
}

// An absent footer and an empty one both read as an empty string here, although an empty one still
// takes up a place in the layout.
QString Poster::footerText() const
{
    return m_parts.footer.value_or(QString());
}

QString Poster::labelText() const
{
    return m_parts.label.value_or(QString());
}

QString Poster::titleText() const
{
    return m_parts.title.value_or(QString());
}

void Poster::retranslate()
{
    m_brand->setText(posterBrandName(AppLocalizations::of(this)));
}

// The aspect sets a minimum, not a limit: a square poster whose content needs 300 is 360 high, one
// that needs 410 is 410 high. The layout is measured at the fixed width, with its margins
// included, because wrapped text has a height only for a given width.
int Poster::posterHeight() const
{
    int content = 0;
    if (QLayout* l = layout())
        content = l->hasHeightForWidth() ? l->totalHeightForWidth(kPosterWidth) : l->totalSizeHint().height();
    return qMax(posterSizeFor(m_options.aspect).height(), content);
}

QSize Poster::sizeHint() const
{
    return QSize(kPosterWidth, posterHeight());
}

// Fixes the widget at its size hint and reports a new height. Resizing can set off layout events
// that lead back here, so the flag cuts off nested calls.
void Poster::fitHeight()
{
    if (m_fitting)
        return;
    m_fitting = true;
    const QSize wanted = sizeHint();
    if (size() != wanted || minimumSize() != wanted || maximumSize() != wanted) {
        // True for any difference in height, so the signal is sent when the poster shrinks as
        // well.
        const bool grew = height() != wanted.height();
        setFixedSize(wanted);
        if (grew)
            Q_EMIT heightChanged(wanted.height());
    }
    m_fitting = false;
}

// Brings the poster to its final state and draws it into an image, without waiting for the event
// loop. The steps build on each other: parts first, then polish, layout, size, and the drawing
// last.
QImage Poster::renderImage()
{
    completeForRender();
    ensurePolished();
    // A part set just now has only posted its layout request; until that runs,
    // the outer layout measures the content block at its old height.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* l = layout())
        l->activate();
    // The first activation brings the measurements up to date for the new size; the second spreads
    // the parts over the height just set.
    fitHeight();
    if (QLayout* l = layout())
        l->activate();
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    // One image pixel per logical pixel, whatever the screen's scale: a portrait poster whose
    // content fits gives 360 × 450.
    image.setDevicePixelRatio(1);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool Poster::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A layout request means that a part may need another height, and polishing can change the
    // fonts, so both lead to a new fit once the base class has handled the event.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish)
        fitHeight();
    return handled;
}

void Poster::changeEvent(QEvent* event)
{
    // Only the brand name is looked up again; label, title and footer are texts handed in, so
    // whoever set them has to replace them.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void Poster::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPosterBackground(painter, size(), m_options.design);
}

}  // namespace velu
