/*
 * Fills itself once with the verses of a range, when both the verses and the surah list have a
 * value. The constructor listens to both and also asks for a first pass, in case they are there
 * already. Each pass runs fill(), which returns early until it can build everything; afterwards
 * m_filled turns later changes into no-ops, so the texts stay as first built.
 */
#include "features/zikr/presentation/zikr_quran_block.h"

#include "core/theme/text_styles.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/themed_label.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/quran/presentation/surah_ornaments.h"
#include "features/zikr/application/range_ayat.h"

#include <QVBoxLayout>

namespace velu {

ZikrQuranBlock::ZikrQuranBlock(Scope& scope, const QuranRangeSource& range, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_range(range)
{
    setObjectName(QStringLiteral("zikrQuranBlock"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_ayat = m_scope.listen(
        rangeAyatProvider(range), [this](const auto&, const auto&) { m_refresh.request(); }, this);
    m_surahs = m_scope.listen(
        surahsProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
    m_refresh.request();
}

ZikrQuranBlock::~ZikrQuranBlock() = default;

void ZikrQuranBlock::fill()
{
    // Without this, a later change of either provider would add a second heading and the verses
    // again below the first.
    if (m_filled)
        return;
    const AsyncValue<QList<Ayah>>& ayat = m_scope.read(rangeAyatProvider(m_range));
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    if (!ayat.hasValue() || !surahs.hasValue() || ayat.value().isEmpty())
        return;
    // Surah numbers start at 1 and the list at 0, so surah 2 is at index 1. A number outside the
    // list leaves the block empty, with m_filled still false, so a later change tries again.
    const int surahIndex = m_range.from.surah - 1;
    if (surahIndex < 0 || surahIndex >= surahs.value().size())
        return;
    m_filled = true;
    auto* heading = new ThemedLabel(QStringLiteral("%1 %2\u2013%3")
                                        .arg(surahName(this, surahs.value().at(surahIndex)),
                                             digitsOf(this, m_range.from.ayah), digitsOf(this, m_range.to.ayah)),
                                    TextStyle::titleMedium, PaletteRole::secondary, this);
    heading->setObjectName(QStringLiteral("zikrQuranHeading"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    m_column->addWidget(heading);
    const QList<Ayah> verses = ayat.value();
    for (int i = 0; i < verses.size(); ++i) {
        QString text = verses[i].text;
        if (i == 0) {
            // Tried on the first verse alone. When a bismillah is split off it gets its own
            // header, and the verse keeps just the rest, so it is not shown twice.
            const BismillahSplit split = splitBismillah(verses[i].ref.ayah, verses[i].ref.surah, text);
            if (split.bismillah) {
                m_column->addWidget(new BismillahHeader(*split.bismillah, this));
                text = split.rest;
            }
        }
        auto* verse = new AyahText(text, ayahMarker(verses[i].ref.ayah), this);
        verse->setObjectName(QStringLiteral("zikrVerse-%1").arg(verses[i].ref.ayah));
        m_column->addWidget(verse);
    }
}

}  // namespace velu
