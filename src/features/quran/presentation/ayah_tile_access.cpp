/*
 * Gives each verse tile of the list reader its accessible form: the installed factory wraps the
 * tile in a list item, whose name and description are put together from the tile's current state
 * at every query. Nothing is cached, so a changed bookmark, translation or language shows in the
 * next answer. The actions end in the tile's own tapped and longPressed signals.
 */
#include "features/quran/presentation/ayah_tile_access.h"

#include "core/text/separators.h"
#include "core/ui/l10n/language_of.h"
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
        const QString separator = listSeparator(languageOf(tile()));
        if (t == QAccessible::Name) {
            // The verse's number in the interface's words and digits, not the
            // verse-end sign (read as a symbol, in Arabic digits).
            const QString number = AppLocalizations::of(tile()).recitationAyah(digitsOf(tile(), tile()->ref().ayah));
            // With the Arabic hidden the translation stands in for it; with no block either, the
            // name is the number alone, without a separator.
            const QString text = tile()->showsArabic() ? tile()->text() : block ? block->entry().text : QString();
            return text.isEmpty() ? number : text + separator + number;
        }
        if (t == QAccessible::Description) {
            QStringList parts;
            if (!tile()->accessibleDescription().isEmpty())
                parts << tile()->accessibleDescription();
            // With the Arabic hidden the translation is already the name, and would be read twice
            // if it were added here.
            if (block && tile()->showsArabic())
                parts << block->entry().text;
            if (tile()->isBookmarked())
                parts << AppLocalizations::of(tile()).readerBookmarked();
            return parts.join(separator);
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction(), showMenuAction(), bookmarkAction()}; }
    QString localizedActionDescription(const QString& name) const override
    {
        // The bookmark action's name is itself a localized text, so it serves as its own
        // description.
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
    // As the name is localized, doAction matches it against the language of the moment: a name
    // fetched before a language change is no longer recognised and does nothing.
    QString bookmarkAction() const { return AppLocalizations::of(tile()).readerBookmarkHint(); }
};

QAccessibleInterface* ayahTileFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("velu::AyahTile"))
        return new AyahTileAccessible(static_cast<AyahTile*>(object));
    // Null lets Qt go on to other factories.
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
