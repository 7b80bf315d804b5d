/*
 * Lets the user choose how a poster looks, previews it live and shares it as a PNG. The swatches,
 * the shape segments and the translation chip each change a copy of m_options and pass it to
 * setOptions(), which brings the controls in line and has the configured builder make a new
 * poster. That poster lives in a graphics scene, where fitPreview() scales the view and leaves the
 * poster's own size alone. share() is a coroutine guarded by m_busy: it loads the scene picture,
 * waits briefly, captures the poster, hands the bytes to the sharer and shows the outcome in a
 * snack bar. The page can be destroyed at each of its waits, so what follows them goes through a
 * guarded pointer.
 */
#include "features/posters/presentation/poster_share_page.h"

#include "core/text/separators.h"
#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/choice_keys.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/motion.h"
#include "core/ui/page_action.h"
#include "core/ui/scroll_list.h"
#include "core/ui/segmented_buttons.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/wrap_row.h"
#include "features/posters/application/poster_sharer.h"
#include "features/posters/presentation/poster.h"
#include "features/posters/presentation/poster_scenes.h"
#include "l10n/gen/app_localizations.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBuffer>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <qcorotimer.h>

#include <chrono>

namespace velu {

QString posterDesignLabel(const AppLocalizations& l10n, PosterDesign design)
{
    // There is no default case, so a compiler that checks enum switches can point out a design
    // added without a label. Such a design falls through to posterDesignName() below.
    switch (design) {
    case PosterDesign::ivory:
        return l10n.posterDesignIvory();
    case PosterDesign::emerald:
        return l10n.posterDesignEmerald();
    case PosterDesign::night:
        return l10n.posterDesignNight();
    case PosterDesign::paper:
        return l10n.posterDesignPaper();
    case PosterDesign::sand:
        return l10n.posterDesignSand();
    case PosterDesign::rose:
        return l10n.posterDesignRose();
    case PosterDesign::dusk:
        return l10n.posterDesignDusk();
    case PosterDesign::midnight:
        return l10n.posterDesignMidnight();
    case PosterDesign::clouds:
        return l10n.posterDesignClouds();
    case PosterDesign::flowers:
        return l10n.posterDesignFlowers();
    case PosterDesign::ocean:
        return l10n.posterDesignOcean();
    case PosterDesign::sunset:
        return l10n.posterDesignSunset();
    case PosterDesign::tree:
        return l10n.posterDesignTree();
    case PosterDesign::mountains:
        return l10n.posterDesignMountains();
    case PosterDesign::desert:
        return l10n.posterDesignDesert();
    }
    return posterDesignName(design);
}

// --- DesignSwatch ---

namespace {
constexpr int kSwatchWidth = 48;
constexpr int kSwatchHeight = 60;
// Three times the painted width, which leaves pixels for cropping and for dense screens while the
// cached thumbnails stay small.
constexpr int kSwatchDecodeWidth = 144;
constexpr int kNameGap = 4;
}  // namespace

DesignSwatch::DesignSwatch(PosterDesign design, QWidget* parent) : QAbstractButton(parent), m_design(design)
{
    // The object name is built from the design and not from the translated label, so it stays the
    // same when the language changes.
    setObjectName(QStringLiteral("poster-style-") + posterDesignName(design));
    setProperty("veluFocusRadius", 8);
    setCursor(Qt::PointingHandCursor);
    // Checkable so assistive technology announces the chosen one.
    setCheckable(true);
    markSingleChoice(this);
    retranslate();
}

DesignSwatch::~DesignSwatch() = default;

// The painted state (m_selected, m_border) is kept apart from the button's checked state. A click
// checks the button through nextCheckState() first; the page then calls this for every swatch,
// which moves the border and unchecks the one chosen before.
void DesignSwatch::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setChecked(selected);
    auto* animation = new QVariantAnimation(this);
    // The border runs from the width it has now to 2 when chosen or 1 when not, and each step
    // repaints the swatch.
    animation->setStartValue(m_border);
    animation->setEndValue(selected ? 2.0 : 1.0);
    animation->setDuration(motionDuration(120));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_border = value.toDouble();
        update();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // With a duration of zero the final width is set directly. The animation can still be read
    // here even if it has already ended, because DeleteWhenStopped deletes it later, from the
    // event loop.
    if (animation->duration() == 0) {
        m_border = selected ? 2.0 : 1.0;
        update();
    }
}

