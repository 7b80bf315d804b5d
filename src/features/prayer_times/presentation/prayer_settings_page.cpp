/*
 * Lets the user choose how prayer times are calculated, shift single prayers by minutes and pick
 * the alert sound. The constructor builds the controls without texts and listens to three
 * providers; retranslate() writes the fixed texts and ends in refresh(), which copies the stored
 * state into the controls. A control reads the current settings when it is used and passes a
 * changed copy to save(), or calls the alerts side directly. The displayed state comes back
 * through the subscriptions, so the page keeps no settings of its own.
 */
#include "features/prayer_times/presentation/prayer_settings_page.h"

#include "core/l10n/locale_controller.h"
#include "core/text/digits.h"
#include "core/text/separators.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/drop_down.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/scroll_list.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/prayer_times/application/exact_alarms.h"
#include "features/prayer_times/application/prayer_alerts.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/prayer_times/application/prayer_settings_controller.h"
#include "features/prayer_times/presentation/prayer_formats.h"
#include "l10n/gen/app_localizations.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace velu {

namespace {

// The position links four things: these values, kSoundIcons, the cases of soundText() and the rows
// in m_sounds. A new order has to be made in all of them. The strings also matter:
// chooseAlertSound() compares with them, and "tune" and "beep" have to equal what nameOf() gives
// for the tone, or refresh() finds no row to check.
const std::array<QString, 4> kSoundValues = {QStringLiteral("tune"), QStringLiteral("beep"), QStringLiteral("vibrate"),
                                             QStringLiteral("silent")};
const std::array<char16_t, 4> kSoundIcons = {icons::bellActive, icons::soundWave, icons::vibration, icons::bellOff};

QString methodName(const AppLocalizations& l10n, CalculationMethod method)
{
    switch (method) {
    case CalculationMethod::umm_al_qura:
        return l10n.calcMethodUmmAlQura();
    case CalculationMethod::muslim_world_league:
        return l10n.calcMethodMuslimWorldLeague();
    case CalculationMethod::egyptian:
        return l10n.calcMethodEgyptian();
    case CalculationMethod::karachi:
        return l10n.calcMethodKarachi();
    case CalculationMethod::north_america:
        return l10n.calcMethodNorthAmerica();
    case CalculationMethod::dubai:
        return l10n.calcMethodDubai();
    case CalculationMethod::kuwait:
        return l10n.calcMethodKuwait();
    case CalculationMethod::qatar:
        return l10n.calcMethodQatar();
    case CalculationMethod::singapore:
        return l10n.calcMethodSingapore();
    case CalculationMethod::turkey:
        return l10n.calcMethodTurkey();
    case CalculationMethod::tehran:
        return l10n.calcMethodTehran();
    case CalculationMethod::moon_sighting_committee:
        return l10n.calcMethodMoonSighting();
    // Has no name to show. It gives an empty string, so it would be a blank entry if it were put
    // among the offered methods.
    case CalculationMethod::other:
        break;
    }
    return {};
}

QString highLatName(const AppLocalizations& l10n, HighLatitudeRule rule)
{
    switch (rule) {
    case HighLatitudeRule::middle_of_the_night:
        return l10n.highLatMiddleOfNight();
    case HighLatitudeRule::seventh_of_the_night:
        return l10n.highLatSeventhOfNight();
    case HighLatitudeRule::twilight_angle:
        return l10n.highLatTwilightAngle();
    }
    return {};
}

QString soundText(const AppLocalizations& l10n, std::size_t i)
{
    switch (i) {
    case 0:
        return l10n.alertSoundTune();
    case 1:
        return l10n.alertSoundBeep();
    case 2:
        return l10n.alertSoundVibrate();
    default:
        return l10n.alertSoundSilent();
    }
}

// The selected row of the alert section.
QString selectedSound(const PrayerAlertsState& alerts)
{
    // The style decides first, and the tone counts only when the style makes a sound. Both
    // sounding styles select the same row, and the switch below the rows tells them apart: beep
    // with soundAndVibrate selects "beep" and turns the switch on.
    switch (alerts.style) {
    case AlertStyle::silent:
        return QStringLiteral("silent");
    case AlertStyle::vibrate:
        return QStringLiteral("vibrate");
    case AlertStyle::sound:
    case AlertStyle::soundAndVibrate:
        return nameOf(alerts.tone);
    }
    return {};
}

bool hasSound(AlertStyle style)
{
    return style == AlertStyle::sound || style == AlertStyle::soundAndVibrate;
}

// Makes a section title without text; retranslate() supplies it. The heading mark is there for
// assistive technology, which can then move from section to section.
ThemedLabel* heading(QWidget* parent, const QString& name)
{
    auto* label = new ThemedLabel(QString(), TextStyle::titleSmall, PaletteRole::primary, parent);
    label->setObjectName(name);
    label->setContentsMargins(0, 16, 0, 4);
    markHeading(label);
    return label;
}

}  // namespace

