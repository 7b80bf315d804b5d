/*
 * Lays out and paints one mushaf page: a header line, the verses grouped by surah in a scrolling
 * column and, in framed mode, an ornamental border with the page number in a star. Changes of the
 * verses, surahs, text settings, language or parent go through requestRebuild, which gathers them
 * into one later rebuild. rebuild throws the old content away and notes the frame mode, language
 * and load result it worked with; event compares against the first two, and paintEvent uses the
 * mode and the result to choose the background.
 */
#include "features/quran/presentation/mushaf/mushaf_page.h"

#include "core/state/state.h"
#include "core/theme/text_styles.h"
#include "core/ui/scroll_list.h"
#include "core/ui/star_geometry.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/presentation/mushaf_segment.h"
#include "features/quran/presentation/quran_load_state.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/quran_text_style.h"
#include "features/quran/presentation/surah_ornaments.h"
#include "l10n/gen/app_localizations.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace velu {
namespace {

// Mixes each channel, alpha included, in a straight line: t = 0 gives `from`, t = 1 gives `to`,
// and a channel going from 0.2 to 0.6 is 0.4 at t = 0.5.
QColor blend(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// The 12-high divider under the header line: one line across its middle.
class OrnamentDivider : public QWidget {
public:
    explicit OrnamentDivider(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("mushafDivider"));
        setFixedHeight(12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // From 5.5 to 6.5, so the line's centre is at 6, half of the fixed height.
        p.fillRect(QRectF(0, 5.5, width(), 1), paletteOf(this).accent);
    }
};

// The border, in front of the page and blind to the pointer, so drags reach
// the page turn and wheel turns reach the list.
class MushafFrame : public QWidget {
public:
    explicit MushafFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("mushaf-frame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintMushafFrame(p, size(), paletteOf(this).accent);
    }
};

// The column of a page's runs. The page list takes whatever space the page
// gives it, so the column's own hint says nothing: asked of its layout, it
// would lay each paragraph out at a width it is never shown at, and every
// width costs a paragraph a full shaping.
class RunsColumn : public QWidget {
public:
    explicit RunsColumn(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("mushafRuns")); }
    QSize sizeHint() const override { return {0, 0}; }
};

}  // namespace

void paintMushafFrame(QPainter& p, const QSizeF& size, const QColor& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), size);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 1.6));
    // A pen is centred on its path, so the inset of half its 1.6 width keeps the whole stroke
    // inside the given size.
    p.drawRect(box.adjusted(0.8, 0.8, -0.8, -0.8));
    const QRectF inner = box.adjusted(5, 5, -5, -5);
    // The alpha is scaled, not set, so a colour that is already translucent keeps its proportion.
    p.setPen(QPen(withAlpha(c, c.alphaF() * 0.8), 0.6));
    p.drawRect(inner);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (const QPointF& corner : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
        p.drawPath(eightPointStar(corner, 6));
    const QPointF middles[] = {{inner.center().x(), inner.top()},
                               {inner.center().x(), inner.bottom()},
                               {inner.left(), inner.center().y()},
                               {inner.right(), inner.center().y()}};
    for (const QPointF& m : middles) {
        // Each diamond reaches 4 from its middle; as the inner line lies 5 in from the edge, 1 is
        // left free outside it.
        const QPointF diamond[] = {{m.x(), m.y() - 4}, {m.x() + 4, m.y()}, {m.x(), m.y() + 4}, {m.x() - 4, m.y()}};
        p.drawPolygon(diamond, 4);
    }
    p.restore();
}

void paintPageStar(QPainter& p, const QSizeF& size, const QColor& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size.width() / 2, size.height() / 2);
    // For the 48 by 48 medallion this gives 48 / 2 - 1 = 23, which leaves room for the outline at
    // the edge.
    const QPainterPath star = eightPointStar(centre, std::min(size.width(), size.height()) / 2 - 1);
    p.fillPath(star, withAlpha(c, c.alphaF() * 0.12));
    p.strokePath(star, QPen(c, 1));
    p.restore();
}

