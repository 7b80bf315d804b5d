/*
 * Lists the saved plans as cards and lets the user open the editor or delete a plan. Changes to
 * the plans or the player request fill(), which updates the cards in place or rebuilds the rows
 * and then decides on the floating button; changes to the reciter or surah lists only refresh the
 * cards' contents. Deleting has two paths: a card's named action runs confirmDelete(), while a
 * swipe asks through askSwiped() and removes the plan when the row reports its dismissal. Both
 * questions come from askDelete().
 */
#include "features/audio/presentation/plans_page.h"

#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/ui/chip.h"
#include "core/ui/empty_state.h"
#include "core/ui/icons.h"
#include "core/ui/page_action.h"
#include "core/ui/scroll_list.h"
#include "core/ui/swipe_to_delete.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_dialog.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/plans_controller.h"
#include "features/audio/data/recitation_remote.h"
#include "features/audio/presentation/plan_bar.h"
#include "features/audio/presentation/plan_card.h"
#include "features/quran/application/quran_providers.h"
#include "l10n/gen/app_localizations.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velu {

namespace {

// The confirmation of a swipe; its own coroutine, so nothing it holds lives in
// the swiped row, which may go while the dialog is open.
QCoro::Task<bool> askSwiped(QPointer<PlansPage> page, QString id)
{
    if (!page)
        co_return false;
    // The plan is looked up when the swipe asks, not when the row was made; one that has since
    // been removed counts as a no.
    const std::optional<RecitationPlan> found = page->plans(id);
    if (!found)
        co_return false;
    const RecitationPlan plan = *found;
    QCoro::Task<bool> ask = page->askDelete(plan);
    const bool yes = co_await std::move(ask);
    co_return yes;
}

// Room under the last card, so it scrolls clear of the floating button.
constexpr int kFloatingClearance = 88;

QPushButton* newPlanButton(const AppLocalizations& l10n, QWidget* parent)
{
    auto* button = makeFilledButton(l10n.plansNew(), parent);
    button->setObjectName(QStringLiteral("plans-new"));
    button->setIcon(iconOf(icons::add, 20, paletteOf(parent).onPrimary));
    return button;
}

}  // namespace

PlansPage::PlansPage(Scope& scope, QWidget* parent)
    : PageFrame(Title([](const AppLocalizations& l10n) { return l10n.plansTitle(); }), parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-plans"));
    m_stack = new QStackedWidget(this);
    bodyLayout()->addWidget(m_stack, 1);

    m_list = makeScrollList(m_stack, QStringLiteral("plansList"), QMargins(16, 12, 16, kFloatingClearance), &m_column);
    m_column->setSpacing(12);
    // The stretch keeps the cards at the top and must stay the last item, because fill() inserts
    // each row just before it.
    m_column->addStretch(1);
    m_stack->addWidget(m_list);

    auto* barRow = new QWidget(this);
    auto* barLayout = new QVBoxLayout(barRow);
    barLayout->setContentsMargins(16, 4, 16, 12);
    m_bar = new PlanBar(scope, barRow);
    barLayout->addWidget(m_bar);
    bodyLayout()->addWidget(barRow);

    m_new = newPlanButton(AppLocalizations::of(this), this);
    connect(m_new, &QPushButton::clicked, this, [this] { openEditor(location::planNew()); });

    // Player changes request a refill too, since the floating button depends on whether a plan is
    // loaded.
    auto refill = [this](const auto&, const auto&) { m_fill.request(); };
    m_subs.push_back(m_scope.listen(plansProvider, refill, this));
    m_subs.push_back(m_scope.listen(
        planPlayerProvider, [this](const auto&, const auto&) { m_fill.request(); }, this));
    auto names = [this](const auto&, const auto&) { m_names.request(); };
    m_subs.push_back(m_scope.listen(recitersProvider, names, this));
    m_subs.push_back(m_scope.listen(surahsProvider, names, this));
    // This must run before fill(): it makes m_empty, which fill() puts on the stack when there are
    // no plans.
    retranslate();
    fill();
}

PlansPage::~PlansPage() = default;

QList<PlanCard*> PlansPage::cards() const
{
    QList<PlanCard*> cards;
    // A card that has been destroyed reads as null here and is skipped, so the result can be
    // shorter than m_cards.
    for (const QPointer<PlanCard>& card : m_cards) {
        if (card)
            cards << card;
    }
    return cards;
}

void PlansPage::retranslate()
{
    PageFrame::retranslate();
    if (!m_stack)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // The empty state carries its texts from its making: it is made again.
    const bool showing = m_empty && m_stack->currentWidget() == m_empty;
    // Deleting the current page makes the stack switch to another one, which is why `showing` is
    // worked out first and the new page is made current again below.
    delete m_empty;
    EmptyState::Options options;
    QPushButton* action = newPlanButton(l10n, this);
    connect(action, &QPushButton::clicked, this, [this] { openEditor(location::planNew()); });
    options.action = action;
    auto* empty = new EmptyState(l10n.plansEmptyTitle(), l10n.plansEmptyMessage(), options, m_stack);
    empty->setObjectName(QStringLiteral("plans-empty"));
    m_empty = empty;
    m_stack->addWidget(m_empty);
    if (showing)
        m_stack->setCurrentWidget(m_empty);
    m_new->setText(l10n.plansNew());
    m_new->adjustSize();
    placeFloatingButton();
}

