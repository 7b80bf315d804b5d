/*
 * Shows the recitation under way on the home page and passes button clicks to the driver behind
 * it. The card starts hidden; once the player provider is created, follow subscribes to both
 * drivers, and each of their changes requests a coalesced refresh. A refresh tries the plan first,
 * then the single recitation, and records the outcome in m_mode. Tap, toggle and stop later read
 * that mode to choose their target, so it must match what the card shows.
 */
#include "features/audio/presentation/now_playing_card.h"

#include "core/audio/quran_player.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/text/outside_text.h"
#include "core/text/separators.h"
#include "core/ui/elided_line.h"
#include "core/ui/filled_icon_button.h"
#include "core/ui/icon_disc.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/theme/palette_theme.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/recitation_remote.h"
#include "features/audio/presentation/plan_step_label.h"
#include "features/audio/presentation/reciter_name.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velu {

NowPlayingCard::NowPlayingCard(Scope& scope, QWidget* parent) : SoftCard(nullptr, true, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("home-now-playing"));
    setPadding(QMargins(12, 12, 12, 12));
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // At the card's start: the sound wave while playing, else the headphones.
    m_disc = new IconDisc(icons::headphones, 44, 24, PaletteRole::tint, IconForm::outlined, body);
    m_disc->setObjectName(QStringLiteral("home-now-icon"));
    row->addWidget(m_disc);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ElidedLine(TextStyle::titleMedium, PaletteRole::ink, body);
    m_title->setObjectName(QStringLiteral("home-now-title"));
    m_subtitle = new ElidedLine(TextStyle::bodySmall, PaletteRole::inkMuted, body);
    m_subtitle->setObjectName(QStringLiteral("home-now-subtitle"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_toggle = new FilledIconButton(icons::playArrow, body);
    m_toggle->setObjectName(QStringLiteral("home-now-toggle"));
    row->addWidget(m_toggle);
    m_stop = new RoundIconButton(icons::close, PaletteRole::ink, body);
    m_stop->setObjectName(QStringLiteral("home-now-stop"));
    row->addWidget(m_stop);
    setChild(body);
    connect(m_toggle, &QAbstractButton::clicked, this, &NowPlayingCard::toggle);
    connect(m_stop, &QAbstractButton::clicked, this, &NowPlayingCard::stop);
    // The target is chosen at tap time. The surah is tested again because m_mode dates from the
    // last refresh and the state may have changed since; without a known ayah the reader opens at
    // ayah 1. Exceptions are caught here because they must not travel through Qt's event handling.
    setTapAction([this] {
        try {
            const RecitationState& single = m_scope.read(recitationProvider);
            if (m_mode == Mode::plan)
                m_scope.read(routerProvider)->go(location::plans());
            else if (m_mode == Mode::single && single.surah)
                m_scope.read(routerProvider)->go(location::reader(*single.surah, single.ayah.value_or(1)));
        } catch (...) {
            reportUncaughtError(std::current_exception(), QStringLiteral("NowPlayingCard.tap"));
        }
    });
    // Hidden before the callback is registered, so that a refresh started by follow has the last
    // word on visibility.
    hide();
    // Both drivers build the player before anything can be under way.
    scope.whenCreated(quranPlayerProvider, this, [this] { follow(); });
}

NowPlayingCard::~NowPlayingCard() = default;

QSize NowPlayingCard::sizeHint() const
{
    // isHidden, unlike a negated isVisible, is false for a card that merely waits for its parent
    // to be shown, so such a card still reports its real size.
    return isHidden() ? QSize(0, 0) : SoftCard::sizeHint();
}

void NowPlayingCard::follow()
{
    if (m_following)
        return;
    // Must be set before the refresh below, which returns at once while it is false.
    m_following = true;
    // The generic parameters let one lambda serve providers of different value types. The values
    // are ignored because refresh reads the current ones itself.
    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    m_subs.push_back(m_scope.listen(recitationProvider, update, this));
    m_subs.push_back(m_scope.listen(planPlayerProvider, update, this));
    // Shows what is already under way, without waiting for the next change.
    refresh();
}

void NowPlayingCard::watchLists()
{
    // The lists are asked for only once something is under way.
    if (m_watchesLists)
        return;
    // Both show methods call this on every refresh; the flag keeps the subscriptions to one set.
    m_watchesLists = true;
    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    m_subs.push_back(m_scope.listen(recitersProvider, update, this));
    m_subs.push_back(m_scope.listen(surahsProvider, update, this));
}

void NowPlayingCard::refresh()
{
    // A language change can arrive before follow has run. Returning here keeps it from reading the
    // drivers too early.
    if (!m_following)
        return;
    try {
        // The plan is asked first, so it wins when both drivers have something to show.
        if (showPlan())
            m_mode = Mode::plan;
        else if (showSingle())
            m_mode = Mode::single;
        else
            m_mode = Mode::none;
    } catch (...) {
        // After a failure the card hides and its buttons act on nothing, rather than staying with
        // half-updated texts.
        m_mode = Mode::none;
        reportUncaughtError(std::current_exception(), QStringLiteral("NowPlayingCard"));
    }
    setVisible(m_mode != Mode::none);
    // Tells the layout to ask for the size again, since sizeHint depends on whether the card is
    // hidden.
    updateGeometry();
}

bool NowPlayingCard::showPlan()
{
    const PlanPlayback& playback = m_scope.read(planPlayerProvider);
    const PlanStep* step = playback.currentStep();
    if (!step)
        return false;
    watchLists();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // Dereferenced without a test: a current step is taken to mean that there is a current track
    // too.
    const PlanTrack track = *playback.track();
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    m_title->setText(planStepLabel(this, *step, surahs.valueOrNull()));
    // The pass counts within the current step, so its total is that step's repeat: the second of
    // three hearings is pass 2 of 3. The ayah part is empty while no ayah is known.
    m_subtitle->setText(
        joinParts({playback.plan->name, l10n.recitationPassOf(digitsOf(this, track.pass), digitsOf(this, step->repeat)),
                   playback.ayah ? l10n.recitationAyah(digitsOf(this, *playback.ayah)) : QString()},
                  languageOf(this), SeparatorRoom::wide));
    // Comes after both texts are set, because showPlaying builds the card's accessible name from
    // them.
    showPlaying(playback.status == PlanStatus::playing);
    return true;
}

void NowPlayingCard::showPlaying(bool playing)
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_disc->setGlyph(playing ? icons::soundWave : icons::headphones);
    // The button shows what a click will do, while the disc shows the present state, so the two
    // change in opposite senses.
    m_toggle->setGlyph(playing ? icons::pause : icons::playArrow);
    m_toggle->setToolTip(playing ? l10n.recitationPause() : l10n.recitationPlay());
    m_toggle->setAccessibleName(m_toggle->toolTip());
    m_stop->setToolTip(l10n.recitationStop());
    m_stop->setAccessibleName(m_stop->toolTip());
    setAccessibleName(joinParts({m_title->text(), m_subtitle->text()}, languageOf(this), SeparatorRoom::wide));
}

