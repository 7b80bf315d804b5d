#pragma once

#include "core/state/state.h"
#include "core/ui/page_action.h"
#include "core/ui/page_frame.h"

#include <qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace velu {

class AyahText;
class MatafStatusCard;
class TawafTapArea;
class ThemedLabel;

// The tawaf counter ("/tawaf"): the Mataf check, the tap area with the ring of
// seven rounds, undo and start over, and the supplication between the Yemeni
// Corner and the Black Stone (2:201). The rounds live in `tawafProvider`.
// Does not own the scope.
class TawafPage : public PageFrame {
    Q_OBJECT
public:
    explicit TawafPage(Scope& scope, QWidget* parent = nullptr);
    ~TawafPage() override;

    // Asks before counting from zero again; only a yes resets, and the reset
    // is awaited.
    QCoro::Task<void> startOver();

protected:
    void retranslate() override;
    void changeEvent(QEvent* event) override;

private:
    void countRound();
    // Runs a change of the count as a page action (`first` makes it).
    void change(const QString& what, PageActionTask first);
    void refreshRounds();
    void refreshVerse();

    Scope& m_scope;
    Subscription m_roundsSub;
    Subscription m_ayahSub;
    Subscription m_surahsSub;

    MatafStatusCard* m_mataf = nullptr;
    TawafTapArea* m_tap = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_startOver = nullptr;
    ThemedLabel* m_heading = nullptr;
    QVBoxLayout* m_verseColumn = nullptr;
    AyahText* m_verse = nullptr;
    ThemedLabel* m_caption = nullptr;
};

}  // namespace velu