// Splits the verses into stretches of neighbours from the same surah, keeping their order. A page
// with 112:1-4, 113:1-5 and 114:1-6 gives three runs of 4, 5 and 6 verses; no verses give no runs.
// Only neighbours are compared, so the input has to come in reading order for each surah to form a
// single run.
QList<QList<Ayah>> surahRuns(const QList<Ayah>& ayat)
{
    QList<QList<Ayah>> runs;
    for (const Ayah& ayah : ayat) {
        // A new run gets its first verse in the same pass, so no run is empty when its last verse
        // is read here.
        if (runs.isEmpty() || runs.last().last().ref.surah != ayah.ref.surah)
            runs.append(QList<Ayah>{});
        runs.last().append(ayah);
    }
    return runs;
}

PageMedallion::PageMedallion(int page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("page-number"));
    setFixedSize(48, 48);
}

PageMedallion::~PageMedallion() = default;

QString PageMedallion::label() const
{
    // Worked out at each call, so the digits follow a language change at the next paint.
    return digitsOf(this, m_page);
}

void PageMedallion::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const VeluPalette palette = paletteOf(this);
    paintPageStar(p, size(), palette.accent);
    p.setFont(textFont(TextStyle::labelMedium));
    p.setPen(palette.ink);
    drawParagraph(p, rect(), Qt::AlignCenter, label(), this);
}

MushafPage::MushafPage(Scope& scope, int page, QWidget* parent) : QWidget(parent), m_scope(scope), m_page(page)
{
    setObjectName(QStringLiteral("mushaf-page-") + QString::number(page));
    // A mushaf page reads right to left in every interface language.
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto changed = [this](const auto&, const auto&) { requestRebuild(); };
    m_scope.listen(pageAyatProvider(page), changed, this);
    m_scope.listen(surahsProvider, changed, this);
    // The first build is direct, not queued, so the page has its content as soon as it is
    // constructed.
    rebuild();
}

MushafPage::~MushafPage() = default;

bool MushafPage::event(QEvent* event)
{
    const auto type = event->type();
    // A locale change counts only if it alters the language code the page was built with; a change
    // of region alone costs no rebuild.
    if (type == QuranTextScope::changeEventType() || (type == QEvent::LocaleChange && languageOf(this) != m_language)) {
        // The settings are looked up through the parents, so a page moved to another parent may
        // find itself in the other frame mode. Only the mode is compared here.
        requestRebuild();
    } else if (type == QEvent::ParentChange && QuranTextScope::of(this).frame != m_framed) {
        requestRebuild();
    }
    return QWidget::event(event);
}

// Merges a burst of changes into one rebuild: if the verses and the surahs arrive in the same
// turn, the second call finds the flag set and returns. The queued call also keeps rebuild, which
// deletes child widgets, out of the event or notification being handled, and Qt drops it if the
// page is destroyed first.
void MushafPage::requestRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so a change that comes up during rebuild can queue another
            // one.
            m_rebuildQueued = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

// Names the surah and juz of the page's first verse, even if another surah begins further down.
// The page's right-to-left direction puts the surah, added first, on the right. A surah without an
// entry in the list leaves its name blank.
QWidget* MushafPage::headerRow(const Ayah& first, const QList<Surah>& surahs)
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("mushafHeader"));
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    const int index = first.ref.surah - 1;
    const QString name = index >= 0 && index < surahs.size() ? surahName(this, surahs.at(index)) : QString();
    auto* surah = new ThemedLabel(name, TextStyle::bodySmall, PaletteRole::inkMuted, row);
    surah->setObjectName(QStringLiteral("mushafHeaderSurah"));
    auto* juz =
        new ThemedLabel(l10n.mushafJuz(digitsOf(this, first.juz)), TextStyle::bodySmall, PaletteRole::inkMuted, row);
    juz->setObjectName(QStringLiteral("mushafHeaderJuz"));
    box->addWidget(surah);
    box->addStretch(1);
    box->addWidget(juz);
    return row;
}

