/*
 * Shows the zikr list by comparing what the scope holds with what is already built. Changes of the
 * two providers and of the locale ask m_refresh for a pass, and refresh() then sets the header,
 * drops the cards if the language changed, switches between empty state and cards, and hands the
 * list to placeCards(). From there placeCards() and buildNearView() take turns: one places cards
 * up to m_limit, the other raises m_limit and asks for the next pass, until the list is complete
 * or its last card is far enough below the view.
 */
#include "features/zikr/presentation/zikr_list_page.h"

#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/ui/accessible_role.h"
#include "core/ui/empty_state.h"
#include "core/ui/hero_header.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/linear_progress.h"
#include "core/ui/load_state.h"
#include "core/ui/scroll_list.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/presentation/month_card.h"
#include "features/zikr/presentation/zikr_card.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velu {

namespace {

constexpr int kAddMargin = 16;
// Both the most cards built in one pass and the step by which m_limit grows.
constexpr int kCardsPerTurn = 8;
// A list this long is built whole; past it, cards are built as the list is
// scrolled towards them.
constexpr int kCardsBuiltWhole = 40;

QPushButton* filledButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("veluRole", QStringLiteral("filled"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

ZikrListPage::ZikrListPage(Scope& scope, QWidget* parent)
    : PageFrame([](const AppLocalizations& l10n) { return l10n.zikrListTitle(); }, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-zikr"));
    QVBoxLayout* outer = bodyLayout();
    outer->setContentsMargins(0, 0, 0, 0);
    m_title = new ThemedLabel(QString(), TextStyle::titleLarge, PaletteRole::ink);
    m_title->setObjectName(QStringLiteral("zikrListTitle"));
    markHeading(m_title);
    setTitleWidget(m_title);
    // Room at the bottom for the floating button over the last card.
    m_scroll = makeScrollList(this, QStringLiteral("zikrList"), QMargins(0, 0, 0, 96), &m_column);
    outer->addWidget(m_scroll);
    m_inner = m_scroll->widget();

    auto* headerColumn = new QWidget;
    auto* headerLayout = new QVBoxLayout(headerColumn);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    m_header = new HeroHeader(headerColumn, m_inner);
    m_header->setObjectName(QStringLiteral("zikrHeader"));
    m_header->hide();
    m_today = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::inkMuted, headerColumn);
    m_today->setObjectName(QStringLiteral("zikr-today"));
    m_today->hide();
    headerLayout->addWidget(m_today);
    m_todayBar = new LinearProgress(headerColumn);
    m_todayBar->setObjectName(QStringLiteral("zikrTodayBar"));
    m_todayBar->hide();
    headerLayout->addWidget(m_todayBar);
    m_column->addWidget(m_header);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(16, 0, 16, 0);
    m_body->setSpacing(16);
    // While the list loads, or when it failed, its state in its place.
    Scope* s = &m_scope;
    m_load = new LoadState([s] { s->invalidate(zikrsProvider); }, m_inner);
    m_load->setFocusTargets(m_inner, this);
    m_body->addWidget(m_load);
    // Holds the cards or the empty state. The month calendar is added to m_body later, so it
    // stands below them.
    m_cardsColumn = new QVBoxLayout;
    m_cardsColumn->setSpacing(12);
    m_body->addLayout(m_cardsColumn);
    m_column->addLayout(m_body);
    m_column->addStretch(1);

    // A child of the page and in no layout, so it floats over the scrolling list; placeAddButton()
    // sets its place by hand.
    m_add = filledButton(QStringLiteral("zikr-add"), this);
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this, [s] { s->read(routerProvider)->go(location::zikrNew()); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildNearView(); });

    // Set before refresh(), so that the first pass can already build cards if the list is there.
    m_limit = kCardsPerTurn;
    // The values passed in are ignored, as refresh() reads the current ones from the scope.
    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    m_subs.push_back(m_scope.listen(zikrsProvider, update, this));
    m_subs.push_back(m_scope.listen(todaySummaryProvider, update, this));
    refresh();
}

ZikrListPage::~ZikrListPage() = default;

// Walks the layout, not m_cards, because the hash has no order and may also hold cards kept back
// during a batch. The cast passes over the empty state, which shares this layout, and isHidden()
// leaves out cards that are not shown.
QList<qint64> ZikrListPage::shownIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_cardsColumn->count(); ++i) {
        if (auto* card = qobject_cast<ZikrCard*>(m_cardsColumn->itemAt(i)->widget()); card && !card->isHidden())
            ids << card->zikr().id;
    }
    return ids;
}

