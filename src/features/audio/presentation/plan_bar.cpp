/*
 * Shows the plan player's state as a compact control bar and sends button presses back to that
 * player. Data runs one way: a change in the player state or the chapter list requests m_refresh,
 * whose refresh() reads both afresh and rewrites the texts, glyphs and thin progress strip.
 * Presses never touch the widgets directly; they call the player, and the resulting state change
 * brings the new look. With no current step the bar hides and gives a zero size hint, so hiding
 * and updateGeometry() have to go together.
 */
#include "features/audio/presentation/plan_bar.h"

#include "core/text/separators.h"
#include "core/ui/accessible_role.h"
#include "core/ui/elided_line.h"
#include "core/ui/filled_icon_button.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/theme/palette_theme.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/presentation/plan_step_label.h"
#include "features/quran/application/quran_providers.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velu {

namespace {

// The thin bar of tracks heard: 4 high, fully rounded ends.
class TrackProgress : public QWidget {
public:
    explicit TrackProgress(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("plan-progress"));
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Keeps the value as given and repaints only on a real change; the limit to 0..1 is applied
    // when painting.
    void setValue(double value)
    {
        if (value != m_value) {
            m_value = value;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeluPalette palette = paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF whole(rect());
        QColor track = palette.primary;
        track.setAlphaF(0.16);
        p.setBrush(track);
        p.drawRoundedRect(whole, 2, 2);
        // The filled part is a share of the full width: at 200 wide and a value of 0.25 it is 50.
        // A value above 1 fills the whole bar, and 0 or less leaves just the pale track.
        const qreal filled = whole.width() * std::clamp(m_value, 0.0, 1.0);
        if (filled <= 0)
            return;
        // It fills from the start edge of the reading direction.
        QRectF done(whole.topLeft(), QSizeF(filled, whole.height()));
        // The filled part keeps its width and moves to the other end: 50 of 200 then covers 150 to
        // 200.
        if (layoutDirection() == Qt::RightToLeft)
            done.moveRight(whole.right());
        p.setBrush(palette.primary);
        p.drawRoundedRect(done, 2, 2);
    }

private:
    double m_value = 0;
};

}  // namespace

PlanBar::PlanBar(Scope& scope, QWidget* parent) : SoftCard(nullptr, false, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("plan-bar"));
    setPadding(QMargins(12, 8, 8, 10));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new ElidedLine(TextStyle::titleSmall, PaletteRole::ink, body);
    m_title->setObjectName(QStringLiteral("plan-bar-title"));
    m_status = new ElidedLine(TextStyle::bodySmall, PaletteRole::inkMuted, body);
    m_status->setObjectName(QStringLiteral("plan-bar-status"));
    texts->addWidget(m_title);
    texts->addWidget(m_status);
    // The stretch of 1 gives the spare width to the texts, so the buttons keep their own size and
    // long names are cut short.
    row->addLayout(texts, 1);
    m_previous = new RoundIconButton(icons::skipPrevious, PaletteRole::ink, body);
    m_previous->setObjectName(QStringLiteral("plan-prev"));
    m_toggle = new FilledIconButton(icons::playArrow, body);
    m_toggle->setObjectName(QStringLiteral("plan-toggle"));
    m_next = new RoundIconButton(icons::skipNext, PaletteRole::ink, body);
    m_next->setObjectName(QStringLiteral("plan-next"));
    m_stop = new RoundIconButton(icons::close, PaletteRole::ink, body);
    m_stop->setObjectName(QStringLiteral("plan-stop"));
    // The casts give the braced list a single element type, since the buttons are of two classes.
    // This order is also the order in the row.
    for (QWidget* button : {static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_toggle),
                            static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_stop)})
        row->addWidget(button);
    column->addLayout(row);
    m_track = new TrackProgress(body);
    column->addWidget(m_track);
    setChild(body);

    // The player is looked up at each press, so no reference to it is held between presses.
    auto player = [this]() -> PlanPlayer& { return m_scope.notifier(planPlayerProvider); };
    // Ties a button to one player call. What the call returns is passed on, so that
    // connectPageAction gets the running action and not just the fact that it began.
    auto act = [this, player](QAbstractButton* button, const char* what, auto call) {
        connectPageAction(button, this, QString::fromLatin1(what), [player, call] { return call(player()); });
    };
    act(m_previous, "PlanBar.previous", [](PlanPlayer& p) { return p.previousStep(); });
    act(m_toggle, "PlanBar.toggle", [](PlanPlayer& p) { return p.toggle(); });
    act(m_next, "PlanBar.next", [](PlanPlayer& p) { return p.nextStep(); });
    act(m_stop, "PlanBar.stop", [](PlanPlayer& p) { return p.stop(); });

    // The callback ignores the values it is given and only asks for a refresh, since refresh()
    // reads the current state itself. Keeping the subscription in m_subs ties it to the life of
    // the bar.
    m_subs.push_back(m_scope.listen(
        planPlayerProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this));
    // Sets the first look directly, without waiting for a change: a bar made while a plan is
    // playing shows it, and one made with no plan starts hidden.
    refresh();
}

