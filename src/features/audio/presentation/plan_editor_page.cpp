/*
 * Edits one recitation plan, new or saved, as a working copy that reaches the store only on Save.
 * The constructor loads the reciter and steps into members and builds the widgets with empty
 * texts; retranslate() then fills them in, both at the start and on a language change. Each change
 * to the steps goes through m_steps followed by rebuildSteps(), which throws away the rows and
 * makes them again from the list. The pickers and the save are coroutines, so after each wait they
 * check that the page still exists before they touch it.
 */
#include "features/audio/presentation/plan_editor_page.h"

#include "core/prefs/preference_store.h"
#include "core/router/locations.h"
#include "core/router/route_args.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/text/outside_text.h"
#include "core/text/text_limits.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/elided_line.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/length_limit.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/scroll_list.h"
#include "core/ui/soft_card.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "core/ui/wrap_row.h"
#include "features/audio/application/plans_controller.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/recitation_remote.h"
#include "features/audio/presentation/plan_step_label.h"
#include "features/audio/presentation/recitation_controls.h"
#include "features/audio/presentation/surah_step_picker.h"
#include "features/quran/application/quran_providers.h"
#include "l10n/gen/app_localizations.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

QWidget* PlanEditorPage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    // An id no saved plan has opens an empty "Edit plan"; saving stores a plan under it.
    return new PlanEditorPage(scope, args.text(QStringLiteral("planId")), parent);
}