void ZikrListPage::placeCards(const QList<Zikr>& zikrs)
{
    // Cards stand for the first m_limit zikrs only, which buildNearView raises
    // as the list is scrolled; new ones are built a batch per event-loop turn,
    // so the first paint carries what fills the view and the rest follows.
    const qsizetype wanted = std::min(qsizetype(m_limit), zikrs.size());
    QHash<qint64, ZikrCard*> kept;
    QList<ZikrCard*> placed;
    int built = 0;
    bool more = false;
    for (qsizetype i = 0; i < wanted; ++i) {
        const Zikr& zikr = zikrs[i];
        // Taking each wanted card out leaves in m_cards just those that are no longer wanted,
        // which are deleted after the loop. A card whose zikr has changed is deleted here and
        // built anew, and counts towards the batch.
        ZikrCard* card = m_cards.take(zikr.id);
        if (card && card->zikr() != zikr) {
            delete card;
            card = nullptr;
        }
        if (!card && !more) {
            if (built == kCardsPerTurn) {
                more = true;
            } else {
                card = new ZikrCard(m_scope, zikr, m_inner);
                ++built;
            }
        }
        if (!card)
            continue;
        // A card that exists already but comes after the first gap is kept hidden, so that the
        // shown ones are an unbroken run from the top. Say 20 are wanted and only place 15 has a
        // card: this pass builds 0 to 7, place 8 sets `more`, and 15 waits hidden until the next
        // pass has built 8 to 14.
        kept.insert(zikr.id, card);
        if (more)
            card->hide();
        else
            placed.append(card);
    }
    qDeleteAll(m_cards);
    m_cards = kept;
    // All kept cards leave the layout and the placed ones go back in from index 0, so the order
    // follows the list even when zikrs have moved.
    for (ZikrCard* card : std::as_const(m_cards))
        m_cardsColumn->removeWidget(card);
    for (int i = 0; i < placed.size(); ++i) {
        m_cardsColumn->insertWidget(i, placed[i]);
        // Brings back a card that an earlier pass hid, but not one that was dismissed while its
        // zikr is still in the list.
        if (!placed[i]->isDismissed())
            placed[i]->show();
    }
    // m_shown and m_placed are brought up to date only when all wanted cards stand, since
    // refresh() compares them to decide whether to come back here.
    if (more) {
        m_refresh.request();
        return;
    }
    m_shown = zikrs;
    m_placed = int(wanted);
    buildNearView();
}

void ZikrListPage::buildNearView()
{
    // Nothing to add, or a batch still on its way.
    if (m_placed >= m_shown.size() || m_placed < m_limit)
        return;
    // Up to here the view does not matter: m_limit goes 8, 16, 24, 32, 40, a batch at a time. With
    // 40 placed, the position of the last card decides.
    if (m_placed >= kCardsBuiltWhole) {
        // Placed now, not on the next turn, so the bottom is where it will be.
        m_inner->layout()->activate();
        // The first check keeps m_placed below m_shown.size(), so the index is valid. An id
        // without a card gives null, and then the next batch is let through.
        const ZikrCard* last = m_cards.value(m_shown[m_placed - 1].id);
        // Built ahead of the view by a view's height, so scrolling meets cards, not a gap.
        const int reach = m_scroll->verticalScrollBar()->value() + 2 * m_scroll->viewport()->height();
        // Both are measured from the top of m_inner. Scrolled to 1000 in a view 600 high, reach is
        // 2200: a last card ending at 2500 stops here, one ending at 2100 lets the next batch be
        // built.
        if (last && last->geometry().bottom() > reach)
            return;
    }
    // With m_limit above m_placed, further scrolling returns at the first check until this batch
    // is placed, so it cannot raise the limit twice.
    m_limit = m_placed + kCardsPerTurn;
    m_refresh.request();
}

void ZikrListPage::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // The button may have to change sides, which is done at once; the texts wait for refresh().
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) {
        placeAddButton();
        m_refresh.request();
    }
}

void ZikrListPage::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    placeAddButton();
    // A taller view reaches further down without any scrolling, so more cards may be due.
    buildNearView();
}

