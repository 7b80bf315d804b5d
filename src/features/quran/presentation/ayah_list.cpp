/*
 * Shows one surah's verses as a lazily built list of tiles, with Arabic text, translation,
 * bookmark mark and a highlight for the recited verse. The list keeps bookmarks, translation and
 * recited verse itself and applies them twice: to a tile as it is built, and to the existing tiles
 * when a setter runs. With a header in front, item numbers run one ahead of verse positions. A
 * tile measures and places its content by the same sums, which must stay in step. Taps and long
 * presses pass upward as signals, and the reading position is reported after the first frame and
 * when scrolling ends.
 */
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/ayah_tile_access.h"

#include "core/theme/text_styles.h"
#include "core/ui/icons.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/motion.h"
#include "core/ui/theme/palette_theme.h"
#include "features/quran/application/language_of.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/quran_text_style.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/quran/presentation/surah_ornaments.h"
#include "features/translations/presentation/translation_block.h"
#include "l10n/gen/app_localizations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <map>

namespace velu {
namespace {

constexpr int kHighlightMs = 240;
// The peak opacity of the tile's tint; the bar at its side rises to full opacity instead.
constexpr qreal kHighlightAlpha = 0.12;
constexpr int kMarkSize = 24;

// The bookmark mark at the end side of a tile.
class BookmarkMark : public QWidget {
public:
    // Mouse events pass through to the tile beneath, so a press on the mark still counts as a tap
    // or long press on the verse.
    explicit BookmarkMark(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(kMarkSize, kMarkSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintIcon(p, rect(), icons::bookmark, kMarkSize, paletteOf(this).accent, IconForm::rounded);
    }
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), paletteOf(this).line);
    }
};

// The surah intro and the framed bismillah above verse 1.
QWidget* buildHeader(const Surah& surah, const std::optional<QString>& bismillah, QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("reader-header"));
    auto* column = new QVBoxLayout(header);
    const int gutter = int(readingGutter(parent));
    column->setContentsMargins(gutter, 0, gutter, 0);
    column->setSpacing(0);
    auto* intro = new SurahIntro(surah, header);
    intro->setObjectName(QStringLiteral("surah-intro-") + QString::number(surah.number));
    column->addWidget(intro);
    // Without a bismillah the header is the intro alone.
    if (bismillah) {
        auto* frame = new BismillahHeader(*bismillah, header);
        // The frame keeps its own key inside; the list knows it by this one.
        auto* holder = new QWidget(header);
        holder->setObjectName(QStringLiteral("bismillah"));
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        frame->setParent(holder);
        holderLayout->addWidget(frame);
        column->addWidget(holder);
    }
    return header;
}

}  // namespace

// ---------------------------------------------------------------------------

AyahTile::AyahTile(const Ayah& ayah, const QString& text, QWidget* parent)
    : QWidget(parent), m_ayah(ayah), m_shownText(text)
{
    ayahTileAccessSupport();
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* verse = new AyahText(text, ayahMarker(ayah.ref.ayah), this);
    verse->setObjectName(QStringLiteral("ayah-%1-%2").arg(ayah.ref.surah).arg(ayah.ref.ayah));
    verse->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = verse;
    m_ruled = QuranTextScope::of(this).ruled;
    m_mark = new BookmarkMark(this);
    m_mark->setObjectName(QStringLiteral("bookmarked-%1-%2").arg(ayah.ref.surah).arg(ayah.ref.ayah));
    m_mark->hide();
    m_divider = new Divider(this);
    m_divider->setObjectName(QStringLiteral("ayah-divider-%1-%2").arg(ayah.ref.surah).arg(ayah.ref.ayah));
    m_divider->hide();
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        Q_EMIT longPressed();
    });
    updateName();
    retranslate();
}

AyahTile::~AyahTile() = default;

int AyahTile::gutter() const
{
    return int(readingGutter(this));
}

bool AyahTile::showsArabic() const
{
    // The Arabic text is hidden only when a translation block stands in its place, so a tile is
    // not left empty.
    return m_showArabic || !m_block;
}

int AyahTile::separatorHeight() const
{
    // Rules under the Arabic lines already part the verses: a gap, else a divider.
    return showsArabic() && m_ruled ? 4 : 1;
}

// Adds up the same parts that placeChildren stacks. A change to one without the other would cut
// content off or leave a gap.
int AyahTile::contentHeight(int contentWidth) const
{
    int h = 0;
    if (showsArabic())
        h += m_text->heightForWidth(contentWidth);
    if (m_block) {
        if (showsArabic())
            h += kBlockGap;
        // A block whose height does not depend on its width is measured by its size hint.
        h += m_block->hasHeightForWidth() ? m_block->heightForWidth(contentWidth) : m_block->sizeHint().height();
    }
    return h;
}