QSize DesignSwatch::sizeHint() const
{
    const QFontMetrics metrics(textFont(TextStyle::labelSmall));
    const int nameWidth = metrics.horizontalAdvance(text());
    // The width follows the name between 48 and 96: a name 30 wide gives 48, one of 70 gives 70,
    // and one of 130 gives 96 and is elided when painted.
    return QSize(qMax(kSwatchWidth, qMin(nameWidth, 96)), kSwatchHeight + kNameGap + metrics.height());
}

void DesignSwatch::retranslate()
{
    const QString name = posterDesignLabel(AppLocalizations::of(this), m_design);
    setText(name);
    setAccessibleName(name);
    // sizeHint() measures the name, so a new language can change the swatch's width and the row
    // has to be laid out again.
    updateGeometry();
}

void DesignSwatch::nextCheckState()
{
    // A choice, not a toggle: pressing the chosen one keeps it.
    setChecked(true);
}

void DesignSwatch::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QAbstractButton::changeEvent(event);
}

void DesignSwatch::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    const PosterColours& colours = posterColours(posterDesignStyle(m_design));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is centred when a long name makes the swatch wider: at a width of 96 it starts at
    // (96 - 48) / 2 = 24.
    const QRectF box((width() - kSwatchWidth) / 2.0, 0, kSwatchWidth, kSwatchHeight);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 8, 8);
    // The rounded clip holds for the background and the sample letter only. Without the matching
    // restore it would also cut away the name, which is drawn below the box.
    p.save();
    p.setClipPath(rounded);
    if (const auto scene = posterDesignScene(m_design)) {
        drawCovering(p, box, posterSceneThumbnail(*scene, kSwatchDecodeWidth));
    } else {
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, colours.top);
        gradient.setColorAt(1, colours.bottom);
        p.fillRect(box, gradient);
    }
    QFont letter(QStringLiteral("AmiriQuran"));
    letter.setPixelSize(18);
    p.setFont(letter);
    p.setPen(colours.ink);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("ع"));
    p.restore();
    const double border = m_border;
    p.setPen(QPen(m_selected ? palette.primary : palette.line, border));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the rectangle moves in by half the border. At width 2 it
    // shrinks by 1 on each side and the stroke's outer edge stays on the box.
    p.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), 8, 8);
    p.setFont(textFont(TextStyle::labelSmall));
    p.setPen(m_selected ? palette.ink : palette.inkMuted);
    const QRectF nameBox(0, kSwatchHeight + kNameGap, width(), height() - kSwatchHeight - kNameGap);
    p.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop,
               QFontMetrics(p.font()).elidedText(text(), Qt::ElideRight, width()));
}

// --- PosterSharePage ---

namespace {

// previewFactory() recognises the preview by this object name, so build() has to give the view the
// same one.
constexpr char kPreview[] = "poster-preview";

// The preview is read as one picture of the page, named by its style and
// shape; the scene's parts are no objects of their own.
class PreviewAccessible final : public QAccessibleWidget {
public:
    explicit PreviewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::Graphic) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// The preview's name: the chosen style and shape, and the translation when on.
QString previewName(const QWidget* page, const PosterOptions& options, bool canTranslate,
                    const SegmentedButtons* aspect)
{
    const AppLocalizations& l10n = AppLocalizations::of(page);
    QStringList parts{posterDesignLabel(l10n, options.design)};
    if (const QAbstractButton* shape = aspect->segment(aspect->currentIndex()))
        parts << shape->text();
    if (canTranslate && options.translation)
        parts << l10n.posterTranslation();
    // build() calls syncControls() before the segments have their labels, so the shape can be
    // empty here. Removing empty parts avoids a stray separator in the name.
    parts.removeAll(QString());
    return parts.join(listSeparator(languageOf(page)));
}

// Qt asks installed factories about objects of many kinds. Returning null for everything but the
// preview leaves those to the other factories, so they keep their usual accessible interfaces.
QAccessibleInterface* previewFactory(const QString&, QObject* object)
{
    auto* view = qobject_cast<QGraphicsView*>(object);
    if (view && view->objectName() == QLatin1String(kPreview))
        return new PreviewAccessible(view);
    return nullptr;
}

}  // namespace

