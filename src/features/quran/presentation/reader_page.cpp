#include "features/quran/presentation/reader_page.h"

#include "core/haptics/haptics.h"
#include "core/router/locations.h"
#include "core/router/route_args.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/state/state.h"
#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/icons.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/list_rows.h"
#include "core/ui/modal_overlay.h"
#include "core/ui/page_action.h"
#include "core/ui/router/navigator.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/direction_style.h"
#include "core/ui/theme/palette_theme.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/presentation/recitation_controls.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_activity.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/reading_progress.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/jump_sheet.h"
#include "features/quran/presentation/quran_load_state.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/quran_text_sheet.h"
#include "features/translations/application/shown_translation.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/presentation/translation_toggle.h"
#include "l10n/gen/app_localizations.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace velu {
namespace {

// Calls `shown` each time `watched` shows.
class ShowWatcher final : public QObject {
public:
    ShowWatcher(QWidget* watched, std::function<void()> shown) : QObject(watched), m_shown(std::move(shown))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};

// Material glyphs the reader names that the shared table lacks.

enum SheetChoice { kPlay = 0, kBookmark = 1, kShare = 2 };

// The reader menu's entries are rows 48 high, as touch targets; the style draws
// them as it would at its own height, each in its own direction like every menu.
class MenuRowStyle : public ParagraphDirectionStyle {
public:
    static constexpr int kRowHeight = 48;

    // Over the style the application's one wraps.
    static QString baseName()
    {
        QStyle* style = QApplication::style();
        if (auto* proxy = qobject_cast<QProxyStyle*>(style))
            style = proxy->baseStyle();
        return style->name();
    }

    using ParagraphDirectionStyle::ParagraphDirectionStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && item && item->menuItemType != QStyleOptionMenuItem::Separator)
            result.setHeight(std::max(result.height(), kRowHeight));
        return result;
    }
};

}  // namespace

ReaderScaffold::ReaderScaffold(QWidget* parent) : PageFrame(QString(), parent)
{
    bodyLayout()->setContentsMargins(0, 0, 0, 0);
}

// ---------------------------------------------------------------------------

ReaderTitle::ReaderTitle(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("reader-title"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(text);
    markHeading(this);
}

ReaderTitle::~ReaderTitle() = default;

void ReaderTitle::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

qreal ReaderTitle::scale() const
{
    const qreal natural = QFontMetricsF(textFont(TextStyle::titleMedium)).horizontalAdvance(m_text);
    return natural <= width() || natural <= 0 ? 1.0 : width() / natural;
}

QSize ReaderTitle::sizeHint() const
{
    const QFontMetricsF metrics(textFont(TextStyle::titleMedium));
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
}

QSize ReaderTitle::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ReaderTitle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = scale();
    QFont font = textFont(TextStyle::titleMedium);
    font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * s))));
    p.setFont(font);
    p.setPen(paletteOf(this).ink);
    drawParagraph(p, rect(), QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter, m_text,
                  this);
}

// ---------------------------------------------------------------------------

ReaderMenu::ReaderMenu(int surah, std::function<QString()> label, char16_t icon, std::function<void()> onSwitch,
                       QWidget* parent)
    : QAbstractButton(parent)
    , m_surah(surah)
    , m_label(std::move(label))
    , m_icon(icon)
    , m_onSwitch(std::move(onSwitch))
    , m_menu(new QMenu(this))
{
    auto* rows = new MenuRowStyle(MenuRowStyle::baseName());
    rows->setParent(m_menu);
    m_menu->setStyle(rows);
    setObjectName(QStringLiteral("reader-more"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        refreshEntries();
        // A window of its own takes the application's direction, not the
        // reader's: an Arabic entry would stand away from its icon.
        m_menu->setLayoutDirection(layoutDirection());
        m_menu->setLocale(locale());
        m_menu->popup(menuPosition());
        // Its first entry has the focus, so the keys and a screen reader start on it.
        if (!m_menu->actions().isEmpty())
            m_menu->setActiveAction(m_menu->actions().constFirst());
    });
    refreshEntries();
}