int AyahTile::heightForWidth(int width) const
{
    // A bookmark takes 32 pixels (the mark and a gap of 8) from the text. With a gutter of 16, a
    // tile 320 wide has 288 for its content, or 256 when bookmarked. The floor of 1 keeps the
    // width positive in a very narrow tile.
    const int contentWidth = std::max(1, width - 2 * gutter() - (m_bookmarked ? kMarkSize + 8 : 0));
    return kPadding + contentHeight(contentWidth) + kPadding + separatorHeight();
}

void AyahTile::setTranslation(const std::optional<InstalledPackRow>& pack, const std::optional<TranslationEntry>& entry,
                              bool withArabic)
{
    const bool wantBlock = pack && entry;
    // Only a tile that had no block and gets none can skip the work. An existing block is rebuilt
    // even for the same pack, since its entry may have changed.
    if (!wantBlock && !m_block && m_showArabic == withArabic)
        return;
    delete m_block;
    m_block = nullptr;
    if (wantBlock) {
        m_block = new TranslationBlock(*pack, m_ayah.ref, *entry, this);
        m_block->show();
    }
    m_showArabic = withArabic;
    m_text->setVisible(showsArabic());
    placeChildren();
    updateGeometry();
}

QSize AyahTile::sizeHint() const
{
    return {320, heightForWidth(320)};
}

void AyahTile::setBookmarked(bool on)
{
    if (m_bookmarked == on)
        return;
    // The mark narrows the text, which may then wrap onto more lines, so the height has to be
    // asked for again and not just the mark shown.
    m_bookmarked = on;
    m_mark->setVisible(on);
    placeChildren();
    updateGeometry();
}

void AyahTile::setPlaying(bool on)
{
    if (m_playing == on)
        return;
    m_playing = on;
    updateName();
    // The running fade is stopped first so that two animations do not both write m_highlight. The
    // next one starts from the value reached: a fade stopped at 0.4 goes on from 0.4, without a
    // jump.
    if (m_fade)
        m_fade->stop();
    const int duration = motionDuration(kHighlightMs);
    // With no time to animate, the highlight goes straight to its end value.
    if (duration <= 0) {
        m_highlight = on ? 1 : 0;
        update();
        return;
    }
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(m_highlight);
    fade->setEndValue(on ? 1.0 : 0.0);
    fade->setDuration(duration);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_highlight = v.toReal();
        update();
    });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void AyahTile::updateName()
{
    // The name follows the state: verse 255 of surah 2 is "tile-2-255", and "playing-2-255" while
    // it is recited.
    setObjectName(QStringLiteral("%1-%2-%3")
                      .arg(m_playing ? QStringLiteral("playing") : QStringLiteral("tile"))
                      .arg(m_ayah.ref.surah)
                      .arg(m_ayah.ref.ayah));
}

void AyahTile::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // What the long press does, for assistive technology.
    setAccessibleDescription(l10n.readerBookmarkHint());
    m_mark->setAccessibleName(l10n.readerBookmarked());
}

void AyahTile::placeChildren()
{
    const int g = gutter();
    const int markSpace = m_bookmarked ? kMarkSize + 8 : 0;
    // Must equal the width used in heightForWidth, or the text would wrap differently from how it
    // was measured.
    const int contentWidth = std::max(1, width() - 2 * g - markSpace);
    // For a bookmarked tile 320 wide with a gutter of 16, left to right puts the content at 16 to
    // 272 and the mark at 280 to 304; right to left puts the mark at 16 to 40 and the content at
    // 48 to 304.
    const bool rtl = isRightToLeft();
    // The mark follows the content at the end side of the interface.
    const int contentX = rtl ? g + markSpace : g;
    int y = kPadding;
    if (showsArabic()) {
        const int textHeight = m_text->heightForWidth(contentWidth);
        m_text->setGeometry(contentX, y, contentWidth, textHeight);
        y += textHeight + (m_block ? kBlockGap : 0);
    }
    if (m_block) {
        const int blockHeight =
            m_block->hasHeightForWidth() ? m_block->heightForWidth(contentWidth) : m_block->sizeHint().height();
        m_block->setGeometry(contentX, y, contentWidth, blockHeight);
    }
    if (m_bookmarked) {
        const int markX = rtl ? g : width() - g - kMarkSize;
        m_mark->move(markX, kPadding + 4);
    }
    const int separator = separatorHeight();
    // A separator height of 1 means a drawn line; the height of 4 is an empty gap, so the divider
    // is hidden.
    m_divider->setVisible(separator == 1);
    m_divider->setGeometry(0, height() - separator, width(), 1);
}

void AyahTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