PlanEditorPage::PlanEditorPage(Scope& scope, std::optional<QString> planId, QWidget* parent)
    : PageFrame(Title([isNew = !planId.has_value()](const AppLocalizations& l10n) {
                    return isNew ? l10n.plansNew() : l10n.planEditorEditTitle();
                }),
                parent)
    , m_scope(scope)
    , m_planId(std::move(planId))
{
    setObjectName(QStringLiteral("page-plan-editor"));
    // The single recitation's reciter, read once; a saved plan brings its own.
    // Before the recitation exists its reciter is the stored one, read without
    // building it (and the audio player with it).
    if (m_scope.contains(recitationProvider))
        m_reciter = m_scope.read(recitationProvider).reciterId;
    else
        m_reciter = m_scope.read(sharedPreferencesProvider)
                        ->getInt(RecitationController::kReciterKey)
                        .value_or(RecitationController::kDefaultReciter);
    // Stays empty for a new plan and for an id that is not found; the page then keeps the reciter
    // chosen above, with no name and no steps.
    std::optional<RecitationPlan> saved;
    if (m_planId)
        saved = m_scope.notifier(plansProvider).find(*m_planId);
    // These are copies, so edits made here leave the saved plan as it is until save() succeeds.
    if (saved) {
        m_reciter = saved->reciter;
        m_steps = saved->steps;
    }

    // Made before the other widgets, and retranslate() uses it as the sign that the page has been
    // built. The text is empty here because retranslate() sets it.
    m_save = makeTextButton(QString(), this);
    m_save->setObjectName(QStringLiteral("plan-save"));
    // Asks for Save to be disabled while its task runs, so that a second press does not start
    // another write of the same plan.
    connectPageAction(
        m_save, this, QStringLiteral("PlanEditorPage.save"), [this] { return save(); }, WhileRunning::disabled);
    addTopBarAction(m_save);

    // makeScrollList returns the scrolling widget and hands back its inner column through the
    // pointer. The widgets below belong to that column's parent, so that they scroll with it.
    QVBoxLayout* column = nullptr;
    bodyLayout()->addWidget(makeScrollList(this, QStringLiteral("planEditorList"), QMargins(16, 12, 16, 24), &column),
                            1);
    column->setSpacing(8);
    QWidget* body = column->parentWidget();

    m_nameLabel = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::inkMuted, body);
    column->addWidget(m_nameLabel);
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("plan-name"));
    if (saved)
        m_name->setText(saved->name);
    column->addWidget(m_name);
    // limitLength ties the limit to the field and also returns a widget, which is placed right
    // under the field.
    column->addWidget(limitLength(m_name, kNameLengthLimit));
    m_errorLine = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::error, body);
    m_errorLine->setObjectName(QStringLiteral("plan-error"));
    m_errorLine->setWordWrap(true);
    // Hidden until a save is refused; error() relies on this to tell whether there is a message.
    m_errorLine->hide();
    column->addWidget(m_errorLine);
    column->addSpacing(4);

    auto* reciterBody = new QWidget;
    auto* reciterRow = new QHBoxLayout(reciterBody);
    reciterRow->setContentsMargins(0, 0, 0, 0);
    reciterRow->setSpacing(12);
    reciterRow->addWidget(new IconView(icons::recordVoiceOver, 24, PaletteRole::primary, reciterBody));
    auto* reciterTexts = new QVBoxLayout;
    reciterTexts->setSpacing(0);
    m_reciterLabel = new ThemedLabel(QString(), TextStyle::labelSmall, PaletteRole::inkMuted, reciterBody);
    m_reciterName = new ElidedLine(TextStyle::titleSmall, PaletteRole::ink, reciterBody);
    m_reciterName->setObjectName(QStringLiteral("plan-reciter-name"));
    reciterTexts->addWidget(m_reciterLabel);
    reciterTexts->addWidget(m_reciterName);
    reciterRow->addLayout(reciterTexts, 1);
    reciterRow->addWidget(new IconView(icons::chevronRight, 24, PaletteRole::inkMuted, reciterBody));
    m_reciterCard = new SoftCard(reciterBody, false, body);
    m_reciterCard->setObjectName(QStringLiteral("plan-reciter"));
    m_reciterCard->setPadding(QMargins(16, 12, 12, 12));
    // The tap only starts pickReciter(), which goes on after the tap has returned; runPageAction
    // looks after the running task.
    m_reciterCard->setTapAction(
        [this] { runPageAction(this, QStringLiteral("PlanEditorPage.reciter"), [this] { return pickReciter(); }); });
    column->addWidget(m_reciterCard);
    column->addSpacing(12);

    m_stepsTitle = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, body);
    m_stepsTitle->setObjectName(QStringLiteral("plan-steps-title"));
    markHeading(m_stepsTitle);
    column->addWidget(m_stepsTitle);
    m_noSteps = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::inkMuted, body);
    m_noSteps->setObjectName(QStringLiteral("plan-no-steps"));
    m_noSteps->setWordWrap(true);
    column->addWidget(m_noSteps);
    // A layout of its own for the step rows, so rebuildSteps() can empty it completely without
    // touching the widgets above and below.
    m_stepRows = new QVBoxLayout;
    m_stepRows->setSpacing(8);
    column->addLayout(m_stepRows);
    m_addRange = makeOutlinedButton(QString(), body);
    m_addRange->setObjectName(QStringLiteral("plan-add-range"));
    m_addRange->setIcon(iconOf(icons::add, 20, paletteOf(this).primary));
    connectPageAction(m_addRange, this, QStringLiteral("PlanEditorPage.addRange"), [this] { return addRange(); });
    column->addWidget(m_addRange, 0, Qt::AlignLeading);
    column->addSpacing(12);
    m_quickTitle = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, body);
    m_quickTitle->setObjectName(QStringLiteral("plan-quick-title"));
    markHeading(m_quickTitle);
    column->addWidget(m_quickTitle);
    m_presets = new WrapRow(8, body);
    m_presets->setObjectName(QStringLiteral("plan-presets"));
    // The chips are made once and without text. Their object name carries the preset's key, and
    // refreshPresets() finds them by it to set the label.
    for (const PlanPreset& preset : planPresets()) {
        auto* chip = new Chip(QString(), m_presets);
        // A chip here is a button that adds a step each time it is pressed, so it must not stay
        // checked. Pressing it twice adds the step twice.
        chip->setCheckable(false);
        chip->setObjectName(QStringLiteral("preset-") + preset.key);
        // Copied so that the click handler owns its step and does not depend on the preset list
        // staying in place.
        const PlanStep step = preset.step;
        connect(chip, &QPushButton::clicked, this, [this, step] { appendSteps({step}); });
        m_presets->addWidget(chip);
    }
    column->addWidget(m_presets);
    column->addStretch(1);

    // Both lists only supply names, so their arrival or change asks for the names to be shown
    // again and leaves the edited plan alone.
    auto names = [this](const auto&, const auto&) { m_names.request(); };
    m_subs.push_back(m_scope.listen(recitersProvider, names, this));
    m_subs.push_back(m_scope.listen(surahsProvider, names, this));
    // Fills in all the texts left empty above and builds the first step rows, so it has to come
    // after every widget exists.
    retranslate();
}

PlanEditorPage::~PlanEditorPage() = default;

// Gives the message only while it can be seen. isVisible() also depends on the parents, so the
// result is empty as long as the page itself is not shown.
QString PlanEditorPage::error() const
{
    return m_errorLine->isVisible() ? m_errorLine->text() : QString();
}