// Returns a copy of the settings with one prayer moved by step minutes; the argument stays as it
// was, and storing the result is up to the caller.
PrayerSettings steppedOffset(const PrayerSettings& settings, Prayer prayer, int step)
{
    // The shift stays within half an hour either way. At 30 a step of +1 gives 30 again, and at
    // -30 a step of -1 gives -30.
    const int value = std::clamp(settings.offsetOf(prayer) + step, -30, 30);
    QMap<Prayer, int> offsets = settings.offsetsMinutes;
    offsets.insert(prayer, value);
    // A shift of 0 is stored as no entry at all. Going from 1 back to 0 thus removes the key, and
    // the map equals one in which that prayer was never moved.
    offsets.removeIf([](const QMap<Prayer, int>::iterator& it) { return it.value() == 0; });
    return settings.copyWith(PrayerSettingsChanges{.offsetsMinutes = offsets});
}

// Writes a shift with its sign, the digits of the language and the unit. The unit is appended
// without a space, so the catalogue text has to contain one if it is wanted.
QString formatOffset(const AppLocalizations& l10n, const QString& language, int minutes)
{
    if (directionOf(language) == Qt::RightToLeft) {
        // The signed number as the digits are written everywhere, and kept one
        // left-to-right run, so the sign stays before its digits and the unit
        // after a space, as "٠ د" reads; unisolated, the sign went to the far end.
        const QString number = (minutes > 0 ? QStringLiteral("+") : QString()) + localizedDigits(minutes, language);
        // U+2066 opens a left-to-right isolate and U+2069 closes it. The unit stays outside, so it
        // takes its place in the right-to-left text. For a negative number the sign is left to
        // localizedDigits(); only the plus is added by hand.
        return QChar(0x2066) + number + QChar(0x2069) + l10n.offsetMinutesUnit();
    }
    // Here the sign is written separately and the digits come from the absolute value: 5 gives
    // "+5", -5 gives the minus sign U+2212 and "5", and 0 has no sign.
    const QString sign = minutes > 0 ? QStringLiteral("+") : minutes < 0 ? QStringLiteral("\u2212") : QString();
    return sign + localizedDigits(std::abs(minutes), language) + l10n.offsetMinutesUnit();
}

// Stores the choice of one sound row. "silent" and "vibrate" need only a new style, while a tone
// needs two writes, first the tone and then a style that makes it heard. The value is passed by
// copy because the coroutine can be suspended after the caller's string has gone.
QCoro::Task<void> chooseAlertSound(Scope& scope, QString value)
{
    Scope* s = &scope;
    // Taken before the first await, while the scope is known to exist. Afterwards the token is the
    // only thing that may be asked, since the pointer does not tell whether its target is still
    // there.
    const AliveToken alive = s->aliveToken();
    if (value == QLatin1String("silent")) {
        co_await s->notifier(prayerAlertsProvider).setStyle(AlertStyle::silent);
        co_return;
    }
    if (value == QLatin1String("vibrate")) {
        co_await s->notifier(prayerAlertsProvider).setStyle(AlertStyle::vibrate);
        co_return;
    }
    // The style to return to is read before any write, so that the last step can respect it.
    const AlertStyle before = s->read(prayerAlertsProvider).style;
    co_await s->notifier(prayerAlertsProvider)
        .setTone(value == QLatin1String("beep") ? AlertTone::beep : AlertTone::tune);
    // The scope (and the controller with it) may have gone during the write.
    if (!alive)
        co_return;
    // Plain sound stays plain sound, so someone who switched vibration off does not get it back by
    // changing the tone. From the other styles the result is sound with vibration: picking "beep"
    // while on vibrate ends in soundAndVibrate.
    co_await s->notifier(prayerAlertsProvider)
        .setStyle(before == AlertStyle::sound ? AlertStyle::sound : AlertStyle::soundAndVibrate);
}

