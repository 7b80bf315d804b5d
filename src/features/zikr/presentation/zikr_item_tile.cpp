/*
 * Builds one row of the item list in the zikr editor: title, repeat count and the buttons to move
 * or remove it. Everything is worked out once in the constructor from the item and its position,
 * so a changed order, language or surah list needs a new tile. The tile changes no data itself;
 * edits and clicks leave as signals for its owner to act on. Only the limit message below the row
 * updates in place, as the count is typed.
 */
#include "features/zikr/presentation/zikr_item_tile.h"

#include "core/state/state.h"
#include "core/text/digits.h"
#include "core/theme/fonts.h"
#include "core/ui/accessible_role.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/number_field.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/themed_label.h"
#include "data/pictures/zikr_image_store.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/zikr/presentation/zikr_thumbnail.h"
#include "l10n/gen/app_localizations.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velu {

// `parent` must not be null: its layout direction is read below, and language and texts are looked
// up through it. `index` counts from 0 and is part of the object names, so it has to match the
// item's place in the list.
ZikrItemTile::ZikrItemTile(Scope& scope, const ZikrEditItem& item, int index, int count, QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::of(parent);
    const QString language = languageOf(parent);
    setObjectName(QStringLiteral("zikr-item-%1").arg(index));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    column->addLayout(row);
    QString title;
    QString subtitle;
    if (const auto* quran = item.source.as<QuranRangeSource>()) {
        const AsyncValue<QList<Surah>>& surahs = scope.read(surahsProvider);
        // Surah numbers start at 1 and list positions at 0, so surah 2 is at position 1. Without a
        // loaded list, or with a number outside it, the title stays empty.
        if (surahs.hasValue() && quran->from.surah >= 1 && quran->from.surah <= surahs.value().size()) {
            title = surahName(parent, surahs.value().at(quran->from.surah - 1)) + u' '
                    + localizedDigits(quran->from.ayah, language) + u'–' + localizedDigits(quran->to.ayah, language);
        }
    } else if (const auto* phrase = item.source.as<PhraseSource>()) {
        title = phrase->text;
        subtitle = l10n.zikrEditorCommonPhrase();
    } else if (const auto* own = item.source.as<CustomTextSource>()) {
        title = own->text;
        subtitle = l10n.zikrEditorOwnText();
    } else if (const auto* picture = item.source.as<ImageSource>()) {
        title = l10n.zikrEditorYourPicture();
        // Added before the texts, so the picture leads the row.
        row->addWidget(new ZikrThumbnail(scope.read(zikrImageStoreProvider)->file(picture->path), this));
    } else {
        title = l10n.zikrEditorFromLibrary();
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new ThemedLabel(title, TextStyle::bodyLarge, PaletteRole::ink, this);
    titleLabel->setObjectName(QStringLiteral("zikr-item-title-%1").arg(index));
    titleLabel->setWordWrap(true);
    // At most two lines; longer texts are cut with an ellipsis.
    titleLabel->setMaximumHeight(int(textStyle(TextStyle::bodyLarge).lineHeightPx() * 2) + 2);
    // The label has no ellipsis of its own for wrapped text, so the title is measured as one line
    // and cut to the width of two lines of 220 pixels: 440 stays whole, 441 is shortened.
    const QFontMetrics metrics(textFont(TextStyle::bodyLarge));
    if (metrics.horizontalAdvance(title) > 2 * 220)
        titleLabel->setText(metrics.elidedText(title, Qt::ElideRight, 2 * 220));
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty())
        texts->addWidget(new ThemedLabel(subtitle, TextStyle::bodySmall, PaletteRole::inkMuted, this));
    row->addLayout(texts, 1);

    auto* repeatBox = new QWidget(this);
    // The position of the "×" in right-to-left layouts is worked out from this same 64, so the two
    // must change together.
    repeatBox->setFixedWidth(64);
    auto* repeatRow = new QHBoxLayout(repeatBox);
    repeatRow->setContentsMargins(0, 0, 0, 0);
    repeatRow->setSpacing(0);
    // A number shows in the interface's digits, also after a language change.
    const std::optional<std::int64_t> typed = parseLocalizedInt(item.repeat);
    // Text that does not parse is shown as it was typed, so a rebuilt tile does not swallow a
    // half-edited or empty field.
    auto* repeat = new QLineEdit(typed ? localizedDigits(*typed, language) : item.repeat, repeatBox);
    repeat->setObjectName(QStringLiteral("repeat-%1").arg(index));
    repeat->setAccessibleName(l10n.zikrEditorTimes());
    // One digit past the limit: a longer count shows as typed and is told the limit.
    repeat->setMaxLength(QString::number(kMaxZikrRepeat).size() + 1);
    repeat->setAlignment(Qt::AlignCenter);
    repeat->setInputMethodHints(Qt::ImhDigitsOnly);
    useInterfaceDigits(repeat);
    repeat->setStyleSheet(QStringLiteral("QLineEdit { padding: 6px 4px; border-radius: 12px; }"));
    // The "×" prefix sits inside the field, before the number in reading order.
    const bool rtl = parent->layoutDirection() == Qt::RightToLeft;
    // Keeps 12 pixels free on the leading side, so the number does not run under the "×".
    repeat->setTextMargins(rtl ? 0 : 12, 0, rtl ? 12 : 0, 0);
    auto* prefix = new ThemedLabel(QStringLiteral("×"), TextStyle::bodyMedium, PaletteRole::inkMuted, repeat);
    // The prefix is in no layout, so it needs its size set before its width and height are used
    // below.
    prefix->adjustSize();
    // For a prefix 10 wide and 20 high, x is 8 from left to right and 64 - 8 - 10 = 46 from right
    // to left, and y is (40 - 20) / 2 = 10.
    prefix->move(rtl ? 64 - 8 - prefix->width() : 8, (40 - prefix->height()) / 2);
    // A click on the "×" reaches the field beneath it.
    prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Connected after the first text is set, so building a tile does not report an edit.
    connect(repeat, &QLineEdit::textChanged, this, &ZikrItemTile::repeatEdited);
    repeatRow->addWidget(repeat);
    row->addWidget(repeatBox);

    const QString limitText = l10n.zikrEditorRepeatLimit(localizedGrouped(kMaxZikrRepeat, language));
    auto* limit = new ThemedLabel(limitText, TextStyle::bodySmall, PaletteRole::error, this);
    limit->setObjectName(QStringLiteral("repeat-limit-%1").arg(index));
    limit->setWordWrap(true);
    limit->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    column->addWidget(limit);
    const auto sayLimit = [this, repeat, limit, limitText] {
        const std::optional<std::int64_t> count = parseLocalizedInt(repeat->text());
        const bool past = count && *count > kMaxZikrRepeat;
        // Acts only when the count crosses the limit, so the alert is not repeated with each
        // further digit. isHidden() is asked because isVisible() is also false while the tile
        // itself is not on screen yet.
        if (past == !limit->isHidden())
            return;
        limit->setVisible(past);
        repeat->setAccessibleDescription(past ? limitText : QString());
        // Said as it appears, while the focus stays in the field.
        if (past)
            announceAlert(limit);
    };
    // A child that was never hidden explicitly appears together with its parent. The call after it
    // then shows the message at once for a count that is already too high.
    limit->hide();
    sayLimit();
    connect(repeat, &QLineEdit::textChanged, this, sayLimit);

    auto* up = new RoundIconButton(icons::arrowUpward, PaletteRole::ink, this);
    up->setObjectName(QStringLiteral("move-up-%1").arg(index));
    up->setToolTip(l10n.zikrEditorMoveUp());
    up->setAccessibleName(l10n.zikrEditorMoveUp());
    // The first tile cannot go up nor the last one down; with a single item both buttons are
    // disabled.
    up->setEnabled(index > 0);
    connect(up, &QAbstractButton::clicked, this, &ZikrItemTile::moveUpRequested);
    auto* down = new RoundIconButton(icons::arrowDownward, PaletteRole::ink, this);
    down->setObjectName(QStringLiteral("move-down-%1").arg(index));
    down->setToolTip(l10n.zikrEditorMoveDown());
    down->setAccessibleName(l10n.zikrEditorMoveDown());
    down->setEnabled(index < count - 1);
    connect(down, &QAbstractButton::clicked, this, &ZikrItemTile::moveDownRequested);
    auto* remove = new RoundIconButton(icons::removeCircleOutline, PaletteRole::inkMuted, this);
    remove->setObjectName(QStringLiteral("remove-%1").arg(index));
    remove->setToolTip(l10n.zikrEditorRemove());
    remove->setAccessibleName(l10n.zikrEditorRemove());
    connect(remove, &QAbstractButton::clicked, this, &ZikrItemTile::removeRequested);
    row->addWidget(up);
    row->addWidget(down);
    row->addWidget(remove);
}

ZikrItemTile::~ZikrItemTile() = default;

}  // namespace velu