PosterSharePage::PosterSharePage(Scope& scope, Config config, QWidget* parent)
    : PageFrame([](const AppLocalizations& l10n) { return l10n.posterShareTitle(); }, parent)
    , m_scope(scope)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("poster-share-page"));
    build();
}

PosterSharePage::~PosterSharePage()
{
    // The scene owns the proxy, which owns the poster: let them go before the view.
    if (m_scene)
        m_scene->clear();
}

void PosterSharePage::build()
{
    // Factories are installed for the whole process, so the static initialiser does it once,
    // however many share pages are opened.
    static const bool previewRead = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    Q_UNUSED(previewRead);
    auto* preview = new QGraphicsView(this);
    preview->setObjectName(QString::fromLatin1(kPreview));
    preview->setFrameShape(QFrame::NoFrame);
    preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preview->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    preview->setBackgroundBrush(Qt::NoBrush);
    preview->setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    preview->viewport()->setAutoFillBackground(false);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFocusPolicy(Qt::NoFocus);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    preview->setMinimumHeight(120);
    // The layout can resize the view while the page keeps its size, for example when the
    // translation chip appears and the strip below changes height. resizeEvent() would miss that,
    // so eventFilter() watches the view itself.
    preview->installEventFilter(this);
    // A view does not take ownership of the scene given to setScene(), so the scene gets the view
    // as its parent.
    m_scene = new QGraphicsScene(preview);
    preview->setScene(m_scene);
    m_view = preview;
    bodyLayout()->addWidget(preview, 1);

    // The control strip.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("poster-controls"));
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(16, 8, 16, 12);
    column->setSpacing(0);

    auto* swatchScroll = new QScrollArea(strip);
    swatchScroll->setObjectName(QStringLiteral("poster-styles"));
    // The swatches take the focus; the strip only scrolls them.
    swatchScroll->setFocusPolicy(Qt::NoFocus);
    swatchScroll->setFrameShape(QFrame::NoFrame);
    swatchScroll->setWidgetResizable(true);
    swatchScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    swatchScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* swatchRow = new QWidget(swatchScroll);
    markGroup(swatchRow);
    auto* swatches = new QHBoxLayout(swatchRow);
    swatches->setContentsMargins(0, 0, 0, 10);
    swatches->setSpacing(8);
    for (PosterDesign design : allPosterDesigns()) {
        auto* swatch = new DesignSwatch(design, swatchRow);
        connect(swatch, &QAbstractButton::clicked, this, [this, design] {
            // Working on a copy lets setOptions() compare the new choice with the current one and
            // skip the rebuild when nothing changed. The shape and translation handlers do the
            // same.
            PosterOptions next = m_options;
            next.design = design;
            setOptions(next);
        });
        swatches->addWidget(swatch);
        m_swatches.append(swatch);
    }
    // The row is one Tab stop, the chosen swatch; the arrows move the choice.
    keepOneChoiceStop({m_swatches.cbegin(), m_swatches.cend()});
    swatches->addStretch(1);
    swatchScroll->setWidget(swatchRow);
    // With the vertical scroll bar off, the area must be as high as the row, or the names under
    // the swatches would be cut off with no way to reach them.
    swatchScroll->setFixedHeight(swatchRow->sizeHint().height());
    revealFocusInStrip(swatchScroll);
    column->addWidget(swatchScroll);
    column->addSpacing(8);

    auto* choices = new WrapRow(8, strip);
    choices->setObjectName(QStringLiteral("poster-choices"));
    // The three segments stand for allPosterAspects() by position: the handler maps an index to an
    // aspect and syncControls() maps it back. The labels and object names in retranslate() follow
    // portrait, square, story, so a change of order has to be made in all of these places.
    m_aspect = new SegmentedButtons({QString(), QString(), QString()}, choices);
    m_aspect->setObjectName(QStringLiteral("poster-aspect"));
    m_aspect->setShowsCheckMark(false);
    connect(m_aspect, &SegmentedButtons::selected, this, [this](int index) {
        PosterOptions next = m_options;
        // An index outside the list falls back to portrait.
        next.aspect = allPosterAspects().value(index, PosterAspect::portrait);
        setOptions(next);
    });
    choices->addWidget(m_aspect);
    m_translation = new Chip(QString(), choices);
    m_translation->setObjectName(QStringLiteral("poster-translation"));
    m_translation->setCheckable(true);
    connect(m_translation, &QAbstractButton::clicked, this, [this] {
        PosterOptions next = m_options;
        // The new value comes from the options and not from the chip, which has already toggled
        // itself by the time clicked arrives. syncControls() then sets the chip to match.
        next.translation = !next.translation;
        setOptions(next);
    });
    choices->addWidget(m_translation);
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(choices);
    centred->addStretch(1);
    column->addLayout(centred);
    column->addSpacing(12);

    m_share = makeFilledButton(QString(), strip);
    m_share->setObjectName(QStringLiteral("poster-share"));
    m_share->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connectPageAction(m_share, this, QStringLiteral("share a poster"), [this] { return share(); });
    column->addWidget(m_share);
    bodyLayout()->addWidget(strip);

    // The order matters. retranslate() needs the controls and refreshes the preview's name once
    // the segments have their text. With no poster yet, it also skips its own rebuild, so the
    // first poster is made just once, by the last call.
    syncControls();
    retranslate();
    rebuildPoster();
}