// Builds the sections from top to bottom, then subscribes, then fills everything in through
// retranslate(). The controls are connected to signals of user input, so that filling them from
// stored state does not write that state back.
PrayerSettingsPage::PrayerSettingsPage(Scope& scope, QWidget* parent)
    : PageFrame([](const AppLocalizations& l10n) { return l10n.prayerSettingsTitle(); }, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-prayer-settings"));
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = makeScrollList(this, QStringLiteral("prayerSettingsList"), QMargins(16, 8, 16, 32), &column);
    column->setSpacing(4);
    QWidget* inner = scroll->widget();

    m_methodLabel = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, inner);
    column->addWidget(m_methodLabel);
    m_method = new DropDown(inner);
    m_method->setObjectName(QStringLiteral("method"));
    m_method->setMinimumHeight(44);
    // Long method names must not widen the page.
    m_method->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_method->setMinimumContentsLength(12);
    // The items are added without text but in the order of kOfferedMethods. This order is the only
    // link between an item and its method, and the handler below and refresh() both depend on it.
    for (std::size_t i = 0; i < kOfferedMethods.size(); ++i) {
        m_method->addItem(QString(), int(i));
    }
    // QComboBox emits activated only when the user chooses an item, not on setCurrentIndex(). The
    // settings are read at that moment, so changes made since the page was built are kept, and
    // copyWith() replaces just the method.
    connect(m_method, &QComboBox::activated, this, [this](int index) {
        save(m_scope.read(prayerSettingsProvider).copyWith({.method = kOfferedMethods.at(std::size_t(index))}));
    });
    m_methodLabel->setBuddy(m_method);
    column->addWidget(m_method);

    m_asrTitle = heading(inner, QStringLiteral("asrTitle"));
    column->addWidget(m_asrTitle);
    // Radio rows are exclusive among siblings: each group has its own parent.
    auto* asrGroup = new QWidget(inner);
    markGroup(asrGroup);
    // The options are read as the group their title names.
    m_asrTitle->setBuddy(asrGroup);
    auto* asrColumn = new QVBoxLayout(asrGroup);
    asrColumn->setContentsMargins(0, 0, 0, 0);
    asrColumn->setSpacing(0);
    m_shafi = new RadioRow(QString(), QString(), asrGroup);
    m_shafi->setObjectName(QStringLiteral("asr-shafi"));
    m_hanafi = new RadioRow(QString(), QString(), asrGroup);
    m_hanafi->setObjectName(QStringLiteral("asr-hanafi"));
    // Reacts to clicked, not toggled: setChecked() in refresh() emits toggled but not clicked, so
    // showing the stored school saves nothing.
    connect(m_shafi, &QAbstractButton::clicked, this,
            [this] { save(m_scope.read(prayerSettingsProvider).copyWith({.madhab = Madhab::shafi})); });
    connect(m_hanafi, &QAbstractButton::clicked, this,
            [this] { save(m_scope.read(prayerSettingsProvider).copyWith({.madhab = Madhab::hanafi})); });
    asrColumn->addWidget(m_shafi);
    asrColumn->addWidget(m_hanafi);
    column->addWidget(asrGroup);

    m_highLatLabel = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, inner);
    m_highLatLabel->setContentsMargins(0, 12, 0, 0);
    column->addWidget(m_highLatLabel);
    m_highLat = new DropDown(inner);
    m_highLat->setObjectName(QStringLiteral("high-lat"));
    m_highLat->setMinimumHeight(44);
    for (std::size_t i = 0; i < kOfferedHighLatitudeRules.size(); ++i) {
        m_highLat->addItem(QString(), int(i));
    }
    // The index leads straight back into kOfferedHighLatitudeRules, so the items must keep that
    // array's order.
    connect(m_highLat, &QComboBox::activated, this, [this](int index) {
        save(m_scope.read(prayerSettingsProvider)
                 .copyWith({.highLat = kOfferedHighLatitudeRules.at(std::size_t(index))}));
    });
    m_highLatLabel->setBuddy(m_highLat);
    column->addWidget(m_highLat);

    m_adjustTitle = heading(inner, QStringLiteral("adjustTitle"));
    column->addWidget(m_adjustTitle);
    for (const Prayer prayer : kAllPrayers) {
        column->addWidget(buildOffsetRow(prayer, inner));
    }

    column->addSpacing(8);
    column->addWidget(makeDivider(inner));
    // Holds the state of exact alarms and a button to request them. refresh() shows the row only
    // once that state is known.
    m_exactRow = new QWidget(inner);
    m_exactRow->setObjectName(QStringLiteral("exact-row"));
    auto* exact = new QHBoxLayout(m_exactRow);
    exact->setContentsMargins(0, 8, 0, 8);
    auto* exactTexts = new QVBoxLayout;
    exactTexts->setSpacing(2);
    m_exactTitle = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, m_exactRow);
    m_exactSubtitle = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, m_exactRow);
    m_exactSubtitle->setObjectName(QStringLiteral("exact-subtitle"));
    m_exactSubtitle->setWordWrap(true);
    exactTexts->addWidget(m_exactTitle);
    exactTexts->addWidget(m_exactSubtitle);
    exact->addLayout(exactTexts, 1);
    m_exactAllow = makeTextButton(QString(), m_exactRow);
    m_exactAllow->setObjectName(QStringLiteral("exact-allow"));
    connect(m_exactAllow, &QPushButton::clicked, this,
            [this] { runPageAction(this, QStringLiteral("exact alarms request"), requestExactAlarms(m_scope)); });
    exact->addWidget(m_exactAllow);
    column->addWidget(m_exactRow);
    column->addWidget(makeDivider(inner));

    m_alertTitle = heading(inner, QStringLiteral("alertTitle"));
    column->addWidget(m_alertTitle);
    auto* soundGroup = new QWidget(inner);
    markGroup(soundGroup);
    m_alertTitle->setBuddy(soundGroup);
    auto* soundColumn = new QVBoxLayout(soundGroup);
    soundColumn->setContentsMargins(0, 0, 0, 0);
    soundColumn->setSpacing(0);
    column->addWidget(soundGroup);
    // m_sounds must not be longer than the arrays of values and icons, as all are read with the
    // same index. The rows share soundGroup as parent, which makes them one exclusive choice,
    // separate from the two Asr rows.
    for (std::size_t i = 0; i < m_sounds.size(); ++i) {
        m_sounds[i] = new RadioRow(QString(), QString(), soundGroup);
        m_sounds[i]->setObjectName(QStringLiteral("sound-") + kSoundValues[i]);
        m_sounds[i]->setIcon(kSoundIcons[i]);
        const QString value = kSoundValues[i];
        // The value is captured by copy in both lambdas, since the click comes long after the loop
        // has ended.
        connect(m_sounds[i], &QAbstractButton::clicked, this, [this, value] {
            runPageAction(this, QStringLiteral("alert sound"),
                          [this, value] { return chooseAlertSound(m_scope, value); });
        });
        soundColumn->addWidget(m_sounds[i]);
    }
    m_vibrateToo = new SwitchRow(QString(), QString(), inner);
    m_vibrateToo->setObjectName(QStringLiteral("sound-vibrate-too"));
    // The signal carries the state after the press, so on is what the user now wants. Only the
    // style is written here; choosing a tone is left to the rows above.
    connect(m_vibrateToo, &QAbstractButton::clicked, this, [this](bool on) {
        runPageAction(this, QStringLiteral("vibrate as well"), [this, on] {
            const AlertStyle style = on ? AlertStyle::soundAndVibrate : AlertStyle::sound;
            return m_scope.notifier(prayerAlertsProvider).setStyle(style);
        });
    });
    column->addWidget(m_vibrateToo);
    column->addSpacing(12);
    m_note = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, inner);
    m_note->setObjectName(QStringLiteral("adhan-note"));
    m_note->setWordWrap(true);
    column->addWidget(m_note);
    column->addStretch(1);

    bodyLayout()->setContentsMargins(0, 0, 0, 0);
    bodyLayout()->addWidget(scroll, 1);

    // One refresh serves all three providers. It reads them afresh, so the values passed in are
    // not needed.
    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    m_settingsSub = m_scope.listen(prayerSettingsProvider, update, this);
    m_alertsSub = m_scope.listen(prayerAlertsProvider, update, this);
    m_exactSub = m_scope.listen(exactAlarmsAllowedProvider, update, this);
    // Stands last because it writes into the controls built above. Until it has run, labels, list
    // items and buttons are blank.
    retranslate();
}

