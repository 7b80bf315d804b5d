/*
 * Draws one saved recitation plan as a card and, inside it, a small button that tracks whether the
 * plan can be played offline. The button listens to the download and offline state, keeps its own
 * copies and picks one of three faces from them. The card has no subscriptions: its owner calls
 * setPlan() when the plan changes and refresh() when the reciter or chapter lists do, and
 * setPlan() hands the new plan down to the button. Playing, saving and opening the editor all go
 * out to the scope's providers.
 */
#include "features/audio/presentation/plan_card.h"

#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/text/separators.h"
#include "core/ui/clamped_text.h"
#include "core/ui/elided_line.h"
#include "core/ui/filled_icon_button.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/page_action.h"
#include "core/ui/progress_ring.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/snack_bar.h"
#include "features/audio/application/plan_downloads.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/data/recitation_remote.h"
#include "features/audio/presentation/plan_step_label.h"
#include "features/audio/presentation/reciter_name.h"
#include "features/quran/application/quran_providers.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velu {

OfflineButton::OfflineButton(Scope& scope, const RecitationPlan& plan, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_plan(plan)
{
    setFixedSize(40, 40);
    // All three faces are laid over one another in the same 40 by 40 space and one shows at a
    // time, so a change of state never moves the rest of the card.
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_download = new RoundIconButton(icons::downloadForOffline, PaletteRole::primary, this);
    m_download->setObjectName(QStringLiteral("plan-download-") + plan.id);
    m_saved = new RoundIconButton(icons::offlinePin, PaletteRole::tertiary, this);
    m_saved->setObjectName(QStringLiteral("plan-offline-") + plan.id);
    // Only a sign: it has nothing to do.
    m_saved->setEnabled(false);
    m_ring = new ProgressRing(24, this);
    m_ring->setBoxSize(40);
    m_ring->setObjectName(QStringLiteral("plan-saving-") + plan.id);
    m_stack->addWidget(m_download);
    m_stack->addWidget(m_saved);
    m_stack->addWidget(m_ring);
    connect(m_download, &QAbstractButton::clicked, this, &OfflineButton::download);

    // The map covers the downloads of all plans, keyed by plan id. A copy is kept so that
    // refresh() works from members alone.
    m_subs.push_back(m_scope.listen(
        planDownloadsProvider,
        [this](const auto&, const QMap<QString, double>& next) {
            m_downloads = next;
            refresh();
        },
        this));
    // Heard while the answer is being built again: the value comes with the call, never read back.
    m_subs.push_back(m_scope.listen(
        planOfflineProvider(plan.id),
        [this](const auto&, const AsyncValue<bool>& next) {
            // Counts as saved only on a settled yes: no answer yet, an error, or an answer of
            // false all lead back to the download button.
            m_offline = next.hasValue() && !next.hasError() && next.value();
            refresh();
        },
        this));
    // Fills both copies with the state as it is now, since the callbacks above tell of later
    // changes. Both must be set before the first refresh().
    m_downloads = m_scope.read(planDownloadsProvider);
    const AsyncValue<bool>& offline = m_scope.read(planOfflineProvider(plan.id));
    m_offline = offline.hasValue() && !offline.hasError() && offline.value();
    refresh();
}

OfflineButton::~OfflineButton() = default;

// Takes a changed version of the same plan. The id must stay the same, because the offline
// subscription and the object names were made with the id given to the constructor.
void OfflineButton::setPlan(const RecitationPlan& plan)
{
    m_plan = plan;
    refresh();
}

void OfflineButton::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // Each state keeps its name while another shows, in the language in force.
    m_saved->setToolTip(l10n.plansSavedOffline());
    m_saved->setAccessibleName(m_saved->toolTip());
    m_download->setToolTip(l10n.plansSaveOffline());
    m_download->setAccessibleName(m_download->toolTip());
    // A running download comes first, so the ring shows even if the plan is also marked as saved.
    // An entry in the map is what marks a download as running; its value is only the progress.
    const auto progress = m_downloads.constFind(m_plan.id);
    if (progress != m_downloads.constEnd()) {
        // At exactly 0 nothing is known yet: it spins.
        m_ring->setValue(*progress > 0 ? std::optional<double>(*progress) : std::nullopt);
        m_stack->setCurrentWidget(m_ring);
    } else if (m_offline) {
        m_stack->setCurrentWidget(m_saved);
    } else {
        // A plan without steps has no chapters to save, so there is nothing to press for.
        m_download->setEnabled(!m_plan.steps.isEmpty());
        m_stack->setCurrentWidget(m_download);
    }
}