void MushafPage::rebuild()
{
    const AsyncValue<QList<Ayah>>& ayat = m_scope.read(pageAyatProvider(m_page));
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    const QuranTextSettings settings = QuranTextScope::of(this);
    // Noted before the early return below, so that event compares against the right values even
    // while the load state is shown.
    m_framed = settings.frame;
    m_language = languageOf(this);

    delete m_content;
    m_content = nullptr;
    // The border is a child of the page, not of the content, so it has to be deleted separately.
    delete m_frame;
    m_frame = nullptr;
    // An empty verse list counts as not loaded, which also makes verses.first() valid further
    // down.
    m_loaded = ayat.hasValue() && surahs.hasValue() && !ayat.value().isEmpty();
    if (!m_loaded) {
        m_content = quranLoadState({ayat, surahs}, this);
        layout()->addWidget(m_content);
        m_content->show();
        update();
        return;
    }

    const QList<Ayah>& verses = ayat.value();
    const QList<Surah>& surahList = surahs.value();
    const double gutter = readingGutter(this);

    // Parented at once: the segments find the text scope up this chain.
    auto* runs = new RunsColumn(this);
    auto* column = new QVBoxLayout(runs);
    column->setSpacing(0);
    // Without the frame the header is part of the column and scrolls away with the text; in framed
    // mode it is added above the list and stays in place.
    if (!m_framed)
        column->addWidget(headerRow(verses.first(), surahList));
    for (const QList<Ayah>& run : surahRuns(verses)) {
        const int surah = run.first().ref.surah;
        // The intro appears only where a surah begins. A run carried over from the page before
        // starts at a later verse and gets none.
        if (run.first().ref.ayah == 1 && surah - 1 < surahList.size()) {
            auto* intro = new SurahIntro(surahList.at(surah - 1), runs);
            intro->setObjectName(QStringLiteral("surah-header-") + QString::number(surah));
            column->addWidget(intro);
        }
        column->addWidget(new MushafSegment(m_scope, run, runs));
    }
    // Takes up the spare height of a short page, so the text stays at the top.
    column->addStretch(1);

    if (!m_framed) {
        const int g = int(gutter);
        column->setContentsMargins(g, 16, g, 16);
        // The page's paper and its glow show through, in every reading mode.
        m_content = makeScrollArea(this, QStringLiteral("mushafPageList"), runs, ScrollBackground::seeThrough);
        layout()->addWidget(m_content);
        // Shown now, not on the layout's next turn: a page turn may grab it at once.
        m_content->show();
        update();
        return;
    }

    // The framed page brings margins of its own, so 24 is taken off the gutter, but not below
    // zero: a gutter of 32 leaves 8, one of 16 leaves 0.
    const int side = int(std::max(gutter - 24, 0.0));
    column->setContentsMargins(side, 8, side, 8);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("mushafFramedPage"));
    auto* page = new QVBoxLayout(m_content);
    // Inside the border (inset 8, its inner line 5 further in).
    page->setContentsMargins(22, 14, 22, 10);
    page->setSpacing(0);
    page->addWidget(headerRow(verses.first(), surahList));
    page->addWidget(new OrnamentDivider(m_content));
    // The list alone has a stretch factor, so it takes the height left over by the header, the
    // divider and the page number.
    page->addWidget(makeScrollArea(m_content, QStringLiteral("mushafPageList"), runs, ScrollBackground::seeThrough), 1);
    page->addWidget(new PageMedallion(m_page, m_content), 0, Qt::AlignHCenter);
    layout()->addWidget(m_content);
    m_content->show();
    // The border lies over the content and is in no layout, so its geometry is set by hand, here
    // and again in resizeEvent.
    m_frame = new MushafFrame(this);
    m_frame->setGeometry(rect().adjusted(8, 8, -8, -8));
    m_frame->raise();
    m_frame->show();
    update();
}

void MushafPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The inset of 8 has to match the one in rebuild and the glow's box in paintEvent, or border
    // and glow drift apart.
    if (m_frame)
        m_frame->setGeometry(rect().adjusted(8, 8, -8, -8));
}

void MushafPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const VeluPalette palette = paletteOf(this);
    p.fillRect(rect(), palette.background);
    // The plain background is enough without a frame, or while the load state stands in for the
    // text.
    if (!m_framed || !m_loaded)
        return;
    // The radius is a multiple of the box's shorter side.
    const QRectF box = QRectF(rect()).adjusted(8, 8, -8, -8);
    // For a box of 400 by 700 the radius is 1.1 * 400 = 440. The corners lie about 403 from the
    // centre, so the tint is still short of its full strength there.
    QRadialGradient glow(box.center(), 1.1 * std::min(box.width(), box.height()));
    glow.setColorAt(0, palette.background);
    // The outer colour is the background moved 8 percent of the way to the accent.
    glow.setColorAt(1, blend(palette.background, palette.accent, 0.08));
    p.fillRect(box, glow);
}

}  // namespace velu
