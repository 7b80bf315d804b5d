/*
 * Keeps the home page's reading card in step with two providers: the reading progress and, once a
 * verse is known, the surah list. Their listeners do no work themselves but ask m_refresh for a
 * refresh; refresh() then reads the values anew and sets the texts together with the matching tap
 * action. While either value is missing, the card offers to start reading.
 */
#include "features/home/presentation/quran_card.h"

#include "core/router/locations.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/open_mushaf.h"
#include "core/ui/theme/palette_theme.h"
#include "features/home/presentation/home_links.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/reading_progress.h"
#include "l10n/gen/app_localizations.h"

namespace velu {

namespace {

using home::go;

// The open book drawn in the palette's colours.
class PaletteMushaf : public OpenMushaf {
public:
    explicit PaletteMushaf(QWidget* parent = nullptr) : OpenMushaf(Qt::black, Qt::white, Qt::white, 64, parent) {}

protected:
    // Reading the palette at each paint keeps the book's colours current after a theme change; the
    // black and white given to the constructor are replaced here before the first drawing.
    void paintEvent(QPaintEvent* event) override
    {
        const VeluPalette palette = paletteOf(this);
        setColours(palette.primary, palette.tint, palette.card);
        OpenMushaf::paintEvent(event);
    }
};

}  // namespace

QuranCard::QuranCard(Scope& scope, QWidget* parent)
    : CompactCard(QStringLiteral("home-card-quran"), new PaletteMushaf, parent), m_scope(scope)
{
    m_progressSub = m_scope.listen(
        readingProgressProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
}

QuranCard::~QuranCard() = default;

void QuranCard::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    std::optional<AyahRef> last;
    const AsyncValue<std::optional<AyahRef>>& progress = m_scope.read(readingProgressProvider);
    if (progress.hasValue()) {
        last = progress.value();
    }
    // The surah list is asked for only once there is a verse to name.
    std::optional<Surah> surah;
    if (last) {
        if (!m_surahsSub) {
            m_surahsSub.emplace(m_scope.listen(
                surahsProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this));
        }
        const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
        // Surah numbers count from 1 and the list from 0, so surah 2 is at index 1. A number
        // outside the list leaves surah empty, and the card falls back to the start texts.
        if (surahs.hasValue() && last->surah >= 1 && last->surah <= surahs.value().size()) {
            surah = surahs.value().at(last->surah - 1);
        }
    }
    if (last && surah) {
        setTexts(l10n.homeContinueReading(), surahName(this, *surah) + u' ' + digitsOf(this, last->ayah));
        const QString to = location::reader(last->surah, last->ayah);
        setTapAction([this, to] { go(m_scope, to); });
    } else {
        setTexts(l10n.homeReadQuran(), l10n.homeQuranSubtitle());
        setTapAction([this] { go(m_scope, location::quran()); });
    }
}

}  // namespace velu
