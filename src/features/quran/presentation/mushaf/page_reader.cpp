/*
 * Builds the reading screen around one page number and keeps the bar, the subscriptions and the
 * page body in step with it. One of two bodies shows the page: the paper view counts pages from 1,
 * the slide pager from 0. A turn made in the body comes back through pageShown(), a jump from
 * outside enters through setPage(); both move m_current, then renew the verse subscriptions and
 * refresh the bar. Verses may arrive later, when a subscription requests another refresh, so
 * refresh() has to work with no verses and to be repeatable without repeating its side effects.
 */
#include "features/quran/presentation/mushaf/page_reader.h"

#include "core/router/locations.h"
#include "core/router/route_args.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/sounds/chimes.h"
#include "core/ui/accessible_role.h"
#include "core/ui/theme/palette_theme.h"
#include "features/audio/presentation/recitation_controls.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_activity.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/quran_text_settings_controller.h"
#include "features/quran/presentation/mushaf/mushaf_page.h"
#include "features/quran/presentation/mushaf/slide_pager.h"
#include "features/quran/presentation/page_turn/page_turn_view.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/quran_text_sheet.h"
#include "features/quran/presentation/reader_page.h"
#include "features/translations/presentation/translation_toggle.h"
#include "l10n/gen/app_localizations.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>

