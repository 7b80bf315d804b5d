/*
 * Declares a page that builds its controls in fill() and refreshes them from the stored settings
 * in showSettings().
 */
#pragma once

#include "core/state/state.h"
#include "core/ui/list_page.h"

namespace velu {

class SegmentedButtons;
class SwitchRow;

// "/more/counter": how the zikr counter feels and sounds.
class CounterSettingsPage : public ListPage {
    Q_OBJECT
public:
    explicit CounterSettingsPage(Scope& scope, QWidget* parent = nullptr);
    ~CounterSettingsPage() override;

protected:
    void fill(QVBoxLayout* column, const AppLocalizations& l10n) override;

private:
    void showSettings();

    // QPointers, because the column's widgets can be deleted while the page lives on.
    QPointer<SegmentedButtons> m_strength;
    QPointer<SwitchRow> m_milestone;
    QPointer<SwitchRow> m_chime;
    QPointer<SwitchRow> m_keepAwake;
};

}  // namespace velu