PlanBar::~PlanBar() = default;

QSize PlanBar::sizeHint() const
{
    // isHidden() is true only when the bar itself was hidden, not when a parent is not on screen
    // yet, so a bar with a step still asks for its real size before its page is shown.
    return isHidden() ? QSize(0, 0) : SoftCard::sizeHint();
}

// Rewrites the whole bar from the player state. It can be called at any time and as often as
// needed, as nothing depends on the previous look except the note that a failure was already said.
void PlanBar::refresh()
{
    const PlanPlayback& playback = m_scope.read(planPlayerProvider);
    const PlanStep* step = playback.currentStep();
    if (!step) {
        hide();
        // The size hint has just become zero, so the layout around the bar must ask for it again.
        updateGeometry();
        return;
    }
    // The chapter list is needed only once a step has to be named, so it is listened to from the
    // first step on. The flag keeps later refreshes from adding a further subscription each time.
    if (!m_watchesSurahs) {
        m_watchesSurahs = true;
        m_subs.push_back(m_scope.listen(
            surahsProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this));
    }
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // Read without a check of its own: it relies on a current step also meaning a current track,
    // so it must stay below the test for a missing step.
    const PlanTrack track = *playback.track();
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    m_title->setText(planStepLabel(this, *step, surahs.valueOrNull()));

    // The status line is built from the pass outwards, as in pass 2 of 3, then the ayah if one is
    // known, then loading or failure. Numbers go through digitsOf to get the digits of the
    // language in force.
    QStringList parts{l10n.recitationPassOf(digitsOf(this, track.pass), digitsOf(this, step->repeat))};
    if (playback.ayah)
        parts << l10n.recitationAyah(digitsOf(this, *playback.ayah));
    if (playback.status == PlanStatus::loading)
        parts << l10n.planBarLoading();
    const bool failed = playback.status == PlanStatus::error;
    if (failed)
        parts << l10n.recitationLoadFailed();
    // A failure comes wherever the person is: it is said at once, once.
    if (failed && !m_saidFailure)
        announce(this, l10n.recitationLoadFailed());
    // Follows the state and not just the failure, so leaving the error state arms the message
    // again. The states error, error, loading, error are announced twice, not three times.
    m_saidFailure = failed;
    m_status->setText(joinParts(parts, languageOf(this), SeparatorRoom::wide));
    m_status->setRole(failed ? PaletteRole::error : PaletteRole::inkMuted);

    // Only real playing shows pause; while paused, loading or failed the button offers play.
    const bool playing = playback.status == PlanStatus::playing;
    m_toggle->setGlyph(playing ? icons::pause : icons::playArrow);
    m_toggle->setToolTip(playing ? l10n.recitationPause() : l10n.recitationPlay());
    m_previous->setToolTip(l10n.planBarPreviousStep());
    m_next->setToolTip(l10n.planBarNextStep());
    m_stop->setToolTip(l10n.recitationStop());
    // These buttons show icons without text, so the tooltip doubles as the name for screen
    // readers. It must run after the tooltips are set.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_previous), static_cast<QAbstractButton*>(m_toggle),
                               static_cast<QAbstractButton*>(m_next), static_cast<QAbstractButton*>(m_stop)})
        b->setAccessibleName(b->toolTip());

    // Counts the current track as reached: in a queue of 4 the first track gives 0.25 and the last
    // gives 1. An empty queue gives 0 and avoids a division by zero.
    m_progress = playback.queue.isEmpty() ? 0.0 : double(playback.index + 1) / double(playback.queue.size());
    // The header knows m_track only as a QWidget, because its class is local to this source; the
    // constructor puts nothing else there, which is what makes the cast valid.
    static_cast<TrackProgress*>(m_track)->setValue(m_progress);
    show();
    updateGeometry();
}

void PlanBar::changeEvent(QEvent* event)
{
    SoftCard::changeEvent(event);
    // The direction counts as well as the language, since labels, digits and separators are all
    // worked out in refresh().
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}

}  // namespace velu
