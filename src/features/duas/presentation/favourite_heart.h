#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/round_icon_button.h"

namespace velu {

// The favourite button of a dua card (key "fav-" and the dua key): a filled
// heart in `primary` for a favourite, else an outlined one, named "Remove from
// favourites" or "Add to favourites". A tap makes the state the person saw
// the other way (never flips what the file holds meanwhile), its failure shown
// on `card`. While the favourites are not known (still read, or not readable),
// it is disabled, its tip saying why.
class FavouriteHeart : public RoundIconButton {
    Q_OBJECT
public:
    FavouriteHeart(Scope& scope, QString key, QWidget* card, QWidget* parent);
    ~FavouriteHeart() override;

    // What it shows: a favourite (false while the favourites are not known).
    bool showsFavourite() const { return m_favourite; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Scope& m_scope;
    QString m_key;
    bool m_favourite = false;
    CoalescedRefresh m_refresh;
};

}  // namespace velu
