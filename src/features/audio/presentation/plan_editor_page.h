#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"
#include "features/audio/domain/recitation_plan.h"

#include <QList>

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velu {

class ElidedLine;
class RouteArgs;
class SoftCard;
class ThemedLabel;
class WrapRow;

// Makes or changes a recitation plan ("/quran/plans/new" and
// "/quran/plans/<id>"): its name, reciter and steps, each with its repeat
// count; steps come from the surah step picker or the quick-add presets.
// Nothing is written before "Save", which returns to the plans page.
class PlanEditorPage : public PageFrame {
    Q_OBJECT
public:
    PlanEditorPage(Scope& scope, std::optional<QString> planId, QWidget* parent = nullptr);
    ~PlanEditorPage() override;

    // "/quran/plans/new" or a saved plan's id; an id that no saved plan has gives NotFoundPage.
    static QWidget* fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent);

    const QList<PlanStep>& steps() const { return m_steps; }
    int reciter() const { return m_reciter; }
    // The error under the name field, or empty.
    QString error() const;

    // The three actions of the page.
    QCoro::Task<void> pickReciter();
    QCoro::Task<void> addRange();
    QCoro::Task<void> save();

protected:
    void retranslate() override;

private:
    void appendSteps(const QList<PlanStep>& steps);
    void rebuildSteps();
    void refreshReciter();
    void refreshPresets();

    Scope& m_scope;
    std::optional<QString> m_planId;
    int m_reciter = 7;
    QList<PlanStep> m_steps;
    std::optional<QString> m_error;
    std::vector<Subscription> m_subs;
    QPushButton* m_save = nullptr;
    ThemedLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    ThemedLabel* m_errorLine = nullptr;
    SoftCard* m_reciterCard = nullptr;
    ThemedLabel* m_reciterLabel = nullptr;
    ElidedLine* m_reciterName = nullptr;
    ThemedLabel* m_stepsTitle = nullptr;
    ThemedLabel* m_noSteps = nullptr;
    QVBoxLayout* m_stepRows = nullptr;
    QPushButton* m_addRange = nullptr;
    ThemedLabel* m_quickTitle = nullptr;
    WrapRow* m_presets = nullptr;
    CoalescedRefresh m_names{this, [this] {
                                 refreshReciter();
                                 rebuildSteps();
                                 refreshPresets();
                             }};
};

}  // namespace velu
