/*
 * Builds the widget for one verse's translation and the sheet with its footnotes. The constructor
 * copies the pack row and the entry, so showNotes() can build the sheet much later from the
 * block's own data. Pack text passes through outsideText() and then packText(), which gives a
 * label the pack's direction and locale instead of the interface's. Only the button's caption
 * depends on the interface language, so a locale change needs to refresh nothing else.
 */
#include "features/translations/presentation/translation_block.h"

#include "core/text/outside_text.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/chip.h"
#include "core/ui/readable_text.h"
#include "core/ui/themed_label.h"
#include "features/translations/domain/translation_source.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velu {

Qt::LayoutDirection packDirection(const InstalledPackRow& pack)
{
    // Anything but the exact value "rtl", an empty one included, is laid out left to right.
    return pack.direction == u"rtl" ? Qt::RightToLeft : Qt::LeftToRight;
}

QLocale packLocale(const InstalledPackRow& pack)
{
    // Qt falls back to the C locale for a language code it does not know.
    return QLocale(pack.lang);
}

namespace {

ThemedLabel* packText(const QString& text, TextStyle style, PaletteRole role, const InstalledPackRow& pack,
                      QWidget* parent)
{
    auto* label = new ThemedLabel(text, style, role, parent);
    label->setWordWrap(true);
    // Without this QLabel guesses the format, and pack text that looks like markup would be
    // rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setLayoutDirection(packDirection(pack));
    // Read to assistive technology in the pack's language.
    readableTextSupport();
    // Direction and locale are set on the label itself, so Qt no longer passes down the parent's
    // when the interface language changes.
    label->setLocale(packLocale(pack));
    // The label's own alignment follows its direction: text starts at its start edge.
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TranslationBlock::TranslationBlock(const InstalledPackRow& pack, AyahRef ref, TranslationEntry entry, QWidget* parent)
    : QWidget(parent), m_pack(pack), m_ref(ref), m_entry(std::move(entry))
{
    // Surah 2, ayah 255 gives "translation-2-255".
    setObjectName(QStringLiteral("translation-") + QString::number(ref.surah) + u'-' + QString::number(ref.ayah));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_text = packText(outsideText(m_entry.text), TextStyle::bodyLarge, PaletteRole::ink, m_pack, this);
    m_text->setObjectName(QStringLiteral("translation-text"));
    column->addWidget(m_text);
    // A verse without footnotes leaves m_notes null, so retranslate() checks it and notesButton()
    // returns null.
    if (!m_entry.footnotes.isEmpty()) {
        // Created without a caption; retranslate() at the end of the constructor sets it, so the
        // text comes from one place.
        m_notes = makeTextButton(QString(), this);
        m_notes->setObjectName(QStringLiteral("notes-") + QString::number(ref.surah) + u'-'
                               + QString::number(ref.ayah));
        connect(m_notes, &QPushButton::clicked, this, [this] { showNotes(); });
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        // The start edge of the interface direction.
        row->addWidget(m_notes, 0, Qt::AlignLeading);
        // The stretch takes the rest of the row, so the button keeps its own width.
        row->addStretch(1);
        column->addLayout(row);
    }
    retranslate();
}

TranslationBlock::~TranslationBlock() = default;

BottomSheet* TranslationBlock::showNotes()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("notes-sheet"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(0);
    auto* notes = packText(outsideText(m_entry.footnotes), TextStyle::bodyLarge, PaletteRole::ink, m_pack, content);
    notes->setObjectName(QStringLiteral("notes-text"));
    column->addWidget(notes);
    column->addSpacing(16);
    // The sentence comes from the interface's translations, yet it takes the pack's direction and
    // locale like the notes above it.
    auto* source =
        packText(l10n.translationSourceLine(isolatedOutsideText(m_pack.title), m_pack.version, translationSourceName()),
                 TextStyle::bodySmall, PaletteRole::inkMuted, m_pack, content);
    source->setObjectName(QStringLiteral("notes-source"));
    column->addWidget(source);
    // It opens short of full height; a drag up shows up to 90 % of the window.
    return BottomSheet::show(this, content, l10n.translationNotes(), {0.5, 0.9});
}

void TranslationBlock::retranslate()
{
    if (m_notes)
        m_notes->setText(AppLocalizations::of(this).translationNotes());
}

void TranslationBlock::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

}  // namespace velu
