/*
 * Builds a justified paragraph from a run of verses and keeps it in step with the recitation, the
 * palette and the text settings. The constructor splits the bismillah off the first verse, lays
 * out the rows and subscribes to the recitation state. Later changes reach refresh() through the
 * listener or event(), and it rebuilds the whole span from m_ayat, m_firstText and m_highlighted.
 */
#include "features/quran/presentation/mushaf_segment.h"

#include "core/ui/theme/palette_theme.h"
#include "features/audio/application/recitation_controller.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/quran/presentation/surah_ornaments.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velu {

MushafSegment::MushafSegment(Scope& scope, QList<Ayah> ayat, QWidget* parent) : QWidget(parent), m_ayat(std::move(ayat))
{
    setObjectName(QStringLiteral("mushafSegment"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!m_ayat.isEmpty()) {
        const Ayah& first = m_ayat.first();
        const BismillahSplit split = splitBismillah(first.ref.ayah, first.ref.surah, first.text);
        // refresh() uses this in place of the first verse's own text, so a bismillah shown in the
        // header is not repeated in the paragraph.
        m_firstText = split.rest;
        if (split.bismillah) {
            auto* header = new BismillahHeader(*split.bismillah, this);
            auto* holder = new QWidget(this);
            holder->setObjectName(QStringLiteral("bismillah"));
            auto* box = new QVBoxLayout(holder);
            box->setContentsMargins(0, 0, 0, 0);
            header->setParent(holder);
            box->addWidget(header);
            column->addWidget(holder);
        }
    }
    m_text = new RuledText(this);
    m_text->setObjectName(QStringLiteral("mushafSegmentText"));
    m_text->setAlignment(Qt::AlignJustify);
    column->addWidget(m_text);

    const int surah = m_ayat.isEmpty() ? 0 : m_ayat.first().ref.surah;
    m_highlighted = scope.read(recitationProvider).recitedAyah(surah);
    scope.listen(
        recitationProvider,
        [this, surah](const RecitationState&, const RecitationState& next) {
            const std::optional<int> selected = next.recitedAyah(surah);
            // State changes that leave the recited ayah as it was stop here and cost no rebuild.
            if (selected != m_highlighted) {
                m_highlighted = selected;
                refresh();
            }
        },
        this);
    refresh();
}

MushafSegment::~MushafSegment() = default;

QSize MushafSegment::sizeHint() const
{
    return layout()->sizeHint();
}

bool MushafSegment::event(QEvent* event)
{
    const auto type = event->type();
    // These events can change what paletteOf() and QuranTextScope::of() answer for this widget, so
    // the span is built again from fresh values.
    if (type == QEvent::ParentChange || type == QEvent::PaletteChange || type == QEvent::StyleChange
        || type == QEvent::Polish || type == QuranTextScope::changeEventType())
        refresh();
    return QWidget::event(event);
}

void MushafSegment::refresh()
{
    const VeluPalette palette = paletteOf(this);
    const QuranTextSettings settings = QuranTextScope::of(this);
    QuranSpan span{quranTextStyleFor(settings, palette), {}};
    span.children.reserve(m_ayat.size() * 2);
    for (qsizetype i = 0; i < m_ayat.size(); ++i) {
        const Ayah& ayah = m_ayat.at(i);
        std::optional<QColor> highlight;
        // An empty optional equals no number, so nothing is highlighted while no ayah of this
        // surah is recited.
        if (m_highlighted == ayah.ref.ayah)
            highlight = withAlpha(palette.accent, 0.22);
        span.children +=
            ayahSpans(palette, i == 0 ? m_firstText : ayah.text, ayahMarker(ayah.ref.ayah) + u' ', highlight);
    }
    m_text->setSpan(span);
    m_text->setRuled(settings.ruled);
}

}  // namespace velu