bool AyahTile::event(QEvent* event)
{
    // m_ruled is read anew before the children are placed, because the separator height depends on
    // it.
    if (event->type() == QuranTextScope::changeEventType()) {
        // The verse lays itself out again; the list measures this tile again.
        m_ruled = QuranTextScope::of(this).ruled;
        placeChildren();
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
    return QWidget::event(event);
}

void AyahTile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        placeChildren();
    else if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

void AyahTile::paintEvent(QPaintEvent*)
{
    if (m_highlight <= 0)
        return;
    QPainter p(this);
    const QColor ornament = paletteOf(this).accent;
    // The separator strip at the bottom is left out, so the tint does not run into the gap or
    // under the divider.
    const QRectF box(0, 0, width(), height() - separatorHeight());
    // Halfway through a fade the tint has an opacity of 0.06 and the bar 0.5.
    p.fillRect(box, withAlpha(ornament, kHighlightAlpha * m_highlight));
    // The bar runs along the start side of the interface.
    const qreal x = isRightToLeft() ? box.width() - 3 : 0;
    p.fillRect(QRectF(x, 0, 3, box.height()), withAlpha(ornament, m_highlight));
}

void AyahTile::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Menu:
        // Enter on the number pad carries KeypadModifier, so it is let through as well.
        // Combinations such as Ctrl+Enter go to the base class and stay free for shortcuts.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            Q_EMIT tapped();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void AyahTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Clears the mark of an earlier long press, which would otherwise swallow this press's tap.
    m_longPressed = false;
    m_pressAt = event->position().toPoint();
    m_longPress.start();
    event->accept();
}

void AyahTile::mouseMoveEvent(QMouseEvent* event)
{
    // Moving further than the drag distance ends the long press and also the tap, since the
    // release counts only while the timer runs. Smaller movements of the hand change nothing.
    if (m_longPress.isActive()
        && (event->position().toPoint() - m_pressAt).manhattanLength() > QApplication::startDragDistance())
        m_longPress.stop();
    QWidget::mouseMoveEvent(event);
}

void AyahTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Read before the timer is stopped, as it tells a short press from one that was held too long
    // or dragged away.
    const bool wasPending = m_longPress.isActive();
    m_longPress.stop();
    if (wasPending && !m_longPressed && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    event->accept();
}

// ---------------------------------------------------------------------------