PrayerSettingsPage::~PrayerSettingsPage() = default;

// Makes one line with the prayer's name, a minus button, the value and a plus button, and records
// the parts in the member arrays so that the texts can be set later.
QWidget* PrayerSettingsPage::buildOffsetRow(Prayer prayer, QWidget* parent)
{
    // The enum's number is the index here, not the position in kAllPrayers. retranslate() and
    // refresh() convert in the same way, so the numbers have to start at 0 and fit the arrays.
    const std::size_t i = std::size_t(prayer);
    const QString key = prayerKey(prayer);
    auto* rowWidget = new QWidget(parent);
    rowWidget->setObjectName(QStringLiteral("offset-row-") + key);
    rowWidget->setMinimumHeight(48);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_offsetNames[i] = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, rowWidget);
    row->addWidget(m_offsetNames[i], 1);
    m_minus[i] = new RoundIconButton(icons::remove, PaletteRole::primary, rowWidget);
    m_minus[i]->setObjectName(QStringLiteral("offset-minus-") + key);
    m_offsetValues[i] = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::ink, rowWidget);
    m_offsetValues[i]->setObjectName(QStringLiteral("offset-value-") + key);
    m_offsetValues[i]->setAlignment(Qt::AlignCenter);
    // The value grows from "0" to texts such as "+30" with the unit. The reserved width keeps the
    // minus button from moving under the pointer between presses, as long as the text fits.
    m_offsetValues[i]->setMinimumWidth(64);
    m_plus[i] = new RoundIconButton(icons::add, PaletteRole::primary, rowWidget);
    m_plus[i]->setObjectName(QStringLiteral("offset-plus-") + key);
    // Each press starts from the settings stored at that moment, not from the text on the label.
    // At the limit steppedOffset() returns the same value, so a press there changes nothing.
    connect(m_minus[i], &QAbstractButton::clicked, this,
            [this, prayer] { save(steppedOffset(m_scope.read(prayerSettingsProvider), prayer, -1)); });
    connect(m_plus[i], &QAbstractButton::clicked, this,
            [this, prayer] { save(steppedOffset(m_scope.read(prayerSettingsProvider), prayer, +1)); });
    row->addWidget(m_minus[i]);
    row->addWidget(m_offsetValues[i]);
    row->addWidget(m_plus[i]);
    return rowWidget;
}