void PosterSharePage::retranslate()
{
    PageFrame::retranslate();
    // m_share is the last control build() creates, so once it is set, the others used below exist
    // too.
    if (!m_share)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_aspect->setLabels({l10n.posterAspectPortrait(), l10n.posterAspectSquare(), l10n.posterAspectStory()});
    m_aspect->setAccessibleName(l10n.posterShape());
    if (!m_swatches.isEmpty())
        m_swatches.first()->parentWidget()->setAccessibleName(l10n.posterStyles());
    const QStringList names{QStringLiteral("portrait"), QStringLiteral("square"), QStringLiteral("story")};
    for (int i = 0; i < m_aspect->count(); ++i)
        m_aspect->segment(i)->setObjectName(QStringLiteral("poster-aspect-") + names.value(i));
    m_translation->setText(l10n.posterTranslation());
    m_translation->setIcon(iconOf(icons::translate, 18, paletteOf(this).primary));
    m_share->setText(l10n.posterShare());
    m_share->setIcon(iconOf(icons::share, 18, paletteOf(this).onPrimary));
    m_view->setAccessibleName(previewName(this, m_options, m_config.canTranslate, m_aspect));
    // The poster's brand line and digits follow the interface language.
    if (m_poster && (m_poster->locale() != locale() || m_poster->layoutDirection() != layoutDirection()))
        rebuildPoster();
}

// Makes every control show m_options, whatever a click has done to the control's own state. It
// does not touch the poster; that is left to the caller.
void PosterSharePage::syncControls()
{
    DesignSwatch* chosen = nullptr;
    for (DesignSwatch* swatch : m_swatches) {
        swatch->setSelected(swatch->design() == m_options.design);
        if (swatch->isSelected())
            chosen = swatch;
    }
    // A focus on the swatches moves with the choice (a click too), so Tab
    // from it leaves the row.
    auto* focus = window() ? qobject_cast<DesignSwatch*>(window()->focusWidget()) : nullptr;
    if (chosen && focus && focus != chosen && m_swatches.contains(focus))
        chosen->setFocus(Qt::OtherFocusReason);
    m_aspect->setCurrentIndex(int(allPosterAspects().indexOf(m_options.aspect)));
    m_translation->setVisible(m_config.canTranslate);
    m_translation->setChecked(m_options.translation);
    m_view->setAccessibleName(previewName(this, m_options, m_config.canTranslate, m_aspect));
    holdShare();
}

void PosterSharePage::holdShare()
{
    // While a share runs the button is disabled, unless it is the window's
    // focus (under the save dialog too): a disabled one would pass the focus
    // on, to the navigation. share() starts nothing while busy.
    m_share->setEnabled(!m_busy || (window() && window()->focusWidget() == m_share));
}

void PosterSharePage::setCanTranslate(bool canTranslate)
{
    if (canTranslate == m_config.canTranslate)
        return;
    m_config.canTranslate = canTranslate;
    // The options stay as they were, so the poster is not rebuilt. Only the chip's visibility and
    // the preview's spoken name depend on this flag.
    syncControls();
}

void PosterSharePage::setOptions(const PosterOptions& options)
{
    // Choosing the current option again still needs the controls synced, since the click may have
    // changed the clicked one's checked state. The poster already matches and is kept.
    if (options == m_options) {
        syncControls();
        return;
    }
    // The options are stored first because both calls below read m_options rather than the
    // argument.
    m_options = options;
    syncControls();
    rebuildPoster();
}