ReaderMenu::~ReaderMenu() = default;

void ReaderMenu::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        refreshEntries();
    QAbstractButton::changeEvent(event);
}

QPoint ReaderMenu::menuPosition() const
{
    // Below the button, its end edge under the button's end edge, and inside the window.
    const QSize size = m_menu->sizeHint();
    const QRect button(mapToGlobal(QPoint(0, 0)), this->size());
    const QRect area(window()->mapToGlobal(QPoint(0, 0)), window()->size());
    int x = isRightToLeft() ? button.left() : button.right() + 1 - size.width();
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    int y = button.bottom() + 1;
    if (y + size.height() > area.bottom() + 1)
        y = std::max(area.top(), button.top() - size.height());
    return {x, y};
}

void ReaderMenu::setSwitch(std::function<void()> onSwitch)
{
    m_onSwitch = std::move(onSwitch);
    refreshEntries();
}

void ReaderMenu::refreshEntries()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    setToolTip(l10n.readerMore());
    setAccessibleName(l10n.readerMore());
    m_menu->clear();
    // The menu is a window of its own, in the application's colours rather than
    // the reading surface's: its icons take the colour its texts are drawn in.
    const QColor ink = m_menu->palette().color(QPalette::Text);
    QAction* goTo = m_menu->addAction(iconOf(icons::numbers, 20, ink), l10n.readerGoTo());
    goTo->setObjectName(QStringLiteral("reader-goto"));
    connect(goTo, &QAction::triggered, this,
            [this] { runPageAction(this, QStringLiteral("reader go-to"), showJumpSheet(this, m_surah)); });
    QAction* other = m_menu->addAction(iconOf(m_icon, 20, ink), m_label ? m_label() : QString());
    other->setObjectName(QStringLiteral("reader-switch"));
    other->setEnabled(bool(m_onSwitch));
    connect(other, &QAction::triggered, this, [this] {
        if (m_onSwitch)
            m_onSwitch();
    });
}

void ReaderMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    if (underMouse() || hasFocus() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.highlight);
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    paintIcon(p, rect(), icons::moreVert, 24, palette.ink);
}

// ---------------------------------------------------------------------------

ReaderPage::ReaderPage(Scope& scope, int surah, std::optional<int> ayah, std::optional<int> to, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_surah(surah), m_ayah(ayah), m_to(to)
{
    setObjectName(QStringLiteral("page-reader"));
    m_stack = new QStackedLayout(this);
    // Built inside this page, so it has the page's language from the start.
    m_scaffold = new ReaderScaffold(this);
    // The reading mode's palette covers the bar, the list and the bottom bar.
    m_stack->addWidget(new ReadingSurface(scope, m_scaffold, this));
    m_title = new ReaderTitle(QString(), m_scaffold);
    m_scaffold->setTitleWidget(m_title);

    auto changed = [this](const auto&, const auto&) { m_refresh.request(); };
    m_scope.listen(surahsProvider, changed, this);
    m_scope.listen(surahAyatProvider(surah), changed, this);
    refresh();
}

ReaderPage::~ReaderPage()
{
    // Ends this reader's interval only while it is still the tracker's owner.
    if (m_tracker)
        m_tracker->readStop(this);
}

QWidget* ReaderPage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    const auto surah = args.integer(QStringLiteral("surah"));
    if (!surah)
        return new NotFoundPage(parent);
    const auto ayah = args.integer(QStringLiteral("ayah"));
    const auto to = args.integer(QStringLiteral("to"));
    // Out-of-int values can only be out of range: keep them out of range.
    auto narrow = [](std::optional<std::int64_t> v) -> std::optional<int> {
        if (!v)
            return std::nullopt;
        return int(std::clamp<std::int64_t>(*v, -1, 100000));
    };
    return new ReaderPage(scope, int(*surah), narrow(ayah), narrow(to), parent);
}