void OfflineButton::download()
{
    // The coroutine takes all it needs as parameters and captures nothing. Parameters are copied
    // into its own frame, whereas captures live in the lambda object, which may be gone by the
    // time the download resumes it.
    auto run = [](QPointer<OfflineButton> self, Scope* scope, AliveToken alive, QString id) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await scope->notifier(planDownloadsProvider).download(id);
        } catch (...) {
            failure = std::current_exception();
        }
        // The card may have been removed, or the scope closed, during the download. Both are
        // checked before the message, which needs a living widget to show on.
        if (!failure || !self || !alive)
            co_return;
        // A full disk or data in use is said as such; anything else is the connection's.
        const AppLocalizations& l10n = AppLocalizations::of(self);
        const StoreError::Cause cause = storeFailureCause(failure);
        SnackBar::show(self,
                       cause == StoreError::Cause::other ? l10n.plansSaveFailed() : failureMessage(failure, l10n));
    };
    // Its failure has a message of its own; the button comes back for a retry.
    runPageAction(this, QStringLiteral("OfflineButton.download"),
                  [run, self = QPointer<OfflineButton>(this), scope = &m_scope, alive = m_scope.aliveToken(),
                   id = m_plan.id] { return run(self, scope, alive, id); });
}

void OfflineButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only the language matters here: the faces are icons, and their texts are tooltips and names
    // without digits or separators.
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

PlanCard::PlanCard(Scope& scope, const RecitationPlan& plan, QWidget* parent)
    : SoftCard(nullptr, false, parent), m_scope(scope), m_plan(plan)
{
    setObjectName(QStringLiteral("plan-card-") + plan.id);
    setPadding(QMargins(16, 12, 8, 12));
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new ElidedLine(TextStyle::titleMedium, PaletteRole::ink, body);
    m_name->setObjectName(QStringLiteral("plan-name-") + plan.id);
    m_reciter = new ElidedLine(TextStyle::bodySmall, PaletteRole::inkMuted, body);
    m_reciter->setObjectName(QStringLiteral("plan-reciter-") + plan.id);
    m_steps = new ClampedText(TextStyle::bodySmall, PaletteRole::inkMuted, 3, body);
    m_steps->setObjectName(QStringLiteral("plan-steps-") + plan.id);
    texts->addWidget(m_name);
    texts->addWidget(m_reciter);
    texts->addWidget(m_steps);
    row->addLayout(texts, 1);
    // The button gets its own copy of the plan, which is why setPlan() has to update both.
    m_offline = new OfflineButton(scope, plan, body);
    row->addWidget(m_offline, 0, Qt::AlignVCenter);
    m_play = new FilledIconButton(icons::playArrow, body);
    m_play->setObjectName(QStringLiteral("plan-play-") + plan.id);
    row->addWidget(m_play, 0, Qt::AlignVCenter);
    setChild(body);

    // Reads m_plan at the press and not now, so after setPlan() the newest version is the one
    // played.
    connectPageAction(m_play, this, QStringLiteral("PlanCard.play"),
                      [this] { return m_scope.notifier(planPlayerProvider).start(m_plan); });
    setTapAction([this] {
        // This runs straight from an input event, and Qt does not support exceptions passing
        // through its event handling, so a failure is reported here.
        try {
            m_scope.read(routerProvider)->go(location::planEdit(m_plan.id));
        } catch (...) {
            reportUncaughtError(std::current_exception(), QStringLiteral("PlanCard.open"));
        }
    });
    refresh();
}

PlanCard::~PlanCard() = default;

void PlanCard::setPlan(const RecitationPlan& plan)
{
    m_plan = plan;
    m_offline->setPlan(plan);
    refresh();
}

// Reads back the text of the label, so it always matches what the last refresh() put there.
QString PlanCard::summary() const
{
    return m_steps->text();
}

// Rebuilds every text from m_plan and the lists as they stand now. The chapter list may not be
// loaded yet; the labels are then made without it, and another call is needed once it arrives.
void PlanCard::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    m_name->setText(m_plan.name);
    const QString reciter = reciterName(&m_scope.read(recitersProvider), m_plan.reciter);
    m_reciter->setText(reciter);
    // An empty reciter line would still take up height between the name and the steps.
    m_reciter->setVisible(!reciter.isEmpty());
    QStringList steps;
    for (const PlanStep& step : m_plan.steps)
        steps << planStepLabel(this, step, surahs.valueOrNull()) + QStringLiteral(" \u00D7")
                     + digitsOf(this, step.repeat);
    m_steps->setText(joinParts(steps, languageOf(this), SeparatorRoom::wide));
    m_play->setEnabled(!m_plan.steps.isEmpty());
    m_play->setToolTip(l10n.plansPlay(m_plan.name));
    m_play->setAccessibleName(m_play->toolTip());
    // The whole card as it reads: its name, reciter and steps.
    QStringList read{m_plan.name, reciter, m_steps->text()};
    // Comparing with QString() also matches empty strings, so an unknown reciter or a plan without
    // steps leaves no stray separator in the spoken name.
    read.removeAll(QString());
    setAccessibleName(read.join(listSeparator(languageOf(this))));
}

void PlanCard::changeEvent(QEvent* event)
{
    SoftCard::changeEvent(event);
    // The digits and separators in the steps line depend on the language, so the texts are built
    // again and not merely laid out again.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}

}  // namespace velu