// Keeps the button kAddMargin from the bottom and from the trailing edge. In a page 400 wide, a
// button of 120 stands at x = 400 - 16 - 120 = 264, or at 16 when right to left. The size comes
// from the size hint, so this has to run again after the text or icon changes.
void ZikrListPage::placeAddButton()
{
    const QSize size = m_add->sizeHint();
    const int x = layoutDirection() == Qt::RightToLeft ? kAddMargin : width() - kAddMargin - size.width();
    m_add->setGeometry(x, height() - kAddMargin - size.height(), size.width(), size.height());
    m_add->raise();
}

void ZikrListPage::refreshHeader()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_title->setText(l10n.zikrListTitle());
    const AsyncValue<std::optional<ZikrTodaySummary>>& value = m_scope.read(todaySummaryProvider);
    const std::optional<ZikrTodaySummary> summary = value.hasValue() ? value.value() : std::nullopt;
    // Without today's line the header has nothing to show; the cards keep their distance from the bar.
    m_header->setVisible(bool(summary));
    m_body->setContentsMargins(16, summary ? 0 : 16, 16, 0);
    m_today->setVisible(bool(summary));
    m_todayBar->setVisible(summary && summary->total > 0);
    if (!summary)
        return;
    const bool all = summary->done == summary->total;
    m_today->setText(l10n.zikrListDoneToday(digitsOf(this, summary->done), digitsOf(this, summary->total)));
    m_today->setRole(all ? PaletteRole::tertiary : PaletteRole::inkMuted);
    m_todayBar->setRoles(all ? PaletteRole::tertiary : PaletteRole::primary, PaletteRole::tint);
    // The cast keeps the fraction, so 3 of 4 gives 0.75. A total of 0 must not be divided by; the
    // bar is hidden then anyway.
    m_todayBar->setValue(summary->total > 0 ? double(summary->done) / summary->total : 0.0);
}

void ZikrListPage::refresh()
{
    refreshHeader();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const AsyncValue<QList<Zikr>>& value = m_scope.read(zikrsProvider);
    // While loading, or after a failure, only the header.
    const bool loaded = value.hasValue() && !value.hasError();
    // A list that is not loaded is treated as an empty one, which removes the cards. `loaded`
    // tells the two apart, so the empty state does not come up during loading or after a failure.
    const QList<Zikr> zikrs = loaded ? value.value() : QList<Zikr>{};
    const QString language = languageOf(this);
    // Built widgets keep the texts of their language, so they are dropped, and clearing m_shown
    // and m_placed makes the check further down place the cards again. m_limit stays, so a list
    // already scrolled gets as many cards back. m_language starts out empty, so the add button
    // gets its first text here too.
    if (language != m_language) {
        m_language = language;
        qDeleteAll(m_cards);
        m_cards.clear();
        m_shown.clear();
        m_placed = 0;
        delete m_empty;
        m_add->setText(l10n.zikrListNew());
        m_add->setIcon(iconOf(icons::add, 20, paletteOf(this).onPrimary));
        m_add->adjustSize();
        placeAddButton();
    }

    const bool empty = loaded && zikrs.isEmpty();
    if (empty && !m_empty) {
        auto* create = filledButton(QStringLiteral("zikrCreate"), nullptr);
        create->setText(l10n.zikrListCreate());
        Scope* s = &m_scope;
        connect(create, &QPushButton::clicked, this, [s] { s->read(routerProvider)->go(location::zikrNew()); });
        EmptyState::Options options;
        options.action = create;
        options.withoutScroll = true;
        m_empty = new EmptyState(l10n.zikrListEmptyTitle(), l10n.zikrListEmptyMessage(), options, m_inner);
        m_empty->setObjectName(QStringLiteral("zikrEmpty"));
        m_cardsColumn->addWidget(m_empty);
    } else if (!empty && m_empty) {
        // The QPointer turns null with the delete, so a later pass can build the empty state
        // again.
        delete m_empty;
    }

    m_load->follow(value);

    // The second test is for an unchanged list whose m_limit was raised; without it scrolling
    // would build nothing.
    if (zikrs != m_shown || m_placed < std::min(qsizetype(m_limit), zikrs.size()))
        placeCards(zikrs);

    const bool any = loaded && !zikrs.isEmpty();
    if (any && !m_month) {
        m_month = new MonthCard(m_scope, m_inner);
        m_body->addWidget(m_month);
    } else if (!any && m_month) {
        delete m_month;
    }
    m_add->setVisible(any);
    if (any)
        m_add->raise();
}

}  // namespace velu
