/*
 * Builds the counter settings page and keeps its controls in step with counterSettingsProvider.
 * fill() creates a strength selector and three switches, and a user's change goes from the control
 * through runPageAction() to the settings notifier. Strength and chime changes pass through the
 * coroutines below, which store the choice and then let the user feel or hear it. The listener set
 * in the constructor calls showSettings() on a change, which copies the stored values back with
 * signals blocked, so that a display update does not start another write.
 */
#include "features/settings/presentation/counter_settings_page.h"

#include "core/haptics/counter_settings.h"
#include "core/haptics/haptics.h"
#include "core/sounds/chimes.h"
#include "core/ui/accessible_role.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_action.h"
#include "core/ui/section_title.h"
#include "core/ui/segmented_buttons.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velu {

namespace {

// The selector's segments in order: a click on index 2 gives medium. The labels in fill() must
// follow the same order.
const HapticStrength kStrengths[] = {HapticStrength::off, HapticStrength::light, HapticStrength::medium,
                                     HapticStrength::strong};

// One sample tap at the new strength, from the haptics built for it.
QCoro::Task<void> chooseStrength(Scope* scope, HapticStrength strength)
{
    // Taken before the first suspension, since the scope may be gone when the write returns. The
    // token is tested ahead of the scope pointer in the condition below, and the short circuit
    // keeps a dead scope from being read.
    const AliveToken alive = scope->aliveToken();
    co_await scope->notifier(counterSettingsProvider).setStrength(strength);
    // A later choice made while this one was being written owns the sample.
    if (!alive || scope->read(counterSettingsProvider).strength != strength)
        co_return;
    // Read after the write, so the sample does not use haptics fetched under the old strength. The
    // local shared_ptr keeps the object alive until play() ends.
    const std::shared_ptr<Haptics> haptics = scope->read(hapticsProvider);
    co_await haptics->play(HapticKind::tap);
}

// Stores the switch first and plays one sample chime only when it was turned on; turning it off
// ends silently.
QCoro::Task<void> chooseChime(Scope* scope, bool on)
{
    const AliveToken alive = scope->aliveToken();
    co_await scope->notifier(counterSettingsProvider).setChime(on);
    if (!on || !alive)
        co_return;
    // Held by value across the wait, so the chimes outlive their own playback.
    const std::shared_ptr<Chimes> chimes = scope->read(chimesProvider);
    co_await chimes->play(ChimeKind::item);
}

}  // namespace

// A virtual call made while ListPage is still being constructed would not reach this class's
// fill(), so rebuild() waits for this constructor's body.
CounterSettingsPage::CounterSettingsPage(Scope& scope, QWidget* parent)
    : ListPage(scope, &AppLocalizations::counterTitle, QStringLiteral("page-counter"), parent)
{
    rebuild();
    scope.listen(
        counterSettingsProvider, [this](const CounterSettings&, const CounterSettings&) { showSettings(); }, this);
}

CounterSettingsPage::~CounterSettingsPage() = default;

void CounterSettingsPage::fill(QVBoxLayout* column, const AppLocalizations& l10n)
{
    QWidget* host = column->parentWidget();
    Scope* s = &scope();
    column->addWidget(new SectionTitle(l10n.counterVibration(), host));
    m_strength = new SegmentedButtons({l10n.counterStrengthOff(), l10n.counterStrengthLight(),
                                       l10n.counterStrengthMedium(), l10n.counterStrengthStrong()},
                                      host);
    markGroup(m_strength, l10n.counterVibration());
    // The selected strength shows by its fill alone.
    m_strength->setShowsCheckMark(false);
    // The bound of 4 matches both the labels above and kStrengths; a new strength has to be added
    // in all three places.
    for (int i = 0; i < 4; ++i)
        m_strength->segment(i)->setObjectName(QStringLiteral("strength-") + hapticStrengthName(kStrengths[i]));
    connect(m_strength, &SegmentedButtons::selected, this, [this, s](int index) {
        runPageAction(this, QStringLiteral("counter strength"),
                      [s, index] { return chooseStrength(s, kStrengths[index]); });
    });
    column->addWidget(m_strength);
    column->addSpacing(16);

    m_milestone = new SwitchRow(l10n.counterMilestone(), l10n.counterMilestoneSubtitle(), host);
    m_milestone->setObjectName(QStringLiteral("milestone-33"));
    // toggled also fires when code calls setChecked(), not just on a tap, which is why
    // showSettings() blocks signals.
    connect(m_milestone, &QAbstractButton::toggled, this, [this, s](bool on) {
        runPageAction(this, QStringLiteral("counter milestone"),
                      [s, on] { return s->notifier(counterSettingsProvider).setMilestone(on); });
    });
    column->addWidget(m_milestone);

    m_chime = new SwitchRow(l10n.counterChime(), l10n.counterChimeSubtitle(), host);
    m_chime->setObjectName(QStringLiteral("counter-chime"));
    connect(m_chime, &QAbstractButton::toggled, this, [this, s](bool on) {
        runPageAction(this, QStringLiteral("counter chime"), [s, on] { return chooseChime(s, on); });
    });
    column->addWidget(m_chime);

    m_keepAwake = new SwitchRow(l10n.counterKeepAwake(), {}, host);
    m_keepAwake->setObjectName(QStringLiteral("keep-awake"));
    connect(m_keepAwake, &QAbstractButton::toggled, this, [this, s](bool on) {
        runPageAction(this, QStringLiteral("counter keep awake"),
                      [s, on] { return s->notifier(counterSettingsProvider).setKeepAwake(on); });
    });
    column->addWidget(m_keepAwake);
    // The controls are created without values, so the stored ones are put in once all four exist.
    showSettings();
}

// Can run at any time after a settings change: the QPointers turn null when their widgets are
// deleted, and such controls are skipped.
void CounterSettingsPage::showSettings()
{
    const CounterSettings settings = scope().read(counterSettingsProvider);
    if (m_strength) {
        const QSignalBlocker block(m_strength);
        // Uses the enum's number as the segment index, while a click goes through kStrengths. The
        // two agree only while off, light, medium and strong are numbered 0 to 3.
        m_strength->setCurrentIndex(int(settings.strength));
    }
    const std::pair<SwitchRow*, bool> switches[] = {
        {m_milestone, settings.milestone}, {m_chime, settings.chime}, {m_keepAwake, settings.keepAwake}};
    for (const auto& [row, on] : switches) {
        if (!row)
            continue;
        const QSignalBlocker block(row);
        row->setChecked(on);
    }
}

}  // namespace velu