void PosterSharePage::rebuildPoster()
{
    // The poster is made outside the page's tree (the preview's scene holds
    // it): it reads the interface language while it is built.
    Poster* next = m_config.builder ? m_config.builder(m_options) : nullptr;
    // removeItem() hands the proxy back to the caller, so it must be deleted here, and its poster
    // goes with it. From then until the assignment below, m_poster points to a deleted object and
    // must not be used.
    if (m_proxy) {
        m_scene->removeItem(m_proxy);
        delete m_proxy;  // and the poster it holds
        m_proxy = nullptr;
    }
    // Without a builder, or when it returns null, the preview stays empty. fitPreview(),
    // capturePng() and the event handlers each test for that.
    m_poster = next;
    if (!next)
        return;
    // A scene can only embed a top-level widget, so a parent set by the builder has to be removed
    // before addWidget().
    next->setParent(nullptr);
    next->setObjectName(m_config.key);
    // Outside the page's tree the poster takes the interface's language and
    // direction from here.
    next->setLocale(locale());
    next->setLayoutDirection(layoutDirection());
    next->setAttribute(Qt::WA_TranslucentBackground, false);
    // The poster has not been shown yet, so its style and layout are brought up to date by hand.
    // Otherwise the size hint used below could be measured before the locale, direction and fonts
    // have taken effect.
    next->ensurePolished();
    if (QLayout* l = next->layout())
        l->activate();
    next->setFixedSize(next->sizeHint());
    m_proxy = m_scene->addWidget(next);
    // The toolkit gives the poster a window of its own, never shown: to
    // assistive technology, which lists an application's windows, a second,
    // unnamed one. Typed as a popup, it is left out of that list, and the
    // poster is read as the one window's preview.
    if (QWindow* handle = next->windowHandle())
        handle->setFlags((handle->flags() & ~Qt::WindowType_Mask) | Qt::Popup);
    // The shadow is set on the proxy, which takes ownership of it, and not on the poster, so a
    // rebuild discards it with the proxy.
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setColor(paletteOf(this).shadow);
    shadow->setOffset(0, 10);
    shadow->setBlurRadius(28);
    m_proxy->setGraphicsEffect(shadow);
    // The proxy keeps the size limits it read when the poster was smaller
    // (a picture or verses arriving late): give it the poster's new size.
    connect(next, &Poster::heightChanged, this, [this] {
        if (m_proxy && m_poster) {
            const QSizeF size = m_poster->size();
            // Clearing the minimum first keeps it from exceeding the maximum on the way. Going
            // from 360x600 to 360x450, a maximum of 450 would otherwise meet a minimum that is
            // still 600.
            m_proxy->setMinimumSize(0, 0);
            m_proxy->setMaximumSize(size);
            m_proxy->setMinimumSize(size);
            m_proxy->resize(size);
        }
        fitPreview();
    });
    fitPreview();
}

double PosterSharePage::previewScale() const
{
    // fitPreview() applies the same factor to both axes without rotation, so the horizontal entry
    // of the matrix is the whole scale.
    return m_view ? m_view->transform().m11() : 1.0;
}

// Fits the whole poster into the view with 16 pixels free on each side. A viewport of 332x632
// leaves 300x600, so a 360x450 poster gets min(300 / 360, 600 / 450) = 0.833. The factor may
// exceed 1, so a large view enlarges the poster.
void PosterSharePage::fitPreview()
{
    if (!m_view || !m_proxy || !m_poster)
        return;
    const QSizeF poster = m_poster->size();
    const QSizeF area = QSizeF(m_view->viewport()->size()) - QSizeF(32, 32);
    // Before the first layout the viewport can be smaller than the margins, which would give a
    // zero or negative scale. The later resize and show events fit the preview again.
    if (area.width() <= 0 || area.height() <= 0 || poster.isEmpty())
        return;
    const double scale = qMin(area.width() / poster.width(), area.height() / poster.height());
    // Left unset, the scene rectangle would grow with the items, shadow included, and never shrink
    // after a taller poster. Fixing it to the poster keeps the poster itself in the centre.
    m_scene->setSceneRect(QRectF(QPointF(0, 0), poster));
    // scale() multiplies the current transform, so without the reset each call would add to the
    // zoom of the one before.
    m_view->resetTransform();
    m_view->scale(scale, scale);
    m_view->centerOn(poster.width() / 2, poster.height() / 2);
}

