#pragma once

#include "core/state/state.h"
#include "core/ui/soft_card.h"
#include "features/audio/domain/recitation_plan.h"

#include <QMap>
#include <QStackedLayout>

#include <vector>

namespace velu {

class ClampedText;
class ElidedLine;
class FilledIconButton;
class ProgressRing;
class RoundIconButton;

// A plan's offline state (one of "plan-download-<id>", "plan-offline-<id>",
// or a progress ring while its chapters are being saved). A press on the
// download button saves them; a failure shows a snack bar.
class OfflineButton : public QWidget {
    Q_OBJECT
public:
    OfflineButton(Scope& scope, const RecitationPlan& plan, QWidget* parent = nullptr);
    ~OfflineButton() override;

    void setPlan(const RecitationPlan& plan);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void download();

    Scope& m_scope;
    RecitationPlan m_plan;
    std::vector<Subscription> m_subs;
    QMap<QString, double> m_downloads;
    bool m_offline = false;
    QStackedLayout* m_stack = nullptr;
    RoundIconButton* m_download = nullptr;
    RoundIconButton* m_saved = nullptr;
    ProgressRing* m_ring = nullptr;
};

// One saved plan on the plans page (key "plan-card-<id>"): its name, reciter
// and steps, its offline button and a play button; a tap opens the editor.
class PlanCard : public SoftCard {
    Q_OBJECT
public:
    PlanCard(Scope& scope, const RecitationPlan& plan, QWidget* parent = nullptr);
    ~PlanCard() override;

    const RecitationPlan& plan() const { return m_plan; }
    // Shows another version of the same plan, or the lists that name its parts.
    void setPlan(const RecitationPlan& plan);
    void refresh();
    // The line of steps as shown ("Al-Mulk ×1  ·  Ayat al-Kursi ×3").
    QString summary() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    Scope& m_scope;
    RecitationPlan m_plan;
    ElidedLine* m_name = nullptr;
    ElidedLine* m_reciter = nullptr;
    ClampedText* m_steps = nullptr;
    OfflineButton* m_offline = nullptr;
    FilledIconButton* m_play = nullptr;
};

}  // namespace velu
