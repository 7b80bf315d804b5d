/*
 * Keeps one heart button in step with the stored set of favourite duas. The provider's changes go
 * through m_refresh to refresh(), which works out glyph, name, tip and enabled state from the
 * provider's current value. A tap writes to the repository and leaves the glyph alone; what is
 * shown changes when the provider reports again.
 */
#include "features/duas/presentation/favourite_heart.h"

#include "core/ui/icons.h"
#include "core/ui/load_failure_state.h"
#include "core/ui/page_action.h"
#include "features/duas/data/duas_repository.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>

namespace velu {

FavouriteHeart::FavouriteHeart(Scope& scope, QString key, QWidget* card, QWidget* parent)
    : RoundIconButton(icons::favoriteBorder, PaletteRole::inkMuted, parent)
    , m_scope(scope)
    , m_key(std::move(key))
    , m_refresh(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("fav-") + m_key);
    // The wanted state is worked out at the tap, so a heart showing false writes true even if
    // another change has just arrived.
    connectPageAction(
        this, card, QStringLiteral("dua favourite"),
        [this] { return m_scope.read(duasRepositoryProvider)->setFavorite(m_key, !m_favourite); },
        WhileRunning::disabled);
    m_scope.listen(
        favoriteDuasProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
    refresh();
}

FavouriteHeart::~FavouriteHeart() = default;

void FavouriteHeart::changeEvent(QEvent* event)
{
    RoundIconButton::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

void FavouriteHeart::refresh()
{
    const AsyncValue<QSet<QString>>& favourites = m_scope.read(favoriteDuasProvider);
    // A value kept from before an error counts as unknown too, so a stale set never fills the
    // heart.
    const bool known = favourites.hasValue() && !favourites.hasError();
    m_favourite = known && favourites.value().contains(m_key);
    setGlyph(m_favourite ? icons::favorite : icons::favoriteBorder,
             m_favourite ? PaletteRole::primary : PaletteRole::inkMuted);
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString name = m_favourite ? l10n.duasRemoveFavourite() : l10n.duasAddFavourite();
    setAccessibleName(name);
    // While a failed read is being repeated, the tip shows the plain name rather than the old
    // error.
    const bool failed = favourites.hasError() && !favourites.isLoading();
    setToolTip(failed ? loadFailureMessage(favourites.error(), l10n) : name);
    // A heart that runs its action is held by it; one with the focus keeps it
    // (its tap sets what it shows, which loses nothing).
    if (!isActionRunning(this) && (known || !hasFocus()))
        setEnabled(known);
}

}  // namespace velu