void PosterSharePage::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    fitPreview();
}

void PosterSharePage::showEvent(QShowEvent* event)
{
    PageFrame::showEvent(event);
    fitPreview();
}

void PosterSharePage::changeEvent(QEvent* event)
{
    // Outside the page's tree the poster does not inherit the direction.
    if (event->type() == QEvent::LayoutDirectionChange && m_poster)
        m_poster->setLayoutDirection(layoutDirection());
    PageFrame::changeEvent(event);
}

bool PosterSharePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        fitPreview();
    return PageFrame::eventFilter(watched, event);
}

void PosterSharePage::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    // The state and the button are updated before the signal goes out, so a listener that looks at
    // the page sees the new state.
    m_busy = busy;
    holdShare();
    Q_EMIT busyChanged(busy);
}

// Returns the current poster as PNG bytes, or an empty array when there is no poster, the image is
// null or writing fails. share() takes an empty result as nothing to send.
QByteArray PosterSharePage::capturePng()
{
    if (!m_poster)
        return QByteArray();
    QByteArray bytes;
    {
        // The inner block ends the writer and the buffer, which write into `bytes`, before the
        // array is returned.
        QImage image = m_poster->renderImage();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Qt maps PNG quality 80 to zlib level 1: a third of the default
        // level's time for a file about an eighth larger, the same pixels.
        QImageWriter writer(&buffer, "PNG");
        writer.setQuality(80);
        if (image.isNull() || !writer.write(image))
            bytes.clear();
    }
    return bytes;
}

QCoro::Task<void> PosterSharePage::share()
{
    // This test is what prevents a second run, because holdShare() may leave the focused button
    // enabled while a share is going on.
    if (m_busy)
        co_return;
    QPointer<PosterSharePage> self(this);
    // The sharer and the file name are copied into the coroutine before its first wait, so the
    // later steps do not need the page to reach them.
    const std::shared_ptr<PosterSharer> sharer = m_scope.read(posterSharerProvider);
    std::optional<QRect> origin;
    if (isVisible())
        origin = QRect(mapToGlobal(QPoint(0, 0)), size());
    const QString fileName = m_config.fileName;
    setBusy(true);
    // Safe to call after the page is gone, when it does nothing. Busy is cleared before
    // shareFinished goes out, so a listener can start the next share at once.
    const auto finish = [self] {
        if (self) {
            self->setBusy(false);
            Q_EMIT self->shareFinished();
        }
    };
    try {
        // Decoding runs on a worker thread and puts the picture in the cache before the capture,
        // so the interface does not stall on it. An unreadable picture throws here and ends in the
        // failure notice.
        if (const auto scene = posterDesignScene(m_options.design))
            co_await precachePosterScene(*scene);
        // The pause returns control to the event loop, so pending layout and repaints can run
        // before the capture. The page may be closed meanwhile, hence the check of `self` right
        // after it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(120));
        if (!self) {
            co_return;
        }
        const QByteArray png = self->capturePng();
        if (png.isEmpty()) {
            finish();
            co_return;
        }
        const PosterShareResult result = co_await sharer->sharePng(png, fileName, origin);
        if (self) {
            const AppLocalizations& l10n = AppLocalizations::of(self);
            QString notice;
            // A saved file is announced by its name without the folder, with different wording if
            // the picture was also copied. A copy alone has its own text, and a result with
            // neither leaves the notice empty and shows nothing.
            if (result.savedPath) {
                const QString name = QFileInfo(*result.savedPath).fileName();
                notice = result.copied ? l10n.posterSavedAndCopied(name) : l10n.posterSaved(name);
            } else if (result.copied) {
                notice = l10n.posterCopied();
            }
            if (!notice.isEmpty())
                SnackBar::show(self, notice);
        }
    } catch (...) {
        // Failures in loading, rendering and sharing all arrive here. The exception is kept so it
        // can still be reported after the notice is shown and busy is cleared, even if the page
        // has gone.
        const std::exception_ptr error = std::current_exception();
        if (self)
            SnackBar::show(self, AppLocalizations::of(self).posterShareFailed());
        finish();
        // The page said so in its own words; the handler of uncaught errors logs it.
        reportUncaughtError(error, QStringLiteral("share a poster"));
        co_return;
    }
    finish();
}

}  // namespace velu