// Sets every text again in the language in force. The step rows are rebuilt and not relabelled,
// since their tooltips, digits and labels all depend on the language.
void PlanEditorPage::retranslate()
{
    PageFrame::retranslate();
    // Without the Save button the widgets below do not exist yet, so there is nothing beyond the
    // frame to translate.
    if (!m_save)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_save->setText(l10n.planEditorSave());
    m_nameLabel->setText(l10n.planEditorName());
    m_name->setAccessibleName(l10n.planEditorName());
    m_reciterLabel->setText(l10n.recitationReciter());
    m_stepsTitle->setText(l10n.planEditorSteps());
    m_noSteps->setText(l10n.planEditorNoSteps());
    m_addRange->setText(l10n.planEditorAddRange());
    m_quickTitle->setText(l10n.planEditorQuickAdd());
    // m_error keeps which rule was broken and not the sentence, so a message already on show can
    // change its language.
    if (m_error)
        m_errorLine->setText(*m_error == QLatin1String("name") ? l10n.planEditorNoName() : l10n.planEditorNoStep());
    // Must follow the reciter label's new text, because refreshReciter() reads that label to build
    // the card's spoken name.
    refreshReciter();
    rebuildSteps();
    refreshPresets();
}

void PlanEditorPage::refreshReciter()
{
    // Until the list is loaded, or if it lacks this reciter, the id stands in for the name: id 7
    // shows as #7.
    QString name = QStringLiteral("#") + QString::number(m_reciter);
    const AsyncValue<QList<Reciter>>& reciters = m_scope.read(recitersProvider);
    if (reciters.hasValue()) {
        for (const Reciter& r : reciters.value()) {
            if (r.id == m_reciter)
                name = outsideText(r.name);
        }
    }
    m_reciterName->setText(name);
    // The card acts as a single control, so its spoken name joins the label and the reciter.
    m_reciterCard->setAccessibleName(m_reciterLabel->text() + QStringLiteral(", ") + name);
}

void PlanEditorPage::refreshPresets()
{
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    for (const PlanPreset& preset : planPresets()) {
        if (auto* chip = m_presets->findChild<QPushButton*>(QStringLiteral("preset-") + preset.key))
            chip->setText(planStepLabel(this, preset.step, surahs.valueOrNull()));
    }
    // New labels change the width of the chips and with it how they wrap, so the height of the row
    // has to be worked out again.
    m_presets->updateGeometry();
}

// Adds to the end of the plan, in the order given. Duplicates are kept, as a plan may hold the
// same step more than once.
void PlanEditorPage::appendSteps(const QList<PlanStep>& steps)
{
    m_steps.append(steps);
    rebuildSteps();
}

// Makes the rows again from m_steps. Every row remembers its position in the list, so adding,
// removing or changing a step has to end here, or the buttons would act on the wrong step.
void PlanEditorPage::rebuildSteps()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    // takeAt() hands over the layout item but not its widget, which still belongs to the page
    // body, so both are deleted. The deletion is immediate, which is why this must never run
    // inside a click of one of these rows.
    while (QLayoutItem* item = m_stepRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_noSteps->setVisible(m_steps.isEmpty());
    QWidget* parent = m_noSteps->parentWidget();
    for (int i = 0; i < m_steps.size(); ++i) {
        const PlanStep& step = m_steps[i];
        // Names follow the position and not the step: after step-0 is removed, the former step-1
        // becomes step-0.
        const QString key = QStringLiteral("step-") + QString::number(i);
        auto* rowBody = new QWidget;
        auto* row = new QHBoxLayout(rowBody);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        auto* label = new ThemedLabel(planStepLabel(this, step, surahs.valueOrNull()), TextStyle::bodyLarge,
                                      PaletteRole::ink, rowBody);
        label->setObjectName(key + QStringLiteral("-label"));
        label->setWordWrap(true);
        row->addWidget(label, 1);
        auto* minus = new RoundIconButton(icons::remove, PaletteRole::primary, rowBody);
        minus->setObjectName(key + QStringLiteral("-minus"));
        minus->setToolTip(l10n.planEditorFewer());
        minus->setAccessibleName(minus->toolTip());
        // One pass is the least a step can have: at 2 the button still works and leads to 1, where
        // it is disabled.
        minus->setEnabled(step.repeat >= 2);
        auto* count = new ThemedLabel(QStringLiteral("\u00D7") + digitsOf(this, step.repeat), TextStyle::titleSmall,
                                      PaletteRole::ink, rowBody);
        count->setObjectName(key + QStringLiteral("-count"));
        count->setAlignment(Qt::AlignCenter);
        // A minimum width keeps the plus and minus buttons from shifting when the count gains a
        // digit.
        count->setMinimumWidth(36);
        auto* plus = new RoundIconButton(icons::add, PaletteRole::primary, rowBody);
        plus->setObjectName(key + QStringLiteral("-plus"));
        plus->setToolTip(l10n.planEditorMore());
        plus->setAccessibleName(plus->toolTip());
        // The last press allowed is the one that reaches kMaxRepeat; at that count the button is
        // disabled.
        plus->setEnabled(step.repeat <= PlanStep::kMaxRepeat - 1);
        auto* remove = new RoundIconButton(icons::close, PaletteRole::inkMuted, rowBody);
        remove->setObjectName(key + QStringLiteral("-remove"));
        remove->setToolTip(l10n.planEditorRemove());
        remove->setAccessibleName(remove->toolTip());
        row->addWidget(minus);
        row->addWidget(count);
        row->addWidget(plus);
        row->addWidget(remove);
        // Changes run after the click, since they rebuild the row that was clicked.
        connect(minus, &QAbstractButton::clicked, this, [this, i] {
            QMetaObject::invokeMethod(
                this,
                [this, i] {
                    if (i < m_steps.size()) {
                        // withRepeat gives back a step with the new count, which replaces the old
                        // one in the list; the rebuild then updates both the count and which
                        // buttons are enabled.
                        m_steps[i] = m_steps[i].withRepeat(m_steps[i].repeat - 1);
                        rebuildSteps();
                    }
                },
                Qt::QueuedConnection);
        });
        connect(plus, &QAbstractButton::clicked, this, [this, i] {
            QMetaObject::invokeMethod(
                this,
                [this, i] {
                    if (i < m_steps.size()) {
                        m_steps[i] = m_steps[i].withRepeat(m_steps[i].repeat + 1);
                        rebuildSteps();
                    }
                },
                Qt::QueuedConnection);
        });
        connect(remove, &QAbstractButton::clicked, this, [this, i] {
            QMetaObject::invokeMethod(
                this,
                [this, i] {
                    if (i < m_steps.size()) {
                        // Later steps move up by one, so the rebuild is also what gives the
                        // remaining rows their new positions.
                        m_steps.removeAt(i);
                        rebuildSteps();
                    }
                },
                Qt::QueuedConnection);
        });
        auto* card = new SoftCard(rowBody, false, parent);
        card->setObjectName(key);
        card->setPadding(QMargins(16, 4, 4, 4));
        m_stepRows->addWidget(card);
        // Reached where it shows: before "Add range" and the quick-add chips, made before it.
        for (QWidget* control : card->findChildren<QWidget*>()) {
            // Each control is put right before the Add range button, so a row's controls keep
            // their order: after minus comes plus, then remove, then Add range. A control already
            // in that place is skipped, as it would otherwise be ordered after itself.
            if ((control->focusPolicy() & Qt::TabFocus) && m_addRange->previousInFocusChain() != control)
                QWidget::setTabOrder(m_addRange->previousInFocusChain(), control);
        }
    }
}