AyahList::AyahList(const Surah& surah, QList<Ayah> ayat, int initialIndex, QWidget* parent)
    : QWidget(parent), m_surah(surah), m_ayat(std::move(ayat)), m_initialIndex(initialIndex)
{
    setObjectName(QStringLiteral("ayah-list"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new LazyListView(this);
    m_list->setObjectName(QStringLiteral("reader-list"));
    column->addWidget(m_list);
    // A list that begins at a later verse has no header, and then item numbers equal verse
    // positions.
    if (!m_ayat.isEmpty() && m_ayat.first().ref.ayah == 1) {
        m_header = true;
        m_firstText = m_ayat.first().text;
    }
    m_list->viewport()->installEventFilter(this);
    // No position is saved when topVerse finds none.
    connect(m_list, &LazyListView::scrollEnded, this, [this] {
        if (const auto top = topVerse())
            save(*top, false);
    });
    // The header must be decided before this call, as it sets the item count and shifts the
    // indexes. An initial index past the end opens at the last verse: 300 in a surah of 286 verses
    // becomes position 285.
    m_list->setItems(
        int(m_ayat.size()) + (m_header ? 1 : 0),
        [this](int index, QWidget* parent) { return buildItem(index, parent); },
        // Opened at the first verse, the list starts at its very top (the header).
        m_initialIndex <= 0 ? 0 : itemOf(std::min(m_initialIndex, int(m_ayat.size()) - 1)));
}

AyahList::~AyahList() = default;

QWidget* AyahList::buildItem(int index, QWidget* parent)
{
    if (m_header && index == 0) {
        // The stored text of verse 1 is split both here and for its tile: the header shows the
        // bismillah and the tile the rest, so the words do not appear twice.
        const BismillahSplit split = splitBismillah(1, m_surah.number, m_firstText);
        return buildHeader(m_surah, split.bismillah, parent);
    }
    const int position = index - (m_header ? 1 : 0);
    const Ayah& ayah = m_ayat.at(position);
    QString text = ayah.text;
    if (m_header && position == 0)
        text = splitBismillah(1, m_surah.number, ayah.text).rest;
    auto* tile = new AyahTile(ayah, text, parent);
    // A tile may be built long after the setters ran, so it takes the current bookmark,
    // translation and recitation from the list.
    tile->setBookmarked(m_bookmarks.contains(ayah.ref));
    applyTranslation(tile);
    tile->setPlaying(m_recited && *m_recited == ayah.ref.ayah);
    connect(tile, &AyahTile::tapped, this, [this, tile] { Q_EMIT tileTapped(tile->ayah()); });
    connect(tile, &AyahTile::longPressed, this, [this, tile] { Q_EMIT tileLongPressed(tile->ayah()); });
    // One surah per list makes the ayah number a sufficient key; a tile built again replaces its
    // earlier entry.
    m_tiles.insert(ayah.ref.ayah, tile);
    return tile;
}

AyahTile* AyahList::tile(int ayah) const
{
    return m_tiles.value(ayah).data();
}

// Finds the highest verse whose text begins no more than half a pixel above the top edge. With a
// padding of 12, an item at -10 has its text at 2 and counts, while one at -13 has it at -1 and is
// passed over. On equal tops the item built earlier wins. A verse that began above the edge is not
// chosen, even if it fills the view, so the result can be none.
std::optional<AyahRef> AyahList::topVerse() const
{
    std::optional<AyahRef> best;
    qreal bestTop = 0;
    qint64 bestOrder = 0;
    for (int item : m_list->laidOutItems()) {
        if (m_header && item == 0)
            continue;
        const int position = item - (m_header ? 1 : 0);
        const auto top = m_list->itemTop(item);
        if (!top)
            continue;
        const qreal content = *top + AyahTile::kPadding;
        if (content < -0.5)
            continue;
        const qint64 order = m_list->buildOrder(item);
        if (!best || content < bestTop || (content == bestTop && order < bestOrder)) {
            best = m_ayat.at(position).ref;
            bestTop = content;
            bestOrder = order;
        }
    }
    return best;
}

void AyahList::setBookmarks(const QSet<AyahRef>& bookmarks)
{
    m_bookmarks = bookmarks;
    for (const auto& tile : std::as_const(m_tiles)) {
        // Tiles already in the right state are skipped, which makes the flip below correct and has
        // the list measure only those that changed.
        if (!tile || tile->isBookmarked() == bookmarks.contains(tile->ref()))
            continue;
        tile->setBookmarked(!tile->isBookmarked());
        m_list->itemChanged(tile);
    }
}

void AyahList::setTranslation(std::optional<InstalledPackRow> pack, QHash<int, TranslationEntry> entries,
                              bool withArabic)
{
    m_pack = std::move(pack);
    m_entries = std::move(entries);
    m_withArabic = withArabic;
    for (const auto& tile : std::as_const(m_tiles)) {
        if (tile) {
            applyTranslation(tile);
            m_list->itemChanged(tile);
        }
    }
}

void AyahList::applyTranslation(AyahTile* tile) const
{
    std::optional<TranslationEntry> entry;
    if (m_pack) {
        // Entries are looked up by the ayah's id, not by its number within the surah.
        const auto it = m_entries.find(tile->ayah().id);
        if (it != m_entries.end())
            entry = *it;
    }
    // A verse without an entry keeps its Arabic text in every mode.
    tile->setTranslation(m_pack, entry, m_pack ? m_withArabic : true);
}

void AyahList::setRecitedAyah(std::optional<int> ayah, bool follow)
{
    // A repeated report of the same verse does nothing, so it does not pull the list back after
    // the reader has scrolled away.
    if (m_recited == ayah)
        return;
    m_recited = ayah;
    for (const auto& tile : std::as_const(m_tiles)) {
        if (tile)
            tile->setPlaying(ayah && *ayah == tile->ref().ayah);
    }
    if (!ayah || !follow)
        return;
    // Only verses already laid out are followed; the highlight still moves.
    for (int position = 0; position < m_ayat.size(); ++position) {
        // The verse is searched for by number because the list need not begin at verse 1.
        if (m_ayat.at(position).ref.ayah == *ayah) {
            m_list->animateToItem(itemOf(position), 0.2, 240);
            break;
        }
    }
}

// The signal goes out before the callback, which is optional; `opening` reaches the callback alone
// and tells the save at opening from those after scrolling.
void AyahList::save(AyahRef ref, bool opening)
{
    Q_EMIT positionSaved(ref);
    if (m_onSave)
        m_onSave(ref, opening);
}

bool AyahList::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the paint event before the viewport does, so the save is queued to run after
    // it. The flag is set at once, so later paints add no second save. An empty list has no verse
    // to save.
    if (watched == m_list->viewport() && event->type() == QEvent::Paint && !m_openSaved && !m_ayat.isEmpty()) {
        // After the first frame: the verse the list opened at.
        m_openSaved = true;
        const AyahRef opened = m_ayat.at(std::clamp(m_initialIndex, 0, int(m_ayat.size()) - 1)).ref;
        QPointer<AyahList> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, opened] {
                if (self)
                    self->save(opened, true);
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velu
