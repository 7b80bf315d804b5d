#include "features/quran/presentation/ayah_tile_access.h"

#include "features/quran/domain/ayah_marker.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/translations/presentation/translation_block.h"
#include "l10n/gen/app_localizations.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace velu {
namespace {

class AyahTileAccessible final : public QAccessibleWidget {
public:
    explicit AyahTileAccessible(AyahTile* tile) : QAccessibleWidget(tile, QAccessible::ListItem) {}
    AyahTile* tile() const { return static_cast<AyahTile*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        const TranslationBlock* block = tile()->translationBlock();
        if (t == QAccessible::Name) {
            if (tile()->showsArabic())
                return tile()->text() + u' ' + ayahMarker(tile()->ref().ayah);
            return block ? block->entry().text : QString();
        }
        if (t == QAccessible::Description) {
            QStringList parts;
            if (!tile()->accessibleDescription().isEmpty())
                parts << tile()->accessibleDescription();
            if (block && tile()->showsArabic())
                parts << block->entry().text;
            if (tile()->isBookmarked())
                parts << AppLocalizations::of(tile()).readerBookmarked();
            return parts.join(QStringLiteral(", "));
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return {pressAction(), showMenuAction(), bookmarkAction()};
    }
    QString localizedActionDescription(const QString& name) const override
    {
        return name == bookmarkAction() ? name : QAccessibleWidget::localizedActionDescription(name);
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == showMenuAction())
            Q_EMIT tile()->tapped();
        else if (name == bookmarkAction())
            Q_EMIT tile()->longPressed();
    }

private:
    QString bookmarkAction() const { return AppLocalizations::of(tile()).readerBookmarkHint(); }
};

QAccessibleInterface* ayahTileFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("velu::AyahTile"))
        return new AyahTileAccessible(static_cast<AyahTile*>(object));
    return nullptr;
}

}  // namespace

void ayahTileAccessSupport()
{
    static const bool installed = [] {
        QAccessible::installFactory(ayahTileFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace velu
