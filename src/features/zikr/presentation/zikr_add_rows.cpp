/*
 * Builds a column of rows from one table and passes each enabled row's click straight on as the
 * signal named in its entry. It opens nothing itself and remembers no choice. Texts and direction
 * are read once, in the constructor.
 */
#include "features/zikr/presentation/zikr_add_rows.h"

#include "core/ui/icons.h"
#include "core/ui/list_rows.h"
#include "l10n/gen/app_localizations.h"

#include <QVBoxLayout>

namespace velu {

ZikrAddRows::ZikrAddRows(QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    struct AddRow {
        const char* key;
        char16_t glyph;
        QString title;
        QString subtitle;
        // The signal to emit on a click; null makes the row disabled.
        void (ZikrAddRows::*request)();
    };
    // The order here is the order on screen, and each key becomes its row's object name.
    const AddRow rows[] = {
        {"add-quran", icons::menuBook, l10n.zikrEditorQuranAyat(), l10n.zikrEditorQuranSubtitle(),
         &ZikrAddRows::quranRangeRequested},
        {"add-own", icons::editNote, l10n.zikrEditorOwnText(), l10n.zikrEditorOwnSubtitle(),
         &ZikrAddRows::ownTextRequested},
        {"add-image", icons::image, l10n.zikrEditorAddPicture(), l10n.zikrEditorPictureSubtitle(),
         &ZikrAddRows::pictureRequested},
        {"add-my-dua", icons::favoriteBorder, l10n.zikrEditorFromMyDuas(), l10n.zikrEditorOwnSubtitle(),
         &ZikrAddRows::myDuasRequested},
        {"add-library", icons::localLibrary, l10n.zikrEditorFromLibrary(), l10n.zikrEditorLibraryComing(), nullptr},
    };
    // Right to left, marks at both ends keep closing quotation marks at the end of the line.
    const bool rtl = parent->layoutDirection() == Qt::RightToLeft;
    // U+200F is the invisible right-to-left mark. Left-to-right text passes through unchanged.
    const auto directional = [rtl](const QString& text) { return rtl ? QChar(0x200F) + text + QChar(0x200F) : text; };
    for (const AddRow& entry : rows) {
        auto* row = new ListRow(directional(entry.title), directional(entry.subtitle), this);
        row->setIcon(entry.glyph);
        row->setObjectName(QString::fromLatin1(entry.key));
        // Connects signal to signal, so no slot is needed in between. Giving an entry a signal is
        // enough to enable its row.
        if (entry.request)
            connect(row, &QAbstractButton::clicked, this, entry.request);
        else
            row->setEnabled(false);
        column->addWidget(row);
    }
}

ZikrAddRows::~ZikrAddRows() = default;

}  // namespace velu
