#pragma once

#include "core/state/state.h"
#include "core/ui/round_icon_button.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QStackedLayout;

namespace velu {

class FilledIconButton;
class ThemedLabel;

// The headphones button of the readers' app bars ("listenButton"): starts the
// single recitation of `surah` from `fromAyah` (none: ayah 1); always enabled,
// a press during a recitation starts over.
class ListenButton : public RoundIconButton {
    Q_OBJECT
public:
    ListenButton(Scope& scope, int surah, std::optional<int> fromAyah = std::nullopt, QWidget* parent = nullptr);
    int surah() const { return m_surah; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    Scope& m_scope;
    int m_surah;
    std::optional<int> m_fromAyah;
};

// The bar at the bottom of the readers while a single recitation is under way
// (key "recitation-bar"): reciter, surah and ayah, previous / play-pause /
// next / stop, or the error line with retry and stop. Takes no space while
// the recitation is idle. Watches the recitation, the reciter list and the
// surah list; holds no state of its own.
class RecitationBar : public QWidget {
    Q_OBJECT
public:
    explicit RecitationBar(Scope& scope, QWidget* parent = nullptr);
    ~RecitationBar() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void pickReciter();

    Scope& m_scope;
    std::vector<Subscription> m_subs;
    bool m_watchesLists = false;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_errorRow = nullptr;
    QWidget* m_playRow = nullptr;
    ThemedLabel* m_errorLine = nullptr;
    RoundIconButton* m_retry = nullptr;
    RoundIconButton* m_errorStop = nullptr;
    QAbstractButton* m_reciterBlock = nullptr;
    ThemedLabel* m_reciterName = nullptr;
    ThemedLabel* m_ayahLine = nullptr;
    RoundIconButton* m_previous = nullptr;
    FilledIconButton* m_toggle = nullptr;
    QWidget* m_spinner = nullptr;
    RoundIconButton* m_next = nullptr;
    RoundIconButton* m_stop = nullptr;
};

// Opens the reciter sheet over `host`'s window with `current` selected and
// completes with the chosen reciter id, or none when it is dismissed. Rows are
// keyed "reciter-<id>"; the sheet fills in when the reciter list arrives.
QCoro::Task<std::optional<int>> showReciterPicker(QWidget* host, Scope& scope, int current);

}  // namespace velu
