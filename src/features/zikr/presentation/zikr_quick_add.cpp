/*
 * Builds one scrolling row of chips and turns their clicks into itemRequested, with a source and a
 * repeat count. The set chip sends one signal for each item of tasbihItems(), a phrase chip a
 * single one with its own text and 33. Clicks leave no trace here: the chips are not checkable
 * phrases to choose from but requests, and the receiver does the adding.
 */
#include "features/zikr/presentation/zikr_quick_add.h"

#include "core/theme/fonts.h"
#include "core/ui/chip.h"
#include "core/ui/icons.h"
#include "core/ui/section_title.h"
#include "features/zikr/domain/zikr_presets.h"
#include "features/zikr/presentation/zikr_editor_dialogs.h"
#include "l10n/gen/app_localizations.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

namespace {

// The phrases of the chips, in their order; each adds itself × 33.
const QStringList& quickAddPhrases()
{
    // Made on the first call and kept until the program ends, so the reference handed out stays
    // valid. A phrase's place gives its chip the object name, so a phrase put in between renames
    // those after it.
    static const QStringList phrases = {
        QStringLiteral("سُبْحَانَ اللَّهِ"),        QStringLiteral("الْحَمْدُ لِلَّهِ"),
        QStringLiteral("اللَّهُ أَكْبَرُ"),         QStringLiteral("لَا إِلَٰهَ إِلَّا اللَّهُ"),
        QStringLiteral("أَسْتَغْفِرُ اللَّهَ"),       QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ"),
        QStringLiteral("سُبْحَانَ اللَّهِ الْعَظِيمِ"), QStringLiteral("لَا حَوْلَ وَلَا قُوَّةَ إِلَّا بِاللَّهِ"),
        QStringLiteral("اللَّهُمَّ صَلِّ عَلَى مُحَمَّدٍ"),
    };
    return phrases;
}

}  // namespace

ZikrQuickAdd::ZikrQuickAdd(QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionTitle(l10n.zikrEditorQuickAdd(), this));
    auto* scroll = new QScrollArea(this);
    // What it holds takes the focus; the area only scrolls it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("quick-add"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* strip = new QWidget(scroll);
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 2, 0, 10);
    row->setSpacing(8);
    Chip* tasbih = glyphChip(icons::autoAwesome, l10n.zikrEditorTasbihSet(), strip);
    tasbih->setObjectName(QStringLiteral("preset-33-33-34"));
    // One click sends several signals, in the order of tasbihItems(), so a receiver that appends
    // them keeps the set in order.
    connect(tasbih, &QPushButton::clicked, this, [this] {
        for (const ZikrItem& item : tasbihItems())
            Q_EMIT itemRequested(item.source, item.repeat);
    });
    row->addWidget(tasbih);
    const QStringList& all = quickAddPhrases();
    for (int i = 0; i < all.size(); ++i) {
        auto* chip = new Chip(all.at(i), strip);
        chip->setCheckable(false);
        chip->setObjectName(QStringLiteral("phrase-%1").arg(i));
        // The phrases are Arabic, so their chips run right to left in any interface language; the
        // order of the chips in the row is not touched by this.
        chip->setLayoutDirection(Qt::RightToLeft);
        chip->setStyleSheet(QStringLiteral("QPushButton { font-family: \"%1\"; font-size: 16px; font-weight: 400; }")
                                .arg(kInterfaceFontFamily));
        const QString phrase = all.at(i);
        connect(chip, &QPushButton::clicked, this, [this, phrase] { Q_EMIT itemRequested(PhraseSource{phrase}, 33); });
        row->addWidget(chip);
    }
    // Takes the spare width when the chips do not fill the row, so they stay together at its
    // start.
    row->addStretch(1);
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after the chips are in the row, as the strip's size hint is taken just once. The
    // vertical scroll bar is off, so content taller than this would be cut.
    scroll->setFixedHeight(strip->sizeHint().height() + 8);
    column->addWidget(scroll);
    column->addSpacing(8);
}

ZikrQuickAdd::~ZikrQuickAdd() = default;

}  // namespace velu
