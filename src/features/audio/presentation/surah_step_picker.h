#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/modal_overlay.h"
#include "features/audio/domain/recitation_plan.h"
#include "features/quran/domain/surah.h"

#include <QList>

#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace velu {

class RadioRow;
class ThemedLabel;

// The full-window page on which the plan editor's user finds a surah by name
// or number, then takes the whole surah or types a selection of its ayahs. It
// closes with the steps to add, or with nothing. Back (Escape or the back
// control) from the ayah choice returns to the list, keeping the search text.
class SurahStepPicker : public ModalOverlay {
    Q_OBJECT
public:
    // Opens over `host`'s window in its language and direction and completes
    // with the chosen steps, or none when it is left without a choice.
    static QCoro::Task<std::optional<QList<PlanStep>>> pick(QWidget* host, Scope& scope);
    static SurahStepPicker* open(QWidget* host, Scope& scope);

    ~SurahStepPicker() override;

    // The steps "Add" would give now, or none.
    std::optional<QList<PlanStep>> steps() const;
    std::optional<Surah> chosen() const { return m_chosen; }
    // Goes back one level: from the ayah choice to the list, else closes.
    void back();

protected:
    void placePanel(qreal progress) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SurahStepPicker(QWidget* host, Scope& scope);
    void retranslate();
    void fillList();
    void filter();
    void choose(const Surah& surah);
    void showChoice();
    void updateChoice();
    void add();

    Scope& m_scope;
    std::vector<Subscription> m_subs;
    QList<Surah> m_surahs;
    std::optional<Surah> m_chosen;
    std::optional<QList<PlanStep>> m_result;
    ThemedLabel* m_title = nullptr;
    QAbstractButton* m_back = nullptr;
    QStackedWidget* m_views = nullptr;
    QLineEdit* m_search = nullptr;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<QAbstractButton*> m_rowButtons;
    ThemedLabel* m_noMatch = nullptr;
    ThemedLabel* m_meta = nullptr;
    QWidget* m_extent = nullptr;  // the group of m_whole and m_some
    RadioRow* m_whole = nullptr;
    RadioRow* m_some = nullptr;
    QWidget* m_selection = nullptr;
    QLineEdit* m_ayahs = nullptr;
    ThemedLabel* m_count = nullptr;
    ThemedLabel* m_error = nullptr;
    QPushButton* m_add = nullptr;
    CoalescedRefresh m_fill{this, [this] { fillList(); }};
};

}  // namespace velu