// Stores a complete set of settings, so callers have to start from the current one and change only
// their part. The settings are copied into the lambda, which can then run after this call has
// returned.
void PrayerSettingsPage::save(PrayerSettings settings)
{
    runPageAction(this, QStringLiteral("prayer settings"),
                  [this, settings] { return m_scope.notifier(prayerSettingsProvider).set(settings); });
}

void PrayerSettingsPage::retranslate()
{
    PageFrame::retranslate();
    // m_method stands for all the controls: while it is null the page is not built, and the
    // pointers below can't be used.
    if (!m_method) {
        return;
    }
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_methodLabel->setText(l10n.calcMethodLabel());
    m_method->setAccessibleName(l10n.calcMethodLabel());
    for (std::size_t i = 0; i < kOfferedMethods.size(); ++i) {
        // Only the text is replaced, so the number of items, their order and the selection survive
        // a change of language.
        m_method->setItemText(int(i), methodName(l10n, kOfferedMethods[i]));
    }
    m_asrTitle->setText(l10n.asrCalculation());
    m_shafi->setText(l10n.asrShafi());
    m_hanafi->setText(l10n.asrHanafi());
    m_highLatLabel->setText(l10n.highLatLabel());
    m_highLat->setAccessibleName(l10n.highLatLabel());
    for (std::size_t i = 0; i < kOfferedHighLatitudeRules.size(); ++i) {
        m_highLat->setItemText(int(i), highLatName(l10n, kOfferedHighLatitudeRules[i]));
    }
    m_adjustTitle->setText(l10n.adjustTimes());
    for (const Prayer prayer : kAllPrayers) {
        const std::size_t i = std::size_t(prayer);
        m_offsetNames[i]->setText(prayerName(l10n, prayer));
        // The tooltip gives just the direction. The spoken name also contains the prayer and its
        // value, so refresh() sets it.
        m_minus[i]->setToolTip(l10n.offsetEarlier());
        m_plus[i]->setToolTip(l10n.offsetLater());
    }
    m_exactTitle->setText(l10n.onTimeAlertsTitle());
    m_exactAllow->setText(l10n.onTimeAlertsAllow());
    m_alertTitle->setText(l10n.alertSection());
    for (std::size_t i = 0; i < m_sounds.size(); ++i) {
        m_sounds[i]->setText(soundText(l10n, i));
    }
    m_vibrateToo->setText(l10n.alertVibrateToo());
    m_note->setText(l10n.adhanNote());
    // The offsets, the spoken names and the exact alarms line depend on both language and state,
    // so they are written again as the last step.
    refresh();
}

