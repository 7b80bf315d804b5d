#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"
#include "features/prayer_times/domain/prayer.h"
#include "features/prayer_times/domain/prayer_settings.h"

#include <qcorotask.h>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace velu {

class AppLocalizations;
class ListRow;
class RadioRow;
class RoundIconButton;
class SwitchRow;
class ThemedLabel;

// The settings with one prayer's offset moved by `step` minutes: clamped to
// -30..30, and every zero entry dropped from the map.
PrayerSettings steppedOffset(const PrayerSettings& settings, Prayer prayer, int step);

// "+5 min", "−5 min" (U+2212) or "0 min" in the language's digits and unit.
QString formatOffset(const AppLocalizations& l10n, const QString& language, int minutes);

// The choice of the alert rows: "tune", "beep", "vibrate" or "silent".
QCoro::Task<void> chooseAlertSound(Scope& scope, QString value);

// The prayer settings screen ("/prayer/settings"): method, Asr method,
// high-latitude rule, per-prayer offsets and how alerts sound. Every change is
// saved at once. Does not own the scope.
class PrayerSettingsPage : public PageFrame {
    Q_OBJECT
public:
    explicit PrayerSettingsPage(Scope& scope, QWidget* parent = nullptr);
    ~PrayerSettingsPage() override;

protected:
    void retranslate() override;

private:
    QWidget* buildOffsetRow(Prayer prayer, QWidget* parent);
    void save(PrayerSettings settings);
    void refresh();

    Scope& m_scope;
    Subscription m_settingsSub;
    Subscription m_alertsSub;
    Subscription m_exactSub;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};

    QComboBox* m_method = nullptr;
    ThemedLabel* m_methodLabel = nullptr;
    ThemedLabel* m_asrTitle = nullptr;
    RadioRow* m_shafi = nullptr;
    RadioRow* m_hanafi = nullptr;
    ThemedLabel* m_highLatLabel = nullptr;
    QComboBox* m_highLat = nullptr;
    ThemedLabel* m_adjustTitle = nullptr;
    std::array<ThemedLabel*, 6> m_offsetNames{};
    std::array<ThemedLabel*, 6> m_offsetValues{};
    std::array<RoundIconButton*, 6> m_minus{};
    std::array<RoundIconButton*, 6> m_plus{};
    QWidget* m_exactRow = nullptr;
    ThemedLabel* m_exactTitle = nullptr;
    ThemedLabel* m_exactSubtitle = nullptr;
    QPushButton* m_exactAllow = nullptr;
    ThemedLabel* m_alertTitle = nullptr;
    std::array<RadioRow*, 4> m_sounds{};
    SwitchRow* m_vibrateToo = nullptr;
    ThemedLabel* m_note = nullptr;
};

}  // namespace velu