void ReaderPage::refresh()
{
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    const AsyncValue<QList<Ayah>>& ayat = m_scope.read(surahAyatProvider(m_surah));
    if (!surahs.hasValue() || !ayat.hasValue()) {
        // A plain page under an empty bar: nothing to listen to or go to yet.
        updateQuranLoadState(m_loadState, {surahs, ayat}, m_scaffold->body(), 1);
        return;
    }
    if (m_surah < 1 || m_surah > surahs.value().size()) {
        m_notFound = true;
    } else {
        const Surah& surah = surahs.value().at(m_surah - 1);
        const int start = m_ayah.value_or(1);
        const int end = m_to.value_or(surah.ayahCount);
        m_notFound = start < 1 || start > surah.ayahCount || end < start || end > surah.ayahCount;
        if (m_title)
            m_title->setText(surahName(this, surah));
    }
    if (m_notFound) {
        if (!m_notFoundPage) {
            m_notFoundPage = new NotFoundPage(this);
            m_stack->addWidget(m_notFoundPage);
        }
        m_stack->setCurrentWidget(m_notFoundPage);
        return;
    }
    delete m_loadState;
    m_loadState = nullptr;
    if (!m_menu)
        buildToolbar();
    if (!m_list && m_shown)
        buildList(ayat.value());
}

void ReaderPage::buildToolbar()
{
    m_scaffold->addTopBarAction(new ListenButton(m_scope, m_surah, m_ayah, m_scaffold));
    m_scaffold->addTopBarAction(new TranslationToggle(m_scope, m_scaffold));
    auto* text = new QuranTextButton(m_scaffold);
    text->setObjectName(QStringLiteral("reader-text"));
    m_scaffold->addTopBarAction(text);
    m_menu = new ReaderMenu(
        m_surah, [this] { return AppLocalizations::of(this).readerMushafPages(); }, icons::menuBook,
        [this] { switchToMushaf(); }, m_scaffold);
    m_scaffold->addTopBarAction(m_menu);
}

void ReaderPage::buildList(const QList<Ayah>& all)
{
    const Surah& surah = m_scope.read(surahsProvider).value().at(m_surah - 1);
    const int start = m_ayah.value_or(1);
    QList<Ayah> shown;
    int initialIndex = 0;
    if (m_to) {
        for (const Ayah& a : all) {
            if (a.ref.ayah >= start && a.ref.ayah <= *m_to)
                shown.push_back(a);
        }
    } else {
        shown = all;
        initialIndex = start - 1;
    }
    if (shown.isEmpty())
        return;
    initialIndex = std::clamp(initialIndex, 0, int(shown.size()) - 1);
    m_initialPage = shown.at(initialIndex).page;
    m_list = new AyahList(surah, shown, initialIndex, m_scaffold);
    // A reader built under the one the person opened (the surah under the
    // verse they went to) is met only on the way back: opening it is no
    // reading, so the place they read stays until this list is scrolled.
    const bool keepPlace = Navigator::wasBuiltBelow(this);
    m_list->setSaveHook([this, keepPlace](AyahRef ref, bool opening) {
        if (opening && keepPlace)
            tickReading(ref.surah);
        else
            savePosition(ref);
    });
    if (m_ayah && !keepPlace)
        focusOpenedVerse();
    connect(m_list, &AyahList::tileTapped, this, &ReaderPage::openActions);
    connect(m_list, &AyahList::tileLongPressed, this, &ReaderPage::toggleBookmark);
    m_scaffold->body()->addWidget(m_list, 1);
    m_scaffold->body()->addWidget(new RecitationBar(m_scope, m_scaffold));
    // Listeners hear of a change while the providers still rebuild: read them on the next turn.
    m_scope.listen(
        shownTranslationProvider, [this](const auto&, const auto&) { m_translationRefresh.request(); }, m_list);
    followTranslation();
    m_list->setBookmarks(m_scope.read(bookmarkedRefsProvider));
    m_scope.listen(
        bookmarkedRefsProvider,
        [this](const QSet<AyahRef>&, const QSet<AyahRef>& next) {
            if (m_list)
                m_list->setBookmarks(next);
        },
        m_list);
    m_list->setRecitedAyah(m_scope.read(recitationProvider).recitedAyah(m_surah), false);
    // Only changes are followed: the verse recited at opening is highlighted, not scrolled to.
    m_scope.listen(
        recitationProvider,
        [this](const RecitationState&, const RecitationState& next) {
            if (m_list)
                m_list->setRecitedAyah(next.recitedAyah(m_surah));
        },
        m_list);
}