void PlansPage::fill()
{
    const QList<RecitationPlan>& plans = m_scope.read(plansProvider);
    QStringList shown;
    for (PlanCard* card : cards())
        shown << card->plan().id;
    QStringList wanted;
    for (const RecitationPlan& plan : plans)
        wanted << plan.id;
    // Both ids and order must match. Cards a, b against plans a, b are updated in place; against
    // b, a or just a, the rows are rebuilt.
    if (shown == wanted) {
        // The same plans in the same order: each card takes its plan's new version.
        const QList<PlanCard*> current = cards();
        for (int i = 0; i < current.size(); ++i) {
            if (!(current[i]->plan() == plans[i]))
                current[i]->setPlan(plans[i]);
        }
    } else {
        for (QWidget* row : m_rows)
            delete row;
        m_rows.clear();
        m_cards.clear();
        QWidget* inner = m_list->widget();
        const QString deleteLabel = AppLocalizations::of(this).plansDelete();
        for (const RecitationPlan& plan : plans) {
            auto* card = new PlanCard(m_scope, plan, inner);
            // The callbacks keep the id and not the plan: setPlan() may later give this card a
            // newer version, but only under the same id.
            const QString id = plan.id;
            card->addNamedAction(deleteLabel, [this, id] {
                if (const std::optional<RecitationPlan> found = m_scope.notifier(plansProvider).find(id))
                    runPageAction(this, QStringLiteral("PlansPage.delete"),
                                  [this, plan = *found] { return ignoreAnswer(confirmDelete(plan)); });
            });
            // A swipe towards the start edge asks too; only a yes lets the card go.
            QPointer<PlansPage> self(this);
            auto* row = new SwipeToDelete(
                card, deleteLabel, [self, id] { return askSwiped(self, id); }, inner);
            row->setObjectName(QStringLiteral("plan-swipe-") + id);
            connect(row, &SwipeToDelete::dismissed, this, [this, id] {
                runPageAction(this, QStringLiteral("PlansPage.delete"),
                              [this, id] { return m_scope.notifier(plansProvider).remove(id); });
            });
            // With only the stretch in the column the count is 1, so the first row goes to index
            // 0, the second to 1, and the plan order is kept.
            m_column->insertWidget(m_column->count() - 1, row);
            m_rows << row;
            m_cards << card;
        }
    }
    m_stack->setCurrentWidget(plans.isEmpty() ? m_empty : static_cast<QWidget*>(m_list));
    updateFloatingButton();
}

void PlansPage::refreshCards()
{
    for (PlanCard* card : cards())
        card->refresh();
}

void PlansPage::updateFloatingButton()
{
    const bool hasPlans = !m_scope.read(plansProvider).isEmpty();
    const bool loaded = m_scope.read(planPlayerProvider).plan != nullptr;
    // An empty page has its own "New plan" button inside the empty state, so the floating one
    // would be a second.
    m_new->setVisible(hasPlans && !loaded);
    // isVisible() is also false while the page itself is not on screen; resizeEvent() and
    // retranslate() place the button regardless of that.
    if (m_new->isVisible()) {
        placeFloatingButton();
        m_new->raise();
    }
}

void PlansPage::placeFloatingButton()
{
    if (!m_new)
        return;
    m_new->adjustSize();
    const QSize size = m_new->sizeHint();
    // The button sits 16 from the end edge: on a page 400 wide, a button 120 wide starts at 264,
    // or at 16 in a right-to-left layout.
    const int x = layoutDirection() == Qt::RightToLeft ? 16 : width() - size.width() - 16;
    m_new->setGeometry(x, height() - size.height() - 16, size.width(), size.height());
}

void PlansPage::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    placeFloatingButton();
}

void PlansPage::openEditor(const QString& location)
{
    // An exception from the navigation is reported here, so it does not escape through the Qt
    // signal that led to this call.
    try {
        m_scope.read(routerProvider)->go(location);
    } catch (...) {
        reportUncaughtError(std::current_exception(), QStringLiteral("PlansPage.open"));
    }
}

std::optional<RecitationPlan> PlansPage::plans(const QString& id) const
{
    return m_scope.notifier(plansProvider).find(id);
}

// The plan is taken by value, so the coroutine keeps its own copy while the dialog is open.
QCoro::Task<bool> PlansPage::askDelete(RecitationPlan plan)
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QStringList buttons{l10n.plansCancel(), l10n.plansDelete()};
    const int answer = co_await ThemedDialog::ask(this, plan.name, l10n.plansDeleteQuestion(), buttons);
    // The answer is an index into `buttons`: 0 is cancel, 1 is delete, and anything but 1 counts
    // as a no.
    co_return answer == 1;
}

QCoro::Task<bool> PlansPage::confirmDelete(RecitationPlan plan)
{
    // The page may be gone by the time the dialog is answered. The scope's address and its alive
    // token are therefore taken before the wait, and nothing after it touches `this`.
    Scope* scope = &m_scope;
    const AliveToken alive = m_scope.aliveToken();
    const bool yes = co_await askDelete(plan);
    if (!yes || !alive)
        co_return false;
    co_await scope->notifier(plansProvider).remove(plan.id);
    co_return true;
}

}  // namespace velu