bool NowPlayingCard::showSingle()
{
    const RecitationState& state = m_scope.read(recitationProvider);
    // A paused recitation still counts as under way; only the idle status or a missing surah gives
    // the card up.
    if (state.status == RecitationStatus::idle || !state.surah)
        return false;
    watchLists();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const int surah = *state.surah;
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    // Surah numbers start at 1 and list positions at 0, so surah 36 is read at index 35. The range
    // test guards that index; until the list has a value, the bare number is the title.
    const bool named = surahs.hasValue() && surah >= 1 && surah <= surahs.value().size();
    m_title->setText(named ? surahName(this, surahs.value()[surah - 1]) : QString::number(surah));
    // The reciters are read only when the scope already holds their provider; otherwise
    // reciterName gets a null pointer.
    const auto* reciters = m_scope.contains(recitersProvider) ? &m_scope.read(recitersProvider) : nullptr;
    m_subtitle->setText(joinParts({isolatedOutsideText(reciterName(reciters, state.reciterId)),
                                   state.ayah ? l10n.recitationAyah(digitsOf(this, *state.ayah)) : QString()},
                                  languageOf(this), SeparatorRoom::wide));
    showPlaying(state.status == RecitationStatus::playing);
    return true;
}

void NowPlayingCard::toggle()
{
    // With Mode::none neither branch runs and the click does nothing. The lambda returns the
    // driver's result so that runPageAction receives it.
    if (m_mode == Mode::plan)
        runPageAction(this, QStringLiteral("NowPlayingCard.toggle"),
                      [this] { return m_scope.notifier(planPlayerProvider).toggle(); });
    else if (m_mode == Mode::single)
        runPageAction(this, QStringLiteral("NowPlayingCard.toggle"),
                      [this] { return m_scope.notifier(recitationProvider).toggle(); });
}

void NowPlayingCard::stop()
{
    // Nothing is hidden here: the card disappears when the driver's changed state leads to a
    // refresh.
    if (m_mode == Mode::plan)
        runPageAction(this, QStringLiteral("NowPlayingCard.stop"),
                      [this] { return m_scope.notifier(planPlayerProvider).stop(); });
    else if (m_mode == Mode::single)
        runPageAction(this, QStringLiteral("NowPlayingCard.stop"),
                      [this] { return m_scope.notifier(recitationProvider).stop(); });
}

void NowPlayingCard::changeEvent(QEvent* event)
{
    SoftCard::changeEvent(event);
    // The texts, tooltips and accessible names were built for the language of the last refresh, so
    // they are rebuilt at once.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}

const Provider<HomeCardBuilder> nowPlayingCardProvider{
    "nowPlayingCardProvider", [](Ref&) {
        // The provider yields a builder, not a widget, so each call makes a new card under the
        // given parent. The card keeps a reference to the scope, which must outlive it.
        return HomeCardBuilder(
            [](Scope& scope, QWidget* parent) -> QWidget* { return new NowPlayingCard(scope, parent); });
    }};

}  // namespace velu