QCoro::Task<void> PlanEditorPage::pickReciter()
{
    // The page can be closed while the picker is open. The pointer then becomes null, and the code
    // after the wait goes through it and not through this.
    QPointer<PlanEditorPage> self(this);
    const std::optional<int> chosen = co_await showReciterPicker(this, m_scope, m_reciter);
    // An empty answer means nothing was chosen, and the present reciter stays.
    if (!self || !chosen)
        co_return;
    self->m_reciter = *chosen;
    self->refreshReciter();
}

QCoro::Task<void> PlanEditorPage::addRange()
{
    QPointer<PlanEditorPage> self(this);
    const std::optional<QList<PlanStep>> steps = co_await SurahStepPicker::pick(this, m_scope);
    // Same two exits as in pickReciter(): the page is gone, or no steps were given back.
    if (!self || !steps)
        co_return;
    self->appendSteps(*steps);
}

// Checks the input, writes the plan and then goes to the list of plans. If the write throws, the
// last step is not reached, so the page stays open with everything entered.
QCoro::Task<void> PlanEditorPage::save()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // Spaces at the ends are dropped before the check, so a name made only of spaces counts as
    // missing.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || m_steps.isEmpty()) {
        // One reason is given at a time, the name first: with both missing, the steps are
        // mentioned only at the next try.
        m_error = name.isEmpty() ? QStringLiteral("name") : QStringLiteral("steps");
        m_errorLine->setText(name.isEmpty() ? l10n.planEditorNoName() : l10n.planEditorNoStep());
        m_errorLine->show();
        // The focus stays on Save: the reason is said at once.
        announceAlert(m_errorLine);
        co_return;
    }
    // A retry after a failed write saves the same plan again, not a second one.
    if (!m_planId)
        m_planId = newPlanId();
    RecitationPlan plan;
    plan.id = *m_planId;
    plan.name = name;
    plan.reciter = m_reciter;
    // The plan gets a copy of the steps, so edits made during the write do not change what is
    // being saved.
    plan.steps = m_steps;
    QPointer<PlanEditorPage> self(this);
    // The scope and its token are taken before the wait, because m_scope cannot be reached through
    // a page that has been deleted.
    Scope* scope = &m_scope;
    const AliveToken alive = m_scope.aliveToken();
    co_await scope->notifier(plansProvider).save(plan);
    // Goes on only if the person is still on a living page; if it was closed during the write, the
    // plan is saved but no navigation follows.
    if (self && alive)
        scope->read(routerProvider)->go(location::plans());
}

}  // namespace velu