namespace velu {
namespace {

// The outlined "view agenda" glyph of the icon font.
constexpr char16_t kViewAgenda = 0xE8E9;

}  // namespace

PageReader::PageReader(Scope& scope, int page, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_tracker(scope.read(quranActivityTrackerProvider))
    , m_openedPage(page)
    , m_current(page)
{
    setObjectName(QStringLiteral("page-mushaf"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Parented first: the frame reads the interface language as it is built.
    m_scaffold = new ReaderScaffold(this);
    m_scaffold->body()->setSpacing(0);
    outer->addWidget(new ReadingSurface(scope, m_scaffold, this));

    m_title = new ReaderTitle(QString(), m_scaffold);
    m_scaffold->setTitleWidget(m_title);
    // The listen button comes and goes with the page's verses; its place is kept.
    m_listenHolder = new QWidget(m_scaffold);
    auto* listenRow = new QHBoxLayout(m_listenHolder);
    listenRow->setContentsMargins(0, 0, 0, 0);
    m_scaffold->addTopBarAction(m_listenHolder);
    m_scaffold->addTopBarAction(new TranslationToggle(scope, m_scaffold));
    m_scaffold->addTopBarAction(new QuranTextButton(m_scaffold));
    m_menu = new ReaderMenu(
        1, [this] { return AppLocalizations::of(this).mushafReadBySurah(); }, kViewAgenda, {}, m_scaffold);
    m_scaffold->addTopBarAction(m_menu);

    m_bodyHolder = new QWidget(m_scaffold);
    m_bodyHolder->setObjectName(QStringLiteral("mushafBody"));
    m_bodyLayout = new QVBoxLayout(m_bodyHolder);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_scaffold->body()->addWidget(m_bodyHolder, 1);
    m_scaffold->body()->addWidget(new RecitationBar(scope, m_scaffold));

    m_scope.listen(
        quranTextSettingsProvider,
        [this](const QuranTextSettings& before, const QuranTextSettings& after) {
            // Other reading settings pass through here too; rebuilding the body for them would
            // throw away its pages for nothing.
            if (before.pageTurn != after.pageTurn)
                showBody();
        },
        this);
    m_scope.listen(
        surahsProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
    // The order counts: the body must exist before refresh() can name it, and the subscriptions
    // are in place before refresh() first reads the verses.
    showBody();
    watchPages();
    refresh();
}

PageReader::~PageReader()
{
    // The tracker knows this reader by its address, so the reading has to be ended before that
    // address goes. The shared pointer keeps the tracker alive until then.
    m_tracker->readStop(this);
}

QWidget* PageReader::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    // A route without a usable page number opens at page 1.
    const std::optional<std::int64_t> page = args.integer(QStringLiteral("page"));
    return new PageReader(scope, int(page.value_or(1)), parent);
}

void PageReader::setPage(int page)
{
    // Opened at 5 and turned to 7, the reader ignores both setPage(5) and setPage(7), while
    // setPage(9) jumps. So a caller that repeats the page it opened with does not pull the reader
    // back from where the turns have led.
    if (page == m_openedPage || page == m_current || page < 1 || page > kPageCount)
        return;
    // Both numbers move before the body does, so a page change the body reports for this jump
    // finds m_current already equal in pageShown() and stops there.
    m_openedPage = page;
    m_current = page;
    if (m_paper)
        m_paper->setPage(page);
    // The pager counts from 0: page 604 is index 603.
    if (m_slide)
        m_slide->jumpTo(page - 1);
    watchPages();
    refresh();
}

std::optional<Ayah> PageReader::firstVerse() const
{
    // Loading, failed and empty pages all give no verse, and refresh() treats them alike: no
    // listen button, no switch to the surah reader, no tick.
    const AsyncValue<QList<Ayah>>& ayat = m_scope.read(pageAyatProvider(m_current));
    if (!ayat.hasValue() || ayat.value().isEmpty())
        return std::nullopt;
    return ayat.value().first();
}

void PageReader::showBody()
{
    const QuranTextSettings settings = m_scope.read(quranTextSettingsProvider);
    const bool paper = settings.pageTurn == QuranPageTurn::paper;
    // Nothing to do when the wanted body is already there. At construction both pointers are null,
    // so the first call gets past this.
    if ((paper && m_paper) || (!paper && m_slide))
        return;
    // The old body goes before the new one is made, which keeps at most one in the layout. The
    // page survives the swap because it is held in m_current, not in the body.
    delete m_paper;
    m_paper = nullptr;
    delete m_slide;
    m_slide = nullptr;
    Scope* scope = &m_scope;
    if (paper) {
        // m_paper stays null until this constructor returns, which is why the page builder tests
        // it before setting the colour.
        m_paper = new PageTurnView(
            m_current, kPageCount,
            [this, scope](int page, QWidget* parent) -> QWidget* {
                // The back of a leaf takes the application's paper, outside
                // the reading surface; pages are built as a turn starts, so
                // a theme change reaches the next turn.
                if (m_paper)
                    m_paper->setPaperColor(paletteOf(this).background);
                return new MushafPage(*scope, page, parent);
            },
            m_bodyHolder);
        m_paper->setObjectName(QStringLiteral("mushaf-pages"));
        m_paper->setPaperColor(paletteOf(this).background);
        m_paper->setOnTurn([this] { turnSound(); });
        m_paper->setOnPageChanged([this](int page) { pageShown(page); });
        m_bodyLayout->addWidget(m_paper);
    } else {
        // Opens at the page being read, wherever the paper turns left it.
        m_slide = new SlidePager(
            m_current - 1, kPageCount,
            [scope](int index, QWidget* parent) -> QWidget* { return new MushafPage(*scope, index + 1, parent); },
            m_bodyHolder);
        m_slide->setObjectName(QStringLiteral("mushaf-pages"));
        m_slide->setOnSettled([this](int index) { pageShown(index + 1); });
        m_bodyLayout->addWidget(m_slide);
    }
    // The new body has no accessible name until the next refresh gives it one.
    m_refresh.request();
}

void PageReader::turnSound()
{
    // Read at each turn, so switching the sound off takes effect from the next turn.
    if (!m_scope.read(quranTextSettingsProvider).pageSound)
        return;
    spawnBackground(m_scope.read(chimesProvider)->play(ChimeKind::page), QStringLiteral("page chime"));
}

void PageReader::pageShown(int page)
{
    // A body coming to rest on the page already current, as after setPage(), must not renew or
    // refresh anything.
    if (page == m_current)
        return;
    m_current = page;
    watchPages();
    refresh();
}

void PageReader::watchPages()
{
    // m_watchedPage starts at 0, which is no page, so the first call always subscribes when the
    // reader opens on a real page.
    if (m_watchedPage == m_current)
        return;
    // Listening keeps the page and its neighbours loaded; the old ones go.
    std::vector<Subscription> old = std::move(m_pageSubs);
    m_pageSubs.clear();
    for (int page : {m_current, m_current - 1, m_current + 1}) {
        if (page < 1 || page > kPageCount)
            continue;
        // The new subscriptions are made before the old ones are cancelled, so a page in both sets
        // is never without a listener. From page 5 to 6 the set goes from 4, 5, 6 to 5, 6, 7, and
        // 5 and 6 stay listened to throughout. At page 1 or 604 there are two subscriptions
        // instead of three.
        m_pageSubs.push_back(m_scope.listen(
            pageAyatProvider(page), [this](const auto&, const auto&) { m_refresh.request(); }, this));
    }
    for (Subscription& s : old)
        s.cancel();
    m_watchedPage = m_current;
}

void PageReader::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString pageTitle = l10n.mushafPageTitle(digitsOf(this, m_current));
    if (m_title)
        m_title->setText(pageTitle);
    // The body, which turns the pages from the keyboard, names the page it shows.
    // Named before a turn hands it the focus, which then says the new page;
    // a focus already on it hears the page through the message line.
    for (QWidget* body : {static_cast<QWidget*>(m_paper), static_cast<QWidget*>(m_slide)}) {
        // A refresh that leaves the title unchanged skips the body, so verses arriving late do not
        // announce the page again.
        if (!body || body->accessibleName() == pageTitle)
            continue;
        // A body just built has no name yet. Its first naming is silent; later ones are announced
        // if it has the focus.
        const bool named = !body->accessibleName().isEmpty();
        body->setAccessibleName(pageTitle);
        if (named && QApplication::focusWidget() == body)
            announce(body, pageTitle);
    }
    const std::optional<Ayah> first = firstVerse();
    if (m_menu) {
        // Until the verses are there the menu falls back to surah 1, and an empty function stands
        // in for the switch, since there is no verse to go to.
        m_menu->setSurah(first ? first->ref.surah : 1);
        m_menu->setSwitch(first ? std::function<void()>([this] { readBySurah(); }) : std::function<void()>());
    }
    const std::optional<AyahRef> listenFrom = first ? std::optional<AyahRef>(first->ref) : std::nullopt;
    // The button is bound to the verse it starts from, so it is replaced when that verse changes
    // and left alone on other refreshes, such as a change of language. When the new page has no
    // verses yet, the button is removed until they load.
    if (listenFrom != m_listenFrom) {
        m_listenFrom = listenFrom;
        delete m_listen;
        m_listen = nullptr;
        if (listenFrom) {
            m_listen = new ListenButton(m_scope, listenFrom->surah, listenFrom->ayah, m_listenHolder);
            m_listenHolder->layout()->addWidget(m_listen);
            // A widget made later joins the end of the Tab order: it keeps its place at the start.
            QWidget::setTabOrder(m_listenHolder, m_listen);
            m_listen->show();
        }
    }
    // One tick per page shown, however often refresh() runs. The tick waits for the verses because
    // it reports their surah: a page still loading is ticked by the refresh its subscription
    // requests. Going from 5 to 6 and back ticks 5 again, provided 6 was ticked in between.
    if (first && m_lastTicked != m_current) {
        m_lastTicked = m_current;
        m_tracker->readTick(this, first->ref.surah);
        Q_EMIT readingTicked(first->ref.surah);
    }
}

void PageReader::readBySurah()
{
    // Looked up again at the moment of the click, as the page may have changed since the menu was
    // given this function.
    const std::optional<Ayah> first = firstVerse();
    if (!first)
        return;
    m_scope.read(routerProvider)->go(location::reader(first->ref.surah, first->ref.ayah));
}

void PageReader::changeEvent(QEvent* event)
{
    // The title and the page digits follow the language, so both are made anew.
    if (event->type() == QEvent::LocaleChange)
        m_refresh.request();
    QWidget::changeEvent(event);
}

}  // namespace velu