void ReaderPage::focusOpenedVerse()
{
    // The tile is built by a layout of the list and shown with the page,
    // after the router or the toolkit's page stack has put the focus on some
    // control of the page (or left it on the page that opened it): that is
    // the opening's doing, not the person's. Tried at each layout and each
    // showing until the tile shows.
    m_verseFocus = connect(m_list->list(), &LazyListView::laidOut, this, &ReaderPage::tryFocusOpenedVerse);
    QTimer::singleShot(0, this, &ReaderPage::tryFocusOpenedVerse);
    // A list put into a page already shown shows on a later turn, after its
    // last layout: tried once more then.
    new ShowWatcher(m_list, [this] { QTimer::singleShot(0, this, &ReaderPage::tryFocusOpenedVerse); });
}

void ReaderPage::tryFocusOpenedVerse()
{
    if (!m_verseFocus || !m_list)
        return;
    // A verse the person reached already, or a sheet they opened, keeps the focus.
    const QWidget* focus = QApplication::focusWidget();
    const bool taken = (focus && m_list->isAncestorOf(focus)) || ModalOverlay::topmostIn(window());
    AyahTile* tile = m_list->tile(*m_ayah);
    if (!taken && (!tile || !tile->isVisible()))
        return;
    disconnect(std::exchange(m_verseFocus, {}));
    // Only where the list opened, in the window the person is at: a list
    // scrolled meanwhile (a recitation followed) would be pulled back to it.
    const QWidget* view = m_list->list()->viewport();
    const QRect at = tile ? QRect(tile->mapTo(view, QPoint(0, 0)), tile->size()) : QRect();
    const bool opened = view->rect().contains(at) || (at.top() == 0 && at.height() > view->height());
    if (!taken && opened && window()->isActiveWindow())
        tile->setFocus(Qt::OtherFocusReason);
}

void ReaderPage::followTranslation()
{
    if (!m_list)
        return;
    if (m_rangeSub) {
        m_rangeSub->cancel();
        m_rangeSub.reset();
    }
    const std::optional<ShownTranslation> shown = m_scope.read(shownTranslationProvider);
    if (!shown || m_list->ayat().isEmpty()) {
        m_list->setTranslation(std::nullopt, {}, true);
        return;
    }
    // One id range for every verse shown; the tiles stay without translation while it loads.
    const TranslationRange range{shown->pack.key, m_list->ayat().first().id, m_list->ayat().last().id};
    auto apply = [this, shown](const AsyncValue<QHash<int, TranslationEntry>>& entries) {
        if (m_list && entries.hasValue())
            m_list->setTranslation(shown->pack, entries.value(), shown->withArabic);
    };
    m_rangeSub = m_scope.listen(
        translationRangeProvider(range), [apply](const auto&, const auto& next) { apply(next); }, m_list);
    apply(m_scope.read(translationRangeProvider(range)));
}

void ReaderPage::showEvent(QShowEvent* event)
{
    if (m_verseFocus)
        QTimer::singleShot(0, this, &ReaderPage::tryFocusOpenedVerse);
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        refresh();
    }
}

void ReaderPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange && m_title) {
        const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
        if (surahs.hasValue() && m_surah >= 1 && m_surah <= surahs.value().size())
            m_title->setText(surahName(this, surahs.value().at(m_surah - 1)));
    }
    QWidget::changeEvent(event);
}

void ReaderPage::switchToMushaf()
{
    if (m_initialPage < 1)
        return;
    // Replaces the reader: go, not push.
    m_scope.read(routerProvider)->go(location::quranPage(m_initialPage));
}