// Copies the stored state into the controls and saves nothing. It runs after each requested update
// and at the end of retranslate(), so it has to work from any earlier state of the controls.
void PrayerSettingsPage::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = languageOf(this);
    const PrayerSettings& settings = m_scope.read(prayerSettingsProvider);
    {
        // Keeps the combo box silent while its index is set from code. The braces end the block at
        // once, so a later choice by the user is reported again.
        const QSignalBlocker block(m_method);
        m_method->setCurrentIndex(offeredIndex(kOfferedMethods, settings.method));
    }
    {
        const QSignalBlocker block(m_highLat);
        m_highLat->setCurrentIndex(offeredIndex(kOfferedHighLatitudeRules, settings.highLat));
    }
    (settings.madhab == Madhab::shafi ? m_shafi : m_hanafi)->setChecked(true);
    const QString separator = listSeparator(language);
    for (const Prayer prayer : kAllPrayers) {
        const std::size_t i = std::size_t(prayer);
        const QString value = formatOffset(l10n, language, settings.offsetOf(prayer));
        m_offsetValues[i]->setText(value);
        // Each stepper says the value it leaves, so a press is heard.
        m_minus[i]->setAccessibleName(l10n.offsetEarlier() + u' ' + prayerName(l10n, prayer) + separator + value);
        m_plus[i]->setAccessibleName(l10n.offsetLater() + u' ' + prayerName(l10n, prayer) + separator + value);
    }

    const PrayerAlertsState alerts = m_scope.read(prayerAlertsProvider);
    const QString selected = selectedSound(alerts);
    // Checking one row clears the others in its group, so none is unchecked by hand. If no value
    // matches, the row checked before stays checked.
    for (std::size_t i = 0; i < m_sounds.size(); ++i) {
        if (kSoundValues[i] == selected) {
            m_sounds[i]->setChecked(true);
        }
    }
    // Adding vibration makes sense only beside a sound, so the switch disappears for silent and
    // vibrate. It is then also unchecked, because only soundAndVibrate counts as on.
    m_vibrateToo->setVisible(hasSound(alerts.style));
    m_vibrateToo->setChecked(alerts.style == AlertStyle::soundAndVibrate);

    const AsyncValue<bool>& exact = m_scope.read(exactAlarmsAllowedProvider);
    // While the answer is not there, the whole row stays hidden, so the page does not claim either
    // state.
    m_exactRow->setVisible(exact.hasValue());
    if (exact.hasValue()) {
        const bool allowed = exact.value();
        m_exactSubtitle->setText(allowed ? l10n.onTimeAlertsAllowed() : l10n.onTimeAlertsLate());
        // With permission given there is nothing left to request, and only the explanation
        // remains.
        m_exactAllow->setVisible(!allowed);
    }
}

}  // namespace velu
