/*
 * Builds a heading and one tile per item, once, in the constructor. The tiles' signals carry no
 * position, so each is passed on as a signal of the section with the item's index added.
 */
#include "features/zikr/presentation/zikr_items_section.h"

#include "core/ui/section_title.h"
#include "l10n/gen/app_localizations.h"

#include <QVBoxLayout>

namespace velu {

ZikrItemsSection::ZikrItemsSection(Scope& scope, const QList<ZikrEditItem>& items, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zikr-items"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionTitle(AppLocalizations::of(parent).zikrEditorItems(), this));
    for (int i = 0; i < items.size(); ++i) {
        auto* tile = new ZikrItemTile(scope, items.at(i), i, items.size(), this);
        // The index is captured by value and names a place in the list given to the constructor.
        // After a move or a removal it no longer fits, so a new section has to be made.
        connect(tile, &ZikrItemTile::repeatEdited, this,
                [this, i](const QString& text) { Q_EMIT repeatEdited(i, text); });
        connect(tile, &ZikrItemTile::moveUpRequested, this, [this, i] { Q_EMIT moveRequested(i, i - 1); });
        connect(tile, &ZikrItemTile::moveDownRequested, this, [this, i] { Q_EMIT moveRequested(i, i + 1); });
        connect(tile, &ZikrItemTile::removeRequested, this, [this, i] { Q_EMIT removeRequested(i); });
        column->addWidget(tile);
    }
    column->addSpacing(12);
}

ZikrItemsSection::~ZikrItemsSection() = default;

}  // namespace velu