void ReaderPage::tickReading(int surah)
{
    if (!m_tracker)
        m_tracker = m_scope.read(quranActivityTrackerProvider);
    m_tracker->readTick(this, surah);
}

void ReaderPage::savePosition(AyahRef ref)
{
    // Neither is awaited: a failed save must not interrupt reading.
    tickReading(ref.surah);
    spawnBackground(m_scope.read(readingProgressRepositoryProvider)->save(ref), QStringLiteral("reading position"));
    Q_EMIT positionSaved(ref);
}

// Moves an under-way recitation of this surah to the verse, else starts the surah there.
void ReaderPage::playFrom(AyahRef ref)
{
    const RecitationState& state = m_scope.read(recitationProvider);
    const bool seek = state.audio && state.status != RecitationStatus::idle && state.surah == ref.surah;
    runPageAction(this, QStringLiteral("reader play"), [this, ref, seek] {
        RecitationController& controller = m_scope.notifier(recitationProvider);
        return seek ? controller.seekToAyah(ref.ayah) : controller.playSurah(ref.surah, ref.ayah);
    });
}

void ReaderPage::toggleBookmark(const Ayah& ayah)
{
    runPageAction(this, QStringLiteral("reader bookmark"), [this, ref = ayah.ref] { return toggleBookmarkOf(ref); });
}

QCoro::Task<void> ReaderPage::toggleBookmarkOf(AyahRef ref)
{
    Scope& scope = m_scope;
    const auto haptics = scope.read(hapticsProvider);
    const auto bookmarks = scope.read(bookmarksRepositoryProvider);
    const bool bookmarked = scope.read(bookmarkedRefsProvider).contains(ref);
    co_await haptics->play(HapticKind::tap);
    if (bookmarked)
        co_await bookmarks->remove(ref);
    else
        co_await bookmarks->add(ref);
}

void ReaderPage::openActions(const Ayah& ayah)
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const bool bookmarked = m_list && m_list->tile(ayah.ref.ayah) && m_list->tile(ayah.ref.ayah)->isBookmarked();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ayah-actions"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(0);
    auto* play = new ListRow(l10n.readerPlayFromHere(), QString(), content);
    play->setObjectName(QStringLiteral("ayah-play"));
    play->setIcon(icons::playCircleFilled);
    auto* mark = new ListRow(bookmarked ? l10n.readerRemoveBookmark() : l10n.readerBookmark(), QString(), content);
    mark->setObjectName(QStringLiteral("ayah-bookmark"));
    mark->setIcon(bookmarked ? icons::bookmarkRemove : icons::bookmarkAdd);
    auto* share = new ListRow(l10n.readerShareImage(), QString(), content);
    share->setObjectName(QStringLiteral("ayah-share"));
    share->setIcon(icons::share);
    for (auto* row : {play, mark, share})
        column->addWidget(row);
    BottomSheet* sheet = BottomSheet::show(this, content, l10n.recitationAyah(digitsOf(this, ayah.ref.ayah)));
    connect(play, &QAbstractButton::clicked, sheet, [sheet] { sheet->close(kPlay); });
    connect(mark, &QAbstractButton::clicked, sheet, [sheet] { sheet->close(kBookmark); });
    connect(share, &QAbstractButton::clicked, sheet, [sheet] { sheet->close(kShare); });
    QPointer<ReaderPage> self(this);
    connect(sheet, &ModalOverlay::finished, this, [self, ayah](int result) {
        // A dismissal may come from the sheet going with this page's window.
        if (result < 0 || !self)
            return;
        switch (result) {
        case kPlay:
            self->playFrom(ayah.ref);
            break;
        case kBookmark:
            self->toggleBookmark(ayah);
            break;
        case kShare:
            if (self->isVisible())
                self->m_scope.read(routerProvider)->push(location::ayahShare(ayah.ref.surah, ayah.ref.ayah));
            break;
        default:
            break;
        }
    });
}

}  // namespace velu
